/*
 * Puts messages and captions on screen and keeps the message history in step with them. Text is
 * laid out into cells, then effect record 6 carries its reveal: `height` holds the cell count up
 * to a limit, `rate` how many cells are out, `srcX` the cell time and `width` the start time.
 * Captions use the same record and add record 31 for their picture and fades. Starting a reveal or
 * a fade closes g_ScriptRunnable, which holds the script. The skip forms run the same helpers and
 * then force the finished state.
 */
#include "commands/cmd_message.h"

#include "archive/image_archive.h"
#include "archive/system_files.h"
#include "archive/system_ini.h"
#include "commands/cmd_flow.h"
#include "commands/cmd_system.h"
#include "commands/cmd_window.h"
#include "common/backlog.h"
#include "common/message_box.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "common/text_copy.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "render/layers.h"
#include "scene/effects.h"
#include "scene/text_layout.h"
#include "screens/full_log.h"
#include "screens/window_buttons.h"
#include "script/flags.h"
#include "script/script_text.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kEmptyMessageText =
    "SetMessage\x96\xbd\x97\xdf\x82\xcc\x95\xb6\x8e\x9a\x97\xf1\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81"
    "B"; // SetMessage命令の文字列がありません。
constexpr const char* kEmptyMessageCaption = "\x95\xb6\x8e\x9a\x90\x94\x83G\x83\x89\x81["; // 文字数エラー

constexpr size_t kGridLineBytes = 54; // 27 cells of two bytes

// Messages and captions both reveal through this one record, so starting either overwrites the
// state of the other.
EffectRecord& Text() { return g_Effects[6]; }
EffectRecord& Caption() { return g_Effects[31]; }

// The key is read at the moment of the call, so the answer can differ from one command to the
// next.
bool Skipping() { return g_SkipActive != 0 || platform::IsCtrlDown(); }

// Lays the text out and returns its cell count. The wait marks are cleared first so that none of
// the previous text's marks carry over.
int32_t LayOut(char* text, size_t length) {
    std::memset(g_WaitMarks, 0, sizeof g_WaitMarks);
    return RenderMessageText(text, length, true);
}

// The cell time of the text speed option, in 10 ms units; 1 shows the whole message at its next step.
int32_t CellTimeForTextSpeed() {
    // In that unit 3, 6 and 12 are 30, 60 and 120 ms a cell; a value outside 0 to 2 gets the
    // slowest.
    switch (g_TextSpeed) {
    case 0: return 1;
    case 1: return 3;
    case 2: return 6;
    default: return 12;
    }
}

// A `rate` equal to the cell count means a finished reveal. ShowMessage and Cmd_SetTelopMessage
// test for exactly that when they decide whether a start time is needed.
void ShowAllCells(int32_t cells) {
    Text().rate = cells;
    Text().srcX = 1;
}

// The message's reveal speed: skip shows it at once; a read message with the option off does too.
void ChooseRevealSpeed(int32_t cells, bool readShowsAtOnce) {
    // A nonzero g_FontFlag keeps the timed reveal, both here and for a called script below.
    if (g_FontFlag == 0 && readShowsAtOnce) return ShowAllCells(cells);
    Text().srcX = CellTimeForTextSpeed();
    if (g_TextSpeed == 0) Text().rate = cells;
    // Comes last because it overrides the option: text of a called script is whole at once at
    // whatever g_TextSpeed.
    if (g_InCalledScript != 0 && g_FontFlag == 0) ShowAllCells(cells);
}

// Mode kModeMessageAll is enough alone; in other modes the message must be read and
// IsAdvScriptSelected must be nonzero as well.
bool ReadMessageShowsAtOnce() {
    return g_GameMode == kModeMessageAll || (IsCurrentMessageRead() && IsAdvScriptSelected() != 0);
}

// Puts the text record into its revealing state and closes the gate. `rate` is not touched: new
// messages and captions zero it themselves, while AddToMessage keeps the old value, so its reveal
// goes on from the cells already out.
void StartReveal(int32_t cells) {
    EffectRecord& text = Text();
    text.height = std::min(cells, kMostShownCells);
    text.param = 0;
    text.level = 255;
    text.kind = kKindReveal;
    g_ActiveEffect = 6;
    g_ScriptRunnable = 0;
}

// In Shift-JIS these are the ideographic comma and full stop and the full-width question and
// exclamation marks.
bool IsFullWidthHangingMark(uint8_t lead, uint8_t trail) {
    return lead == 0x81 && (trail == 0x41 || trail == 0x42 || trail == 0x48 || trail == 0x49);
}

} // namespace

// Walks the text once, with `i` in the source and `k` in the copy; `k` modulo 54 is the column in
// bytes. The buffer is cleared first, so what the text does not reach stays zero. "/s" becomes one
// full-width space.
void BuildTextGridCopy(const char* text, size_t length) {
    std::memset(g_TextGridCopy, 0, sizeof g_TextGridCopy);
    size_t k = 0;
    // A cell that no longer fits is refused whole rather than written by half.
    auto put = [&k](uint8_t a, uint8_t b) {
        if (k + 2 > kTextGridCopyBytes) return false;
        g_TextGridCopy[k++] = char(a);
        g_TextGridCopy[k++] = char(b);
        return true;
    };
    size_t i = 0;
    while (i < length && text[i] != 0 && k < kTextGridCopyBytes) {
        const uint8_t c = uint8_t(text[i]);
        const uint8_t next = i + 1 < length ? uint8_t(text[i + 1]) : 0;
        const size_t column = k % kGridLineBytes;
        // A two-byte character passes through here as two single bytes. Its second byte is 0x40 or
        // above in Shift-JIS, so it cannot be taken for "/" (0x2F).
        if (c != '/' || (next != 's' && next != 'r')) {
            // A byte, or a "/" before any other byte, is copied as it stands.
            g_TextGridCopy[k++] = char(c);
            ++i;
            continue;
        }
        if (next == 's') {
            if (!put(0x81, 0x40)) break;
            i += 2;
            continue;
        }
        // "/r": a line break.
        const bool afterHanging = column == 2 && k >= kGridLineBytes && i >= 2 &&
                                  IsFullWidthHangingMark(uint8_t(text[i - 2]), uint8_t(text[i - 1]));
        // A break at column 0 adds nothing, as the full line before it has already ended. The same
        // holds when 27 cells are followed by a hanging mark and then "/r": the mark sits in bytes
        // 0 and 1 of the next line, the column is 2, and the break is dropped.
        if (column == 0 || afterHanging) {
            i += 2;
            continue;
        }
        if (column == kGridLineBytes - 2) {
            // The last cell: a space fills it, and the break is read again at the start of the next line.
            if (!put(0x81, 0x40)) break;
            continue;
        }
        if (!put('/', 'r')) break;
        i += 2;
        // The "/r" just written counts as a used cell. After two cells of text, `k` is 6 and
        // `used` is 3, so 25 spaces follow: 24 fill the line to 27 cells and one opens the next
        // line.
        const size_t used = (k % kGridLineBytes) / 2;
        const size_t spaces = used == 0 ? 1 : 28 - used;
        for (size_t s = 0; s < spaces; ++s)
            if (!put(0x81, 0x40)) break;
    }
}

namespace {

// The message of SetMessage; while skipping it is shown whole at once, laid out as measured when asked.
int32_t ShowMessage(CommandArguments& args, bool skipping) {
    char* text = args.s[0];
    const int32_t red = args.a[0], green = args.a[1], blue = args.a[2], measured = args.a[3], atOnce = args.a[4];
    StateLockGuard hold;
    FillGlyphCanvas(red, green, blue);
    BacklogRecord& current = g_Backlog[0];
    const BacklogRecord kept = current;
    // The new record starts empty except for the name window, voice and sound fields. Those may be
    // set before the message, as Cmd_WriteLogFile does, and the reset would lose them.
    current = BacklogRecord{};
    current.nameWindow = kept.nameWindow;
    current.voiceNumber = kept.voiceNumber;
    current.voiceCharacter = kept.voiceCharacter;
    current.voiceArgument = kept.voiceArgument;
    current.soundEffect = kept.soundEffect;
    current.soundEffectArgument = kept.soundEffectArgument;
    if (g_WindowLayout[15].enabled != 0) {
        g_Effects[7].x = g_WindowLayout[15].x;
        g_Effects[7].y = g_WindowLayout[15].y;
    } else if (g_FontPosition.set != 0) {
        g_Effects[7].x = g_FontPosition.x;
        g_Effects[7].y = g_FontPosition.y;
    } else {
        Text().x = GetScreenWidth() == 640 ? 60 : 55;
    }
    current.measured = measured != 0 ? 1 : 0;
    int32_t cells = 0;
    if (skipping && measured != 0) {
        std::memset(g_WaitMarks, 0, sizeof g_WaitMarks);
        cells = RenderMessageTextMeasured(text, sizeof args.s[0], true, true);
    } else {
        cells = LayOut(text, sizeof args.s[0]);
    }
    Text().height = std::min(cells, kMostShownCells);
    // By now record 0 has lost its old text, but StartReveal has not run, so the text record's
    // kind and the active effect are as they were.
    if (cells == 0) {
        // Shown once the lock is given back; the script goes on with the gate open.
        ShowMessageBox(kEmptyMessageText, kEmptyMessageCaption, kMbOk);
        return kCommandContinue;
    }
    StartReveal(cells);
    // Has to come before the speed is chosen, since that step may set `rate` to the full count.
    Text().rate = 0;
    Text().srcY = 0;
    if (skipping) {
        // StartReveal has just made record 6 the active effect; this takes it back, as nothing is
        // left to animate.
        g_ActiveEffect = 0;
        Text().kind = kKindShown;
        ShowAllCells(cells);
    } else {
        ChooseRevealSpeed(cells, ReadMessageShowsAtOnce());
    }
    CopyText512(current.text, text);
    // Stored blue first, the reverse of the argument order.
    current.textColor[0] = uint8_t(blue);
    current.textColor[1] = uint8_t(green);
    current.textColor[2] = uint8_t(red);
    BuildTextGridCopy(text, sizeof args.s[0]);
    EffectRecord& reveal = Text();
    if (reveal.rate != cells) {
        const uint32_t now = platform::TimeGetTime();
        reveal.width = int32_t(now);
        if (atOnce != 0) {
            // Moves the start back as if the first `atOnce` cells had been timed already: with a
            // cell time of 6 and 5 cells, 10 * 6 * 5 puts it 300 ms in the past. The cell time
            // must therefore be chosen before this point. Unsigned arithmetic keeps the difference
            // right when the millisecond clock wraps.
            reveal.width = int32_t(now - uint32_t(10 * reveal.srcX * atOnce));
            reveal.rate = atOnce;
            reveal.srcY = atOnce;
        }
    } else {
        reveal.width = 0;
    }
    return kCommandContinue;
}

// Text added to the message; while skipping its reveal runs at its fastest.
int32_t AddToMessage(CommandArguments& args, bool skipping) {
    StateLockGuard hold;
    std::memset(g_WaitMarks, 0, sizeof g_WaitMarks);
    char work[200];
    if (g_Backlog[0].text[0] == 0) {
        // A click already moved the message into the history: it comes back to be continued. The index stays
        // at 0 or above (an AddMessage first in a script has no message before it).
        if (g_MessageIndex > 0) --g_MessageIndex;
        // Read from record 1 before the shift below moves that record to 0.
        CopyText200(work, g_Backlog[1].text);
        AppendText200(work, args.s[0]);
        // Moves the records one place back towards 0. Record 63 has nothing behind it and keeps
        // its contents, so it is there twice afterwards.
        for (int i = 0; i < 63; ++i) g_Backlog[i] = g_Backlog[i + 1];
    } else {
        CopyText200(work, g_Backlog[0].text);
        AppendText200(work, args.s[0]);
    }
    // Old and new text are laid out again as one, so `cells` counts the whole message and not just
    // the addition.
    const int32_t cells = RenderMessageText(work, sizeof work, true);
    StartReveal(cells);
    if (skipping)
        ShowAllCells(cells);
    else
        ChooseRevealSpeed(cells, IsCurrentMessageRead());
    CopyText512(g_Backlog[0].text, work);
    return kCommandStop;
}

} // namespace

int32_t Cmd_SetMessage(CommandArguments& args) { return ShowMessage(args, Skipping()); }

int32_t Cmd_AddMessage(CommandArguments& args) { return AddToMessage(args, g_SkipActive != 0); }

// Speed 0 removes the text at once and the script runs on; another speed starts a fade and closes
// the gate for it.
int32_t Cmd_EraseMessage(CommandArguments& args) {
    EffectRecord& text = Text();
    if (args.a[0] == 0) {
        text.kind = 0;
        text.level = 0;
        return kCommandContinue;
    }
    text.kind = kKindMessageFadeOut;
    text.param = RateForSpeed(args.a[0]);
    StartEffectClock();
    g_ActiveEffect = 6;
    g_ScriptRunnable = 0;
    return kCommandStop;
}

int32_t Cmd_LogReset(CommandArguments&) {
    ClearBacklog();
    return kCommandStop;
}

int32_t Cmd_EraseRoll(CommandArguments&) {
    g_Effects[7].kind = 0;
    g_Effects[7].level = 0;
    return kCommandContinue;
}

int32_t Cmd_WriteLogFile(CommandArguments& args) {
    // The voice and sound of the current message, for the log screens; no file is written.
    g_Backlog[0].voiceNumber = args.a[0];
    // ShowMessage carries both fields over into its new record, so the command may come before its
    // message.
    g_Backlog[0].soundEffect = args.a[1];
    return kCommandStop;
}

int32_t Cmd_SetFullLogMode(CommandArguments& args) {
    InitFullLogScreen(args.a[0]);
    return kCommandStop;
}

int32_t Cmd_SetTelopMode(CommandArguments& args) {
    const int32_t picture = args.a[0], target = args.a[1], speed = args.a[2];
    ReadPictureWithAlpha(picture, g_IncomingLayer, g_ScratchLayer, kFrameWidth, kFrameHeight);
    g_GameMode = kModeCaptionOrEntrance;
    EffectRecord& caption = Caption();
    caption.param = target;
    caption.level = 0;
    // Parks the message's y in the caption record, because SetTelopMessage moves the text;
    // Cmd_EndTelopMode puts it back.
    caption.y = Text().y;
    g_Effects[5].kind = 0;
    Text().kind = 0;
    g_SystemLocked = 1;
    // At speed 0 the picture stands at full level straight away and the gate is left as it is.
    if (speed == 0) {
        caption.kind = kKindShown;
        caption.level = 255;
        return kCommandContinue;
    }
    caption.kind = kKindFadeIn;
    caption.rate = RateForSpeed(speed);
    StartEffectClock();
    g_ScriptRunnable = 0;
    return kCommandStop;
}

int32_t Cmd_EndTelopMode(CommandArguments& args) {
    StateLockGuard hold;
    g_GameMode = args.a[0];
    // Closed for the fade-out; the speed 0 path below opens it again because no fade will run.
    g_ScriptRunnable = 0;
    g_SystemLocked = 0;
    EffectRecord& caption = Caption();
    caption.kind = kKindFadeOut;
    Text().kind = 0;
    Text().y = caption.y;
    Text().rate = 0;
    if (args.a[1] == 0) {
        caption.kind = 0;
        caption.level = 0;
        g_ScriptRunnable = 1;
        return kCommandContinue;
    }
    caption.rate = RateForSpeed(args.a[1]);
    StartEffectClock();
    return kCommandStop;
}

int32_t Cmd_SetTelopMessage(CommandArguments& args) {
    char* text = args.s[0];
    int32_t style = args.a[7];
    const int32_t holdText = args.a[8];
    // A style outside the table would leave the text revealing with no cell time: it is shown at once.
    if (style < 0 || style > 7) style = 0;
    StateLockGuard hold;
    FillGlyphCanvas(args.a[0], args.a[1], args.a[2]);
    EffectRecord& reveal = Text();
    EffectRecord& caption = Caption();
    reveal.x = args.a[3];
    reveal.y = args.a[4];
    caption.width = args.a[5];
    caption.height = args.a[6];
    const int32_t cells = LayOut(text, sizeof args.s[0]);
    StartReveal(cells);
    reveal.rate = 0;
    reveal.srcY = 0;
    reveal.srcX = 0;
    // Undoes what StartReveal set up: the text counts as finished, no effect is active and the
    // gate is open again.
    auto showAtOnce = [&] {
        reveal.kind = kKindShown;
        ShowAllCells(cells);
        g_ScriptRunnable = 1;
        g_ActiveEffect = 0;
    };
    static const int32_t kCellTimes[] = {0, 3, 6, 12};
    static const int32_t kFadeSteps[] = {50, 75, 100};
    // Style 0 is whole at once, 1 to 3 take a fixed 30, 60 or 120 ms a cell, 4 follows the
    // player's text speed, and 5 to 7 use a step of 50, 75 or 100.
    if (style == 0) {
        showAtOnce();
    } else if (style <= 3) {
        reveal.srcX = kCellTimes[style];
    } else if (style == 4) {
        if (Skipping())
            showAtOnce();
        else
            ChooseRevealSpeed(cells, ReadMessageShowsAtOnce());
    } else {
        caption.rate = kFadeSteps[style - 5];
        caption.kind = 0x200;
        reveal.kind = 0x200;
        g_ActiveEffect = 0;
    }
    // With a8 set, a held Ctrl is not looked at here; style 4 has already made its own check
    // above.
    if (holdText != 0)
        caption.srcX = 1;
    else if (platform::IsCtrlDown())
        showAtOnce();
    // Captions have no grid copy, and the last message's must not stay behind.
    std::memset(g_TextGridCopy, 0, sizeof g_TextGridCopy);
    reveal.width = reveal.rate != cells ? int32_t(platform::TimeGetTime()) : 0;
    if (style >= 5) reveal.width = 0;
    return kCommandContinue;
}

int32_t Cmd_EraseTelopMessage(CommandArguments& args) {
    const int32_t speed = args.a[0], kind = args.a[1], holdText = args.a[2];
    EffectRecord& caption = Caption();
    EffectRecord& reveal = Text();
    caption.rate = 0;
    StartEffectClock();
    if (speed == 0) {
        caption.kind = 0;
        reveal.kind = 0;
        EndEffectAtNextStep();
        return kCommandContinue;
    }
    static const int32_t kCellTimes[] = {3, 6, 12};
    // Speeds 1, 2 and 3 give 30, 60 and 120 ms a cell; others fall back to 120.
    reveal.srcX = speed >= 1 && speed <= 3 ? kCellTimes[speed - 1] : 12;
    caption.rate = RateForSpeed(speed);
    g_ScriptRunnable = 0;
    const uint32_t now = platform::TimeGetTime();
    switch (kind) {
    case 0: caption.kind = reveal.kind = 0x10; break;
    case 1:
        caption.kind = reveal.kind = 0x20;
        reveal.rate = 0;
        reveal.width = int32_t(now);
        break;
    case 2:
        caption.kind = reveal.kind = 0x80;
        reveal.rate = 0;
        reveal.width = int32_t(now);
        // For this kind a2 also picks the rate and replaces the one taken from the speed: 0 gives
        // 12, 1 gives 6, anything else 3.
        caption.rate = holdText == 0 ? 12 : holdText == 1 ? 6 : 3;
        break;
    case 3:
        caption.kind = reveal.kind = 0x100;
        reveal.rate = 0;
        // Not a start time as in the two kinds above: this one begins at the fixed value 255.
        reveal.width = 255;
        caption.rate = holdText == 1 ? 75 : 100;
        break;
    default: break;
    }
    if (holdText != 0) {
        caption.srcX = 1;
    } else if (platform::IsCtrlDown()) {
        caption.kind = kKindShown;
        reveal.kind = 0;
        g_ScriptRunnable = 1;
    }
    return kCommandStop;
}

// Under skip: messages and captions appear whole.

int32_t Skip_SetMessage(CommandArguments& args) {
    ShowMessage(args, true);
    // Has to follow ShowMessage, which carries the old record's sound fields into the new one.
    g_Backlog[0].soundEffect = 0;
    g_Backlog[0].soundEffectArgument = 0;
    return 1;
}

int32_t Skip_AddMessage(CommandArguments& args) {
    AddToMessage(args, true);
    return 0;
}

int32_t Skip_EraseMessage(CommandArguments&) {
    Text().kind = 0;
    Text().level = 0;
    return 1;
}

int32_t Skip_SetTelopMessage(CommandArguments& args) {
    Cmd_SetTelopMessage(args);
    if (args.a[8] != 0) return 0;
    StateLockGuard hold;
    Caption().kind = kKindShown;
    Caption().level = 255;
    Text().kind = kKindShown;
    // The cell count is not returned by the command, so it is taken from `height`, where
    // StartReveal left it.
    ShowAllCells(Text().height);
    g_ActiveEffect = 0;
    g_ScriptRunnable = 1;
    return 0;
}

// Scripts pair it with EndTelopMode, which a skip passes over: the caption goes and the run stops.
int32_t Skip_EraseTelopMode(CommandArguments&) {
    Caption().kind = 0;
    Text().kind = 0;
    return 16;
}
