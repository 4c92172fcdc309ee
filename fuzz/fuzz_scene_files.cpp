// Fuzz target: the small game files of the scene: screen-script entries and their blink lists, name lists and
// the name-plate archive, with the input as each file.
#include "archive/screen_script.h"
#include "served_files.h"
#include "platform/files.h"
#include "scene/characters.h"
#include "scene/name_plate.h"
#include "script/name_lists.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

uint8_t Tail(const uint8_t* data, size_t size, size_t back) { return size > back ? data[size - 1 - back] : 0; }

} // namespace

// The files are read from the input in memory.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> text(data, data + size);
    size_t start = 0;
    if (FindScreenScriptEntry(text, int32_t(Tail(data, size, 0)) - 2, &start)) {
        if (start > text.size()) std::abort();
        int8_t table[kBlinkIntervalCount];
        ParseBlinkIntervals(text, start, table);
    }

    const ServedFiles served({"names.lst", "plates.odn"}, data, size);
    FindNameInList("YUKI", "names.lst", 0);

    std::strcpy(g_NamePlatePath, "plates.odn");
    const int32_t width = 8 * (1 + Tail(data, size, 1) % 8), height = 1 + Tail(data, size, 2) % 40;
    if (InitNamePlates(1, width, height, 0, 0)) {
        std::vector<uint8_t> colour(size_t(width) * size_t(height) * 3), mask(colour.size());
        LoadNamePlateImage(int32_t(Tail(data, size, 3)) - 2, colour.data(), mask.data());
    }
    FreeNamePlates();
    return 0;
}
