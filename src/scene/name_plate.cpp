/*
 * Owns the picture planes of a base plate and a name plate, with optional log planes of the same
 * size, fills them from an archive and draws them onto a frame. InitNamePlates comes first,
 * because it allocates the planes and sets the size by which later decodes, fills and draws count
 * pixels. SetNamePlate then decodes a name entry through the shared g_PackedPictureBuffer, and
 * DrawNamePlate lays the name over the base. Setup, loading, filling and freeing hold the state
 * lock.
 */
#include "scene/name_plate.h"

#include "archive/run_length.h"
#include "common/backlog.h"
#include "common/index_digits.h"
#include "common/missing_file.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "platform/files.h"
#include "render/blit.h"
#include "render/layers.h"
#include "scene/effects.h"
#include "scene/menu_state.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

uint8_t g_NamePlateOn;
char g_NamePlatePath[kNamePlatePathSize];
int32_t g_NamePlateWidth;
int32_t g_NamePlateHeight;
int32_t g_NamePlateX;
int32_t g_NamePlateY;
NamePlateImage g_NamePlateBase;
NamePlateImage g_NamePlateName;
uint8_t* g_NamePlateLogPlanes[kNamePlateLogPlaneCount];

namespace {

constexpr const char* kMissingCode = "\x83G\x83\x89\x81[\x83R\x81[\x83h[0x28569509]"; // エラーコード[0x28569509]
constexpr int32_t kNameRecord = 8;
constexpr int64_t kLargestPlatePixels = int64_t(kFrameWidth) * kFrameHeight;
// Slots 0 to 3 are base colour, base mask, name colour and name mask, and the log planes follow
// from slot 4; CurrentPlanes and TakePlanes must agree on this order.
constexpr int kPlaneCount = 4 + kNamePlateLogPlaneCount;

using FilePtr = std::unique_ptr<platform::File, platform::FileCloser>;

// Every plate plane, in one table so that they are allocated and freed alike.
struct PlateSet {
    uint8_t* planes[kPlaneCount] = {};
};

// Copies pointers only, so the set and the globals name the same arrays; after Release on such a
// set the globals dangle until TakePlanes overwrites them.
PlateSet CurrentPlanes() {
    PlateSet set;
    set.planes[0] = g_NamePlateBase.colour;
    set.planes[1] = g_NamePlateBase.mask;
    set.planes[2] = g_NamePlateName.colour;
    set.planes[3] = g_NamePlateName.mask;
    for (int i = 0; i < kNamePlateLogPlaneCount; ++i) set.planes[4 + i] = g_NamePlateLogPlanes[i];
    return set;
}

void TakePlanes(const PlateSet& set) {
    g_NamePlateBase = NamePlateImage{set.planes[0], set.planes[1]};
    g_NamePlateName = NamePlateImage{set.planes[2], set.planes[3]};
    for (int i = 0; i < kNamePlateLogPlaneCount; ++i) g_NamePlateLogPlanes[i] = set.planes[4 + i];
}

void Release(PlateSet& set) {
    for (uint8_t*& plane : set.planes) {
        delete[] plane;
        plane = nullptr;
    }
}

// The first `count` planes of `bytes` each, zero-filled; false (none kept) when one cannot be had.
bool Allocate(PlateSet& set, int count, size_t bytes) {
    for (int i = 0; i < count; ++i) {
        set.planes[i] = new (std::nothrow) uint8_t[bytes]();
        if (set.planes[i] == nullptr) {
            Release(set);
            return false;
        }
    }
    return true;
}

// The offset is 8 digit bytes starting 8 bytes into the index record; a field not wholly within
// the file, or a short read, gives false and leaves *offset alone.
bool ReadOffset(platform::File* file, uint64_t fileSize, uint64_t record, uint32_t* offset) {
    const uint64_t at = record * kIndexRecordSize + 8;
    uint8_t digits[8];
    if (at + 8 > fileSize || !platform::SeekFile(file, at) || platform::ReadFile(file, digits, 8) != 8) return false;
    *offset = ReadIndexDigits(digits);
    return true;
}

int32_t CursorNameWindow() {
    const int32_t cursor = GetBacklogCursor();
    return cursor >= 0 && cursor < kBacklogRecordCount ? g_Backlog[cursor].nameWindow : 0;
}

// Rows 1 to h - 1 from the top of the plate (its bottom h - 1 rows) onto screen rows y to y + h - 2.
void DrawPlate(uint8_t* frame, const NamePlateImage& plate, int32_t x, int32_t y, int32_t alpha) {
    if (plate.colour == nullptr || plate.mask == nullptr) return;
    const int64_t top = int64_t(y) - 1;
    if (top < std::numeric_limits<int32_t>::min()) return;
    const SourcePlane source{plate.colour, plate.mask, g_NamePlateWidth, g_NamePlateHeight};
    BlitRect(FrameTarget(frame), source, x, int32_t(top), g_NamePlateWidth, g_NamePlateHeight, 0, 0, alpha, 1);
}

} // namespace

bool InitNamePlates(int32_t enable, int32_t width, int32_t height, int32_t x, int32_t y) {
    StateLockGuard hold;
    // Turning off clears only the switch; the planes stay allocated until FreeNamePlates or the
    // next successful setup.
    if (enable == 0) {
        g_NamePlateOn = 0;
        return true;
    }
    if (width == 0) width = kNamePlateDefaultWidth;
    if (height == 0) height = kNamePlateDefaultHeight;
    if (y == 0) y = kNamePlateDefaultY;
    // The product is taken in 64 bits: 65536 x 65536 would come out as 0 in 32 bits and pass the
    // limit.
    if (width < 0 || height < 0 || int64_t(width) * height > kLargestPlatePixels) return false;
    // The new planes are had before the old ones go, so a failed allocation leaves the plates as they were.
    PlateSet fresh;
    if (!Allocate(fresh, HasFullLogScreen() ? kPlaneCount : 4, size_t(width) * size_t(height) * 3)) return false;
    PlateSet old = CurrentPlanes();
    Release(old);
    TakePlanes(fresh);
    g_NamePlateX = x;
    g_NamePlateOn = 1;
    g_NamePlateWidth = width;
    g_NamePlateHeight = height;
    g_NamePlateY = y;
    // The size globals must be set by now, as the decoder counts pixels by them. A failed load
    // does not fail the setup: the base planes stay zero-filled.
    LoadNamePlateImage(0, g_NamePlateBase.colour, g_NamePlateBase.mask);
    return true;
}

bool LoadNamePlateImage(int32_t index, uint8_t* colour, uint8_t* mask) {
    StateLockGuard hold;
    FilePtr file(platform::OpenFileRead(g_NamePlatePath));
    if (!file) {
        ReportMissingFile(kMissingCode);
        return false;
    }
    if (index < 0 || colour == nullptr || mask == nullptr || g_PackedPictureBuffer == nullptr) return false;
    const uint64_t fileSize = platform::GetFileSize(file.get());
    uint32_t from = 0, to = 0;
    // An entry ends where the next one starts, so the index must hold a record after the last
    // entry: offsets 100 and 350 give 250 bytes. The index is widened before the + 1, so it cannot
    // overflow.
    if (!ReadOffset(file.get(), fileSize, uint64_t(index), &from) ||
        !ReadOffset(file.get(), fileSize, uint64_t(index) + 1, &to) || from > to || to > fileSize)
        return false;
    // An entry longer than the buffer is cut to the buffer's size, and the decoder gets only the
    // bytes really read.
    const size_t wanted = std::min<size_t>(to - from, kPackedPictureBytes);
    if (!platform::SeekFile(file.get(), from)) return false;
    const size_t got = platform::ReadFile(file.get(), g_PackedPictureBuffer, wanted);
    file.reset();
    DecodeRunLength(g_PackedPictureBuffer, got, colour, mask, size_t(g_NamePlateWidth) * size_t(g_NamePlateHeight));
    return true;
}

bool SetNamePlate(int32_t index, int32_t keep) {
    if (keep == 0) LoadNamePlateImage(index, g_NamePlateName.colour, g_NamePlateName.mask);
    return true;
}

bool FillNamePlateColor(uint8_t blue, uint8_t green, uint8_t red) {
    StateLockGuard hold;
    if (g_NamePlateBase.colour == nullptr) return true;
    const size_t pixels = size_t(g_NamePlateWidth) * size_t(g_NamePlateHeight);
    for (size_t i = 0; i < pixels; ++i) {
        uint8_t* pixel = g_NamePlateBase.colour + i * 3;
        pixel[0] = blue;
        pixel[1] = green;
        pixel[2] = red;
    }
    return true;
}

bool FreeNamePlates() {
    StateLockGuard hold;
    PlateSet planes = CurrentPlanes();
    Release(planes);
    // Release has nulled the set, so this clears the globals too; DrawPlate then returns early and
    // loads into these planes are refused.
    TakePlanes(planes);
    return true;
}

bool DrawNamePlate(uint8_t* frame, int32_t alpha) {
    const EffectRecord& name = g_Effects[kNameRecord];
    const int32_t y = g_NamePlateY != 0 ? g_NamePlateY : name.y;
    // In the backlog view the record under the cursor decides, elsewhere the name record's param;
    // 0 means nothing is drawn.
    if (g_GameMode == kModeBacklogView ? CursorNameWindow() == 0 : name.param == 0) return true;
    DrawPlate(frame, g_NamePlateBase, g_NamePlateX, y, alpha);
    DrawPlate(frame, g_NamePlateName, g_NamePlateX, y, name.level);
    return true;
}
