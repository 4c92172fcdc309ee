#include "support/save_records.h"

#include <cstring>

namespace fixtures {

SaveRecord RichSaveRecord() {
    SaveRecord r;
    // Every byte first, so no field is left at 0; then the fields a check bounds are put back in range.
    auto* bytes = reinterpret_cast<uint8_t*>(&r);
    for (size_t i = 0; i < sizeof r; ++i) bytes[i] = uint8_t(i * 7 + 3);
    r.mode = 12;
    for (int i = 0; i < kSavedFlagCount; ++i) r.flags[i] = uint8_t(i % 3 == 0);
    r.sceneNumber = 258;
    r.sceneLow = uint8_t(r.sceneNumber);
    r.commandCounter = 1234;
    r.backgroundPicture = 60000;
    r.messageIndex = 777;
    std::memset(r.title, 0, sizeof r.title);
    std::memcpy(r.title, "Chapter \x82\x50 of the rich save", 27);
    std::memcpy(r.titleHead, r.title, sizeof r.titleHead);
    for (AnimationSlot& s : r.animationSlots)
        for (AnimationSlotFrame& f : s.frames) f.imageReference = 0;
    r.tempMovie.returnCursor = 0;
    r.jpegBackground.kind = 2;
    r.jpegBackground.listSize[0] = 0;
    r.jpegBackground.listSize[1] = 10;
    std::memset(r.jpegBackground.fileName, 0, sizeof r.jpegBackground.fileName);
    std::memcpy(r.jpegBackground.fileName, "movie\\loop.jmv", 14);
    r.objectParts.width = 800;
    r.objectParts.height = 600;
    r.freeParts.width = 120;
    r.freeParts.height = 4000; // a frame's pixels in all
    r.fontPosition.set = 1;
    return r;
}

} // namespace fixtures
