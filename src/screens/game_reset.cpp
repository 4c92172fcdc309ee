/*
 * Returns the game to a blank state by zeroing the objects of one table, in table order. Two
 * resets share it: the full one clears every entry, while the scene one passes over those marked
 * for the full reset alone, such as flags, counters and the whole backlog. Both hold the state
 * lock, let the script run, close the click wait and end in the after-reset mode.
 */
#include "screens/game_reset.h"

#include "common/backlog.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/jpeg_movie.h"
#include "media/movie_state.h"
#include "media/sound_engine.h"
#include "scene/animations.h"
#include "scene/choice_state.h"
#include "scene/effects.h"
#include "screens/menu_script.h"
#include "screens/option_screen.h"
#include "screens/window_buttons.h"
#include "script/flags.h"
#include "script/save_state.h"
#include "script/script_text.h"

#include <cstring>

namespace {

constexpr uint8_t kBoth = kClearedByFullReset | kClearedBySceneReset;
constexpr uint8_t kFull = kClearedByFullReset;

// Size and address come from the expression itself: an array is cleared whole, while an entry such
// as g_Effects[17].kind leaves the rest of its record alone. An object listed here has to stand
// being overwritten with zero bytes.
#define RESET_TARGET(object, by)                                                                                       \
    ResetTarget { #object, &(object), sizeof(object), by }

// In the order of the full reset.
const ResetTarget kResetTargets[] = {
    RESET_TARGET(g_Flags, kFull),
    RESET_TARGET(g_Counters, kFull),
    RESET_TARGET(g_Effects[17].kind, kBoth),
    RESET_TARGET(g_Backlog[0].voiceNumber, kBoth),
    RESET_TARGET(g_Backlog[0].voiceCharacter, kBoth),
    RESET_TARGET(g_PrevGameMode, kBoth),
    RESET_TARGET(g_MessageIndex, kBoth),
    RESET_TARGET(g_PlayingVoiceChannel, kBoth),
    RESET_TARGET(g_PendingLoadSlot, kBoth),
    RESET_TARGET(g_TargetScript, kBoth),
    RESET_TARGET(g_OptionReturnState, kBoth),
    RESET_TARGET(g_KeyboardChoice, kBoth),
    RESET_TARGET(g_CurrentMovieName, kBoth),
    RESET_TARGET(g_WipeKind, kBoth),
    RESET_TARGET(g_MenuItems, kBoth),
    RESET_TARGET(g_MenuObjects, kBoth),
    RESET_TARGET(g_AnimationSlots, kBoth),
    RESET_TARGET(g_RollRecords, kBoth),
    RESET_TARGET(g_LinkRecords, kBoth),
    RESET_TARGET(g_WindowLayout[16], kBoth),
    RESET_TARGET(g_WindowLayout[17], kBoth),
    RESET_TARGET(g_WindowLayout[18], kBoth),
    RESET_TARGET(g_WindowLayout[19], kBoth),
    RESET_TARGET(g_WindowParts, kBoth),
    RESET_TARGET(g_SavedWindowGeometry, kBoth),
    RESET_TARGET(g_JpegBackground, kBoth),
    RESET_TARGET(g_TempMovieState, kBoth),
    RESET_TARGET(g_SelectPlayState, kFull),
    RESET_TARGET(g_SelectPlayLastPick, kBoth),
    RESET_TARGET(g_FakePoint, kBoth),
    // (the JPEG movie closes here)
    RESET_TARGET(g_Effects[19], kBoth),
    RESET_TARGET(g_Backlog, kFull),
    RESET_TARGET(g_SaveMenuLocked, kBoth),
    RESET_TARGET(g_ActiveEffect, kBoth),
    RESET_TARGET(g_Effects[28].kind, kFull),
    RESET_TARGET(g_Effects[29].kind, kFull),
    RESET_TARGET(g_Effects[26].kind, kFull),
};
#undef RESET_TARGET

void ClearTargets(uint8_t which) {
    for (const ResetTarget& target : kResetTargets) {
        // The movie closes when the walk reaches effect 19, just before that record is zeroed, and
        // only in the full reset. The close hangs on this entry: moving it moves the close, and
        // removing it loses the close.
        if (target.address == &g_Effects[19] && which == kClearedByFullReset) CloseJpegMovie();
        if ((target.clearedBy & which) != 0) std::memset(target.address, 0, target.size);
    }
}

} // namespace

// Hands out the table itself, not a copy; it lives as long as the program.
size_t GetResetTargets(const ResetTarget** targets) {
    *targets = kResetTargets;
    return sizeof kResetTargets / sizeof kResetTargets[0];
}

// Unlike the scene reset, this one also switches auto and skip off.
bool ResetGameState() {
    StateLockGuard hold;
    g_AutoActive = 0;
    g_SkipActive = 0;
    g_ScriptRunnable = 1;
    ClearTargets(kClearedByFullReset);
    g_ClickWait = 0;
    g_GameMode = kModeAfterReset;
    return true;
}

// Auto, skip, flags and counters carry on, and of the backlog only record 0's voice number and
// character are cleared.
bool ResetSceneState() {
    StateLockGuard hold;
    g_ScriptRunnable = 1;
    ClearTargets(kClearedBySceneReset);
    g_ClickWait = 0;
    g_GameMode = kModeAfterReset;
    return true;
}
