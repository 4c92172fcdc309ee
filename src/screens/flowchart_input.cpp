// The chart's hover and clicks: node thumbnails, the scene jump, the exit link, the buttons and the chart view.
#include "archive/image_archive.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/sound_engine.h"
#include "render/layers.h"
#include "scene/effects.h"
#include "scene/menu_state.h"
#include "scene/mouse_modes.h"
#include "screens/flowchart.h"
#include "screens/prompt.h"
#include "screens/save_menu.h"
#include "script/script_text.h"

#include <cstring>

namespace {

constexpr int32_t kCoverRate = 4500;
constexpr int32_t kViewFadeBackRate = 9000;
constexpr int32_t kViewFadeBack = 0x20;
// Nodes share one highlight cell, at column 64 and row 0 of the second picture; buttons bring
// their own.
constexpr int32_t kNodeHighlightX = 64;
constexpr int32_t kThumbnailX = 640, kThumbnailY = 340;

// Inclusive edges; a button never defined answers nothing.
bool Holds(const ChartRecord& r, int32_t x, int32_t y) {
    // The sums are 64-bit so that a large x plus width cannot overflow. With x 100 and width 50,
    // columns 100 to 150 are inside, which makes 51.
    return int64_t(x) >= r.x && int64_t(x) <= int64_t(r.x) + r.width && int64_t(y) >= r.y &&
           int64_t(y) <= int64_t(r.y) + r.height;
}
bool OnButton(ChartButton which, int32_t x, int32_t y) {
    return g_ChartButtons[which].state != 0 && Holds(g_ChartButtons[which], x, y);
}

// Hidden nodes are passed over, and where two shown nodes overlap the lower index wins.
int FindNode(int32_t x, int32_t y) {
    for (int k = 0; k < kChartLiveNodes; ++k)
        if (g_ChartObjects[k].state != 0 && Holds(g_ChartObjects[k], x, y)) return k;
    return -1;
}

void Highlight(const ChartRecord& r, int32_t srcX, int32_t srcY) {
    EffectRecord& h = g_Effects[7];
    SetPlace(h, r.x, r.y, srcX, srcY, r.width, r.height);
    h.level = 255;
    h.kind = kKindShown;
}

// The cursor sound plays only when the element changes, so moving about inside one stays quiet.
void HoverTo(int32_t id) {
    if (id != g_ChartHoverId) PlaySound(kSystemSoundCursor, 7);
    g_ChartHoverId = id;
}

// Leaves the hover id alone: the caller still needs the old one to tell whether the pointer
// reached a new element.
void OffHighlights() {
    g_Effects[7].kind = 0;
    g_ChartThumbnail.state = 0;
}

// The hover is run once more so that the clicked node is lit and its thumbnail loaded even if no
// move came first. That picture is then kept as the background, and only afterwards is the
// thumbnail turned off and its layer wiped for the cover effect; wiping earlier would leave a
// blank thumbnail in the kept picture.
void JumpToNode(int node, int32_t x, int32_t y) {
    StateLockGuard hold;
    ChartMouseMove(x, y);
    RedrawChartToScreenCopy();
    g_ChartThumbnail.state = 0;
    g_Effects[7].kind = kKindShown;
    const int32_t link = g_ChartLinks[node];
    JumpToScript(link);
    g_SceneNumber = link;
    g_PendingLoadSlot = link;
    g_CommandCounter = 0;
    if (g_IncomingLayer != nullptr) std::memset(g_IncomingLayer, 0, kFrameBytes);
    StartCoverEffect(kKindCoverAndShow, kCoverRate);
    PlaySound(kSystemSoundDecide, 9);
    // The incoming layer no longer holds this node's thumbnail. With the old id kept, the next
    // hover over the same node would skip reading it.
    g_ChartHoverId = -1;
}

void JumpToExitLink(bool left) {
    StateLockGuard hold;
    JumpToScript(g_ChartExitLink);
    g_SceneNumber = g_ChartExitLink;
    g_CommandCounter = 0;
    if (g_IncomingLayer != nullptr) std::memset(g_IncomingLayer, 0, 4);
    StartCoverEffect(kKindCoverAndClear, kCoverRate);
    if (left) PlaySound(kSystemSoundDecide, 9);
}

// One lock spans the menu script, the mode change and the highlight, so another holder of the lock
// sees either the chart or the finished menu. The chart's highlight is turned off so that it does
// not stay lit in the menu's mode.
void OpenMenu(int32_t entry, int32_t mode) {
    StateLockGuard hold;
    RunSaveMenuScript(entry, kModeChart);
    g_GameMode = mode;
    g_Effects[7].kind = 0;
}

// A left click (c = 0) needs a node or the Exit button under it; any other c takes the exit link
// wherever the pointer is, even over a node.
void LinkedClick(int32_t x, int32_t y, int32_t c) {
    const int node = FindNode(x, y);
    if (node >= 0 && c == 0) {
        JumpToNode(node, x, y);
    } else if ((c == 0 && OnButton(kChartExit, x, y)) || c != 0) {
        JumpToExitLink(c == 0);
    }
}

void Click55(int32_t x, int32_t y) { ChartClick(x, y, 1); }
void Left56(int32_t x, int32_t y) { ChartClick(x, y, 0); }
void Left59(int32_t x, int32_t y) { ChartEndClick(x, y, 0); }
void Right59(int32_t x, int32_t y) { ChartEndClick(x, y, 1); }

} // namespace

// With the click wait closed it returns before clearing anything, so the highlight of a clicked
// node stays on while the jump runs. Nodes are tried before buttons and win where they overlap.
void ChartMouseMove(int32_t x, int32_t y) {
    if (g_ClickWait == 0) return;
    OffHighlights();
    const int node = FindNode(x, y);
    if (node >= 0) {
        const ChartRecord& n = g_ChartObjects[node];
        Highlight(n, kNodeHighlightX, 0);
        // The picture is read only on reaching a different node, not on each pointer move. This
        // has to come before HoverTo, which overwrites the id compared here.
        if (node != g_ChartHoverId && g_IncomingLayer != nullptr)
            ReadPictureWithAlpha(n.thumbPicture, g_IncomingLayer, g_MenuPartsImage, g_RenderWidth, g_RenderHeight);
        HoverTo(node);
        // The node's thumbnail size and source corner become this record's own rectangle and cell;
        // the last 1 turns it on.
        g_ChartThumbnail =
            ChartRecord{kThumbnailX, kThumbnailY, n.thumbWidth, n.thumbHeight, n.srcX, n.srcY, 0, 0, 0, 0, 1};
        return;
    }
    constexpr struct {
        ChartButton button;
        int32_t id;
    } kButtons[] = {{kChartExit, kChartHoverExit},
                    {kChartSave, kChartHoverSave},
                    {kChartLoad, kChartHoverLoad},
                    {kChartTitle, kChartHoverTitle}};
    for (const auto& b : kButtons) {
        if (!OnButton(b.button, x, y)) continue;
        const ChartRecord& r = g_ChartButtons[b.button];
        Highlight(r, r.srcX, r.srcY);
        HoverTo(b.id);
        return;
    }
    g_ChartHoverId = -1;
}

// Outside the linked mode, nodes come first, then Exit or Title ask for confirmation, then Save
// and Load open their menus. Only Exit and Title answer when c is not 1.
void ChartClick(int32_t x, int32_t y, int32_t c) {
    // A jump's fade closes the wait: a second click starts no second jump.
    if (g_ClickWait == 0) return;
    if (g_GameMode == kModeChartLinked) {
        LinkedClick(x, y, c);
        return;
    }
    const int node = FindNode(x, y);
    if (node >= 0 && c == 1) {
        JumpToNode(node, x, y);
    } else if (OnButton(kChartExit, x, y) || OnButton(kChartTitle, x, y)) {
        OpenConfirmPrompt(kPromptTitle, 0);
    } else if (c == 1 && OnButton(kChartSave, x, y)) {
        OpenMenu(GetSaveMenuScript(), kModeSaveMenu);
    } else if (c == 1 && OnButton(kChartLoad, x, y)) {
        OpenMenu(GetLoadMenuScript(), kModeLoadMenu);
    }
}

// The chart view knows just the Exit button: nodes are not looked up, and the click wait is not
// asked.
void ChartEndMouseMove(int32_t x, int32_t y) {
    OffHighlights();
    if (OnButton(kChartExit, x, y)) {
        const ChartRecord& r = g_ChartButtons[kChartExit];
        Highlight(r, r.srcX, r.srcY);
        HoverTo(kChartHoverViewExit);
        return;
    }
    g_ChartHoverId = -1;
}

// A left click counts only on Exit, while a right click leaves from anywhere, lights Exit as well
// and plays no sound.
void ChartEndClick(int32_t x, int32_t y, int32_t right) {
    if (right == 0 && !OnButton(kChartExit, x, y)) return;
    StateLockGuard hold;
    const ChartRecord& r = g_ChartButtons[kChartExit];
    Highlight(r, r.srcX, r.srcY);
    // Has to run before the mode changes below: in the fade mode the compositor leaves out routes
    // and nodes, and the kept picture would lack them.
    RedrawChartToScreenCopy();
    // The compositor's fade blends the frame with this layer, so clearing it gives a fade against
    // black.
    if (g_MenuPartsMask != nullptr) std::memset(g_MenuPartsMask, 0, kFrameBytes);
    if (g_IncomingLayer != nullptr) std::memset(g_IncomingLayer, 0, kFrameBytes);
    EffectRecord& fade = g_Effects[10];
    fade.kind = kViewFadeBack;
    fade.level = 0;
    fade.rate = kViewFadeBackRate;
    StartEffectClock();
    g_GameMode = kModeChartFade;
    if (right == 0) PlaySound(kSystemSoundDecide, 9);
}

void RegisterChartMouseModes() {
    RegisterMouseMode(kModeChart, MouseModeHandlers{ChartMouseMove, Click55, Click55, true});
    RegisterMouseMode(kModeChartLinked, MouseModeHandlers{ChartMouseMove, Left56, Click55, true});
    RegisterMouseMode(kModeChartView, MouseModeHandlers{ChartEndMouseMove, Left59, Right59, true});
}
