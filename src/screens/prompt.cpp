#include "screens/prompt.h"

#include "archive/save_slots.h"
#include "common/backlog.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/ambient_slots.h"
#include "media/sound_engine.h"
#include "render/layers.h"
#include "scene/effects.h"
#include "scene/menu_state.h"
#include "screens/save_menu.h"
#include "screens/save_restore.h"

#include <cstring>

namespace {

constexpr uint32_t kVoiceChannel = 1, kEffectChannels = 110, kQuickLoadChannels = 125;
constexpr int32_t kQuickLoadRate = 5000;
constexpr int kAmbientSlotCount = 5;

} // namespace

// Stub until the prompt issue: the prompt never shows; quit, the save and load of the save menu and the quick
// load are answered Yes at once. The other prompts, the load of a title-menu slot (kPromptLoadMenuItem) among
// them, do not open.
bool OpenConfirmPrompt(int32_t kind, int32_t argument) {
    switch (kind) {
    case kPromptQuit: g_ExitRequested = 1; break;
    case kPromptSaveSlot: PromptYesSaveSlot(argument); break;
    case kPromptLoadSlot: PromptYesLoadSlot(argument); break;
    case kPromptQuickLoad:
    case kPromptQuickLoadAlt: PromptYesQuickLoad(); break;
    default: break;
    }
    return true;
}

bool PromptYesSaveSlot(int32_t entry) {
    StateLockGuard hold;
    SaveGameToSlot(entry);
    g_PromptPrevMode = 0;
    g_Effects[7].kind = 0;
    return true;
}

bool PromptYesLoadSlot(int32_t entry) {
    if (entry < kSaveMenuFirstSlot || entry >= kSaveMenuFirstSlot + kSaveMenuSlots) return false;
    char path[32];
    FormatSaveSlotPath(g_SaveMenuButtons[entry].value, path, sizeof path);
    if (CheckSaveFile(path, SaveFormat::Slot) == SaveCheck::Refused) return false;
    StateLockGuard hold;
    StopSoundChannels(kVoiceChannel | kEffectChannels);
    ResetBacklogCursor();
    g_Effects[26].kind = 0;
    LoadGameFromSlot(entry);
    g_PromptPrevMode = 0;
    g_Effects[7].kind = 0;
    for (int index = 40; index <= 45; ++index) g_Effects[index].kind = 0;
    return true;
}

bool PromptYesQuickLoad() {
    if (CheckSaveFile(kQuickSavePath, SaveFormat::Quick) == SaveCheck::Refused) return false;
    StopSoundChannels(kVoiceChannel);
    {
        StateLockGuard hold;
        StopSoundChannels(kQuickLoadChannels);
        StopAllAmbientSlots();
        ResetBacklogCursor();
        for (int index : {9, 7, 26}) g_Effects[index].kind = 0;
        g_GameMode = kModeAfterSwitch;
        g_ActiveEffect = 25;
        g_ClickWait = 0;
        if (g_IncomingLayer != nullptr) std::memset(g_IncomingLayer, 0, kFrameBytes);
        if (g_ScratchLayer != nullptr) std::memset(g_ScratchLayer, 0, kScratchLayerBytes);
        g_Effects[25].kind = kKindLoadFade;
        g_Effects[10].level = 0;
        g_Effects[10].rate = kQuickLoadRate;
        StartEffectClock();
    }
    for (int32_t slot = 0; slot < kAmbientSlotCount; ++slot) ReleaseAmbientSlot(slot);
    g_ScriptRunnable = 0;
    g_PromptPrevMode = 0;
    return true;
}

// Stub until the prompt issue: the prompt never stays open, so there is no button to move to.
bool MoveCursorToPromptButton(int32_t) { return true; }

// Stub until the prompt issue: the frame keeps what it holds.
bool ComposePromptScreen() { return true; }
