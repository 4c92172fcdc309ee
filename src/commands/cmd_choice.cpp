#include "commands/cmd_choice.h"

#include "common/backlog.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "common/text_copy.h"
#include "media/sound_engine.h"
#include "media/volumes.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "render/layers.h"
#include "scene/choice_state.h"
#include "scene/menu_state.h"
#include "scene/text_layout.h"
#include "screens/choice_window.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kMostAnswers = 4;
// An answer keeps one line of the layout: 26 cells of two bytes.
constexpr size_t kAnswerBytes = 2 * kTextCellsPerLine;
constexpr size_t kJoinedBytes = 256;
constexpr int32_t kButtonHeight = 48;
constexpr int32_t kPlainRow = 48, kSecondRow = 96;
constexpr int32_t kTextChoiceX = 128;
constexpr int32_t kGaugeStepMs = 488;
constexpr int32_t kCountdownStart = 30;
constexpr int32_t kSingleStyle = 32;
constexpr int32_t kReadMarksOff = 10;

// The rows of the buttons by the number of answers; a button past n keeps row 0.
constexpr int32_t kButtonRows[3][kMostAnswers] = {{206, 284, 0, 0}, {168, 246, 324, 0}, {128, 206, 284, 362}};
constexpr int32_t kMiddleRow = 246;

struct ButtonGeometry {
    int32_t x, width, srcX;
};
constexpr ButtonGeometry kWideButton{76, 664, 76};
constexpr ButtonGeometry kTimedButton{80, 656, 80};

// The answers are s0 up to the first empty string, at most four of them.
int32_t CountAnswers(const CommandArguments& args) {
    int32_t n = 0;
    while (n < kMostAnswers && args.s[n][0] != 0) ++n;
    return n;
}

// Each answer followed by "/r" in at most 255 bytes; without `keepLastBreak` the last "/r" is cut off.
void JoinAnswers(const CommandArguments& args, int32_t n, bool keepLastBreak, char (&joined)[kJoinedBytes]) {
    joined[0] = 0;
    size_t beforeLastBreak = 0;
    for (int32_t k = 0; k < n; ++k) {
        char answer[kAnswerBytes + 1];
        CopySjisBounded(answer, sizeof answer, args.s[k]);
        AppendText256(joined, answer);
        beforeLastBreak = std::strlen(joined);
        AppendText256(joined, "/r");
    }
    if (!keepLastBreak) joined[beforeLastBreak] = 0;
}

GlyphPlane ScratchPlane() { return GlyphPlane{g_ScratchLayer, kGlyphMaskWidth, kGlyphMaskRows}; }

int32_t LayOutInScratch(char* text, size_t length) {
    if (g_ScratchLayer == nullptr) return 0;
    return RenderMessageText(text, length, ScratchPlane(), true);
}

// 7 + n from the message mode and the text choices' own modes, 31 + n from the others.
int32_t TextChoiceMode(int32_t before, int32_t n) { return (before == 0 || before == 9 || before == 10 ? 7 : 31) + n; }

// Enter must be released before it can choose.
void HoldEnterUntilReleased() {
    if (platform::IsKeyDown(platform::Key::Enter)) g_KeyReleased = 0;
}

// What every button choice and the choice window leave: the message before the choice parked, the view on it,
// no click wait, the gate closed, no auto timer, no keyboard answer.
void ChoiceTail() {
    g_Backlog[66] = g_Backlog[1];
    SetBacklogCursor(1);
    g_ClickWait = 0;
    g_ScriptRunnable = 0;
    HoldEnterUntilReleased();
    g_SoundSettings.autoTimerStart = 0;
    g_KeyboardChoice = -1;
}

void PlaceButton(int k, const ButtonGeometry& g, int32_t y, int32_t srcY, int32_t state) {
    PartRecord& b = g_MenuObjects[k];
    b.x = g.x;
    b.width = g.width;
    b.srcX = g.srcX;
    b.y = y;
    b.height = kButtonHeight;
    b.srcY = srcY;
    b.kind = state;
}

// The four button records where the entrance style (record 22's level) starts them.
void PlaceButtons(int32_t style, int32_t n, const int32_t (&srcY)[kMostAnswers], bool timed) {
    const int32_t(&rows)[kMostAnswers] = kButtonRows[std::clamp(n, 2, kMostAnswers) - 2];
    const ButtonGeometry& wide = timed ? kTimedButton : kWideButton;
    for (int k = 0; k < kMostAnswers; ++k) {
        switch (style) {
        case 1: PlaceButton(k, wide, kMiddleRow, srcY[k], 1); break;
        case 2: PlaceButton(k, {0, -120 * k, kWideButton.srcX}, rows[k], srcY[k], 0); break;
        case 3: PlaceButton(k, wide, 0, srcY[k], 1); break;
        case 4:
            PlaceButton(k, k % 2 == 0 ? ButtonGeometry{0, 0, 720} : ButtonGeometry{800, 0, 80}, rows[k], srcY[k], 1);
            break;
        default: PlaceButton(k, wide, rows[k], srcY[k], 1); break;
        }
    }
}

// The countdown gauge of a timed choice: the bar (invisible until the buttons are up) and its empty fill.
void PlaceGauge(int32_t framesPerStep, bool upAtOnce) {
    PartRecord& bar = ChoiceGauge();
    bar = PartRecord{};
    bar.x = 0;
    bar.y = 400;
    bar.width = kFrameWidth;
    bar.height = 32;
    bar.srcX = 0;
    bar.srcY = 340;
    bar.kind = kGaugeRunning;
    bar.value = upAtOnce ? 255 : 0;
    GaugeFrameCounter() = 0;
    GaugeCountdown() = kCountdownStart;
    // A step of no frames would never count.
    GaugeFramesPerStep() = std::max(framesPerStep, 1);
    PartRecord& fill = g_MenuObjects[kGaugeFillObject];
    fill = bar;
    fill.srcY = 372;
    fill.height = 0;
    fill.kind = 0;
}

// The buttons' entrance: record 22 active with the text's cells, the mode 21 while they come in, the menu objects
// cleared and skipping stopped (a choice ends a skip).
EffectRecord& StartEntrance(int32_t cells, int32_t level, int32_t param) {
    g_ScriptRunnable = 0;
    g_ActiveEffect = 22;
    g_Effects[7].kind = 0;
    EffectRecord& buttons = g_Effects[22];
    buttons.height = cells;
    buttons.rate = 0;
    buttons.kind = kKindButtons;
    buttons.level = level;
    buttons.param = param;
    buttons.y = 0;
    g_PrevGameMode = g_GameMode;
    g_GameMode = kModeCaptionOrEntrance;
    std::memset(g_MenuObjects, 0, sizeof g_MenuObjects);
    g_SkipActive = 0;
    return buttons;
}

struct ButtonChoice {
    int32_t style;
    int32_t srcY[kMostAnswers];
    bool timed;
    int32_t framesPerStep;
};

// The button commands' set-up; fewer than two answers set nothing up and the script reads on.
int32_t SetUpButtons(CommandArguments& args, ButtonChoice choice) {
    const int32_t n = CountAnswers(args);
    if (n < 2) return kCommandStop;
    // An unknown entrance would leave the buttons unplaced and the script waiting for ever.
    const int32_t style = choice.style >= 0 && choice.style <= 4 ? choice.style : 0;
    StateLockGuard hold;
    char joined[kJoinedBytes];
    JoinAnswers(args, n, false, joined);
    EffectRecord& buttons = StartEntrance(LayOutInScratch(joined, sizeof joined), 0, n - 2);
    // The gauge goes in after the clear, which would otherwise wipe it.
    if (choice.timed) PlaceGauge(choice.framesPerStep, style == 0);
    switch (style) {
    case 0:
        g_GameMode = 7 + n;
        buttons.rate = n;
        buttons.kind = kKindShown;
        g_ActiveEffect = 0;
        break;
    case 1:
    case 3:
        PlaySound(kSystemSoundOpen, 4);
        buttons.level = style;
        buttons.rate = n;
        break;
    default: buttons.level = style; break;
    }
    PlaceButtons(style, n, choice.srcY, choice.timed);
    if (choice.timed) {
        SetCountdownSoundMark(kCountdownStart);
        LoadExtraSystemSe();
    }
    ChoiceTail();
    return kCommandStop;
}

ButtonChoice RowsOf(int32_t style, int32_t srcY) { return ButtonChoice{style, {srcY, srcY, srcY, srcY}, false, 0}; }

// Text choices as lines of the current message; true when they were put up.
bool SetUpTextChoice(CommandArguments& args, bool timed) {
    const int32_t n = CountAnswers(args);
    if (n < 2) return false;
    StateLockGuard hold;
    char joined[kJoinedBytes];
    JoinAnswers(args, n, false, joined);
    // The layout rewrites full-width spaces; the history keeps the text as written.
    char laidOut[kJoinedBytes];
    std::memcpy(laidOut, joined, sizeof joined);
    const int32_t cells = g_GlyphMask != nullptr ? RenderMessageText(laidOut, sizeof laidOut, true) : 0;
    if (!timed) g_Effects[7].kind = 0;
    EffectRecord& text = g_Effects[6];
    text.x = kTextChoiceX;
    text.height = cells;
    text.rate = cells;
    text.kind = kKindShown;
    text.level = 255;
    g_PrevGameMode = g_GameMode;
    g_GameMode = TextChoiceMode(g_PrevGameMode, n);
    // The message shown before the choice stays in the history.
    if (timed) PushBacklog(kBacklogHistoryCount - 2);
    BacklogRecord& current = g_Backlog[0];
    current = BacklogRecord{};
    CopyText512(current.text, joined);
    current.textColor[0] = current.textColor[1] = current.textColor[2] = 255;
    g_ClickWait = 0;
    g_ScriptRunnable = 0;
    if (timed) {
        g_KeyReleased = 0;
        return true;
    }
    HoldEnterUntilReleased();
    g_SoundSettings.autoTimerStart = 0;
    g_KeyboardChoice = -1;
    return true;
}

} // namespace

int32_t Cmd_SetSelect(CommandArguments& args) {
    SetUpTextChoice(args, false);
    return kCommandStop;
}

int32_t Cmd_SetSelectPlusPlus(CommandArguments& args) {
    if (!SetUpTextChoice(args, true)) return kCommandContinue;
    StateLockGuard hold;
    const int32_t limit = args.a[3];
    ChoiceTimer& timer = g_ChoiceTimer;
    timer.state = 1;
    timer.startTime = platform::TimeGetTime();
    timer.limit = limit;
    // The gauge divides by its step.
    timer.gaugeStep = std::max(limit / kGaugeStepMs, 1);
    return kCommandContinue;
}

int32_t Cmd_SetSelectEx(CommandArguments& args) { return SetUpButtons(args, RowsOf(args.a[0], kPlainRow)); }

int32_t Cmd_SetSelectExM(CommandArguments& args) { return SetUpButtons(args, RowsOf(args.a[0], kSecondRow)); }

int32_t Cmd_SetSelectExPlus(CommandArguments& args) {
    ButtonChoice choice = RowsOf(args.a[0], kPlainRow);
    for (int k = 0; k < kMostAnswers; ++k)
        if (ChoiceFlagSet(args.a[1], args.a[2 + k])) choice.srcY[k] = kSecondRow;
    return SetUpButtons(args, choice);
}

int32_t Cmd_SetSelectTM(CommandArguments& args) {
    ButtonChoice choice = RowsOf(args.a[0], kPlainRow);
    choice.timed = true;
    choice.framesPerStep = args.a[1];
    return SetUpButtons(args, choice);
}

int32_t Cmd_SetSelectSingle(CommandArguments& args) {
    StateLockGuard hold;
    char answer[sizeof args.s[0]];
    std::memcpy(answer, args.s[0], sizeof answer);
    StartEntrance(LayOutInScratch(answer, sizeof answer), kSingleStyle, 0);
    PlaceButton(0, {0, 0, kWideButton.srcX}, kMiddleRow, ChoiceFlagSet(args.a[0], args.a[1]) ? kSecondRow : kPlainRow,
                1);
    ChoiceTail();
    return kCommandStop;
}

int32_t Cmd_SetSelectCst(CommandArguments& args) {
    LoadSelectWindowScript(args.a[0], args.a[1]);
    StateLockGuard hold;
    if (args.a[3] != kReadMarksOff)
        for (int32_t n = 1; n <= kMostAnswers; ++n) MarkChoiceRead(args.a[3], args.a[3 + n], n);
    g_PrevGameMode = g_GameMode;
    g_GameMode = kModeSelectWindow;
    char joined[kJoinedBytes];
    JoinAnswers(args, CountAnswers(args), true, joined);
    g_Effects[22].height = LayOutInScratch(joined, sizeof joined);
    ChoiceTail();
    for (int32_t n = 1; n <= kMostAnswers; ++n) SetChoiceText(args.s[n - 1], n);
    return kCommandStop;
}
