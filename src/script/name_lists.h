// Name lists: picture numbers looked up by a word, one name a line in a plain text file of the game folder.
#pragma once
#include <cstdint>

// Lines are compared whole and byte for byte; a line longer than this never equals a name.
constexpr int32_t kNameListLineLimit = 255;

// base + the number of the first line of `list` equal to `name`, or -1 when no line within the list's limit is
// (or the list cannot be read). Lines end at a single LF; a CR before it belongs to the line. The list is read
// afresh at every call.
int32_t FindNameInList(const char* name, const char* list, int32_t base);
