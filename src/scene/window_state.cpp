/*
 * Holds the message window's shared records and the memory behind its picture and mask. The planes
 * live in file-local vectors and are published through raw pointers, where null means there is no
 * plane. The layout functions share one button table: a clear zeroes its first 16 records, the
 * default layout is written over such a clear, and SetFontPosition mirrors the text origin into
 * record 15. A text origin must therefore be set after the layout is cleared or rebuilt, not
 * before.
 */
#include "scene/window_state.h"

#include "archive/system_ini.h"
#include "common/effect_records.h"
#include "render/layers.h"

#include <cstring>
#include <new>
#include <vector>

WindowButton g_WindowLayout[kWindowLayoutCount];
WindowButton g_WindowParts[kWindowPartCount];
uint8_t* g_WindowImage;
uint8_t* g_WindowMask;
uint8_t g_SideMenuMarks[kSideMenuMarkCount];

EffectRecord g_SavedWindowGeometry;
uint8_t g_NameTemplateOn;
CharEffectParams g_CharEffectParams;
EffectRecord g_WindowPictureRecord;
FontPosition g_FontPosition;
EffectRecord g_KeptWindowStyle;

namespace {
// Records 0 to 15 are the layout proper.
constexpr int kLayoutRecordsCleared = 16;
constexpr int kLayoutFontPosition = 15;
constexpr int kTextRecord = 6;

std::vector<uint8_t> g_WindowImageStore;
std::vector<uint8_t> g_WindowMaskStore;
} // namespace

bool AllocateWindowPlanes() {
    // A pointer that is already set is kept, so a repeated call neither moves a plane nor wipes
    // its picture.
    if (g_WindowImage != nullptr && g_WindowMask != nullptr) return true;
    try {
        if (g_WindowImage == nullptr) {
            g_WindowImageStore.assign(kWindowPlaneBytes, 0);
            g_WindowImage = g_WindowImageStore.data();
        }
        if (g_WindowMask == nullptr) {
            g_WindowMaskStore.assign(kWindowPlaneBytes, 0);
            g_WindowMask = g_WindowMaskStore.data();
        }
    } catch (const std::bad_alloc&) {
        // If only the mask failed, the picture plane stays published and the next call tries the
        // mask alone.
        return false;
    }
    return true;
}

void FreeWindowPlanes() {
    // Compared before the vectors are emptied, while data() still gives the published address. A
    // pointer that leads to other memory is left as it is.
    if (g_WindowImage == g_WindowImageStore.data()) g_WindowImage = nullptr;
    if (g_WindowMask == g_WindowMaskStore.data()) g_WindowMask = nullptr;
    // Swapping with an empty temporary releases the memory; clear() would keep the capacity.
    std::vector<uint8_t>().swap(g_WindowImageStore);
    std::vector<uint8_t>().swap(g_WindowMaskStore);
}

// With a screen height of 600, a font height of 24 and fromBottom 100, y becomes 476.
void SetFontPosition(int32_t x, int32_t fromBottom) {
    // Script numbers may be anything: the row wraps rather than overflows.
    const int32_t y =
        int32_t(uint32_t(uint64_t(int64_t(GetScreenHeight()) - int64_t(g_FontHeight) - int64_t(fromBottom))));
    g_Effects[kTextRecord].x = x;
    g_Effects[kTextRecord].y = y;
    g_FontPosition = FontPosition{1, x, y};
    WindowButton& origin = g_WindowLayout[kLayoutFontPosition];
    origin.x = x;
    origin.y = y;
    origin.enabled = 1;
}

// Record 15 goes too, but g_FontPosition and effect record 6 keep the old origin until the next
// SetFontPosition.
void ClearLayoutRecords() { std::memset(g_WindowLayout, 0, sizeof(WindowButton) * kLayoutRecordsCleared); }

bool ClearWindowLayout() {
    ClearLayoutRecords();
    std::memset(g_SideMenuMarks, 0, sizeof g_SideMenuMarks);
    return true;
}

void SetDefaultWindowLayout() {
    struct DefaultButton {
        int record;
        WindowButton button;
    };
    // Laid out for the 800 x 600 screen and the default window-parts picture; the source rows are kept as given.
    static constexpr DefaultButton kDefault[] = {
        {2, {492, 574, 72, 20, 160, 172, 161, 194, 1, 0, 0, 0}}, // save
        {3, {569, 574, 72, 20, 237, 172, 238, 194, 1, 0, 0, 0}}, // load
        {4, {735, 479, 64, 20, 0, 172, 68, 172, 1, 0, 0, 0}},    // quick save
        {5, {735, 503, 64, 20, 0, 196, 68, 196, 1, 0, 0, 0}},    // quick load
        {6, {646, 574, 72, 20, 314, 172, 315, 194, 1, 0, 0, 0}}, // options
        {7, {768, 454, 24, 20, 232, 220, 232, 272, 1, 0, 0, 0}}, // hide the window
        {8, {723, 574, 72, 20, 391, 172, 392, 194, 1, 0, 0, 0}}, // quit
        {9, {743, 454, 24, 20, 206, 220, 206, 272, 1, 0, 0, 0}}, // voice replay
        {10, {735, 527, 64, 20, 0, 220, 68, 220, 1, 0, 0, 0}},   // auto
        {11, {735, 551, 64, 20, 0, 244, 68, 244, 1, 0, 0, 0}},   // skip
        {13, {415, 574, 72, 20, 3, 244, 469, 194, 1, 0, 0, 0}},  // flowchart
    };
    // The table has no entry for records 0, 1, 12, 14 and 15, so without this they would keep
    // buttons of the previous layout.
    ClearLayoutRecords();
    for (const DefaultButton& entry : kDefault) g_WindowLayout[entry.record] = entry.button;
}
