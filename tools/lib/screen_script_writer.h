// Writers of the screen-script archive (data06.odn) and of its blink-interval entries.
#pragma once
#include "lib/archive_writer.h"

#include <string>
#include <vector>

// The archive from Shift-JIS entry texts: indexed with offsets from the end of the index, then scrambled.
Bytes BuildScreenScriptArchive(const std::vector<std::string>& entries);

// One blink-interval entry: a statement whose list is a quoted text of comma-separated frame counts (as the
// reader takes them: up to 64 numbers of up to three characters), then the end mark.
std::string BlinkIntervalEntry(const std::vector<int>& intervals, const std::string& name = "SetBlink");
