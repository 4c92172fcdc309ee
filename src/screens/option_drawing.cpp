// The option screen's compositor.
#include "archive/system_files.h"
#include "common/types.h"
#include "media/volumes.h"
#include "render/blend.h"
#include "render/blit.h"
#include "render/desktop.h"
#include "render/layers.h"
#include "scene/window_color.h"
#include "screens/option_screen.h"

namespace {

// Built anew for each draw, so it follows the current image and mask pointers; ComposeOptionScreen
// checks both for null first.
SourcePlane PartsPlane() { return SourcePlane{g_MenuPartsImage, g_MenuPartsMask, kFrameWidth, kFrameHeight}; }

void Draw(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t alpha = 255) {
    BlitRect(FrameTarget(g_FrameBuffer), PartsPlane(), x, y, w, h, sx, sy, alpha, 0);
}

void DrawLookA(const OptionPart& p) { Draw(p.x, p.y, p.width, p.height, p.lookAX, p.lookAY); }
void DrawLookB(const OptionPart& p) { Draw(p.x, p.y, p.width, p.height, p.lookBX, p.lookBY); }

// A voice number outside 0 to kVoiceAll reads as off, and its level as 0, so a bad table value
// never indexes the settings.
bool VoiceOn(int32_t c) { return c >= 0 && c <= kVoiceAll && g_SoundSettings.voiceOn[c] != 0; }
int32_t VoiceLevel(int32_t c) { return c >= 0 && c <= kVoiceAll ? g_SoundSettings.voiceLevel[c] : 0; }

// A bar is lit up to its level: at level 10 the segments valued 10 or less light up, and none do
// while the sound is off. A voice segment keeps its voice number in lookBX, which is why segments
// are drawn with look A only.
bool SegmentLit(const OptionPart& p) {
    if ((p.flags & kOptBgm) != 0) return g_SoundSettings.bgmOn != 0 && p.value <= g_SoundSettings.bgmLevel;
    if ((p.flags & kOptSe) != 0) return g_SoundSettings.seOn != 0 && p.value <= g_SoundSettings.seLevel;
    if ((p.flags & (kOptVoice | kOptVoiceEx)) != 0) return VoiceOn(p.lookBX) && p.value <= VoiceLevel(p.lookBX);
    return false;
}

// Buttons are drawn only while their setting is on; otherwise what lies beneath stays visible.
void DrawParts() {
    for (int i = 0; i < kOptionSample; ++i) {
        const OptionPart& p = g_OptionParts[i];
        if (i < kOptionDefault && p.flags != 0) {
            if ((p.flags & (kOptButton | kOptShadow)) != 0) {
                if (OptionSettingOn(p)) DrawLookB(p);
            } else if ((p.flags & kOptSegment) != 0 && SegmentLit(p)) {
                DrawLookA(p);
            }
        }
    }
    const OptionPart& wide = g_WideOptionParts[g_WideFullScreen != 0 ? 0 : 1];
    if (wide.flags != 0) DrawLookB(wide);
}

void DrawSample() {
    const OptionPart& p = g_OptionParts[kOptionSample];
    if (p.flags == 0) return;
    // The source rows end one short of the sheet's bottom: with 600 rows, a sample 100 high starts
    // at row 499. Only this fill takes the window's alpha; look B goes over it opaque.
    Draw(p.x, p.y, p.width, p.height, 0, kFrameHeight - 1 - p.height, g_WindowColor.alpha);
    DrawLookB(p);
}

void DrawVoicePanel() {
    const OptionPart& panel = g_OptionParts[kOptionVoicePanel];
    if (panel.flags == 0) return;
    const OptionPart& base = g_OptionParts[kOptionVoiceBase];
    const int32_t c = panel.value;
    if (c < 0 || c > kVoiceAll) return;
    // The panel's x and y are a position in the sheet, where the voice pictures lie ten to a row:
    // voice 13 is column 3 of row 1. A voice that is off uses the set kVoiceOffRow lower.
    const int64_t pictureY = int64_t(panel.y) + int64_t(c / 10) * base.height + (VoiceOn(c) ? 0 : kVoiceOffRow);
    Draw(base.x, base.y, base.width, base.height, int32_t(int64_t(panel.x) + int64_t(c % 10) * base.width),
         int32_t(pictureY));
    // The second picture lies six to a row, so voice 13 is column 1 of row 2. The panel's look A
    // is its size, the base's look A the spacing and the base's look B the place on screen.
    Draw(base.lookBX, base.lookBY, panel.lookAX, panel.lookAY,
         int32_t(int64_t(panel.lookBX) + int64_t(c % 6) * base.lookAX),
         int32_t(int64_t(panel.lookBY) + int64_t(c / 6) * base.lookAY));
    if (VoiceOn(c))
        for (const OptionPart& segment : g_VoiceVolumeSegments)
            if (segment.flags != 0 && segment.value <= VoiceLevel(c)) DrawLookA(segment);
    bool anyOn = false;
    for (int i = 0; i < kVoiceAll; ++i) {
        const OptionPart& b = g_VoiceSelectButtons[i];
        if (b.flags == 0 || !VoiceOn(i)) continue;
        DrawLookB(b);
        anyOn = true;
    }
    // The button for all voices lights up as soon as one single voice is on.
    if (anyOn) DrawLookB(g_VoiceSelectButtons[kVoiceAll]);
}

void DrawColorKnobs() {
    for (int i = kOptionColorFirst; i < kOptionColorFirst + 4; ++i) {
        const OptionPart& p = g_OptionParts[i];
        if (p.flags == 0) continue;
        // The value moves the knob right by as many pixels: x 300 with value 128 draws at 428. The
        // part's width is half the knob's.
        Draw(int32_t(int64_t(p.x) + p.value), p.y, int32_t(int64_t(p.width) * 2), p.height, p.lookBX, p.lookBY);
    }
}

void DrawHoverAndPopUps() {
    // The ordinary highlight hides the wide one when both are set. A pop-up index of -1 means none
    // and fails the range test.
    const OptionPart& highlight = g_OptionParts[kOptionHighlight];
    if ((highlight.flags & kOptHighlightOn) != 0)
        DrawLookA(highlight);
    else if (g_WideOptionHighlight.flags != 0)
        DrawLookA(g_WideOptionHighlight);
    if (g_OptionPopUpIndex >= 0 && g_OptionPopUpIndex < kOptionPartCount &&
        g_OptionPopUps[g_OptionPopUpIndex].flags != 0)
        DrawLookA(g_OptionPopUps[g_OptionPopUpIndex]);
    if (g_OptionSubPopUpIndex >= 0 && g_OptionSubPopUpIndex < kOptionPartCount &&
        g_OptionSubPopUps[g_OptionSubPopUpIndex].flags != 0)
        DrawLookA(g_OptionSubPopUps[g_OptionSubPopUpIndex]);
}

} // namespace

// Later steps paint over earlier ones, so pop-ups come after the parts they cover. The result is
// true even when nothing could be drawn.
bool ComposeOptionScreen() {
    if (g_FrameBuffer == nullptr || g_MenuPartsImage == nullptr || g_MenuPartsMask == nullptr) return true;
    if (g_OptionBackground != nullptr) MmxCrossFade(g_FrameBuffer, g_OptionBackground, int32_t(kFrameBytes), 255);
    DrawParts();
    DrawSample();
    DrawVoicePanel();
    DrawColorKnobs();
    DrawHoverAndPopUps();
    // The wide-mode buttons mean nothing where the wide mode cannot be had.
    if (g_FullScreen != 0 || IsDesktopStandardAspect()) Draw(525, 320, 184, 16, 0, 340);
    return true;
}
