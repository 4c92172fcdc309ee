// Hooks of the logic frame for the host: the headless backend numbers frames, feeds input and traces here.
#pragma once

namespace platform {

// At the start of every logic frame, before its clock reading.
void BeginLogicFrame();
// After the frame's work, before its sleep (the headless render step runs here).
void EndLogicFrameWork();

// The headless backend composes after each logic frame instead of on a thread of its own, so a run is the
// same every time; the engine then hands it the step to run there (nullptr: none).
bool RendersOnLogicFrames();
void SetLogicFrameRenderer(void (*render)());

bool TraceEnabled();
// One trace line in Shift-JIS; the backend adds the frame number and converts it.
void TraceLine(const char* text);

} // namespace platform
