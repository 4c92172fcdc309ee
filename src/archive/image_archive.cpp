/*
 * Finds numbered pictures in archive files through an index of digit records, reads their packed
 * bytes and unpacks them into planes the caller supplies. Two index layouts are handled:
 * full-screen archives count offsets from the index end, pictures with alpha from the file start.
 * Reads that go through a shared packed buffer hold the state lock. The preload instead decodes
 * straight from the file on its own thread, into a picture that must not be read until the done
 * flag is set or the thread is joined.
 */
#include "archive/image_archive.h"

#include "archive/run_length.h"
#include "common/index_digits.h"
#include "common/missing_file.h"
#include "common/state_lock.h"
#include "platform/files.h"

#include <atomic>
#include <memory>
#include <new>
#include <thread>

uint8_t* g_PackedPictureBuffer;
uint8_t* g_PackedImageBuffer;

uint8_t* PackedImageBuffer() {
    if (g_PackedImageBuffer == nullptr) g_PackedImageBuffer = new (std::nothrow) uint8_t[kPackedImageBytes];
    return g_PackedImageBuffer;
}

namespace {

constexpr const char* kScreenImageCode = "\x83G\x83\x89\x81[\x83R\x81[\x83h[0x18568700]"; // エラーコード[0x18568700]
constexpr const char* kPictureCode = "\x83G\x83\x89\x81[\x83R\x81[\x83h[0x18569501]"; // エラーコード[0x18569501]

// Every plane a picture is decoded into is at most a layer.
constexpr int64_t kMaxPlanePixels = int64_t(kFrameWidth) * kFrameHeight;

using FilePtr = std::unique_ptr<platform::File, platform::FileCloser>;

struct Archive {
    const char* name;
    const char* missingCode; // nullptr: an archive of our own naming, refused silently when missing
};
constexpr Archive kScreenImages{"Data00.odn", kScreenImageCode};
constexpr Archive kRuleImages{"Data07.odn", kScreenImageCode};
constexpr Archive kPictures{"data01.odn", kPictureCode};
constexpr Archive kObjectParts{"data09.odn", nullptr};
constexpr Archive kFreeParts{"data08.odn", kPictureCode};
constexpr const char* kRawFrameFile = "data10.odn";

FilePtr OpenArchive(const Archive& archive) {
    FilePtr file(platform::OpenFileRead(archive.name));
    if (!file && archive.missingCode != nullptr) ReportMissingFile(archive.missingCode);
    return file;
}

bool ReadRecord(platform::File* file, uint64_t fileSize, uint64_t record, uint32_t* offset) {
    uint64_t at = record * kIndexRecordSize + 8;
    uint8_t digits[8];
    if (at + 8 > fileSize || !platform::SeekFile(file, at) || platform::ReadFile(file, digits, 8) != 8) return false;
    *offset = ReadIndexDigits(digits);
    return true;
}

// Where entry k's packed bytes lie in the file, when its index records are well formed.
struct EntrySpan {
    uint64_t start;
    uint64_t size;
};

bool SpanFromOffsets(uint64_t base, uint32_t from, uint32_t to, uint64_t fileSize, size_t capacity, EntrySpan* span) {
    // The order of the tests matters: from > to is refused first, because the unsigned to - from
    // would wrap to a huge size. With base 64, from 100 and to 350 the span starts at 164 and is
    // 250 bytes long. Equal offsets give an empty span, which passes.
    if (from > to || base + to > fileSize || to - from > capacity) return false;
    *span = EntrySpan{base + from, uint64_t(to - from)};
    return true;
}

// Offsets from the index end: the entry's record must lie before the first terminator.
bool FindRelativeEntry(platform::File* file, int32_t k, size_t capacity, EntrySpan* span) {
    if (k < 0) return false;
    uint64_t fileSize = platform::GetFileSize(file);
    uint32_t offset = 0;
    uint64_t terminator = 0;
    while (true) {
        if (!ReadRecord(file, fileSize, terminator, &offset)) return false; // no terminator before the end
        if (offset == kIndexTerminator) break;
        ++terminator;
    }
    uint32_t from = 0, to = 0;
    if (uint64_t(k) >= terminator || !ReadRecord(file, fileSize, uint64_t(k), &from) ||
        !ReadRecord(file, fileSize, uint64_t(k) + 1, &to))
        return false;
    // The data begins after the terminator's own record, hence the + 1: with 5 entries before the
    // terminator the base is 6 records.
    return SpanFromOffsets((terminator + 1) * kIndexRecordSize, from, to, fileSize, capacity, span);
}

// Offsets from the file start: records k and k + 1 must lie in the file and below the first entry's data.
bool FindAbsoluteEntry(platform::File* file, int32_t k, size_t capacity, EntrySpan* span) {
    if (k < 0) return false;
    uint64_t fileSize = platform::GetFileSize(file);
    uint32_t first = 0, from = 0, to = 0;
    // Entry k needs its own record and the next one, whose offset is its end: entry 0 needs 2
    // records, entry 4 needs 6. The first entry's offset marks where the data starts, so a record
    // beyond it would be picture bytes taken for an index.
    uint64_t recordsEnd = (uint64_t(k) + 2) * kIndexRecordSize;
    if (!ReadRecord(file, fileSize, 0, &first) || recordsEnd > fileSize || recordsEnd > first ||
        !ReadRecord(file, fileSize, uint64_t(k), &from) || !ReadRecord(file, fileSize, uint64_t(k) + 1, &to))
        return false;
    return SpanFromOffsets(0, from, to, fileSize, capacity, span);
}

bool ReadSpan(platform::File* file, const EntrySpan& span, uint8_t* buffer) {
    return platform::SeekFile(file, span.start) && platform::ReadFile(file, buffer, size_t(span.size)) == span.size;
}

bool ReadMaskedPicture(const Archive& archive, int32_t k, uint8_t* colour, uint8_t* mask, int32_t width,
                       int32_t height) {
    // Held until the decoding ends, since g_PackedPictureBuffer is one buffer for the pictures,
    // the object parts and the free parts.
    StateLockGuard hold;
    FilePtr file = OpenArchive(archive);
    if (!file) return false;
    int64_t pixels = int64_t(width) * height;
    EntrySpan span{};
    if (width <= 0 || height <= 0 || pixels > kMaxPlanePixels || g_PackedPictureBuffer == nullptr ||
        !FindAbsoluteEntry(file.get(), k, kPackedPictureBytes, &span) ||
        !ReadSpan(file.get(), span, g_PackedPictureBuffer))
        return false;
    file.reset();
    // The decoder's count is dropped: an entry that ends early still gives true, and the pixels
    // not reached keep what the caller had there.
    DecodeRunLength(g_PackedPictureBuffer, size_t(span.size), colour, mask, size_t(pixels));
    return true;
}

// Reads straight from the file, one byte at a time, as far as the entry goes.
struct FileSource {
    platform::File* file;
    uint64_t left;
    bool Next(uint8_t* out) {
        if (left == 0) return false;
        int c = platform::ReadByte(file);
        if (c < 0) return false;
        --left;
        *out = uint8_t(c);
        return true;
    }
};

std::thread g_PreloadThread;
std::atomic<bool> g_PreloadDone{true};
uint8_t* g_PreloadPicture = nullptr;

} // namespace

bool ReadScreenImage(uint8_t* destination, int32_t which, int32_t entry) {
    StateLockGuard hold;
    FilePtr file = OpenArchive(which == 0 ? kScreenImages : kRuleImages);
    if (!file) return false;
    uint8_t* packed = PackedImageBuffer();
    EntrySpan span{};
    if (packed == nullptr || !FindRelativeEntry(file.get(), entry, kPackedImageBytes, &span) ||
        !ReadSpan(file.get(), span, packed))
        return false;
    file.reset();
    // The null mask tells the decoder that the entry has no alpha, so a pixel takes 3 packed bytes
    // instead of 4.
    DecodeRunLength(packed, size_t(span.size), destination, nullptr, size_t(kFrameWidth) * kFrameHeight);
    return true;
}

bool ReadPictureWithAlpha(int32_t number, uint8_t* colour, uint8_t* mask, int32_t width, int32_t height) {
    // Number 1502 is entry 0 of the object parts and 1510 is entry 8, while 1501 is still entry
    // 1501 of data01.odn.
    if (number >= kObjectPartFirstNumber)
        return ReadMaskedPicture(kObjectParts, number - kObjectPartFirstNumber, colour, mask, width, height);
    return ReadMaskedPicture(kPictures, number, colour, mask, width, height);
}

bool ReadFreePartsPicture(int32_t number, uint8_t* colour, uint8_t* mask, int32_t width, int32_t height) {
    return ReadMaskedPicture(kFreeParts, number, colour, mask, width, height);
}

bool ReadRawScreenFrame(int32_t frame, uint8_t* destination) {
    // The raw frame file is of our own naming: a game without one simply has no frames.
    FilePtr file(platform::OpenFileRead(kRawFrameFile));
    if (!file || frame < 0) return false;
    uint64_t start = uint64_t(frame) * kFrameBytes;
    if (start + kFrameBytes > platform::GetFileSize(file.get())) return false;
    return platform::SeekFile(file.get(), start) &&
           platform::ReadFile(file.get(), destination, kFrameBytes) == kFrameBytes;
}

int32_t PreloadBackgroundThreadProc(int32_t entry, uint8_t* destination) {
    FilePtr file = OpenArchive(kScreenImages);
    if (!file) return 0;
    EntrySpan span{};
    // The size limit is that of the buffered read, though nothing is buffered here. An entry that
    // is not found still returns 1 and leaves the destination alone.
    if (!FindRelativeEntry(file.get(), entry, kPackedImageBytes, &span) || !platform::SeekFile(file.get(), span.start))
        return 1;
    FileSource source{file.get(), span.size};
    DecodeRunLength(source, destination, nullptr, size_t(kFrameWidth) * kFrameHeight);
    return 1;
}

bool StartBackgroundPreload(int32_t entry) {
    // Assigning to a std::thread that is still joinable ends the process, and the earlier thread
    // could still be writing the same picture, so it is joined first.
    JoinBackgroundPreload();
    if (g_PreloadPicture == nullptr) g_PreloadPicture = new (std::nothrow) uint8_t[kLayerBytes]();
    if (g_PreloadPicture == nullptr) return false;
    // Cleared before the thread exists; cleared afterwards, it could wipe out the true of a thread
    // that finished quickly.
    g_PreloadDone = false;
    g_PreloadThread = std::thread([entry] {
        PreloadBackgroundThreadProc(entry, g_PreloadPicture);
        // Set after the last pixel is written, and also when the archive or the entry was not
        // found, so a caller polling for it does not wait forever.
        g_PreloadDone = true;
    });
    return true;
}

bool BackgroundPreloadDone() { return g_PreloadDone; }

void JoinBackgroundPreload() {
    if (g_PreloadThread.joinable()) g_PreloadThread.join();
}

const uint8_t* BackgroundPreloadPicture() { return g_PreloadPicture; }

void FreeBackgroundPreload() {
    // The thread writes into this buffer, so it must have ended before the delete. The null
    // pointer afterwards lets a later preload allocate again.
    JoinBackgroundPreload();
    delete[] g_PreloadPicture;
    g_PreloadPicture = nullptr;
}
