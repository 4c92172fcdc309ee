#include "scene/window_state.h"

#include <cstring>

WindowButton g_WindowLayout[kWindowLayoutCount];
WindowButton g_WindowParts[kWindowPartCount];
uint8_t* g_WindowImage;
uint8_t* g_WindowMask;

EffectRecord g_SavedWindowGeometry;
uint8_t g_NameTemplateOn;
CharEffectParams g_CharEffectParams;
EffectRecord g_WindowPictureRecord;
FontPosition g_FontPosition;
EffectRecord g_KeptWindowStyle;

namespace {
// Records 0 to 15 are the layout proper.
constexpr int kLayoutRecordsCleared = 16;
} // namespace

void ClearLayoutRecords() { std::memset(g_WindowLayout, 0, sizeof(WindowButton) * kLayoutRecordsCleared); }

// The side-menu marks come with the window-layout issue; until then the button records are all there is.
bool ClearWindowLayout() {
    ClearLayoutRecords();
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
    ClearLayoutRecords();
    for (const DefaultButton& entry : kDefault) g_WindowLayout[entry.record] = entry.button;
}
