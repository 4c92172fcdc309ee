/*
 * Turns a save record into the bytes of a save file and back, and finds slot files with their time
 * and title. One template, Layout, walks the record in file order: with SaveWriter it stores each
 * value, with SaveReader it fetches it, and a value's position follows from the sizes of those
 * before it. Parsing ends with a check of the mode, list length, text ends and picture sizes, and
 * reports the first that fails.
 */
#include "archive/save_slots.h"

#include "archive/file_keys.h"
#include "common/state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

void FormatSaveSlotPath(int32_t slot, char* path, size_t size) {
    std::snprintf(path, size, "data\\save%.2d.odn", slot);
}

SaveFile OpenSaveSlotFile(int32_t slot) {
    if (slot < 0 || slot >= kSaveSlotLimit) return SaveFile();
    char path[32];
    FormatSaveSlotPath(slot, path, sizeof path);
    SaveFile file(platform::OpenFileRead(path));
    // A file of another size is treated like a missing one, so callers test one empty handle for a
    // bad slot, a missing file and a wrong size.
    if (file && platform::GetFileSize(file.get()) != kSaveSlotFileBytes) file.reset();
    return file;
}

bool QuickSaveFileExists() {
    uint32_t size = 0;
    return platform::FindFileSize(kQuickSavePath, &size) && size == kQuickSaveFileBytes;
}

void ReloadSaveSlotTime(int32_t slot) {
    SaveFile file = OpenSaveSlotFile(slot);
    if (file && platform::SeekFile(file.get(), kSaveTimeStampOffset)) ReadSaveSlotTime(file.get(), slot);
}

bool ReadSaveSlotLabel(int32_t slot, char label[kSaveTitleBytes + 2]) {
    SaveFile file = OpenSaveSlotFile(slot);
    if (!file) return false;
    if (platform::SeekFile(file.get(), kSaveTimeStampOffset)) ReadSaveSlotTime(file.get(), slot);
    uint8_t title[kSaveTitleBytes] = {};
    if (!platform::SeekFile(file.get(), kSaveTitleOffset) ||
        platform::ReadFile(file.get(), title, sizeof title) != sizeof title)
        return false;
    for (size_t i = 0; i < kSaveTitleBytes; ++i) label[i] = char(title[i] ^ kSaveMaskA);
    // The stored title may fill its field without an end, so the label is two bytes longer and
    // both are zeroed.
    label[kSaveTitleBytes] = label[kSaveTitleBytes + 1] = '\0';
    return true;
}

// Stores in base 255, not 256: 1000 becomes 3 and 235, and 3 * 255 + 235 gives 1000 back. Values
// outside 0 to kTwoByteMost are clamped, so a negative number comes back as 0.
void PutTwoByteNumber(uint8_t* at, int64_t value) {
    const int64_t v = std::clamp<int64_t>(value, 0, kTwoByteMost);
    at[0] = uint8_t(v / 255);
    at[1] = uint8_t(v % 255);
}

int32_t TwoByteNumber(const uint8_t* at) { return int32_t(at[0]) * 255 + at[1]; }

bool PlanePictureSizeFits(int64_t width, int64_t height) {
    // The 64-bit parameters keep the product of two 32-bit sizes from overflowing. Testing each
    // side first stops two negative sizes from passing as a positive area.
    return width >= 1 && height >= 1 && width * height <= int64_t(kFrameWidth) * kFrameHeight;
}

namespace {

constexpr size_t kStampAndThumbnailBytes = sizeof(SaveTimeStamp) + kThumbnailBytes;

// One pass over the layout, writing the record into the bytes or reading it back: the same code gives both
// directions, so they cannot disagree. Reads past the end give zeros, writes there are dropped.
class SaveWriter {
public:
    explicit SaveWriter(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    void Byte(uint8_t value) {
        // The position advances even when the byte is dropped, so the vector never grows and later
        // fields do not slide into the wrong place.
        if (at_ < bytes_.size()) bytes_[at_] = value;
        ++at_;
    }
    void Plain(const uint8_t& value) { Byte(value); }
    void Masked(const uint8_t& value, uint8_t mask) { Byte(value ^ mask); }
    void MaskedChar(const char& value, uint8_t mask) { Byte(uint8_t(value) ^ mask); }
    // A set flag is stored as 0x6A and a clear one as 0x6B; any nonzero value comes back as 1.
    void Flag(const uint8_t& value) { Byte((value != 0 ? 1 : 0) ^ kSaveMaskA); }
    void Word(const int32_t& value, uint32_t mask = 0) {
        const uint32_t v = uint32_t(value) ^ mask;
        // Low byte first whatever the machine's byte order: 0x12345678 with no mask is stored as
        // 78 56 34 12.
        for (int i = 0; i < 4; ++i) Byte(uint8_t(v >> (8 * i)));
    }
    void Signed(const int8_t& value) { Byte(uint8_t(value)); }
    void TwoByte(const int32_t& value) {
        uint8_t two[2];
        PutTwoByteNumber(two, value);
        Byte(two[0]);
        Byte(two[1]);
    }
    void ZeroWord(const int32_t&) { Word(0); }
    void Skip(size_t bytes) { at_ += bytes; }
    void Pad(size_t bytes) {
        for (size_t i = 0; i < bytes; ++i) Byte(0);
    }

private:
    std::vector<uint8_t>& bytes_;
    size_t at_ = 0;
};

class SaveReader {
public:
    explicit SaveReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    uint8_t Byte() {
        const uint8_t value = at_ < bytes_.size() ? bytes_[at_] : 0;
        ++at_;
        return value;
    }
    void Plain(uint8_t& value) { value = Byte(); }
    void Masked(uint8_t& value, uint8_t mask) { value = Byte() ^ mask; }
    void MaskedChar(char& value, uint8_t mask) { value = char(Byte() ^ mask); }
    // Any byte but the mask itself reads as a set flag.
    void Flag(uint8_t& value) { value = Byte() != kSaveMaskA ? 1 : 0; }
    void Word(int32_t& value, uint32_t mask = 0) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(Byte()) << (8 * i);
        value = int32_t(v ^ mask);
    }
    void Signed(int8_t& value) { value = int8_t(Byte()); }
    void TwoByte(int32_t& value) {
        // Initialisers in braces run left to right, so the high part is fetched first; as
        // arguments of a call the two reads could run in either order.
        const uint8_t two[2] = {Byte(), Byte()};
        value = TwoByteNumber(two);
    }
    void ZeroWord(int32_t& value) {
        Skip(4);
        value = 0;
    }
    void Skip(size_t bytes) { at_ += bytes; }
    void Pad(size_t bytes) { Skip(bytes); }

private:
    const std::vector<uint8_t>& bytes_;
    size_t at_ = 0;
};

// The writer reads the record and the reader fills it; both see it through the same signatures.
template <typename Io, typename Record>
using Ref = std::conditional_t<std::is_same_v<Io, SaveWriter>, const Record&, Record&>;

// The order of the names is the order in the file, so moving one changes the format even though
// writer and reader still agree with each other.
template <typename Io> void Effect(Io& io, Ref<Io, EffectRecord> r) {
    for (auto* field : {&r.x, &r.y, &r.srcX, &r.srcY, &r.width, &r.height, &r.level, &r.param, &r.kind, &r.rate})
        io.Word(*field);
}

// Steps through an array from a reference to its first element, so the caller must pass element 0
// and a count no larger than the array.
template <typename Io> void Words(Io& io, Ref<Io, int32_t> first, size_t count) {
    for (size_t i = 0; i < count; ++i) io.Word((&first)[i]);
}

template <typename Io> void Button(Io& io, Ref<Io, ButtonEntry> b) {
    io.Word(b.picture);
    io.Plain(b.cleared);
    io.Pad(3);
}

// Six words, then 32 frames of nine words each: 24 + 32 * 36 = 1176 bytes, the size asserted for
// AnimationSlot.
template <typename Io> void Slot(Io& io, Ref<Io, AnimationSlot> s) {
    for (auto* field : {&s.currentFrame, &s.lastChange, &s.scriptEntry, &s.state, &s.pause, &s.lastFrame})
        io.Word(*field);
    for (auto& frame : s.frames) {
        Words<Io>(io, frame.geometry[0], 6);
        io.Word(frame.duration);
        io.ZeroWord(frame.imageReference);
        io.Word(frame.imageNumber);
    }
}

template <typename Io> void Item(Io& io, Ref<Io, MenuItemRecord> m) {
    for (auto* field : {&m.x, &m.y, &m.width, &m.height, &m.extraX, &m.extraY, &m.srcX, &m.srcY, &m.kind, &m.target,
                        &m.conditionIndex, &m.conditionValue})
        io.Word(*field);
}

template <typename Io> void Part(Io& io, Ref<Io, PartRecord> p) {
    for (auto* field : {&p.x, &p.y, &p.width, &p.height, &p.srcX, &p.srcY, &p.spare0, &p.spare1, &p.kind, &p.value,
                        &p.spare2, &p.secondValue})
        io.Word(*field);
}

template <typename Io> void NamePosition(Io& io, Ref<Io, WindowButton> b) {
    for (auto* field : {&b.x, &b.y, &b.width, &b.height, &b.srcX, &b.srcY, &b.hoverSrcX, &b.hoverSrcY, &b.enabled,
                        &b.cell, &b.open, &b.countOrState})
        io.Word(*field);
}

// The flag with its padding, eight words, the zeroed cursor and the frame make 4 + 32 + 4 + 4 = 44
// bytes, as in memory.
template <typename Io> void TempMovie(Io& io, Ref<Io, TempMovieState> t) {
    io.Plain(t.active);
    io.Pad(3);
    for (auto* field :
         {&t.scene, &t.commandCounter, &t.wrapCount, &t.wrapLimit, &t.passLimit, &t.passes, &t.ticks, &t.ticksPerPass})
        io.Word(*field);
    io.ZeroWord(t.returnCursor);
    io.Word(t.returnFrame);
}

template <typename Io> void Bytes(Io& io, Ref<Io, uint8_t> first, size_t count) {
    for (size_t i = 0; i < count; ++i) io.Plain((&first)[i]);
}

// The pieces add up to the struct's 100 bytes, 1 + 2 + 2 + 5 + 20 + 18 + 48 + 4, so no padding has
// to be written.
template <typename Io> void Jpeg(Io& io, Ref<Io, JpegBackgroundState> j) {
    io.Plain(j.kind);
    Bytes<Io>(io, j.listSize[0], 2);
    Bytes<Io>(io, j.loopsPerMovie[0], 2);
    Bytes<Io>(io, j.reserved0[0], sizeof j.reserved0);
    Bytes<Io>(io, j.movies[0][0], sizeof j.movies);
    Bytes<Io>(io, j.reserved1[0], sizeof j.reserved1);
    for (auto& c : j.fileName) io.MaskedChar(c, 0);
    io.Word(j.openMovie);
}

template <typename Io> void RandomSe(Io& io, Ref<Io, RandomSeList> r) {
    Words<Io>(io, r.ids[0], 10);
    for (auto* field : {&r.interval, &r.count, &r.tick, &r.enable}) io.Word(*field);
}

// The place and size words are masked as 32-bit values: only their low byte changes.
template <typename Io> void FreeParts(Io& io, Ref<Io, FreePartsRecord> f) {
    for (auto* field : {&f.x, &f.y, &f.srcX, &f.srcY, &f.width, &f.height}) io.Word(*field, kSaveMaskC);
    for (auto* field : {&f.alpha, &f.picture, &f.flags, &f.fadeRate}) io.Word(*field);
}

template <typename Io> void Font(Io& io, Ref<Io, FontPosition> f) {
    io.Plain(f.set);
    io.Pad(3);
    io.Word(f.x);
    io.Word(f.y);
}

// A field added, removed or resized here shifts what follows it. SaveFileBytes has to match the
// total, because bytes past the end are dropped in writing and read as zero.
template <typename Io> void Layout(Io& io, Ref<Io, SaveRecord> r, SaveFormat format) {
    io.Masked(r.mode, kSaveMaskA);
    for (auto& flag : r.flags) io.Flag(flag);
    for (auto& counter : r.counters) io.Masked(counter, kSaveMaskB);
    io.Masked(r.sceneLow, kSaveMaskA);
    io.TwoByte(r.commandCounter);
    io.Masked(r.reservedLow, kSaveMaskA);
    for (auto& c : r.titleHead) io.MaskedChar(c, kSaveMaskA);
    io.TwoByte(r.backgroundPicture);
    io.Masked(r.partsPicture, kSaveMaskC);
    for (auto* record : {&r.window, &r.character0, &r.character1, &r.viewer}) Effect<Io>(io, *record);
    for (auto& button : r.buttons) Button<Io>(io, button);
    for (auto& slot : r.animationSlots) Slot<Io>(io, slot);
    for (auto& item : r.menuItems) Item<Io>(io, item);
    for (auto& object : r.menuObjects) Part<Io>(io, object);
    io.Masked(r.currentBgm, kSaveMaskC);
    io.Masked(r.nameWindow, kSaveMaskC);
    io.Masked(r.rerunMenu, kSaveMaskC);
    io.TwoByte(r.messageIndex);
    io.Masked(r.voice, kSaveMaskC);
    io.Plain(r.hasVoice);
    io.Masked(r.windowStyle, kSaveMaskA);
    // Only the slot format has the time stamp and thumbnail at this point. The writer leaves zeros
    // there and the reader passes over them, so neither reaches the record; without the step the
    // title would be taken from the wrong place.
    if (format == SaveFormat::Slot) io.Skip(kStampAndThumbnailBytes);
    for (auto& c : r.title) io.MaskedChar(c, kSaveMaskA);
    // The 16-bit value is masked byte by byte, low byte first: 0x1234 goes out as 34, then 12,
    // before masking. The writer can pass temporaries, but the reader needs named bytes to fill
    // and join. The branch is chosen at compile time because the writer's record is const and
    // could not take the assignment.
    if constexpr (std::is_same_v<Io, SaveWriter>) {
        io.Masked(uint8_t(r.reservedTail & 0xFF), kSaveMaskA);
        io.Masked(uint8_t(r.reservedTail >> 8), kSaveMaskA);
    } else {
        uint8_t low = 0, high = 0;
        io.Masked(low, kSaveMaskA);
        io.Masked(high, kSaveMaskA);
        r.reservedTail = uint16_t(low | (high << 8));
    }
    io.TwoByte(r.sceneNumber);
    TempMovie<Io>(io, r.tempMovie);
    Jpeg<Io>(io, r.jpegBackground);
    Bytes<Io>(io, r.animationState[0], kSavedAnimationStateBytes);
    RandomSe<Io>(io, r.randomSe);
    for (auto* record : {&r.objectParts, &r.windowPicture, &r.text}) Effect<Io>(io, *record);
    FreeParts<Io>(io, r.freeParts);
    NamePosition<Io>(io, r.namePosition);
    for (auto& layer : r.characterLayers) Effect<Io>(io, layer);
    for (auto* words :
         {&r.charaPartsFrame, &r.charaPartsCell, &r.charaPartsWait, &r.charaPartsState, &r.charaPartsReserved})
        Words<Io>(io, (*words)[0], kSavedCharacterSlots);
    for (auto& row : r.charaPartsIntervals)
        for (auto& interval : row) io.Signed(interval);
    Words<Io>(io, r.charaPartsIntervalIndex[0], kSavedCharacterSlots);
    Font<Io>(io, r.fontPosition);
}

bool Ended(const char* text, size_t size) { return std::memchr(text, 0, size) != nullptr; }

const char* CheckValues(const SaveRecord& r) {
    if (r.mode >= kGameModeCount) return "a game mode outside the mode tables";
    if (!Ended(r.title, sizeof r.title)) return "a title without its end in its field";
    const JpegBackgroundState& jpeg = r.jpegBackground;
    if (jpeg.kind > 2) return "a movie background of an unknown kind";
    // The two bytes count in base 255: 0 and 10 give 10, which passes, 0 and 11 give 11, which
    // fails, and 1 and 0 give 255.
    if (TwoByteNumber(jpeg.listSize) > kJpegListSize) return "a movie list longer than its table";
    if (!Ended(jpeg.fileName, sizeof jpeg.fileName)) return "a movie file name without its end in its field";
    // With param 0 the size is not tested, so a zero width and height there do not spoil a save.
    if (r.objectParts.param != 0 && !PlanePictureSizeFits(r.objectParts.width, r.objectParts.height))
        return "object parts of a size no plane holds";
    const FreePartsRecord& free = r.freeParts;
    if (free.flags != 0 && free.picture != 0 && !PlanePictureSizeFits(free.width, free.height))
        return "a free part of a size no plane holds";
    return nullptr;
}

} // namespace

std::vector<uint8_t> EncodeSave(const SaveRecord& record, SaveFormat format) {
    // Made at full size and zero-filled up front, because the writer neither grows the vector nor
    // touches the bytes it skips.
    std::vector<uint8_t> bytes(size_t(SaveFileBytes(format)), 0);
    SaveWriter writer(bytes);
    Layout<SaveWriter>(writer, record, format);
    return bytes;
}

bool ParseSave(const std::vector<uint8_t>& bytes, SaveFormat format, SaveRecord* record, const char** reason) {
    // A wrong size returns before the record is touched, so the caller's old contents survive this
    // failure only.
    if (bytes.size() != SaveFileBytes(format)) {
        *reason = "not the size of its format";
        return false;
    }
    *record = SaveRecord{};
    SaveReader reader(bytes);
    Layout<SaveReader>(reader, *record, format);
    *reason = CheckValues(*record);
    // When a value check fails the record already holds the parsed values, so the caller must go
    // by the result. On success the reason is nullptr.
    return *reason == nullptr;
}
