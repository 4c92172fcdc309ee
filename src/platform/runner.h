// Hooks of the logic frame for the host: the headless backend numbers frames, feeds input and traces here.
#pragma once

namespace platform {

// At the start of every logic frame, before its clock reading.
void BeginLogicFrame();
// After the frame's work, before its sleep (the headless render step runs here).
void EndLogicFrameWork();

bool TraceEnabled();
// One trace line in Shift-JIS; the backend adds the frame number and converts it.
void TraceLine(const char* text);

} // namespace platform
