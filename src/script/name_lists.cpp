/*
 * Loads the list file whole, walks it line by line and turns the first matching line into a number
 * counted from the base.
 */
#include "script/name_lists.h"

#include "platform/files.h"

#include <cstring>
#include <vector>

namespace {

// The last line number a lookup reaches, counted from the base; -1 for a list searched to its end.
int64_t LineLimit(const char* list) {
    if (std::strcmp(list, "data00.lst") == 0) return 201;
    if (std::strcmp(list, "data01.lst") == 0 || std::strcmp(list, "data05.lst") == 0) return 100;
    return -1;
}

} // namespace

int32_t FindNameInList(const char* name, const char* list, int32_t base) {
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(list, &bytes)) return -1;
    const size_t nameLength = std::strlen(name);
    const int64_t limit = LineLimit(list);
    size_t at = 0;
    for (int64_t line = 0; at < bytes.size() && (limit < 0 || line <= limit); ++line) {
        size_t end = at;
        while (end < bytes.size() && bytes[end] != '\n') ++end;
        const size_t length = end - at;
        if (length <= size_t(kNameListLineLimit) && length == nameLength && std::memcmp(&bytes[at], name, length) == 0)
            return int32_t(int64_t(base) + line);
        // Steps over the LF; after a last line without one this is size + 1, which ends the loop.
        at = end + 1;
    }
    return -1;
}
