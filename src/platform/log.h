// The engine's log: a line on stderr for what a maintainer should learn of (a file refused as a save), kept apart
// from the trace's format.
#pragma once

namespace platform {

// One line of Shift-JIS text (a path may hold it); the backend converts it and prefixes "advengine: ".
void LogLine(const char* text);

} // namespace platform
