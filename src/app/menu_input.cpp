/*
 * Turns pointer moves and clicks into highlights, sounds and script jumps for the menu modes. The
 * handlers hit-test the item table g_MenuItems and show the hit in effect record 7; a click that
 * starts a script sets the scene number and command counter along with the jump, then picks the
 * next game mode or a cover effect. Which items count depends on the mode: kind bits, a condition
 * value, a flag, a counter or an unlock flag. RegisterMenuMouseModes at the end ties each handler
 * set to its modes.
 */
#include "app/menu_input.h"

#include "app/mouse_input.h"
#include "archive/image_archive.h"
#include "archive/system_files.h"
#include "commands/interpreter.h"
#include "common/backlog.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/ambient_slots.h"
#include "media/jpeg_movie.h"
#include "media/movie_state.h"
#include "media/sound_engine.h"
#include "platform/clock.h"
#include "render/layers.h"
#include "scene/effects.h"
#include "scene/menu_state.h"
#include "screens/menu_script.h"
#include "screens/option_screen.h"
#include "screens/prompt.h"
#include "screens/save_menu.h"
#include "script/flags.h"
#include "script/script_text.h"

#include <cstring>

namespace {

// Hover tests items 0 to 23 and clicks test items 0 to 27, so items 24 to 27 can be chosen without
// having been highlighted by a move.
constexpr int kHoverItems = 24;
constexpr int kClickItems = 28;
constexpr int kRollSearch = 16;
constexpr int32_t kRollLoops = 1;
constexpr int32_t kRollPlaysOnce = 16;
// Bits of an item's kind in the menu-screen, title and gated handlers. The movie menu compares
// kind as a whole number instead, with 2 and 4 for its loop buttons and 256 for the option screen.
constexpr int32_t kItemPlain = 0x1;
constexpr int32_t kItemPage = 0x2;
constexpr int32_t kItemSystem = 256;
constexpr int32_t kScriptRunsAtOnce = 2;

constexpr int kSlotItems = 14;
constexpr int kTitleItemFirst = 14, kTitleItemLast = 19;
constexpr int32_t kSlotHighlightSrcX = 240, kSlotHighlightSrcY = 520, kSlotHighlightWidth = 440;
constexpr int32_t kSlotHighlightHeight = 32, kSlotHighlightInset = 4;
// Lies outside the slot indices 0 to 13, so whichever slot is hovered next differs from it and
// gets drawn.
constexpr int32_t kNoSlotDrawn = 20;
constexpr int32_t kTitleFadePicture = 8;
constexpr int32_t kMenuFadeRate = 4500;

constexpr int kUnlockItems = 30;
constexpr int kMovieMenuItems = 21;
constexpr int kViewerFirstScene = 100, kViewerLastScene = 163;
// The viewer's page keeps the history below record 63.
constexpr int32_t kViewerHistoryTop = 62;
constexpr int32_t kViewerAreaInside = 230, kViewerAreaOutside = 200;
constexpr int32_t kCrossMenuScript = 11;
constexpr int32_t kAmbientSlots = 5;
constexpr int32_t kScreenEffectsDeadline = 0x80000;

// Items include both edges; the objects of these screens (choice buttons, the movie's frame) exclude them.
bool Inside(int32_t x, int32_t y, int64_t left, int64_t top, int64_t width, int64_t height) {
    // The 64-bit edges keep left + width from overflowing on large 32-bit script values. As both
    // edges count, a width of 48 covers 49 columns, and an item of zero size is still hit at its
    // own corner.
    return x >= left && x <= left + width && y >= top && y <= top + height;
}
bool OnItem(const MenuItemRecord& item, int32_t x, int32_t y) {
    return Inside(x, y, item.x, item.y, item.width, item.height);
}
bool OnObject(const PartRecord& o, int32_t x, int32_t y) {
    // With x 10 and width 5 this hits columns 11 to 14. The cast comes before the addition so that
    // the sum is made in 64 bits.
    return x > o.x && x < int64_t(o.x) + o.width && y > o.y && y < int64_t(o.y) + o.height;
}

EffectRecord& Highlight() { return g_Effects[7]; }
void HighlightOff() {
    Highlight().kind = 0;
    Highlight().level = 0;
}

// Record 7 shows the item's picture over it; its counter names the item, for the counters bound to it.
void HighlightItem(const MenuItemRecord& item, int32_t index) {
    EffectRecord& h = Highlight();
    SetPlace(h, item.x, item.y, item.srcX, item.srcY, item.width, item.height);
    h.level = 255;
    h.kind = kKindShown;
    h.rate = index;
}

// Moves keep arriving while the pointer rests on one item, so the sound depends on the index
// changing. Handlers that store -1 when the pointer is off the items make a return to the same
// item sound again.
void HoverSoundOnChange(int32_t item) {
    if (item != g_LastHoveredItem) PlaySound(kSystemSoundCursor, 7);
    g_LastHoveredItem = item;
}
void DecisionSound() { PlaySound(kSystemSoundDecide, 9); }

// A menu item starts its script from the top.
void StartItemScript(int32_t target) {
    // Target, scene number and a zero command counter belong together; a counter left over from
    // the old script would start the new one in its middle. The active effect is dropped too, so a
    // caller that wants a cover must start it after this call.
    JumpToScript(target);
    g_SceneNumber = target;
    g_CommandCounter = 0;
    g_ActiveEffect = 0;
}

// The second highlight takes the first roll of the item with that kind; false when it has none.
bool StartRollHighlight(int32_t item, int32_t kind) {
    for (int i = 0; i < kRollSearch; ++i) {
        const RollRecord& roll = g_RollRecords[i];
        if (roll.item != item || roll.kind != kind) continue;
        // The whole record is replaced, so no value of an earlier roll carries over into the new
        // animation.
        g_Effects[28] = EffectRecord{roll.x,      roll.y, roll.srcX,        roll.srcY, roll.width,
                                     roll.height, 0,      roll.cellsPerRow, kind,      roll.cellCount};
        return true;
    }
    return false;
}

// --- Modes 2 and 3: the menu-script screen ---

void MenuScreenHover(int32_t x, int32_t y) {
    for (int i = 0; i < kHoverItems; ++i) {
        const MenuItemRecord& item = g_MenuItems[i];
        // The first hit ends the search, so where items overlap the lower index wins. Items of
        // kind 0 or below take no hover.
        if (item.kind <= 0 || !OnItem(item, x, y)) continue;
        HighlightItem(item, i);
        // A roll loops while its own item is hovered; moving straight onto another item stops it.
        if (i != g_LastHoveredItem && !StartRollHighlight(i, kRollLoops)) g_Effects[28].kind = 0;
        // Has to follow the roll check, which compares i with g_LastHoveredItem; this call
        // overwrites that value, and done earlier it would make each item look already hovered.
        HoverSoundOnChange(i);
        return;
    }
    // Off the items the roll and highlight go out. The -1 also lets the roll start again when the
    // pointer returns to the item it just left.
    g_Effects[28].kind = 0;
    HighlightOff();
    g_LastHoveredItem = -1;
}

void MenuScreenClick(int32_t x, int32_t y) {
    for (int i = 0; i < kClickItems; ++i) {
        const MenuItemRecord& item = g_MenuItems[i];
        // Either bit makes an item clickable: kinds 1, 2 and 3 pass, while 256 does not.
        if ((item.kind & (kItemPlain | kItemPage)) == 0 || !OnItem(item, x, y)) continue;
        // Shown so that the hover layers step the select animation, also for items the hover never reaches.
        HighlightItem(item, i);
        StartItemScript(item.target);
        g_Effects[9].kind = 0;
        g_GameMode = kModeMenuChosen;
        g_ScriptRunnable = 1;
        DecisionSound();
        // For script 2 of the system text one command is executed inside the click. It runs before
        // the select roll is looked for, so a roll that then holds the script back does not hold
        // back this command.
        if (item.target == kScriptRunsAtOnce && IsAdvScriptSelected() == kSysText) ExecuteAdvCommand();
        // The script waits until the select animation has played.
        if (StartRollHighlight(i, kRollPlaysOnce)) g_ScriptRunnable = 0;
        return;
    }
}

// The right-click action is itself an item of the table: a nonzero kind switches it on and its
// target is the script. Clearing the table, as a page click in mode 4 does, therefore removes the
// action as well.
bool RightClickScriptOn() { return g_MenuItems[kRightClickItem].kind != 0; }
int32_t RightClickScript() { return g_MenuItems[kRightClickItem].target; }

void MenuScreenRightClick(int32_t, int32_t) {
    if (!RightClickScriptOn()) return;
    // Unlike a click on an item, this leaves for kModeAfterReset and lets the script run at once,
    // with no select roll and no decision sound.
    const int32_t script = RightClickScript();
    g_SceneNumber = script;
    g_CommandCounter = 0;
    g_GameMode = kModeAfterReset;
    g_ActiveEffect = 0;
    g_ScriptRunnable = 1;
    JumpToScript(script);
}

// --- Mode 4: the title-type menu ---

// Out of the title-type menu into a script, behind a cover that comes at once and then fades out.
void FadeOutToScript(int32_t target) {
    DecisionSound();
    ReadScreenImage(g_IncomingLayer, 0, kTitleFadePicture);
    StartItemScript(target);
    g_GameMode = kModeTitleMenuFade;
    // Set after StartItemScript, which zeroes it; in the other order the fade in record 10 would
    // not be the active effect. g_ScriptRunnable is left as it is, unlike in the other ways out of
    // a menu.
    g_ActiveEffect = 10;
    EffectRecord& fade = g_Effects[10];
    fade.kind = kKindCoverThenFadeOut;
    fade.param = 0;
    fade.rate = kMenuFadeRate;
    EndEffectAtNextStep();
}

void TitleMenuHover(int32_t x, int32_t y) {
    // In this menu the highlight's param remembers the slot whose date was drawn last, so only
    // kind is cleared here; losing param would redraw the slot on each move.
    EffectRecord& h = Highlight();
    h.kind = 0;
    for (int i = 0; i < kSlotItems; ++i) {
        const MenuItemRecord& item = g_MenuItems[i];
        // Slots whose conditionValue is 0 take neither hover nor click.
        if (item.conditionValue == 0 || !OnItem(item, x, y)) continue;
        // The frame has a fixed size and starts 4 pixels up and left of the item: an item at 100,
        // 60 gets it at 96, 56, whatever the item's own width and height.
        SetPlace(h, item.x - kSlotHighlightInset, item.y - kSlotHighlightInset, kSlotHighlightSrcX, kSlotHighlightSrcY,
                 kSlotHighlightWidth, kSlotHighlightHeight);
        h.kind = kKindShown;
        h.rate = i;
        // The date and thumbnail are drawn once when the pointer comes onto the slot.
        if (i != h.param) {
            DrawSaveSlotDate(item.target, g_GlyphCanvas, GlyphMaskPlane());
            h.param = i;
        }
        HoverSoundOnChange(i);
        return;
    }
    // Forgetting the drawn slot makes a return to the same slot draw its date and thumbnail again.
    h.param = kNoSlotDrawn;
    const MenuItemRecord& first = g_MenuItems[kTitleItemFirst];
    if (OnItem(first, x, y)) {
        HighlightItem(first, kTitleItemFirst + 1);
        HoverSoundOnChange(kTitleItemFirst);
        return;
    }
    for (int i = kTitleItemFirst + 1; i <= kTitleItemLast; ++i) {
        MenuItemRecord& item = g_MenuItems[i];
        if ((item.kind & kItemPage) == 0) continue;
        if (OnItem(item, x, y)) {
            // The two looks of the item lie side by side in its source picture: the plain one at 0
            // and the hovered one a full width to the right, so an item 120 wide switches between
            // source x 0 and 120.
            item.srcX = item.width;
            HoverSoundOnChange(i);
        } else {
            item.srcX = 0;
            g_LastHoveredItem = -1;
        }
        return;
    }
}

void TitleMenuClick(int32_t x, int32_t y) {
    for (int i = 0; i < kSlotItems; ++i) {
        const MenuItemRecord& item = g_MenuItems[i];
        if (item.conditionValue == 0 || !OnItem(item, x, y)) continue;
        // A slot click loads nothing yet; it opens the confirm prompt, which is given the slot's
        // index rather than its target.
        OpenConfirmPrompt(kPromptLoadMenuItem, i);
        return;
    }
    for (int i = kTitleItemFirst; i <= kTitleItemLast; ++i) {
        const MenuItemRecord& item = g_MenuItems[i];
        if (!OnItem(item, x, y)) continue;
        // Copied because item refers into g_MenuItems, which is wiped further down; read after
        // that, target would be 0 and the wrong page would run.
        const int32_t kind = item.kind, target = item.target;
        if ((kind & kItemPlain) != 0) FadeOutToScript(target);
        if ((kind & kItemPage) != 0) {
            DecisionSound();
            // The old page's items must go before the new page's script runs, or those it does not
            // overwrite would stay clickable.
            std::memset(g_MenuItems, 0, sizeof g_MenuItems);
            RunMenuScript(target, 0);
            // The items after this one now belong to the new page, which this click did not aim at.
            return;
        }
    }
}

void TitleMenuRightClick(int32_t, int32_t) {
    if (RightClickScriptOn()) FadeOutToScript(RightClickScript());
}

// --- Modes 14 to 16: menus gated by flags or counters ---

bool GateOpen(const MenuItemRecord& item) {
    // In the counter menu the counter has to be above the value: with a conditionValue of 3 the
    // item is closed at 3 and opens at 4. In the flag menus conditionValue plays no part and a
    // nonzero flag is enough.
    if (g_GameMode == kModeCounterMenu) return GetCounter(item.conditionIndex) > int64_t(item.conditionValue);
    return GetFlag(item.conditionIndex) != 0;
}

void GatedMenuHover(int32_t x, int32_t y) {
    for (int i = 0; i < kHoverItems; ++i) {
        const MenuItemRecord& item = g_MenuItems[i];
        if (item.kind <= 0 || !OnItem(item, x, y)) continue;
        // A closed item still ends the search, so an open item lying under it does not light up.
        if (GateOpen(item))
            HighlightItem(item, i);
        else
            Highlight().kind = 0;
        return;
    }
    Highlight().kind = 0;
}

// Plays no sound itself: the counter menu adds the decision sound, while the flag menus leave
// silently.
void LeaveGatedMenu(int32_t target) {
    StartItemScript(target);
    g_Effects[9].kind = 0;
    Highlight().kind = 0;
    g_GameMode = kModeAfterReset;
    g_ScriptRunnable = 1;
}

void FlagMenuClick(int32_t x, int32_t y) {
    for (int i = 0; i < kClickItems; ++i) {
        const MenuItemRecord& item = g_MenuItems[i];
        if ((item.kind & kItemPlain) == 0 || !OnItem(item, x, y)) continue;
        // The click ends at the first plain item hit, whether its gate is open or not.
        if (GateOpen(item)) LeaveGatedMenu(item.target);
        return;
    }
}

void CounterMenuClick(int32_t x, int32_t y) {
    for (int i = 0; i < kClickItems; ++i) {
        const MenuItemRecord& item = g_MenuItems[i];
        if (item.kind <= 0 || !OnItem(item, x, y) || !GateOpen(item)) continue;
        LeaveGatedMenu(item.target);
        DecisionSound();
    }
}

// --- Mode 17: the menu gated by unlock flags, while its page waits ---

bool Unlocked(const MenuItemRecord& item) {
    // Here conditionIndex and conditionValue together name one unlock flag; the value is not a
    // threshold as in the counter menu. The flag has to be exactly 1.
    return (item.kind & kItemPage) != 0 && GetUnlockFlag(item.conditionIndex, item.conditionValue) == 1;
}

// The leading :: reaches the global two-argument function, whose name this wrapper hides inside
// the namespace; without it the call would not compile.
void StartCoverEffect(int32_t kind) { ::StartCoverEffect(kind, kMenuFadeRate); }

// The right-click script behind a cover that clears the screen; the first word of the incoming layer goes black.
void LeaveByRightClickScript() {
    // Does not check that the right-click item is set or that the page waits; the callers test
    // both first.
    StartItemScript(RightClickScript());
    if (g_IncomingLayer != nullptr) std::memset(g_IncomingLayer, 0, 4);
    StartCoverEffect(kKindCoverAndClear);
}

void UnlockMenuHover(int32_t x, int32_t y) {
    // Until the page waits for a click, moves change neither the highlight nor the last hovered
    // item.
    if (g_ClickWait == 0) return;
    for (int i = 0; i < kUnlockItems; ++i) {
        const MenuItemRecord& item = g_MenuItems[i];
        if (!Unlocked(item) || !OnItem(item, x, y)) continue;
        HighlightItem(item, i);
        HoverSoundOnChange(i);
        return;
    }
    // The right-click item doubles as a visible button here. It is tried after the unlock items
    // and needs just a nonzero kind, no unlock flag.
    const MenuItemRecord& binding = g_MenuItems[kRightClickItem];
    if (binding.kind != 0 && OnItem(binding, x, y)) {
        HighlightItem(binding, kRightClickItem);
        HoverSoundOnChange(kRightClickItem);
        return;
    }
    Highlight().kind = 0;
    g_LastHoveredItem = -1;
}

void UnlockMenuClick(int32_t x, int32_t y) {
    if (g_ClickWait == 0) return;
    for (int i = 0; i < kUnlockItems; ++i) {
        const MenuItemRecord& item = g_MenuItems[i];
        if (!Unlocked(item) || !OnItem(item, x, y)) continue;
        HighlightItem(item, i);
        // Read before StartItemScript overwrites it. It then goes into g_PendingLoadSlot, which
        // ViewerRightClick in mouse_input.cpp uses as the script to return to.
        const int32_t before = g_SceneNumber;
        StartItemScript(item.target);
        g_PendingLoadSlot = before;
        if (g_IncomingLayer != nullptr) std::memset(g_IncomingLayer, 0, kFrameBytes);
        StartCoverEffect(kKindCoverAndShow);
        DecisionSound();
        return;
    }
    const MenuItemRecord& binding = g_MenuItems[kRightClickItem];
    if (binding.kind != 0 && OnItem(binding, x, y)) {
        LeaveByRightClickScript();
        DecisionSound();
    }
}

void UnlockMenuRightClick(int32_t, int32_t) {
    if (!RightClickScriptOn() || g_ClickWait < 1) return;
    LeaveByRightClickScript();
    Highlight().kind = 0;
}

// --- Modes 30 and 32: items hit by a cross-shaped area ---

bool OnCross(const MenuItemRecord& item, int32_t x, int32_t y) {
    // The item gives only the corner. At 0, 0 the upper arm covers x 27 to 75 and y 0 to 30, the
    // bar x 0 to 104 and y 30 to 79, and the lower arm x 27 to 75 and y 79 to 109; the empty
    // corners miss.
    const int64_t left = item.x, top = item.y;
    return Inside(x, y, left + 27, top, 48, 30) || Inside(x, y, left, top + 30, 104, 49) ||
           Inside(x, y, left + 27, top + 79, 48, 30);
}

void CrossMenuClick(int32_t x, int32_t y) {
    for (const MenuItemRecord& item : g_MenuItems) {
        if (item.kind == 0 || !OnCross(item, x, y)) continue;
        StartItemScript(item.target);
        g_GameMode = kModeCrossMenuChosen;
        g_ScriptRunnable = 1;
        return;
    }
}

void CrossMenuRightClick(int32_t, int32_t) {
    JumpToScript(kCrossMenuScript);
    g_ClickWait = 0;
    g_GameMode = kModeCrossMenuChosen;
    g_ActiveEffect = 10;
    g_SceneNumber = RightClickScript();
    g_CommandCounter = 0;
    g_ScriptRunnable = 1;
}

// --- Modes 12 and 13: the picture viewer ---

bool OnViewerArea(int32_t x, int32_t y) {
    const EffectRecord& area = g_Effects[13];
    return Inside(x, y, area.x, area.y, area.width, area.height);
}

void ViewerHover(int32_t x, int32_t y) {
    // Record 13 is both the button drawn and its hit area, so hovering changes its source row and
    // leaves its place alone.
    g_Effects[13].srcY = OnViewerArea(x, y) ? kViewerAreaInside : kViewerAreaOutside;
}

// The next picture of the list, cross-faded in; after the last the scene's own background comes back.
void ShowNextViewerPicture() {
    // g_TargetScript serves as the position in the picture list kept in g_Buttons; picture 0 or a
    // position outside the table ends the list. With pictures 12 and 15 in the first two buttons,
    // successive calls show 12, 15, the background, then 12 again.
    const int32_t at = g_TargetScript;
    const int32_t picture = at >= 0 && at < kButtonCount ? g_Buttons[at].picture : 0;
    if (picture != 0) {
        ReadScreenImage(g_IncomingLayer, 0, picture);
        g_TargetScript = at + 1;
    } else {
        ReadScreenImage(g_IncomingLayer, 0, g_BackgroundPicture);
        g_TargetScript = 0;
    }
    g_ActiveEffect = 2;
    EffectRecord& change = g_Effects[2];
    change.level = 0;
    change.kind = kKindTimedCrossFade;
    change.rate = kMenuFadeRate;
    StartEffectClock();
    // With no wait left, a click during the cross-fade completes it instead of moving on to
    // another picture.
    g_ClickWait = 0;
}

void ViewerClick(int32_t x, int32_t y) {
    if (g_ClickWait < 1) {
        FinishActiveEffect();
        return;
    }
    // Tested before the wait is counted down, so a click on the area changes the picture and does
    // not end the message.
    if (OnViewerArea(x, y)) {
        ShowNextViewerPicture();
        return;
    }
    g_ClickWait = g_ClickWait - 1;
    if (g_ClickWait > 0) return;
    if (g_SceneNumber >= kViewerFirstScene && g_SceneNumber <= kViewerLastScene) {
        SetReadFlag(g_SceneNumber, g_MessageIndex, 1);
        g_MessageIndex = g_MessageIndex + 1;
    }
    PushBacklog(kViewerHistoryTop);
    g_MessageIndex = g_MessageIndex + 1;
    StopSoundChannels(1);
    Highlight().kind = 0;
    g_ScriptRunnable = 1;
}

// --- Modes 40 and 41: the temporary-movie menu ---

void MovieMenuHover(int32_t x, int32_t y) {
    EffectRecord& menu = g_Effects[9];
    // The panel shows while g_MovieMenu is set or the pointer is inside the first menu object. Its
    // level matters beyond drawing: MovieMenuClick acts only at 255.
    const bool shown = g_MovieMenu != 0 || OnObject(g_MenuObjects[0], x, y);
    menu.level = shown ? 255 : 0;
    menu.kind = shown ? kKindShown : 0;
    for (int i = 0; i < kMovieMenuItems; ++i) {
        const MenuItemRecord& item = g_MenuItems[i];
        // Kind 1 needs a script to be usable; the loop buttons and the option item have higher
        // kinds and count without a target.
        if ((item.target == 0 && item.kind <= 1) || !OnItem(item, x, y)) continue;
        // The loop toggle shows only the state a click would switch to.
        const bool current = (item.kind == 4 && g_MovieLoopFlag == 1) || (item.kind == 2 && g_MovieLoopFlag == 0);
        if (current)
            Highlight().kind = 0;
        else
            HighlightItem(item, i);
        return;
    }
    Highlight().kind = 0;
}

void EnterMovieMenuScript(int32_t target) {
    for (int32_t slot = 0; slot < kAmbientSlots; ++slot) ReleaseAmbientSlot(slot);
    StartItemScript(target);
    g_ScriptRunnable = 1;
    EffectRecord& background = g_Effects[1];
    background.kind = kKindShown;
    // Record 1 holds the movie's frame number in rate; decoding that frame into the background
    // layer leaves it standing as a still picture behind the script.
    DecodeJpegMovieFrame(g_BackgroundLayer, background.rate);
    g_ScreenEffectFlags &= ~kScreenEffectsDeadline;
    // The reset empties the whole movie state, so the scene and command counter are taken from
    // this copy afterwards.
    const TempMovieState kept = g_TempMovieState;
    g_TempMovieState = TempMovieState{};
    g_TempMovieState.scene = kept.scene;
    g_TempMovieState.commandCounter = kept.commandCounter;
}

// The option screen over the movie: the ambient sounds pause and a running screen effect keeps the time it had left.
void OpenOptionsOverMovie() {
    g_ScriptRunnable = 0;
    OpenOptionScreen();
    g_ActiveEffect = 0;
    g_GameMode = kModeOptionScreen;
    PauseResumeAmbientSlots(0);
    EffectRecord& effects = g_Effects[12];
    if ((effects.kind & kKindScreenEffects) != 0 && effects.level != 0) {
        effects.kind = 0;
        // Turns a deadline into the time left: a level of 50000 at clock 48500 becomes 1500, which
        // does not run down while the option screen is open. The unsigned subtraction stays right
        // when the 32-bit clock wraps between the two.
        effects.level = int32_t(uint32_t(effects.level) - platform::TimeGetTime());
        effects.rate = 1;
    }
    // At level 0 MovieMenuClick ignores clicks until a hover shows the panel again.
    g_Effects[9].level = 0;
    g_Effects[9].kind = 0;
}

void MovieMenuClick(int32_t x, int32_t y) {
    if (g_Effects[9].level != 255) return;
    for (int i = 0; i < kMovieMenuItems; ++i) {
        const MenuItemRecord& item = g_MenuItems[i];
        if (!OnItem(item, x, y)) continue;
        if (item.kind == 1 && item.target != 0) {
            EnterMovieMenuScript(item.target);
        } else if ((item.kind == 2 && g_MovieLoopFlag != 0) || (item.kind == 4 && g_MovieLoopFlag == 0)) {
            // Kind 2 turns looping off and kind 4 turns it on; the button of the state already set
            // does nothing. The wrap count starts again from 0 with each switch.
            g_MovieLoopFlag = g_MovieLoopFlag != 0 ? 0 : 1;
            g_TempMovieState.wrapCount = 0;
        } else if (item.kind == kItemSystem && HasOptionScreen()) {
            OpenOptionsOverMovie();
        }
    }
}

} // namespace

void RegisterMenuMouseModes() {
    // The final true asks for the state lock around each handler, which is why none of the
    // handlers above takes it. A nullptr leaves that event without an action in the mode.
    const MouseModeHandlers menuScreen{MenuScreenHover, MenuScreenClick, MenuScreenRightClick, true};
    const MouseModeHandlers viewer{ViewerHover, ViewerClick, MessageModeRightClick, true};
    const MouseModeHandlers flagMenu{GatedMenuHover, FlagMenuClick, nullptr, true};
    const MouseModeHandlers movieMenu{MovieMenuHover, MovieMenuClick, nullptr, true};
    RegisterMouseMode(kModeMenuScreen, menuScreen);
    RegisterMouseMode(kModeMenuScreenAll, menuScreen);
    RegisterMouseMode(kModeTitleMenu, {TitleMenuHover, TitleMenuClick, TitleMenuRightClick, true});
    RegisterMouseMode(kModePictureViewer, viewer);
    RegisterMouseMode(kModePictureViewerAll, viewer);
    RegisterMouseMode(kModeFlagMenu, flagMenu);
    RegisterMouseMode(kModeCounterMenu, {GatedMenuHover, CounterMenuClick, nullptr, true});
    RegisterMouseMode(kModeFlagMenuAll, flagMenu);
    RegisterMouseMode(kModeUnlockMenu, {UnlockMenuHover, UnlockMenuClick, UnlockMenuRightClick, true});
    RegisterMouseMode(kModeCrossMenu, {nullptr, CrossMenuClick, nullptr, true});
    RegisterMouseMode(kModeCrossMenuAll, {nullptr, CrossMenuClick, CrossMenuRightClick, true});
    RegisterMouseMode(kModeTempMovieMenu, movieMenu);
    RegisterMouseMode(kModeTempMovieMenuAll, movieMenu);
}
