/*
 * Lets the player page back through earlier messages over a still picture of the scene. Opening
 * the log saves the composed frame and lays out the first four history records into panels, so
 * that the compositor only has to copy finished glyphs on each pass. Scrolling lays out one record
 * and turns the ring of panels, and hover and clicks look panels up through that same ring. All of
 * it shares g_FullLog: InitFullLogScreen has to obtain the buffers first, and leaving keeps them
 * for the next opening.
 */
#include "screens/full_log.h"

#include "archive/image_archive.h"
#include "archive/system_files.h"
#include "common/backlog.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "common/types.h"
#include "render/blend.h"
#include "render/blit.h"
#include "render/layers.h"
#include "scene/adv_compositor.h"
#include "scene/effects.h"
#include "scene/mouse_modes.h"
#include "scene/text_layout.h"
#include "scene/window_state.h"
#include "screens/voice_replay.h"

#include <algorithm>
#include <cstring>
#include <new>

FullLogState g_FullLog;

namespace {

// Panel k = 0 is the lowest; each panel above lies this many rows higher.
constexpr int32_t kPanelPitch = 146;
// The text's origin as the shared cell loop takes it: the first glyph's corner at (10, 476 - 146 k).
constexpr int32_t kTextOriginX = 11;
// Counts upwards from the bottom, unlike the name and voice rows, so panels add the pitch here: k
// = 1 gives 236, which is glyph row 330.
constexpr int32_t kTextOriginY = 90;
// Three lines, as the window and the history view show a message: more would run into the panel above.
constexpr int32_t kPanelCells = 78;

constexpr int32_t kNameX = 1, kNameTop = 442, kNameRows = 34, kNameCellWidth = 256, kNameCellRows = 32;
constexpr int kLayoutNamePosition = 16;
constexpr int kNameRecord = 8;

constexpr int32_t kVoiceX = 710, kVoiceTop = 452, kVoiceWidth = 24, kVoiceHeight = 22;
constexpr int32_t kVoiceSourceX = 206, kVoiceSourceY = 247;
constexpr int32_t kVoiceLitSourceX = 206, kVoiceLitSourceY = 272;

struct Area {
    int32_t left, top, right, bottom; // both edges inside
};
constexpr Area kOlderArrow{736, 21, 798, 63};
constexpr Area kNewerArrow{736, 516, 798, 578};
// Fields run on, x, y, source x, source y, width, height. The lit picture starts one pixel left of
// and above the area that takes the click.
constexpr FullLogHighlight kOlderLit{1, 735, 20, 428, 220, 64, 64};
constexpr FullLogHighlight kNewerLit{1, 735, 515, 492, 220, 64, 64};

// The log scrolls through records 1 to 62: the head panel shows at most record 59.
constexpr int32_t kOldestShown = 62;

bool Inside(int32_t x, int32_t y, const Area& a) { return x >= a.left && x <= a.right && y >= a.top && y <= a.bottom; }

// Rows for k = 0 are 452 to 472, and for k = 3 they are 14 to 34. The area starts one column
// inside the drawn icon.
Area VoiceArea(int k) {
    const int32_t top = kVoiceTop - kPanelPitch * k;
    return Area{711, top, 733, top + 20};
}

// Turns a place on screen into a slot of the ring: with head 3, the panel at k = 2 is slot 1.
FullLogPanel& PanelAt(int k) { return g_FullLog.panels[(g_FullLog.head + k) % kFullLogPanelCount]; }

// The glyph planes keep their old contents; zero cells is what stops DrawPanel from showing them.
void ClearPanel(FullLogPanel& panel) {
    panel.cells = 0;
    panel.name = 0;
    panel.voice = 0;
    panel.voiceCharacter = 0;
}

// An empty record leaves its panel empty, whichever way the log came to it.
void FillPanel(FullLogPanel& panel, int32_t record) {
    // Clearing comes first so that the early returns below cannot leave the name or voice of the
    // record shown here before.
    ClearPanel(panel);
    if (record < 0 || record >= kBacklogRecordCount) return;
    const BacklogRecord& from = g_Backlog[record];
    if (from.text[0] == 0) return;
    FillGlyphPlaneColour(panel.colour, from.textColor[0], from.textColor[1], from.textColor[2]);
    // The layout gets a copy, so the history record stays as it was whatever happens to the text.
    char text[sizeof from.text];
    std::memcpy(text, from.text, sizeof text);
    const GlyphPlane plane{panel.mask, kGlyphMaskWidth, kGlyphMaskRows};
    // The whole message is laid out, but cells beyond 78 are never drawn.
    panel.cells = std::min(RenderMessageText(text, sizeof text, plane, true), kPanelCells);
    panel.name = from.nameWindow;
    panel.voice = from.voiceNumber;
    panel.voiceCharacter = from.voiceCharacter;
}

// Zero-filled, and null instead of an exception when memory runs out.
uint8_t* Allocate(size_t bytes) { return new (std::nothrow) uint8_t[bytes](); }

// The one list of buffers: allocating and freeing both walk it, so a buffer added here is covered
// by both. The pointers go by reference because the callers store into them.
template <typename F> void ForEachBuffer(F f) {
    f(g_FullLog.savedScreen, kLayerBytes);
    f(g_FullLog.pictureColour, kLayerBytes);
    f(g_FullLog.pictureMask, kLayerBytes);
    for (FullLogPanel& panel : g_FullLog.panels) {
        f(panel.colour, kGlyphPlaneBytes);
        f(panel.mask, kGlyphPlaneBytes);
    }
}

void FreeBuffers() {
    ForEachBuffer([](uint8_t*& buffer, size_t) {
        delete[] buffer;
        buffer = nullptr;
    });
}

// Buffers already present are kept, so setting up again allocates nothing new. It is all or
// nothing: one failure frees the whole set, so no caller meets a half-built log.
bool AllocateBuffers() {
    bool all = true;
    ForEachBuffer([&all](uint8_t*& buffer, size_t bytes) {
        if (buffer == nullptr) buffer = Allocate(bytes);
        all = all && buffer != nullptr;
    });
    if (!all) FreeBuffers();
    return all;
}

// With window layout 16 enabled names are a full cell wide; otherwise the width comes from effect
// record 8.
int32_t NameWidth() {
    return g_WindowLayout[kLayoutNamePosition].enabled != 0 ? kNameCellWidth : g_Effects[kNameRecord].width;
}

void DrawPanelName(const TargetPlane& frame, int32_t name, int k) {
    if (name <= 0) return;
    const int64_t m = int64_t(name) - 1;
    // Name cells lie three to a row, and the template's first row is skipped. Name 5 gives m = 4,
    // so column 1 (x 256) and row 2 (y 64). Zero or a negative number means no name and has
    // already returned.
    const int64_t sourceY = kNameCellRows * (m / 3 + 1);
    if (sourceY > INT32_MAX) return; // far below the template
    const SourcePlane names = LayerSource(g_NameTemplateImage, g_NameTemplateMask);
    if (names.pixels == nullptr || names.mask == nullptr) return;
    BlitRect(frame, names, kNameX, kNameTop - kPanelPitch * k, NameWidth(), kNameRows,
             int32_t(kNameCellWidth * (m % 3)), int32_t(sourceY), 255, 0);
}

void DrawPanel(const TargetPlane& frame, const SourcePlane& parts, int k) {
    const FullLogPanel& panel = PanelAt(k);
    if (panel.cells > 0)
        DrawTextCells(panel.colour, panel.mask, kTextOriginX, kTextOriginY + kPanelPitch * k, panel.cells, 255,
                      g_FontShadow == 1);
    DrawPanelName(frame, panel.name, k);
    if (panel.voice != 0 && parts.pixels != nullptr && parts.mask != nullptr)
        BlitRect(frame, parts, kVoiceX, kVoiceTop - kPanelPitch * k, kVoiceWidth, kVoiceHeight, kVoiceSourceX,
                 kVoiceSourceY, 255, 0);
}

void FullLogLeftClick(int32_t x, int32_t y) { FullLogClick(x, y); }
void FullLogHover(int32_t x, int32_t y) { FullLogMouseMove(x, y); }
void FullLogRightClick(int32_t, int32_t) { LeaveFullLogScreen(); }

} // namespace

// Returns true even when the buffers could not be had; only the ready flag tells the difference.
// Reading the picture needs its two buffers, so it comes after the allocation.
bool InitFullLogScreen(int32_t picture) {
    if (!AllocateBuffers()) return true;
    g_FullLogScreenReady = 1;
    g_FullLog.head = 0;
    ReadPictureWithAlpha(picture, g_FullLog.pictureColour, g_FullLog.pictureMask, kFrameWidth, kFrameHeight);
    return true;
}

// True does not mean the log opened: it is also the answer when the log is not set up or the
// current message is not yet waiting for a click. Only an unsuitable mode gives false.
bool EnterFullLogScreen() {
    if (!HasFullLogScreen()) return true;
    const int32_t mode = g_GameMode;
    if (mode != 0 && mode != 1 && mode != kModeBacklogView && mode != 9 && mode != 10 && mode != 28 &&
        mode != kModeSelectWindow)
        return false;
    if ((mode == kModeMessage || mode == kModeMessageAll) && g_ClickWait == 0) return true;
    StateLockGuard hold;
    // The scene is composed afresh and copied before the mode changes, because mode 60 paints from
    // this copy. Under the lock, the mode is set only once the panels are filled.
    ComposeAdvFrame();
    if (g_FrameBuffer != nullptr) std::memcpy(g_FullLog.savedScreen, g_FrameBuffer, kFrameBytes);
    // Slot k takes record 1 + k, which fits the head of 0 and position of 1 set next.
    for (int k = 0; k < kFullLogPanelCount; ++k) FillPanel(g_FullLog.panels[k], 1 + k);
    g_FullLog.head = 0;
    g_FullLog.position = 1;
    g_FullLog.returnMode = mode;
    // A highlight left from the last time would show until the pointer moves.
    g_FullLog.highlight.on = 0;
    g_GameMode = kModeFullLog;
    return true;
}

// Rebuilds the frame from the bottom up: saved scene, frame picture, panels, highlight. Starting
// from the saved scene is what removes the panels and highlight of the pass before.
bool ComposeFullLogScreen() {
    if (!HasFullLogScreen() || g_FrameBuffer == nullptr) return true;
    MmxCrossFade(g_FrameBuffer, g_FullLog.savedScreen, int32_t(kFrameBytes), 255);
    MmxMaskedBlend(g_FrameBuffer, g_FullLog.pictureColour, g_FullLog.pictureMask, int32_t(kFrameBytes), 255);
    const TargetPlane frame = FrameTarget(g_FrameBuffer);
    const SourcePlane parts = LayerSource(g_PartsImage, g_PartsMask);
    for (int k = 0; k < kFullLogPanelCount; ++k) DrawPanel(frame, parts, k);
    const FullLogHighlight& lit = g_FullLog.highlight;
    if (lit.on != 0 && parts.pixels != nullptr && parts.mask != nullptr)
        BlitRect(frame, parts, lit.x, lit.y, lit.width, lit.height, lit.srcX, lit.srcY, 255, 0);
    return true;
}

bool FullLogClick(int32_t x, int32_t y) {
    if (!HasFullLogScreen()) return true;
    FullLogState& log = g_FullLog;
    if (Inside(x, y, kOlderArrow)) {
        // Panels show records position to position + 3, so this is the next older one. At position
        // 58 it is 62, the last allowed; at 59 it is 63 and the scroll stops, as it does at an
        // empty record.
        const int32_t oldest = log.position + kFullLogPanelCount;
        if (oldest <= kOldestShown && g_Backlog[oldest].text[0] != 0) {
            ++log.position;
            // The newest panel's place goes to the record that now is the oldest shown.
            FillPanel(log.panels[log.head], oldest);
            // From head 0 and position 1, record 5 goes into slot 0 and head becomes 1, so slots
            // 1, 2, 3, 0 show records 2 to 5 from the bottom up.
            log.head = (log.head + 1) % kFullLogPanelCount;
        }
    } else if (Inside(x, y, kNewerArrow)) {
        if (log.position >= 2) {
            --log.position;
            // The reverse step: head moves back first, onto the slot of the oldest panel, which
            // then takes the newer record. Adding 4 before the 1 comes off keeps the index from
            // going negative: head 0 becomes 3.
            log.head = (log.head + kFullLogPanelCount - 1) % kFullLogPanelCount;
            FillPanel(log.panels[log.head], log.position);
        }
    }
    // Voice areas end at column 733 and the arrows start at 736, so one click cannot both scroll
    // and play a voice.
    for (int k = 0; k < kFullLogPanelCount; ++k) {
        const FullLogPanel& panel = PanelAt(k);
        if (panel.voice == 0 || !Inside(x, y, VoiceArea(k))) continue;
        PlayVoiceSample(panel.voiceCharacter, panel.voice);
        break;
    }
    return true;
}

// The highlight is turned off first and set again only over an arrow or over the button of a panel
// that has a voice. The lit voice cell is drawn one row higher than the plain icon.
bool FullLogMouseMove(int32_t x, int32_t y) {
    FullLogHighlight& lit = g_FullLog.highlight;
    lit.on = 0;
    if (Inside(x, y, kOlderArrow)) lit = kOlderLit;
    if (Inside(x, y, kNewerArrow)) lit = kNewerLit;
    for (int k = 0; k < kFullLogPanelCount; ++k)
        if (PanelAt(k).voice != 0 && Inside(x, y, VoiceArea(k)))
            lit = FullLogHighlight{
                1,           kVoiceX,     kVoiceTop - 1 - kPanelPitch * k, kVoiceLitSourceX, kVoiceLitSourceY,
                kVoiceWidth, kVoiceHeight};
    return true;
}

// Only the mode changes; buffers and panels stay, and the next opening fills the panels again.
bool LeaveFullLogScreen() {
    g_GameMode = g_FullLog.returnMode;
    return true;
}

// The freed pointers become null, so calling it twice does no harm and a later InitFullLogScreen
// allocates again.
bool FreeFullLogScreen() {
    FreeBuffers();
    g_FullLogScreenReady = 0;
    return true;
}

void RegisterFullLogMouseMode() {
    RegisterMouseMode(kModeFullLog, MouseModeHandlers{FullLogHover, FullLogLeftClick, FullLogRightClick, true});
}
