/*
 * Carries out the script commands that change the background, fade the screen, run slideshows and
 * start screen effects. A command loads its pictures into the shared layers and fills in an effect
 * record; a timed change also names the active effect and shuts the script gate, and is then left
 * to be stepped elsewhere. Record 1 is the background, 2 the change to an incoming picture, 10 the
 * fade overlay, 12 the screen effect, 27 the rule transition and 30 the slideshow. The Skip_
 * functions put the end state in place directly. Since layers and records are shared, a new
 * command overwrites what an earlier one left in them.
 */
#include "commands/cmd_background.h"

#include "archive/image_archive.h"
#include "archive/system_files.h"
#include "commands/cmd_system.h"
#include "common/rand15.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "media/movie_state.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "render/layers.h"
#include "scene/effects.h"
#include "scene/menu_state.h"
#include "scene/overlays.h"
#include "scene/transitions.h"
#include "script/flags.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kBackgroundArchive = 0;
constexpr int kRuleArchive = 1;
constexpr int32_t kPickListSize = 32;
constexpr int32_t kStripeWidth = 32;

EffectRecord& Record(int index) { return g_Effects[index]; }

bool Skipping() { return g_SkipActive != 0 || platform::IsCtrlDown(); }

// Cmd_FadeIN and Cmd_SetEffect open the gate again themselves when there turns out to be nothing
// to wait for.
void CloseGate() { g_ScriptRunnable = 0; }

// A timed change of one record: its kind, the speed's rate, the clock, the record named active, the gate shut.
void StartTimedEffect(int index, int32_t kind, int32_t speed) {
    EffectRecord& record = Record(index);
    // The level is not set here, so the caller must choose the start: 0 before a fade-in, 255
    // before a fade-out.
    record.kind = kind;
    record.rate = RateForSpeed(speed);
    StartEffectClock();
    g_ActiveEffect = index;
    CloseGate();
}

void ClearScratch() { std::memset(g_ScratchLayer, 0, kFrameBytes); }

void CopyLayer(uint8_t* to, const uint8_t* from) { std::memcpy(to, from, kFrameBytes); }

// The rule kinds of the transitions: record 27's kind and the mask fade's flags (the fade-in has its own).
bool RuleKindBits(int32_t ruleKind, bool fadeIn, int32_t* bits) {
    static const int32_t kForward[] = {2, 4, 0x12, 0x14, 8};
    // Each value is the forward one shifted left by 8 bits (0x12 becomes 0x1200), so the flags
    // also tell the direction.
    static const int32_t kFadeIn[] = {0x200, 0x400, 0x1200, 0x1400, 0x800};
    if (ruleKind < 0 || ruleKind > 4) return false; // other kinds keep the bits there were
    *bits = fadeIn ? kFadeIn[ruleKind] : kForward[ruleKind];
    return true;
}

// A command that would take time but is done at once: effects off, skip mode, or Ctrl over a quick rule kind.
bool RuleChangeDoneAtOnce(int32_t ruleKind) {
    // Rule kinds 3 and 4 still run while Ctrl is held; skip mode and switched-off effects end
    // every kind at once.
    return g_EffectsOff != 0 || (platform::IsCtrlDown() && ruleKind < 3) || g_SkipActive != 0;
}

// Record 2 as a cross-fade of the incoming picture at the speed's rate (speed 0: it ends at its next step).
int32_t StartChangeCrossFade(int32_t speed, int32_t resultAtOnce, int32_t resultTimed) {
    EffectRecord& change = Record(2);
    if (speed == 0) {
        change.rate = 255;
        change.level = 255;
        change.kind = kKindCrossFade;
        EndEffectAtNextStep();
        return resultAtOnce;
    }
    // The level is left to the callers, which set it to 0 so that the fade starts from the old
    // picture.
    change.kind = kKindCrossFade;
    change.rate = RateForSpeed(speed);
    StartEffectClock();
    return resultTimed;
}

// The pseudo-random pick of the random commands: trunc(x * c / 32767) in single precision, then modulo c.
int32_t RandomIndex(int32_t count) {
    // With a count of 5, a draw of 16384 gives 2.5 and so 2, while 32767 gives exactly 5, which
    // the modulo brings back to 0. The count must not be 0.
    float quotient = float(double(Rand15()) * count / 32767.0);
    return int32_t(quotient) % count;
}

// The picture a random command picks, or -1 when none qualifies. The count is bounded by the pick list.
int32_t PickPicture(int32_t source, int32_t first, int32_t firstFlag, int32_t count) {
    int32_t picks[kPickListSize] = {};
    // A longer range is cut to its first 32 pictures, since the list has no room for more.
    count = std::min(count, kPickListSize);
    if (count <= 0) return -1;
    int32_t p = RandomIndex(count);
    if (source == 0) {
        int32_t picture = first + p;
        // This avoids showing the current picture again: with first 10, count 4 and p = 3, a
        // current picture of 13 is replaced by 10. With a count of 1 the same picture is returned.
        return picture == g_BackgroundPicture ? first + (p + 1) % count : picture;
    }
    bool any = false;
    for (int32_t i = 0; i < count; ++i) {
        // Source 1 asks the ordinary flags; higher sources name an unlock row, so source 2 is row
        // 0.
        bool set = source == 1 ? GetFlag(firstFlag + i) != 0 : GetUnlockFlag(source - 2, firstFlag + i) != 0;
        // A 0 in the list means not available, so picture number 0 is not picked from a flagged
        // range.
        picks[i] = set ? first + i : 0;
        any = any || picks[i] != 0;
    }
    // The search below walks on from p and wraps around, and would never end with no entry set.
    // With count 4, p = 2 and only entry 1 set, it passes 3 and 0 and stops at 1.
    if (!any) return -1;
    while (picks[p] == 0) p = (p + 1) % count;
    return first + p;
}

// Starts the rule-image transition of record 27 over the incoming picture.
void StartRuleTransition(int32_t rulePicture, int32_t step, int32_t ruleKind) {
    ReadScreenImage(g_RuleImage, kRuleArchive, rulePicture);
    ClearScratch();
    EffectRecord& rule = Record(27);
    rule.level = 255;
    rule.rate = step;
    // The result is not needed: a rule kind outside 0 to 4 leaves record 27 with the kind it had.
    RuleKindBits(ruleKind, false, &rule.kind);
    CloseGate();
    g_ActiveEffect = 27;
}

// The slideshow's rate for a speed: 0 shows each picture at once (a rate of -1).
int32_t SlideshowRate(int32_t speed) { return speed == 0 ? -1 : RateForSpeed(speed); }

void StartSlideshowBase(int32_t kind, int32_t first, int32_t count) {
    EffectRecord& overlay = Record(30);
    overlay.kind = kind;
    // The overlay's geometry fields carry slideshow data here: x is the number of pictures and
    // param the first one's number.
    overlay.x = count;
    overlay.srcX = first == g_BackgroundPicture ? 1 : 0;
    overlay.param = first;
}

// The masked slideshows show the next picture through its mask, which starts empty.
void PrepareMaskedSlideshow() {
    JoinBackgroundPreload();
    // The bit is added to the kind, so StartSlideshowBase, which assigns the kind, has to run
    // before this.
    Record(30).kind |= 0x10;
    CopyLayer(g_CharacterImage0, g_BackgroundLayer);
    std::memset(g_CharacterMask0, 0, kFrameBytes);
}

int32_t CountUnlocked(int32_t row, int32_t first, int32_t count) {
    int32_t set = 0;
    // The sum is made in 64 bits so that a large first and count cannot overflow, and the range is
    // cut to columns that exist: first -2 with count 5 counts columns 0 to 2.
    int64_t from = std::max<int64_t>(first, 0), to = std::min<int64_t>(int64_t(first) + count, kUnlockColumns);
    for (int64_t column = from; column < to; ++column) set += GetUnlockFlag(row, int32_t(column)) != 0 ? 1 : 0;
    return set;
}

// The slideshows that follow the unlock flags: none (or, for the random one, one) unlocked switches it off.
int32_t StartUnlockSlideshow(const CommandArguments& args, int32_t kind, int32_t fewest) {
    const int32_t first = args.a[0], count = args.a[1], row = args.a[2], firstFlag = args.a[3];
    if (count <= 0 || CountUnlocked(row, firstFlag, count) < fewest) {
        // Only the kind is cleared; the overlay switch stays as it was.
        Record(30).kind = 0;
        return kCommandContinue;
    }
    StartSlideshowBase(kind, first, count);
    EffectRecord& overlay = Record(30);
    overlay.y = row;
    overlay.srcY = firstFlag;
    overlay.width = args.a[5];
    overlay.height = 0;
    overlay.level = 255;
    overlay.rate = args.a[7];
    // Rule picture 0 means no load, so the rule image keeps its present contents.
    if (args.a[4] != 0) ReadScreenImage(g_RuleImage, kRuleArchive, args.a[4]);
    if (args.a[6] != 0) PrepareMaskedSlideshow();
    g_ScreenOverlayOn = 1;
    return kCommandStop;
}

int32_t StartTimedSlideshow(const CommandArguments& args, int32_t kind) {
    const int32_t first = args.a[0], count = args.a[1];
    // A slideshow of no pictures would divide by its count.
    if (count <= 0) return kCommandStop;
    StartSlideshowBase(kind, first, count);
    EffectRecord& overlay = Record(30);
    overlay.y = 0;
    overlay.srcY = 0;
    // The script's value is added to a base of 2000, so 500 is stored as 2500.
    overlay.width = args.a[3] + 2000;
    // Height holds the clock's reading at the start, while the masked slideshows start it at 0.
    overlay.height = int32_t(platform::TimeGetTime());
    overlay.rate = SlideshowRate(args.a[4]);
    g_ScreenOverlayOn = 1;
    JoinBackgroundPreload();
    CopyLayer(g_CharacterImage0, g_BackgroundLayer);
    return kCommandStop;
}

// The stripe wipe of a change: shift = base - speed, clamped where it is used.
void SetUpStripes(EffectRecord& record, int32_t kind, int32_t direction, int32_t rate) {
    record.kind = kind;
    record.level = 255;
    // Record 2 also serves the scroll, which leaves positions in these fields, so all of them are
    // cleared before the direction sets its own.
    record.x = record.y = record.srcX = record.srcY = record.width = record.height = 0;
    if (direction == 1) {
        record.srcX = kStripeWidth;
        record.height = kFrameHeight;
    } else if (direction == 2) {
        record.srcY = kStripeWidth;
    }
    record.rate = rate;
}

} // namespace

int32_t Cmd_SetBackGround(CommandArguments& args) {
    const int32_t picture = args.a[0];
    // A negative speed is taken as 0 (no kind would ever end it); above 4 the rate of speed 4.
    const int32_t speed = std::max(args.a[1], 0);
    // The current picture is already in the layer and is not read again, except picture 8, which
    // is reloaded each time.
    if (picture != g_BackgroundPicture || picture == 8) ReadScreenImage(g_BackgroundLayer, kBackgroundArchive, picture);
    StateLockGuard hold;
    g_BackgroundPicture = picture;
    EffectRecord& background = Record(1);
    background.level = 0;
    // The JPEG background's state is dropped, since an archive picture now takes its place.
    std::memset(&g_JpegBackground, 0, sizeof g_JpegBackground);
    // Speed 0 is complete here: neither the gate nor the active effect is touched, and the script
    // simply goes on.
    if (speed == 0) {
        background.kind = kKindShown;
        background.level = 255;
        return kCommandContinue;
    }
    StartTimedEffect(1, kKindFadeIn, speed);
    return kCommandContinue;
}

int32_t Cmd_EraseBackGround(CommandArguments& args) {
    const int32_t speed = args.a[0];
    // The number is cleared at once even when the picture is still fading, so setting the same
    // picture again afterwards reads it anew.
    g_BackgroundPicture = 0;
    EffectRecord& background = Record(1);
    background.level = 255;
    if (speed == 0) {
        background.kind = 0;
        background.level = 0;
        return kCommandContinue;
    }
    StartTimedEffect(1, kKindFadeOut, speed);
    return kCommandContinue;
}

int32_t Cmd_ChangeBackGround(CommandArguments& args) {
    const int32_t picture = args.a[0], speed = std::max(args.a[1], 0), wipe = args.a[2];
    {
        // The lock covers only the clearing; the picture is read after it is released.
        StateLockGuard hold;
        ClearScratch();
        std::memset(&g_JpegBackground, 0, sizeof g_JpegBackground);
    }
    ReadScreenImage(g_IncomingLayer, kBackgroundArchive, picture);
    g_BackgroundPicture = picture;
    EffectRecord& change = Record(2);
    change.level = 0;
    // Effect and gate are set for speed 0 as well, because that change too is finished by the
    // effect's next step and not here.
    g_ActiveEffect = 2;
    CloseGate();
    if (speed == 0) return StartChangeCrossFade(0, kCommandContinue, kCommandContinue);
    // The cross-fade is the default. A wipe set up further down overwrites its kind, rate and
    // level but keeps the clock started here.
    StartChangeCrossFade(speed, kCommandContinue, kCommandContinue);
    if (wipe == 0) return kCommandContinue;
    if (Skipping()) {
        StateLockGuard hold;
        // The new picture goes straight into the background layer; the cross-fade armed above is
        // left in place.
        CopyLayer(g_BackgroundLayer, g_IncomingLayer);
        return kCommandContinue;
    }
    if (wipe == 1 || wipe == 2) {
        // The rate is a shift that falls as the speed rises: speed 1 gives 2 and speed 3 gives 0.
        SetUpStripes(change, kKindStripeWipe, wipe, 3 - speed);
        g_WipeKind = wipe;
        ClearScratch();
        return kCommandContinue;
    }
    // Any other wipe has no direction: the wipe ends at its first step with the new picture shown.
    SetUpStripes(change, kKindStripeWipe, 0, 4 - speed);
    g_WipeKind = 3;
    return kCommandContinue;
}

int32_t Cmd_EffectBackGround(CommandArguments& args) {
    const int32_t picture = args.a[0], rule = args.a[1], step = args.a[2], ruleKind = args.a[3];
    StateLockGuard hold;
    // The picture passes through the incoming layer on both paths; the immediate one then copies
    // it to the background, while the timed one leaves that layer as the transition's target.
    ReadScreenImage(g_IncomingLayer, kBackgroundArchive, picture);
    g_BackgroundPicture = picture;
    if (RuleChangeDoneAtOnce(ruleKind)) {
        CopyLayer(g_BackgroundLayer, g_IncomingLayer);
        return kCommandContinue;
    }
    StartRuleTransition(rule, step, ruleKind);
    return kCommandStop;
}

int32_t Cmd_SetBGRandam(CommandArguments& args) {
    // The pick must come before the background number is updated, because it compares against the
    // picture now shown. When nothing qualifies, no layer or record has been changed.
    const int32_t picture = PickPicture(args.a[0], args.a[1], args.a[2], args.a[3]);
    if (picture < 0) return kCommandStop;
    ReadScreenImage(g_IncomingLayer, kBackgroundArchive, picture);
    CloseGate();
    g_ActiveEffect = 2;
    Record(2).level = 0;
    g_BackgroundPicture = picture;
    // The two results differ here: speed 0 lets the script continue, a timed fade stops it.
    return StartChangeCrossFade(args.a[4], kCommandContinue, kCommandStop);
}

int32_t Cmd_EffectBGRandam(CommandArguments& args) {
    // The arguments are not in the order of the parameters: the rule kind is argument 5 and the
    // step argument 6.
    StartRuleTransition(args.a[4], args.a[6], args.a[5]);
    const int32_t picture = PickPicture(args.a[0], args.a[1], args.a[2], args.a[3]);
    if (picture < 0) return kCommandStop; // the transition runs over what the incoming layer holds
    ReadScreenImage(g_IncomingLayer, kBackgroundArchive, picture);
    CloseGate();
    Record(2).level = 0;
    g_BackgroundPicture = picture;
    return kCommandStop;
}

// This command and the next differ only in the kind they store; both take first, count, interval
// and speed from arguments 0, 1, 3 and 4, and argument 2 is not read.
int32_t Cmd_ScreenBackGround(CommandArguments& args) { return StartTimedSlideshow(args, 0x2); }
int32_t Cmd_ScreenBackGroundRnd(CommandArguments& args) { return StartTimedSlideshow(args, 0x20); }

int32_t Cmd_ScreenMaskBackGround(CommandArguments& args) {
    const int32_t first = args.a[0], count = args.a[1], rule = args.a[2];
    if (count <= 0) return kCommandStop;
    StartSlideshowBase(0x4, first, count);
    EffectRecord& overlay = Record(30);
    // Here y keeps the rule picture's number, where the slideshows that follow unlock flags keep
    // their row.
    overlay.y = rule;
    overlay.width = args.a[3] + 2000;
    overlay.level = 255;
    // The rate is taken as the script gives it, without the conversion from a speed that the timed
    // slideshows use.
    overlay.rate = args.a[5];
    if (rule != 0) ReadScreenImage(g_RuleImage, kRuleArchive, rule);
    if (args.a[4] != 0) PrepareMaskedSlideshow();
    // It starts the slideshow as its sisters do: otherwise the overlay would wait for a switch nothing sets.
    overlay.height = 0;
    g_ScreenOverlayOn = 1;
    return kCommandStop;
}

// One unlocked picture is enough for the slideshow in order, while the random one asks for two so
// that it has something to choose between.
int32_t Cmd_ScreenMaskBackGroundEx(CommandArguments& args) { return StartUnlockSlideshow(args, 0x100, 1); }
int32_t Cmd_ScreenMaskBackGroundRnd(CommandArguments& args) { return StartUnlockSlideshow(args, 0x200, 2); }

int32_t Cmd_StopScreen(CommandArguments&) {
    StateLockGuard hold;
    // Only the switch goes off and the slideshow's record keeps its kind; Cmd_EraseScreen does the
    // reverse, clearing the kinds and leaving the switch.
    g_ScreenOverlayOn = 0;
    return kCommandStop;
}

int32_t Cmd_EraseScreen(CommandArguments&) {
    StateLockGuard hold;
    Record(30).kind = 0;
    Record(29).kind = 0;
    return kCommandStop;
}

int32_t Cmd_ScrollBackGround(CommandArguments& args) {
    const int32_t picture = args.a[0], direction = args.a[1], step = args.a[2];
    // Ctrl alone does not shorten a scroll, unlike the cross-fade's wipes.
    if (g_EffectsOff != 0 || g_SkipActive != 0) {
        ReadScreenImage(g_BackgroundLayer, kBackgroundArchive, picture);
        g_BackgroundPicture = picture;
        return kCommandContinue;
    }
    ReadScreenImage(g_IncomingLayer, kBackgroundArchive, picture);
    StateLockGuard hold;
    g_BackgroundPicture = picture;
    // The slide is split over two records: record 1 has the kind and is the active effect, record
    // 2 holds the positions, direction and step.
    Record(1).kind = kKindSlideChange;
    EffectRecord& slide = Record(2);
    slide.x = 0;
    slide.y = 0;
    // Directions 0 to 3 are stored as 1 to 4.
    slide.level = direction + 1;
    slide.rate = step;
    // The slide starts with the incoming picture just outside the screen on the side it comes from.
    if (direction == 0) slide.x = kFrameWidth;
    if (direction == 3) slide.y = kFrameHeight;
    // Directions 0 and 3 start from x or y; 1 and 2 keep both at 0 and start from the source
    // position instead, so direction 2 has y = 0 and srcY = kFrameHeight.
    if (direction >= 0 && direction <= 3) {
        slide.srcX = direction == 1 ? kFrameWidth : 0;
        slide.srcY = direction == 2 ? kFrameHeight : 0;
        if (direction <= 1) slide.width = 0;
    }
    g_ActiveEffect = 1;
    CloseGate();
    return kCommandStop;
}

int32_t Cmd_FadeOUT(CommandArguments& args) {
    const int32_t picture = args.a[0], speed = args.a[1], wipe = args.a[2], source = args.a[3];
    EffectRecord& fade = Record(10);
    // Level 255 means the overlay already covers the screen or a wipe is bringing it in, so a
    // repeated fade-out changes nothing, not even the picture.
    if (fade.level == 255) return kCommandContinue;
    fade.param = source;
    if (source == 0)
        ReadScreenImage(g_IncomingLayer, kBackgroundArchive, picture);
    else
        ReadPictureWithAlpha(picture, g_IncomingLayer, g_ScratchLayer, kFrameWidth, kFrameHeight);
    g_ActiveEffect = 10;
    // The screen fades out by fading the overlay in, from 0 up to 255, which is why a fade-in kind
    // is used below.
    fade.level = 0;
    if (speed == 0) {
        fade.kind = kKindShown;
        fade.level = 255;
        g_ActiveEffect = 0;
        return kCommandContinue;
    }
    StartTimedEffect(10, kKindFadeIn, speed);
    // The wipe replaces the kind, level and rate just set, while the clock, active effect and gate
    // stay. Its shift is kept in 0 to 31: speed 1 gives 2, and any speed from 3 up gives 0.
    if (wipe == 1 || wipe == 2) {
        // The wipe runs in its own direction with its own shift, kept in the record (the change's is not ours).
        SetUpStripes(fade, wipe == 1 ? kKindStripeWipe : kKindBandWipe, wipe, std::clamp(3 - speed, 0, 31));
        ClearScratch();
    }
    return kCommandContinue;
}

int32_t Cmd_FadeIN(CommandArguments& args) {
    const int32_t speed = args.a[0];
    EffectRecord& fade = Record(10);
    // With no overlay up there is nothing to fade, so the gate is opened and the script goes on.
    if (fade.kind == 0) {
        g_ScriptRunnable = 1;
        return kCommandContinue;
    }
    fade.level = 255;
    if (speed == 0) {
        fade.kind = 0;
        fade.level = 0;
        return kCommandContinue;
    }
    StartTimedEffect(10, kKindFadeOut, speed);
    return kCommandContinue;
}

int32_t Cmd_EffectFadeOut(CommandArguments& args) {
    const int32_t picture = args.a[0], rule = args.a[1], step = args.a[2], ruleKind = args.a[3];
    StateLockGuard hold;
    EffectRecord& fade = Record(10);
    if (RuleChangeDoneAtOnce(ruleKind)) {
        ClearScratch();
        ReadScreenImage(g_IncomingLayer, kBackgroundArchive, picture);
        fade.kind = kKindShown;
        fade.level = 255;
        fade.param = 0;
        return kCommandContinue;
    }
    ReadScreenImage(g_IncomingLayer, kBackgroundArchive, picture);
    ReadScreenImage(g_RuleImage, kRuleArchive, rule);
    ClearScratch();
    g_MaskFade.step = step;
    // The threshold starts at 255 here and at 0 in Cmd_EffectFadeIn, the two directions starting
    // from opposite ends.
    g_MaskFade.threshold = 255;
    RuleKindBits(ruleKind, false, &g_MaskFade.flags);
    g_MaskFade.rulePicture = rule;
    // The timed path keeps the picture's number in param, whereas the immediate one above stores
    // 0.
    fade.param = picture;
    CloseGate();
    g_ActiveEffect = 10;
    return kCommandStop;
}

int32_t Cmd_EffectFadeIn(CommandArguments& args) {
    const int32_t rule = args.a[0], step = args.a[1], ruleKind = args.a[2];
    StateLockGuard hold;
    EffectRecord& fade = Record(10);
    // Skip mode is tested separately below, but reaches the same state: kind, level and param all
    // 0.
    if (g_EffectsOff != 0 || (platform::IsCtrlDown() && ruleKind < 3)) {
        fade.kind = 0;
        fade.level = 0;
        fade.param = 0;
        return kCommandContinue;
    }
    fade.kind = 0;
    fade.param = 0;
    if (g_SkipActive != 0) {
        fade.level = 0;
        return kCommandContinue;
    }
    ReadScreenImage(g_RuleImage, kRuleArchive, rule);
    g_MaskFade.threshold = 0;
    g_MaskFade.step = step;
    // The fade-in flags go into the word the fade-out uses and replace them; a rule kind outside 0
    // to 4 leaves the old flags standing.
    RuleKindBits(ruleKind, true, &g_MaskFade.flags);
    CloseGate();
    g_ActiveEffect = 10;
    return kCommandStop;
}

int32_t Cmd_SetEffect(CommandArguments& args) {
    const int32_t effect = args.a[0], strength = args.a[1], duration = args.a[2];
    StateLockGuard hold;
    EffectRecord& screen = Record(12);
    screen = EffectRecord{};
    static const int32_t kKinds[] = {0x1000000, 0x2000000, 0x4000000, 0x8000000};
    static const int32_t kStrengths[] = {4, 8, 16};
    // Values outside the tables give 0. Effect 2 with strength 1 gives kind 0x4000000 and x = 8.
    screen.kind = effect >= 0 && effect < 4 ? kKinds[effect] : 0;
    screen.x = strength >= 0 && strength < 3 ? kStrengths[strength] : 0;
    screen.y = duration;
    screen.rate = 0;
    // The level field holds the start time for this record, not an opacity.
    screen.level = int32_t(platform::TimeGetTime());
    g_ActiveEffect = 12;
    CloseGate();
    // Skipping undoes the start just made, gate included, unless the script has disabled skipping;
    // then the effect runs even with Ctrl held.
    if (g_SkipDisabled == 0 && (platform::IsCtrlDown() || g_SkipActive != 0)) {
        screen.kind = 0;
        g_ActiveEffect = 0;
        g_ScriptRunnable = 1;
    }
    return kCommandContinue;
}

// Under skip: every picture change is shown at once, no fade, wipe or scroll.

namespace {
void ShowBackgroundAtOnce(int32_t picture) {
    // The zeroed arguments make the speed 0, so the command takes its immediate path and leaves
    // the gate alone.
    CommandArguments once{};
    once.a[0] = picture;
    Cmd_SetBackGround(once);
}
} // namespace

int32_t Skip_SetBackGround(CommandArguments& args) {
    ShowBackgroundAtOnce(args.a[0]);
    return 1;
}

int32_t Skip_EraseBackGround(CommandArguments&) {
    CommandArguments once{};
    Cmd_EraseBackGround(once);
    return 0;
}

int32_t Skip_SetBGRandam(CommandArguments& args) {
    const int32_t picture = PickPicture(args.a[0], args.a[1], args.a[2], args.a[3]);
    // The pick goes directly into the background layer and record 2 is not used; without a
    // qualifying picture the old one stays.
    if (picture >= 0) ShowBackgroundAtOnce(picture);
    return 1;
}

int32_t Skip_StopScreen(CommandArguments&) {
    // This clears the kinds, as Cmd_EraseScreen does, and not the switch that Cmd_StopScreen turns
    // off.
    Record(29).kind = 0;
    Record(30).kind = 0;
    return 0;
}

namespace {
// The callers give param different meanings: Skip_FadeOUT passes the picture's source,
// Skip_EffectFadeOut the picture's number.
void ShowFadeOverlay(int32_t picture, int32_t param) {
    ReadScreenImage(g_IncomingLayer, kBackgroundArchive, picture);
    EffectRecord& fade = Record(10);
    fade.kind = kKindShown;
    fade.level = 255;
    fade.param = param;
}
} // namespace

int32_t Skip_FadeOUT(CommandArguments& args) {
    ShowFadeOverlay(args.a[0], args.a[3]);
    return 1;
}

int32_t Skip_FadeIN(CommandArguments&) {
    EffectRecord& fade = Record(10);
    fade.kind = 0;
    fade.level = 0;
    fade.param = 0;
    return 1;
}

int32_t Skip_EffectFadeOut(CommandArguments& args) {
    StateLockGuard hold;
    ClearScratch();
    ShowFadeOverlay(args.a[0], args.a[0]);
    return 1;
}

int32_t Skip_EffectFadeIn(CommandArguments& args) {
    StateLockGuard hold;
    // Skip_FadeIN resets only record 10, so the flags of a mask fade have to be cleared here,
    // under the same lock.
    g_MaskFade.flags = 0;
    return Skip_FadeIN(args);
}
