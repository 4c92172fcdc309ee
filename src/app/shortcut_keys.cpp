#include "app/shortcut_keys.h"

#include "app/backlog_paging.h"
#include "app/frame_update.h"
#include "app/menu_commands.h"
#include "app/mouse_input.h"
#include "app/winmain.h"
#include "archive/system_files.h"
#include "archive/system_ini.h"
#include "commands/cmd_flow.h"
#include "commands/cmd_menu.h"
#include "common/state.h"
#include "platform/window.h"
#include "render/presenter.h"
#include "scene/choice_state.h"
#include "scene/effects.h"
#include "screens/menu_script.h"
#include "screens/prompt.h"
#include "script/flags.h"
#include "script/script_text.h"

#include <algorithm>

namespace {

using platform::Key;

// Held Enter clicks every eight frames in the message modes.
constexpr int32_t kEnterRepeatFrames = 8;
// The plain choices' lines: x, the first line's y, the line pitch; the 800 x 600 layout sits lower.
constexpr int32_t kChoiceLineX = 264;
constexpr int32_t kChoiceLineY = 400;
constexpr int32_t kChoiceLinePitch = 24;
constexpr int32_t kChoiceWideLinePitch = 32;
constexpr int32_t kChoiceLineShift = 102;
constexpr int32_t kChoiceButtonX = 400;
constexpr int32_t kChoiceButtonDrop = 10;

int32_t g_EnterRepeat = 4;
// The once-per-press keys act while it is 1; it comes back only in a frame with no polled key down.
uint8_t g_KeyGate = 1;

bool Down(Key key) { return platform::IsKeyDown(key); }

bool IsMessageMode(int32_t mode) {
    return mode == kModeMessage || mode == kModeMessageAll || mode == kModeMessageVariant;
}
bool IsChoiceMode(int32_t mode) { return ChoiceAnswerCount(mode) != 0; }
bool IsHideableChoice(int32_t mode) { return IsChoiceMode(mode) || mode == kModeSingleButton; }
bool ButtonChoices() { return g_Effects[22].kind != 0; }
bool WindowShown() { return g_Effects[5].kind != 0; }

void OnEnter(int32_t mode) {
    if (g_EnterRepeat > 0) return;
    g_EnterRepeat = kEnterRepeatFrames;
    if (IsMessageMode(mode)) {
        if (g_SkipActive != 0)
            g_SkipActive = 0;
        else
            HandleLeftClick(g_ClickPos.x, g_ClickPos.y);
        return;
    }
    if (g_KeyReleased != 1) return;
    g_KeyReleased = 0;
    HandleLeftClick(g_ClickPos.x, g_ClickPos.y);
}

// Read-only skipping leaves unread scenario text alone, except inside a called script.
bool CtrlClicks(int32_t mode) {
    switch (mode) {
    case kModeMessage:
        return !(g_SkipReadOnly == 1 && IsAdvScriptSelected() == kAdvText &&
                 GetReadFlag(g_SceneNumber, g_MessageIndex) != 1 && g_InCalledScript == 0);
    case kModeMessageAll:
    case kModePictureViewer:
    case kModePictureViewerAll:
    case kModeMessageVariant:
    case kModeClickWait:
    case kModeTimedWait: return true;
    case kModeCaptionOrEntrance: return g_Effects[31].srcX == 0;
    default: return false;
    }
}

void OnSpace(int32_t mode) {
    if (g_SkipActive != 0) {
        g_SkipActive = 0;
        return;
    }
    if (mode == kModeWindowHidden) {
        const int32_t previous = g_PrevGameMode;
        if (previous == kModeMessage || previous == kModeMessageAll || IsHideableChoice(previous))
            g_GameMode = previous;
        return;
    }
    if ((mode == kModeMessage || mode == kModeMessageAll) && g_ClickWait != 0 && WindowShown()) {
        g_PrevGameMode = mode;
        g_GameMode = kModeWindowHidden;
        return;
    }
    if (IsHideableChoice(mode)) {
        g_PrevGameMode = mode;
        g_GameMode = kModeWindowHidden;
    }
}

void OnBackspace(int32_t mode) {
    if (g_SkipActive != 0) return;
    if (mode == kModeMessage || mode == kModeMessageAll || mode == kModeBacklogView || IsChoiceMode(mode))
        ReplayCurrentVoice();
}

// The cursor onto a game point: the next frame's hover highlights what lies there and Enter clicks it.
void MoveCursorTo(int32_t x, int32_t y) {
    g_ClickPos = ClickPoint{x, y};
    GameToWindowPoint(&x, &y);
    platform::SetCursorClientPos(GetMainWindow(), x, y);
}

void MoveCursorToButton(int32_t index) {
    const int64_t y = int64_t(g_MenuObjects[std::clamp(index, 0, kMenuItemCount - 1)].y) + kChoiceButtonDrop;
    MoveCursorTo(kChoiceButtonX, int32_t(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX)));
}

// At 800 x 600 the lines lie 32 pixels apart, as the answers' hit test has them.
void MoveCursorToLine(int32_t index) {
    if (GetScreenWidth() == 640)
        MoveCursorTo(kChoiceLineX, kChoiceLineY + kChoiceLinePitch * index);
    else
        MoveCursorTo(kChoiceLineX, kChoiceLineY + kChoiceLineShift + kChoiceWideLinePitch * index);
}

void MoveCursorToChoice(int32_t index) {
    g_KeyboardChoice = index;
    if (ButtonChoices())
        MoveCursorToButton(index);
    else
        MoveCursorToLine(index);
}

// A choice left over from an earlier question (a load) may name more answers than this one has.
int32_t CurrentChoice(int32_t mode) { return std::clamp(g_KeyboardChoice, -1, ChoiceAnswerCount(mode) - 1); }

void OnUp(int32_t mode) {
    if (mode == kModeSingleButton) {
        g_KeyboardChoice = 0;
        MoveCursorToButton(0);
        return;
    }
    if (!IsChoiceMode(mode)) return;
    const int32_t choice = CurrentChoice(mode);
    if (choice == 0) return;
    MoveCursorToChoice(choice > 0 ? choice - 1 : 0);
}

void OnDown(int32_t mode) {
    if (ButtonChoices() && mode == kModeSingleButton) {
        g_KeyboardChoice = 0;
        MoveCursorToButton(0);
        return;
    }
    if (!IsChoiceMode(mode)) return;
    const int32_t choice = CurrentChoice(mode), last = ChoiceAnswerCount(mode) - 1;
    // The first press skips the first answer, where the cursor usually already stands.
    if (choice == -1)
        MoveCursorToChoice(1);
    else if (choice < last)
        MoveCursorToChoice(choice + 1);
}

// The keys that act once per press: true when the key was down (it then decides the frame).
bool GatedKey(Key key, void (*action)(int32_t), int32_t mode) {
    if (!Down(key)) return false;
    if (g_KeyGate == 1) {
        action(mode);
        g_KeyGate = 0;
    }
    return true;
}

} // namespace

bool HandleShortcutKeys() {
    // Only "0 or below" matters, so the count stops at -1 instead of running down for ever.
    g_EnterRepeat = std::max(g_EnterRepeat - 1, -1);
    const int32_t mode = g_GameMode;
    if (Down(Key::Enter)) {
        OnEnter(mode);
        return true;
    }
    if (Down(Key::Ctrl)) {
        if (CtrlClicks(mode)) SkipClick();
        return true;
    }
    if (Down(Key::Esc)) {
        if (mode != kModePrompt && !platform::IsMinimised(GetMainWindow())) OpenConfirmPrompt(kPromptQuit, 0);
        return true;
    }
    if (Down(Key::F1)) return true;
    if (GatedKey(Key::Space, OnSpace, mode)) return true;
    if (GatedKey(
            Key::PageUp, [](int32_t) { HandleMenuCommand(GetMainWindow(), kCommandBacklogBack); }, mode))
        return true;
    if (GatedKey(
            Key::PageDown, [](int32_t) { HandleMenuCommand(GetMainWindow(), kCommandBacklogForward); }, mode))
        return true;
    if (GatedKey(Key::Backspace, OnBackspace, mode)) return true;
    if (GatedKey(Key::Up, OnUp, mode)) return true;
    if (GatedKey(Key::Down, OnDown, mode)) return true;
    if (Down(Key::Left) || Down(Key::Right)) {
        if (mode == kModePrompt) MoveCursorToPromptButton(Down(Key::Left) ? 0 : 1);
        g_EnterRepeat = 0;
        return true;
    }
    g_KeyGate = 1;
    g_EnterRepeat = 0;
    return true;
}
