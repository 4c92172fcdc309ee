// The hot-spot menu's hover, clicks and compositor.
#include "common/effect_records.h"
#include "common/state.h"
#include "media/ogg_decoder.h"
#include "media/sound_engine.h"
#include "media/volumes.h"
#include "render/blend.h"
#include "render/blit.h"
#include "render/layers.h"
#include "render/part_planes.h"
#include "scene/adv_compositor.h"
#include "scene/characters.h"
#include "scene/effects.h"
#include "scene/free_parts.h"
#include "scene/layer_copies.h"
#include "scene/mouse_modes.h"
#include "screens/hotspot_menu.h"
#include "script/script_text.h"

#include <cstring>

namespace {

constexpr int32_t kExitFadeRate = 4500;
// The end is exclusive: records 40 to 45 are the ones cleared on leaving.
constexpr int kFirstCharacterRecord = 40, kCharacterRecordEnd = 46;

// Both edges count, so an area with x 10 and width 5 holds columns 10 to 15, six in all. The sums
// are made in 64 bits because x plus width from a script could overflow 32.
bool Holds(const HotSpotArea& a, int32_t x, int32_t y) {
    return a.used != 0 && int64_t(x) >= a.x && int64_t(x) <= int64_t(a.x) + a.width && int64_t(y) >= a.y &&
           int64_t(y) <= int64_t(a.y) + a.height;
}

// The first live process with an area holding the point, or -1.
int FindProcess(int32_t x, int32_t y) {
    // Where areas of several processes overlap, the lowest process index wins, whatever the order
    // of the script's statements.
    for (int i = 0; i < kHotSpotLiveProcesses; ++i) {
        const HotSpotProcess& p = g_HotSpotProcesses[i];
        if (p.type == 0) continue;
        for (const HotSpotArea& area : p.areas)
            if (Holds(area, x, y)) return i;
    }
    return -1;
}

void Draw(const SourcePlane& from, const HotSpotCell& c, int32_t shift = 0) {
    BlitRect(FrameTarget(g_FrameBuffer), from, c.x, c.y, c.width, c.height, c.srcX, Saturate32(int64_t(c.srcY) + shift),
             255, 0);
}

// The menu is composed again before the frame is kept, so the background gets the menu with its
// present highlights and not an older frame.
void FreezePicture() {
    ComposeProcessMenu();
    KeepFrameAsBackground();
}

void RunTarget(int32_t target) {
    JumpToScript(target);
    g_SceneNumber = target;
    g_CommandCounter = 0;
}

void ChooseTrack(const HotSpotProcess& p) {
    // A click on the track already chosen ends here, before the music is stopped, so it does not
    // start again from the beginning.
    if (p.target == g_HotSpotCurrentTrack) return;
    g_HotSpotAct = HotSpotHighlight{p.act, 1};
    g_HotSpotCurrentTrack = p.target;
    StopBgm();
    BgmDecoderClose();
    // The fade and stop bits are cleared before the new track starts, so a fade or stop still
    // pending for the old one cannot carry over to it.
    g_SoundSettings.bgmFadeState &= ~(kBgmFading | kBgmStopNextFrame);
    PlaySound(kSoundBgm, p.target);
}

// The picture is frozen first, so the kept frame is composed from the effect records as they were
// before the loop clears them.
void LeaveThroughFade(const HotSpotProcess& p) {
    FreezePicture();
    for (int r = kFirstCharacterRecord; r < kCharacterRecordEnd; ++r) {
        g_Effects[r].kind = 0;
        g_Effects[r].level = 0;
        g_Effects[r].param = 0;
    }
    RunTarget(p.target);
    if (g_IncomingLayer != nullptr) std::memset(g_IncomingLayer, 0, kFrameBytes);
    g_Effects[10].level = 0;
    StartCoverEffect(kKindFadeIn, kExitFadeRate);
    // Set last, so this mode stands whatever the jump or the start of the effect did to it.
    g_GameMode = kModeAfterSwitch;
}

void Hover(int32_t x, int32_t y) { ProcessMenuMouseMove(x, y); }
void Click(int32_t x, int32_t y) { ProcessMenuClick(x, y); }

} // namespace

bool ProcessMenuMouseMove(int32_t x, int32_t y) {
    // The highlight goes off before the search, so leaving all areas hides it. The hovered index
    // is kept, so coming straight back to the same process does not read its picture again.
    g_HotSpotHover.on = 0;
    const int found = FindProcess(x, y);
    if (found < 0) return false;
    const HotSpotProcess& p = g_HotSpotProcesses[found];
    g_HotSpotHover = HotSpotHighlight{p.highlight, 1};
    // The picture is read only on a change of process, not on each mouse move, which is why the
    // index is updated after this test. A roll of kind 16 reads its own picture, another kind
    // picture 0.
    if (found != g_HotSpotHovered && p.roll.kind != 0) ReadFreeSpacePicture(p.roll.kind == 16 ? p.rollPicture : 0);
    g_HotSpotHovered = found;
    return true;
}

bool ProcessMenuClick(int32_t x, int32_t y) {
    const int found = FindProcess(x, y);
    if (found < 0) return false;
    const HotSpotProcess& p = g_HotSpotProcesses[found];
    switch (p.type) {
    // A script exit keeps the menu picture as the background and then goes on as a page does; a
    // page runs its target without freezing anything.
    case kHotSpotScript: FreezePicture(); [[fallthrough]];
    case kHotSpotPage:
        RunTarget(p.target);
        g_ActiveEffect = 0;
        g_ScriptRunnable = 1;
        break;
    case kHotSpotTrack: ChooseTrack(p); break;
    case kHotSpotGatedExit: LeaveThroughFade(p); break;
    default: break;
    }
    return true;
}

// A process counts only if its type leaves the menu and one of its used areas reaches the frame,
// since an exit that cannot be clicked is no way out. Tracks do not count, as they stay in the
// menu.
bool ProcessMenuCanBeLeft() {
    for (int i = 0; i < kHotSpotLiveProcesses; ++i) {
        const HotSpotProcess& p = g_HotSpotProcesses[i];
        if (p.type != kHotSpotScript && p.type != kHotSpotPage && p.type != kHotSpotGatedExit) continue;
        for (const HotSpotArea& a : p.areas)
            if (a.used != 0 && ReachesFrame(a.x, a.y, a.width, a.height)) return true;
    }
    return false;
}

// Later layers cover earlier ones: background, sprites, the chosen track's highlight, the hover
// highlight with its roll, characters, then the fade. Without a frame buffer or background it
// draws nothing and still returns true.
bool ComposeProcessMenu() {
    if (g_FrameBuffer == nullptr || g_BackgroundLayer == nullptr) return true;
    MmxCrossFade(g_FrameBuffer, g_BackgroundLayer, int32_t(kFrameBytes), g_Effects[1].level);
    const SourcePlane parts = LayerSource(g_PartsImage, g_PartsMask);
    for (const HotSpotSprite& sprite : g_HotSpotSprites)
        if (sprite.used != 0) Draw(parts, sprite.cell);
    if (g_HotSpotAct.on != 0) Draw(parts, g_HotSpotAct.cell);
    if (g_HotSpotHover.on != 0) {
        Draw(parts, g_HotSpotHover.cell);
        const int32_t hovered = g_HotSpotHovered;
        SourcePlane roll{};
        int32_t shift = 0;
        // The roll's rows are the free space's width long, and never read past it.
        if (hovered >= 0 && hovered < kHotSpotProcessCount && g_HotSpotProcesses[hovered].roll.kind == 16 &&
            RecordPictureSource(g_FreeSpace, g_FreeParts.width, g_FreeParts.height, &roll, &shift))
            Draw(roll, g_HotSpotProcesses[hovered].roll.cell, shift);
    }
    ComposeCharacterLayers();
    DrawFadeOverlay();
    return true;
}

void RegisterProcessMenuMouseMode() {
    RegisterMouseMode(kModeProcessMenu, MouseModeHandlers{Hover, Click, nullptr, true});
}
