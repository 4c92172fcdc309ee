/*
 * Serialises a save record into the bytes of a slot file or a quick file, with many fields XORed
 * with a mask. Both builders start from a zeroed buffer of the full size and share one cursor:
 * Head writes the common start, the slot file then adds its stamp and thumbnail, and Tail writes
 * the rest relative to a base offset. The offset checks compare the cursor but do not move it, so
 * writes must run in file order with exact sizes.
 */
#include "lib/save_slot_writer.h"

#include "archive/file_keys.h"
#include "archive/save_thumbnail.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Writes at a cursor that each row of the table checks against its offset, so a field of the wrong size shows at
// once.
class Out {
public:
    // The buffer is borrowed and must already have its final size, since U8 indexes it and does
    // not grow it.
    explicit Out(Bytes* file) : file_(file) {}
    void At(size_t offset) {
        if (at_ != offset)
            throw std::logic_error("save table row at " + std::to_string(at_) + ", not " + std::to_string(offset));
    }
    // Skipped bytes keep the zeros the builders filled the buffer with.
    void Skip(size_t bytes) { at_ += bytes; }
    void U8(uint32_t v) { (*file_)[at_++] = uint8_t(v); }
    // Low byte first. The 64-bit parameter takes signed and unsigned words alike: -2 becomes FE FF
    // FF FF.
    void I32(int64_t v) {
        for (int i = 0; i < 4; ++i) U8(uint32_t(uint64_t(v) >> (8 * i)) & 0xFF);
    }
    // Two base-255 digits, high one first: 1000 is stored as 3 and 235. The clamp stops at 65,279
    // = 255 * 255 + 254, the largest value whose high digit still fits a byte.
    void Two(int64_t v) {
        v = std::clamp<int64_t>(v, 0, 65279);
        U8(uint32_t(v / 255));
        U8(uint32_t(v % 255));
    }
    void Effect(const EffectRecord& e) {
        for (int32_t v : {e.x, e.y, e.srcX, e.srcY, e.width, e.height, e.level, e.param, e.kind, e.rate}) I32(v);
    }
    // Several callers pass the address of a struct's first field, so those fields must be adjacent
    // 32-bit words in file order; reordering them in the struct changes the file without tripping
    // an offset check.
    void Words(const int32_t* w, size_t n) {
        for (size_t i = 0; i < n; ++i) I32(w[i]);
    }
    void Raw(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) U8(b[i]);
    }
    size_t at() const { return at_; }

private:
    Bytes* file_;
    size_t at_ = 0;
};

void Head(Out& o, const SaveRecord& r, const std::string& title) {
    o.At(0);
    o.U8(r.mode ^ kSaveMaskA);
    o.At(1);
    // A nonzero flag is reduced to 1 before masking, so the file holds just two different values
    // here.
    for (uint8_t f : r.flags) o.U8((f != 0 ? 1 : 0) ^ kSaveMaskA);
    o.At(101);
    for (uint8_t c : r.counters) o.U8(c ^ kSaveMaskB);
    o.At(201);
    // Just the low byte fits here; Tail stores the scene number again in two-byte form.
    o.U8(uint8_t(r.sceneNumber) ^ kSaveMaskA);
    o.At(202);
    o.Two(r.commandCounter);
    o.At(204);
    o.U8(r.reservedLow ^ kSaveMaskA);
    o.At(205);
    // Padding zeros are masked too, so unused bytes hold the mask and not 0. A title over 30 bytes
    // is cut here, while Tail has room for 48.
    for (size_t i = 0; i < 30; ++i) o.U8(uint8_t(i < title.size() ? title[i] : 0) ^ kSaveMaskA);
    o.At(235);
    o.Two(r.backgroundPicture);
    o.At(237);
    o.U8(r.partsPicture ^ kSaveMaskC);
    o.At(238);
    o.Effect(r.window);
    o.At(278);
    o.Effect(r.character0);
    o.At(318);
    o.Effect(r.character1);
    o.At(358);
    o.Effect(r.viewer);
    o.At(398);
    for (const ButtonEntry& b : r.buttons) {
        o.I32(b.picture);
        o.U8(b.cleared);
        // Pads the one-byte field to a full word, making each entry 8 bytes; the check at 462
        // depends on it.
        o.Skip(3);
    }
    o.At(462);
    for (const AnimationSlot& s : r.animationSlots) {
        o.Words(&s.currentFrame, 6);
        for (const AnimationSlotFrame& f : s.frames) {
            o.Words(f.geometry, 6);
            o.I32(f.duration);
            o.I32(0); // an image reference of the program that saved
            o.I32(f.imageNumber);
        }
    }
    o.At(6342);
    for (const MenuItemRecord& m : r.menuItems) o.Words(&m.x, 12);
    o.At(8646);
    for (const PartRecord& p : r.menuObjects) o.Words(&p.x, 12);
    o.At(10950);
    o.U8(r.currentBgm ^ kSaveMaskC);
    o.U8(r.nameWindow ^ kSaveMaskC);
    o.U8(r.rerunMenu ^ kSaveMaskC);
    o.At(10953);
    o.Two(r.messageIndex);
    o.At(10955);
    o.U8(r.voice ^ kSaveMaskC);
    o.U8(r.hasVoice);
    o.U8(r.windowStyle ^ kSaveMaskA);
}

// Takes 1,024 bytes from base, which is 158430 in the slot file and 10958 in the quick file.
// Offsets are given relative to base so that one function serves both.
void Tail(Out& o, const SaveRecord& r, const std::string& title, size_t base) {
    o.At(base);
    for (size_t i = 0; i < 48; ++i) o.U8(uint8_t(i < title.size() ? title[i] : 0) ^ kSaveMaskA);
    o.U8((r.reservedTail & 0xFF) ^ kSaveMaskA);
    o.U8((r.reservedTail >> 8) ^ kSaveMaskA);
    o.At(base + 50);
    o.Two(r.sceneNumber);
    o.At(base + 52);
    const TempMovieState& t = r.tempMovie;
    o.U8(t.active);
    o.Skip(3);
    // Eight words from base + 56 and the two after them end at base + 96, where the next block is
    // checked.
    for (int32_t v :
         {t.scene, t.commandCounter, t.wrapCount, t.wrapLimit, t.passLimit, t.passes, t.ticks, t.ticksPerPass})
        o.I32(v);
    o.I32(0); // the return cursor: a position of the program that saved
    o.I32(t.returnFrame);
    o.At(base + 96);
    const JpegBackgroundState& j = r.jpegBackground;
    o.U8(j.kind);
    o.Raw(j.listSize, 2);
    o.Raw(j.loopsPerMovie, 2);
    o.Raw(j.reserved0, sizeof j.reserved0);
    o.Raw(j.movies, sizeof j.movies);
    o.Raw(j.reserved1, sizeof j.reserved1);
    o.Raw(j.fileName, sizeof j.fileName);
    o.I32(j.openMovie);
    o.At(base + 196);
    o.Raw(r.animationState, sizeof r.animationState);
    o.At(base + 244);
    o.Words(r.randomSe.ids, 10);
    for (int32_t v : {r.randomSe.interval, r.randomSe.count, r.randomSe.tick, r.randomSe.enable}) o.I32(v);
    o.At(base + 300);
    o.Effect(r.objectParts);
    o.At(base + 340);
    o.Effect(r.windowPicture);
    o.At(base + 380);
    o.Effect(r.text);
    o.At(base + 420);
    const FreePartsRecord& f = r.freeParts;
    // The six position and size words are masked; the four that follow are plain.
    for (int32_t v : {f.x, f.y, f.srcX, f.srcY, f.width, f.height}) o.I32(uint32_t(v) ^ kSaveMaskC);
    for (int32_t v : {f.alpha, f.picture, f.flags, f.fadeRate}) o.I32(v);
    o.At(base + 460);
    o.Words(&r.namePosition.x, 12);
    o.At(base + 508);
    for (const EffectRecord& e : r.characterLayers) o.Effect(e);
    o.At(base + 748);
    // Grouped by field and not by layer: three words of one array, then three of the next, 60
    // bytes in all.
    for (const int32_t* w :
         {r.charaPartsFrame, r.charaPartsCell, r.charaPartsWait, r.charaPartsState, r.charaPartsReserved})
        o.Words(w, 3);
    o.At(base + 808);
    o.Raw(r.charaPartsIntervals, sizeof r.charaPartsIntervals);
    o.At(base + 1000);
    o.Words(r.charaPartsIntervalIndex, 3);
    o.At(base + 1012);
    o.U8(r.fontPosition.set);
    o.Skip(3);
    o.I32(r.fontPosition.x);
    o.I32(r.fontPosition.y);
    o.At(base + 1024);
}

// A title set in the contents wins and is cut to 47 bytes, which leaves a zero at the end of
// Tail's 48. The record's own title may fill its array without a terminator, hence strnlen.
std::string TitleOf(const SaveSlotContents& c) {
    if (!c.title.empty()) return c.title.substr(0, 47);
    return std::string(c.record.title, strnlen(c.record.title, sizeof c.record.title));
}

} // namespace

Bytes BuildSaveSlotFile(const SaveSlotContents& contents) {
    Bytes file(kSaveSlotFileBytes, 0);
    Out out(&file);
    const std::string title = TitleOf(contents);
    Head(out, contents.record, title);
    out.At(10958);
    // Eight 16-bit values, low byte first, fill the 16 bytes up to 10974.
    for (uint16_t field : contents.time) {
        out.U8(field & 0xFF);
        out.U8(field >> 8);
    }
    out.At(10974);
    // A short or empty thumbnail is filled up with zeros, which are black, and a longer one is
    // cut, so Tail's base stays fixed.
    for (size_t i = 0; i < kThumbnailBytes; ++i) out.U8(i < contents.thumbnail.size() ? contents.thumbnail[i] : 0);
    Tail(out, contents.record, title, 158430);
    // Confirms that the last write ended exactly at the end of the file.
    out.At(kSaveSlotFileBytes);
    return file;
}

Bytes BuildQuickSaveFile(const SaveSlotContents& contents) {
    Bytes file(kQuickSaveFileBytes, 0);
    Out out(&file);
    const std::string title = TitleOf(contents);
    Head(out, contents.record, title);
    Tail(out, contents.record, title, 10958);
    out.At(kQuickSaveFileBytes);
    return file;
}

Bytes BuildQuickSaveFile(const std::string& title) {
    SaveSlotContents contents;
    contents.title = title;
    return BuildQuickSaveFile(contents);
}
