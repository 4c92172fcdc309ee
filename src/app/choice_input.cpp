/*
 * Handles mouse movement and clicks while the scene waits for a choice. The handlers read the game
 * mode, look for an answer under the point and either highlight it or take it; the message-window
 * buttons around the answers are tested through row tables. Answers lie either on fixed text lines
 * or on button objects, as effect record 22 says. Taking an answer moves the script on to the
 * matching '#', then either opens the script gate at once or leaves that to a slide-out effect.
 * Hover and choice change the shared records under the state lock.
 */
#include "app/choice_input.h"

#include "app/mouse_input.h"
#include "common/backlog.h"
#include "common/effect_records.h"
#include "common/main_window.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/sound_engine.h"
#include "platform/window.h"
#include "scene/choice_state.h"
#include "scene/menu_state.h"
#include "scene/mouse_modes.h"
#include "screens/choice_window.h"
#include "screens/window_button_input.h"
#include "screens/window_buttons.h"
#include "script/script_text.h"

#include <iterator>

namespace {

// The plain answers' lines at 800 x 600: x 34 to 756, y strictly between 488 + 32 i and 521 + 32 i.
constexpr int32_t kLineLeft = 34, kLineRight = 756, kLineTop = 488, kLineBottom = 521, kLinePitch = 32;
// Equal to the line pitch, so the strips of neighbouring lines meet without overlapping.
constexpr int32_t kLineHighlightHeight = 32;
constexpr int32_t kButtonHighlightSourceX = 76, kButtonHighlightWidth = 664, kButtonHighlightHeight = 48;

// The skip mark shown after an answer while skip mode is on.
constexpr int32_t kSkipMarkX = 552, kSkipMarkY = 353 + 102, kSkipMarkSize = 24, kSkipMarkSourceX = 136;
// Added to x 552: the mark stands at 688 while effect record 25 is shown and at 666 otherwise.
constexpr int32_t kSkipMarkShiftQuick = 136, kSkipMarkShift = 114;

// In the choice modes the buttons act without the save-button, window and click-wait conditions; a button
// whose condition fails lets the answers be tested.
constexpr WindowButtonRow kChoiceClickRows[] = {
    {WindowButtonId::Skip, kNeedsButtonsActive, 0, false},
    {WindowButtonId::Auto, kNeedsButtonsActive, 0, false},
    {WindowButtonId::Voice, kNeedsButtonsActive | kNeedsVoiceAtCursor, 0, false},
    {WindowButtonId::Erase, kNeedsButtonsActive, 0, false},
    {WindowButtonId::QuickSave, kNeedsQuickButtons, 0, false},
    {WindowButtonId::QuickLoad, kNeedsQuickButtons | kNeedsQuickSave, 0, false},
    {WindowButtonId::Option, 0, 0, false},
    {WindowButtonId::Save, 0, 0, false},
    {WindowButtonId::Load, 0, 0, false},
    {WindowButtonId::Exit, 0, 0, false},
    {WindowButtonId::Chart, 0, 0, false},
    {WindowButtonId::SideMenuLock, 0, 0, false},
};
constexpr WindowButtonRules kChoiceRules{kChoiceChartFadeRate, false, true};

// For modes 9 to 11 and the two single-button modes; here only the voice button depends on a
// condition.
constexpr WindowButtonRow kChoiceHoverRows[] = {
    {WindowButtonId::Voice, kNeedsVoiceAtCursor, 0, false},
    {WindowButtonId::Erase, 0, 0, false},
    {WindowButtonId::QuickSave, 0, 0, false},
    {WindowButtonId::QuickLoad, 0, 0, false},
    {WindowButtonId::Auto, 0, 0, false},
    {WindowButtonId::Skip, 0, 0, false},
    {WindowButtonId::Save, 0, 0, false},
    {WindowButtonId::Load, 0, 0, false},
    {WindowButtonId::Option, 0, 0, false},
    {WindowButtonId::Exit, 0, 0, false},
    {WindowButtonId::Chart, 0, 0, false},
    {WindowButtonId::SideMenuLock, 0, 0, false},
};
// Modes 33 to 35 light the save buttons only while they may be used.
constexpr WindowButtonRow kChoiceAllHoverRows[] = {
    {WindowButtonId::Voice, kNeedsVoiceAtCursor, 0, false},
    {WindowButtonId::Erase, 0, 0, false},
    {WindowButtonId::QuickSave, kNeedsSaveButtons, 0, false},
    {WindowButtonId::QuickLoad, kNeedsSaveButtons, 0, false},
    {WindowButtonId::Auto, 0, 0, false},
    {WindowButtonId::Skip, 0, 0, false},
    {WindowButtonId::Save, kNeedsSaveButtons, 0, false},
    {WindowButtonId::Load, kNeedsSaveButtons, 0, false},
    {WindowButtonId::Option, 0, 0, false},
    {WindowButtonId::Exit, 0, 0, false},
    {WindowButtonId::Chart, 0, 0, false},
    {WindowButtonId::SideMenuLock, 0, 0, false},
};

// kModeSingleButtonAll also returns to kModeMessageAll but lies outside this range, so
// ChooseAnswer tests it separately.
bool FromOtherModes(int32_t mode) { return mode >= kModeChoiceAllFirst && mode <= kModeChoiceAllLast; }
bool SingleButton(int32_t mode) { return mode == kModeSingleButton || mode == kModeSingleButtonAll; }
// Record 22 decides the layout for hit test, highlight and choice alike: while it is shown the
// answers are the first entries of g_MenuObjects, otherwise they are the fixed lines.
bool ButtonChoices() { return g_Effects[22].kind != 0; }

// The single-button modes have just answer 0, without asking ChoiceAnswerCount.
int32_t AnswerCount(int32_t mode) { return SingleButton(mode) ? 1 : ChoiceAnswerCount(mode); }

// Button objects exclude both edges.
bool InsideButton(const PartRecord& b, int32_t x, int32_t y) {
    // The sums are made in 64 bits so that position plus size cannot overflow. A button at x 76
    // with width 664 takes x 77 to 739.
    return x > b.x && x < int64_t(b.x) + b.width && y > b.y && y < int64_t(b.y) + b.height;
}

bool OnLine(int32_t i, int32_t x, int32_t y) {
    const int64_t top = kLineTop + int64_t(kLinePitch) * i, bottom = kLineBottom + int64_t(kLinePitch) * i;
    return x >= kLineLeft && x <= kLineRight && y > top && y < bottom;
}

// The answer under the point (0-based), -1 for none.
int32_t AnswerAt(int32_t mode, int32_t x, int32_t y) {
    // Where buttons overlap, the lowest index wins.
    const int32_t count = AnswerCount(mode);
    for (int32_t i = 0; i < count; ++i)
        if (ButtonChoices() ? InsideButton(g_MenuObjects[i], x, y) : OnLine(i, x, y)) return i;
    return -1;
}

// One record serves for the highlight, so moving it to an answer also takes it off the previous
// one.
void HighlightAnswer(int32_t i) {
    EffectRecord& h = g_Effects[7];
    if (ButtonChoices()) {
        const PartRecord& b = g_MenuObjects[i];
        // Only the position comes from the button; the highlight keeps its own size of 664 by 48.
        SetPlace(h, b.x, b.y, kButtonHighlightSourceX, 0, kButtonHighlightWidth, kButtonHighlightHeight);
    } else {
        // The strip spans the whole frame, although the line reacts only from x 34 to 756. Answer
        // 2 puts it at y 552.
        SetPlace(h, 0, kLineTop + kLinePitch * i, 0, 0, kFrameWidth, kLineHighlightHeight);
    }
    h.level = 255;
    h.kind = kKindShown;
}

void AnswerHover(int32_t mode, int32_t x, int32_t y) {
    // Held over the test and the writes, so that other holders of the lock never meet a
    // half-changed highlight.
    StateLockGuard hold;
    const int32_t i = AnswerAt(mode, x, y);
    if (i < 0) {
        // Forgetting the answer lets the cursor sound play again when the pointer comes back to
        // the same one.
        g_LastHoveredItem = -1;
        g_Effects[7].kind = 0;
        g_Effects[7].level = 0;
        return;
    }
    HighlightAnswer(i);
    // Compared before the index is stored below, so the sound marks a change of answer and not
    // each movement within it.
    if (i != g_LastHoveredItem) PlaySound(kSystemSoundCursor, 7);
    g_LastHoveredItem = i;
}

void ChoiceHover(int32_t x, int32_t y) {
    const int32_t mode = g_GameMode;
    UpdateSideMenu(x, y);
    // The window buttons light up only with the window shown and skip mode off; the answers are
    // tested in either case.
    if (g_Effects[16].kind != 0 && g_SkipActive == 0) {
        if (FromOtherModes(mode))
            HoverWindowButtons(kChoiceAllHoverRows, std::size(kChoiceAllHoverRows), x, y);
        else
            HoverWindowButtons(kChoiceHoverRows, std::size(kChoiceHoverRows), x, y);
    }
    AnswerHover(mode, x, y);
}

// The window's look after an answer, and the skip mark while skip mode goes on.
void AfterAnswer() {
    EffectRecord& window = g_Effects[16];
    if (window.kind == 0) return;
    const bool quick = g_Effects[25].kind != 0;
    // Either condition alone selects source column 28.
    window.srcX = window.param == 1 || quick ? 28 : 0;
    if (g_SkipActive == 0) return;
    EffectRecord& mark = g_Effects[17];
    SetPlace(mark, kSkipMarkX + (quick ? kSkipMarkShiftQuick : kSkipMarkShift), kSkipMarkY, kSkipMarkSourceX,
             window.srcY, kSkipMarkSize, kSkipMarkSize);
    mark.level = 255;
    mark.kind = kKindShown;
}

// The buttons slide out before the branch goes on: the style-2 buttons to the right, the single button likewise.
void StartSlideOut(int32_t mode, int32_t i) {
    EffectRecord& choices = g_Effects[22];
    const bool single = SingleButton(mode);
    // This level and the param below tell the effect which slide to run, so whatever the caller
    // needs from the old level must be read before.
    choices.level = single ? 33 : 5;
    // The position within the mode's group: mode 10 gives 1 and mode 35 gives 2.
    choices.param = single ? 0 : (FromOtherModes(mode) ? mode - kModeChoiceAllFirst : mode - kModeChoiceFirst);
    choices.rate = 0;
    choices.kind = kKindButtons;
    // From here the effect step of the frame update carries the slide on; the script gate is not
    // opened in this function.
    g_ActiveEffect = 22;
    g_Effects[7].kind = 0;
    g_MenuObjects[0].kind = 4;
    // The single button's slide reads its own mode to return to.
    if (single) return;
    g_MenuObjects[kGaugeBarObject].kind = 0;
    g_PrevGameMode = mode;
    g_GameMode = kModeCaptionOrEntrance;
    // The script is already placed at the chosen branch while the buttons still slide.
    SkipToNthChar('#', i + 1);
}

// Takes answer i, either through the slide-out or by going straight back to the message mode. The
// lock covers the whole change, so mode, gate and records switch together.
void ChooseAnswer(int32_t mode, int32_t i) {
    StateLockGuard hold;
    PlaySound(kSystemSoundDecide, 9);
    EffectRecord& choices = g_Effects[22];
    const bool single = SingleButton(mode);
    if (ButtonChoices()) {
        // Button answers slide at level 2, the single button at any level; StartSlideOut then
        // overwrites that level.
        const bool slides = single || choices.level == 2;
        StopSoundChannels(1);
        SetBacklogCursor(0);
        if (FromOtherModes(mode) || slides) ResetLastVoice();
        // The name window parked in record 65 moves to record 1 and is cleared, so it is handed
        // over once; with zero there, record 1 stays as it is.
        BacklogRecord& parked = g_Backlog[65];
        if (parked.nameWindow != 0) {
            g_Backlog[1].nameWindow = parked.nameWindow;
            parked.nameWindow = 0;
        }
        if (slides) {
            StartSlideOut(mode, i);
            AfterAnswer();
            return;
        }
    }
    // Answers count from 0 and the marks from 1: the second answer, i = 1, goes to the second '#'.
    // A single button has no branches to skip.
    if (!single) SkipToNthChar('#', i + 1);
    g_GameMode = FromOtherModes(mode) || mode == kModeSingleButtonAll ? kModeMessageAll : kModeMessage;
    g_ScriptRunnable = 1;
    // A timer left running would still reach its limit in ChoiceTimeLimit and open the gate a
    // second time.
    g_ChoiceTimer.state = 0;
    choices.kind = 0;
    AfterAnswer();
}

// True means an answer was taken, which tells ChoiceLeftClick whether the window buttons still get
// the click.
bool ClickAnswer(int32_t mode, int32_t x, int32_t y) {
    const int32_t i = AnswerAt(mode, x, y);
    if (i < 0) return false;
    ChooseAnswer(mode, i);
    return true;
}

bool ClickButtons(int32_t mode, int32_t x, int32_t y) {
    return ClickWindowButtons(kChoiceClickRows, std::size(kChoiceClickRows), kChoiceRules, mode, x, y);
}

// Modes 33 to 35 test the answers first; the others the window buttons first. A button that acted ends the
// click: an answer under it would overwrite the mode it set.
void ChoiceLeftClick(int32_t x, int32_t y) {
    // Read once, so both tests work with the mode in which the click arrived.
    const int32_t mode = g_GameMode;
    if (FromOtherModes(mode)) {
        if (!ClickAnswer(mode, x, y)) ClickButtons(mode, x, y);
        return;
    }
    if (!ClickButtons(mode, x, y)) ClickAnswer(mode, x, y);
}

// While skip mode is on, a right click only ends it; otherwise it hides the window, and the stored
// mode is the one the hide command later returns to.
void ChoiceRightClick(int32_t, int32_t) {
    if (g_SkipActive != 0) {
        g_SkipActive = 0;
        g_Effects[17].kind = 0;
        platform::SetFocus(GetMainWindow());
        return;
    }
    g_PrevGameMode = g_GameMode;
    g_GameMode = kModeWindowHidden;
}

void SelectWindowHover(int32_t x, int32_t y) {
    UpdateSideMenu(x, y);
    SelectMouseMove(x, y);
}

void SelectWindowClick(int32_t x, int32_t y) { SelectClick(x, y); }

} // namespace

void RegisterChoiceMouseModes() {
    // One set of handlers serves all these modes; they tell them apart by g_GameMode at the time
    // of the event.
    const MouseModeHandlers choice{ChoiceHover, ChoiceLeftClick, ChoiceRightClick, false};
    for (int32_t mode = kModeChoiceFirst; mode <= kModeChoiceLast; ++mode) RegisterMouseMode(mode, choice);
    for (int32_t mode = kModeChoiceAllFirst; mode <= kModeChoiceAllLast; ++mode) RegisterMouseMode(mode, choice);
    RegisterMouseMode(kModeSingleButton, choice);
    // The same as the other single button, but without the right click that ends skip mode or
    // hides the window.
    RegisterMouseMode(kModeSingleButtonAll, {ChoiceHover, ChoiceLeftClick, nullptr, false});
    // The last value asks for the state lock, since these two handlers take none themselves; the
    // choice handlers above lock on their own.
    RegisterMouseMode(kModeSelectWindow, {SelectWindowHover, SelectWindowClick, nullptr, true});
}
