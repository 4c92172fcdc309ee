/*
 * Puts character pictures on screen, changes them and takes them away by writing effect records
 * that the effect engine and the frame update then step. Two classic slots own one record and one
 * image and mask buffer each; the layer slots own a body and a parts record. Layer pictures are
 * staged first by the Ex commands and appear only when a Show command sets the record's kind. A
 * timed command stores a rate, starts the clock and shuts the script gate, while an instant one
 * writes the final state and leaves the gate open. The Skip_ forms go straight to that final
 * state.
 */
#include "commands/cmd_character.h"

#include "archive/image_archive.h"
#include "archive/system_files.h"
#include "archive/system_ini.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "platform/window.h"
#include "render/layers.h"
#include "scene/characters.h"
#include "scene/effects.h"
#include "scene/transitions.h"
#include "script/name_lists.h"

namespace {

constexpr int32_t kClassicSlotCount = 2;
// Classic slot 0 is record 3 and slot 1 is record 4.
constexpr int32_t kFirstClassicRecord = 3;
constexpr int32_t kClassicCrossFadeRecord = 15;
// Bodies and parts lie back to back: with three slots, bodies are records 40 to 42 and parts 43 to
// 45, directly before the change records. One more slot would run into its neighbours unless these
// bases move too.
constexpr int32_t kFirstBodyRecord = 40;
constexpr int32_t kFirstPartsRecord = 43;
// The staged change has one body and one parts record for all slots together, so staging a second
// change before the first is shown overwrites it.
constexpr int32_t kChangeBodyRecord = 46;
constexpr int32_t kChangePartsRecord = 47;
constexpr int32_t kShowAllRecord = 48;
// A classic picture drawn alone with its own source row, as the entrances from the top and the exits down use.
constexpr int32_t kClassicCropped = 0x8000;
// A flag added to the kind of the parts change record, beside the fade kind, when the statement
// asks for animation.
constexpr int32_t kPartsChangeTakesAnimation = 0x10;
constexpr const char* kCharacterList = "data01.lst";
constexpr int32_t kCharacterListBase = 10;

// The motion states of the entrances and exits, by direction: left, right, bottom, top.
constexpr int32_t kEntranceStates[] = {0x1, 0x10, 0x100, 0x1000};
// Indexed by the same direction as the entrances; each exit bit is the entrance bit shifted left
// by two, so 0x10 pairs with 0x40.
constexpr int32_t kExitStates[] = {0x4, 0x40, 0x400, 0x4000};

bool IsClassicSlot(int32_t slot) { return slot >= 0 && slot < kClassicSlotCount; }
// Slots come straight from script arguments. Without this test a slot of 3 would make Body()
// return record 43, which is the parts record of slot 0.
bool IsLayerSlot(int32_t slot) { return slot >= 0 && slot < kCharacterSlotCount; }

EffectRecord& Record(int32_t index) { return g_Effects[index]; }
EffectRecord& Body(int32_t slot) { return g_Effects[kFirstBodyRecord + slot]; }
EffectRecord& Parts(int32_t slot) { return g_Effects[kFirstPartsRecord + slot]; }

// While this is 0 the script waits. A path that shuts the gate must either leave an effect running
// or open it again itself.
void CloseGate() { g_ScriptRunnable = 0; }
void OpenGate() { g_ScriptRunnable = 1; }

// The record's clock starts now at the speed's rate.
void StartTimed(EffectRecord& record, int32_t speed) {
    record.rate = RateForSpeed(speed);
    StartEffectClock();
}

// Keeps the low 32 bits of a sum made in 64 bits, so a huge script value wraps instead of
// overflowing a signed int. A speed of 268435456 gives 2147483656 after times 8 plus 8, which
// becomes -2147483640.
int32_t Wrap(int64_t value) { return int32_t(uint32_t(uint64_t(value))); }

// Motions and instant placements: skipping, Ctrl or the effects-off option put a picture in place at once.
bool PlacedAtOnce() { return g_EffectsOff != 0 || platform::IsCtrlDown() || g_SkipActive != 0; }

// A slot other than 0 gets the second pair of buffers, so callers check the slot first. They also
// call this after their state lock is released, so reading the picture keeps nobody waiting for
// the lock.
void ReadClassicPicture(int32_t picture, int32_t slot) {
    uint8_t* colour = slot == 0 ? g_CharacterImage0 : g_CharacterImage1;
    uint8_t* mask = slot == 0 ? g_CharacterMask0 : g_CharacterMask1;
    ReadPictureWithAlpha(picture, colour, mask, GetScreenWidth(), GetScreenHeight());
}

// A classic slot's place as the commands give it: x, y, source x, source y, width, height.
struct Place {
    // The order matters because Place is filled by position: source before size. The Ex and
    // CharEffect statements give the size first and have to swap the pairs when they pass them on.
    int32_t x, y, srcX, srcY, width, height;
};

void SetPlace(EffectRecord& record, const Place& p) { SetPlace(record, p.x, p.y, p.srcX, p.srcY, p.width, p.height); }

// Places a picture in a classic slot, fading it in unless the speed is 0. With sameIsShown, a
// picture the slot already names ends the command early, and a new position in the same statement
// is then not applied either.
int32_t ClassicSet(int32_t picture, const Place& place, int32_t speed, int32_t slot, bool sameIsShown) {
    if (!IsClassicSlot(slot)) return kCommandContinue;
    const int32_t index = kFirstClassicRecord + slot;
    EffectRecord& record = Record(index);
    if (sameIsShown && record.param == picture) return kCommandContinue;
    {
        StateLockGuard hold;
        record.kind = kKindFadeIn;
        record.level = 0;
        SetPlace(record, place);
        if (speed == 0) {
            record.kind = kKindShown;
            record.level = 255;
        } else {
            StartTimed(record, speed);
        }
        record.param = picture;
    }
    ReadClassicPicture(picture, slot);
    // Level 0 means a fade was set up above, so the script has to wait for it. At speed 0 the
    // level is already 255 and the script runs on with the gate untouched.
    if (record.level == 0) {
        g_ActiveEffect = index;
        CloseGate();
    }
    return kCommandContinue;
}

// Swaps the picture of a classic slot, either at once or through the separate cross-fade record.
// The slot's own record keeps the old place during the fade, since the new one is written to
// record 15.
int32_t ClassicChange(int32_t picture, const Place& place, int32_t speed, int32_t slot) {
    if (!IsClassicSlot(slot)) return kCommandContinue;
    EffectRecord& record = Record(kFirstClassicRecord + slot);
    // A slot without a picture has nothing to fade from, so the change becomes an ordinary set at
    // the same speed.
    if (record.param == 0) return ClassicSet(picture, place, speed, slot, false);
    {
        StateLockGuard hold;
        if (speed == 0) {
            record.kind = kKindShown;
            SetPlace(record, place);
            record.param = picture;
        } else {
            EffectRecord& change = Record(kClassicCrossFadeRecord);
            SetPlace(change, place);
            change.kind = kKindCharacterCrossFade;
            // In the cross-fade record, param holds the slot and not a picture number.
            change.param = slot;
            StartTimed(change, speed);
            // The slot names the new picture as soon as the fade starts, so a Cmd_SetCharactor for
            // that same picture during the fade returns early.
            record.param = picture;
            g_ActiveEffect = kClassicCrossFadeRecord;
            CloseGate();
        }
    }
    // A cross-fade's picture waits beside the slot until the effect engine moves it in.
    if (speed == 0)
        ReadClassicPicture(picture, slot);
    else
        ReadPictureWithAlpha(picture, g_IncomingLayer, g_ScratchLayer, GetScreenWidth(), GetScreenHeight());
    return kCommandContinue;
}

// The character picture of a listed name, put in a8 as the statement's picture; -1 when it is not listed.
int32_t ListedPicture(CommandArguments& args) {
    const int32_t picture = FindNameInList(args.s[0], kCharacterList, kCharacterListBase);
    // The listed statements use a[0] to a[7] for place, speed and slot, so a[8] is free to carry
    // the number. An unlisted name leaves it as it was.
    if (picture >= 0) args.a[8] = picture;
    return picture;
}

} // namespace

// The picture number comes first, then the place in a[1] to a[6], the speed in a[7] and the slot
// in a[8]. Cmd_ChangeCharactor reads the same layout.
int32_t Cmd_SetCharactor(CommandArguments& args) {
    const int32_t* a = args.a;
    return ClassicSet(a[0], Place{a[1], a[2], a[3], a[4], a[5], a[6]}, a[7], a[8], true);
}

int32_t Cmd_ChangeCharactor(CommandArguments& args) {
    const int32_t* a = args.a;
    return ClassicChange(a[0], Place{a[1], a[2], a[3], a[4], a[5], a[6]}, a[7], a[8]);
}

// The picture comes by name in s[0], so the other arguments sit one lower than in
// Cmd_SetCharactor: x is a[0], the speed a[6] and the slot a[7]. A name that is not listed ends
// the command before any effect record is touched.
int32_t Cmd_SetCharactorLst(CommandArguments& args) {
    const int32_t picture = ListedPicture(args);
    if (picture < 0) return kCommandStop;
    const int32_t* a = args.a;
    return ClassicSet(picture, Place{a[0], a[1], a[2], a[3], a[4], a[5]}, a[6], a[7], true);
}

int32_t Cmd_ChangeCharactorLst(CommandArguments& args) {
    const int32_t picture = ListedPicture(args);
    if (picture < 0) return kCommandStop;
    const int32_t* a = args.a;
    return ClassicChange(picture, Place{a[0], a[1], a[2], a[3], a[4], a[5]}, a[6], a[7]);
}

int32_t Cmd_EraseCharactor(CommandArguments& args) {
    const int32_t speed = args.a[0], slot = args.a[1];
    if (!IsClassicSlot(slot)) return kCommandContinue;
    const int32_t index = kFirstClassicRecord + slot;
    EffectRecord& record = Record(index);
    // Cleared even when nothing is shown and before the fade has run. A later set of the same
    // picture is then not taken for one already there, and a later change goes through ClassicSet.
    record.param = 0;
    if (record.kind == 0) return kCommandContinue;
    if (speed == 0) {
        record.kind = 0;
        record.level = 0;
        return kCommandContinue;
    }
    record.kind = kKindFadeOut;
    StartTimed(record, speed);
    g_ActiveEffect = index;
    CloseGate();
    return kCommandContinue;
}

int32_t Cmd_EraseCharaAll(CommandArguments& args) {
    const int32_t speed = args.a[0], offset = args.a[1];
    // Either offset fades both classic slots together; any other would name an unrelated record.
    if (offset != 0 && offset != 1) return kCommandContinue;
    // Both records are cleared whichever offset was given, and the gate and the active effect stay
    // as they are.
    if (speed == 0 || g_SkipActive != 0) {
        for (int32_t index = kFirstClassicRecord; index < kFirstClassicRecord + kClassicSlotCount; ++index) {
            Record(index).kind = 0;
            Record(index).level = 0;
            Record(index).param = 0;
        }
        return kCommandContinue;
    }
    EffectRecord& record = Record(kFirstClassicRecord + offset);
    // One record carries the fade for both slots; its kind, not its index, tells the effect engine
    // to take them together.
    record.kind = kKindCharactersFadeOut;
    StartTimed(record, speed);
    g_ActiveEffect = kFirstClassicRecord + offset;
    CloseGate();
    return kCommandContinue;
}

// Slides a picture into a classic slot from one edge. The motion entry gets the final place and
// the record gets the starting one, so the motion has both ends to work between. Size comes before
// source point in the arguments.
int32_t Cmd_SetCharEffect(CommandArguments& args) {
    const int32_t x = args.a[0], y = args.a[1], w = args.a[2], h = args.a[3], sx = args.a[4], sy = args.a[5];
    const int32_t entrance = args.a[6], speed = args.a[7], picture = args.a[8], slot = args.a[9];
    if (!IsClassicSlot(slot)) return kCommandContinue;
    {
        StateLockGuard hold;
        PictureLayerMotion& motion = g_PictureMotions[slot];
        motion.targetX = x;
        motion.targetY = y;
        motion.targetSrcX = sx;
        motion.targetSrcY = sy;
        motion.targetWidth = w;
        motion.targetHeight = h;
        motion.level = 255;
        // The added 8 keeps the motion moving at speed 0: speed 0 gives 8 and speed 5 gives 48.
        motion.speed = Wrap(int64_t(speed) * 8 + 8);
        EffectRecord& record = Record(kFirstClassicRecord + slot);
        // Each entrance starts from its edge with nothing of the picture showing yet.
        switch (entrance) {
        // From the left, the source starts at the picture's right edge, because that edge comes
        // into view first. With source x 100 and width 300 it starts at 400 with width 0.
        case 0: SetPlace(record, 0, y, Wrap(int64_t(w) + sx), sy, 0, h); break;
        case 1: SetPlace(record, kFrameWidth, y, sx, sy, 0, h); break;
        case 2: SetPlace(record, x, kFrameHeight, sx, 0, w, 0); break;
        case 3: SetPlace(record, x, 0, sx, kFrameHeight, w, 0); break;
        default: break;
        }
        if (entrance >= 0 && entrance <= 3) {
            record.level = 255;
            // Only the entrance from the top needs the cropped kind, as it begins at source row
            // kFrameHeight instead of the row the statement gives.
            record.kind = entrance == 3 ? kClassicCropped : kKindShown;
            motion.state = kEntranceStates[entrance];
        }
        record.param = picture;
        CloseGate();
        g_ActiveEffect = kEffectPictureMotion;
        // Replaces the edge position with the final one, then undoes the closed gate and the
        // active effect set just above. All of it happens under one lock, so another holder of the
        // lock does not see the gate shut for a motion that will not run.
        if (PlacedAtOnce()) {
            SetPlace(record, x, y, sx, sy, w, h);
            record.level = 255;
            record.kind = kKindShown;
            OpenGate();
            g_ActiveEffect = 0;
        }
    }
    ReadClassicPicture(picture, slot);
    return kCommandContinue;
}

// Slides a classic picture out over one edge. The record gives up its picture number at once,
// while its kind stays set so that the picture can still be drawn on its way out.
int32_t Cmd_EraseCharEffect(CommandArguments& args) {
    const int32_t slot = args.a[0], speed = args.a[1], exit = args.a[2];
    if (!IsClassicSlot(slot)) return kCommandStop;
    EffectRecord& record = Record(kFirstClassicRecord + slot);
    PictureLayerMotion& motion = g_PictureMotions[slot];
    record.param = 0;
    motion.speed = Wrap(int64_t(speed) * 8 + 8);
    CloseGate();
    g_ActiveEffect = kEffectPictureMotion;
    if (exit >= 0 && exit <= 3) {
        motion.state = kExitStates[exit];
        // Downwards and upwards the picture is cut at its own source row.
        if (exit >= 2) record.kind = kClassicCropped;
    }
    // With no motion to wait for, kind 0 hides the picture now and the gate shut above is opened
    // again.
    if (PlacedAtOnce()) {
        record.kind = 0;
        OpenGate();
        g_ActiveEffect = 0;
    }
    return kCommandStop;
}

int32_t Cmd_SetCharaMode(CommandArguments&) {
    AllocCharacterLayers();
    return kCommandStop;
}

// Loads a body and its parts picture into a layer slot and notes the numbers and the body's place.
// The kind is not touched, so a hidden slot stays hidden until a Show command. The place of the
// parts comes separately from Cmd_SetCharaPartsEx.
int32_t Cmd_SetCharactorEx(CommandArguments& args) {
    const int32_t* a = args.a;
    const int32_t slot = a[8];
    if (!IsLayerSlot(slot)) return kCommandStop;
    LoadCharacterImage(a[0], a[1], slot);
    EffectRecord& body = Body(slot);
    body.param = a[0];
    Parts(slot).param = a[1];
    SetPlace(body, a[2], a[3], a[6], a[7], a[4], a[5]);
    return kCommandStop;
}

int32_t Cmd_SetCharaPartsEx(CommandArguments& args) {
    const int32_t* a = args.a;
    const int32_t slot = a[7];
    if (!IsLayerSlot(slot)) return kCommandStop;
    EffectRecord& parts = Parts(slot);
    parts.rate = a[0];
    SetPlace(parts, a[1], a[2], a[5], a[6], a[3], a[4]);
    return kCommandStop;
}

// Stages a new body and parts picture in the change slot, leaving what is on screen alone. The
// target slot in a[8] is not read here; the Show command names it in its own arguments.
int32_t Cmd_ChangeCharactorEx(CommandArguments& args) {
    const int32_t* a = args.a;
    LoadCharacterImage(a[0], a[1], kChangeSlot);
    EffectRecord& change = Record(kChangeBodyRecord);
    change.param = a[0];
    // The rate field carries the parts picture number until the change is shown. It must be read
    // from there before StartTimed writes a fade rate over it.
    change.rate = a[1];
    SetPlace(change, a[2], a[3], a[6], a[7], a[4], a[5]);
    return kCommandStop;
}

int32_t Cmd_ChangeCharaPartsEx(CommandArguments& args) {
    const int32_t* a = args.a;
    EffectRecord& change = Record(kChangePartsRecord);
    // Here the rate is the cell count of the staged parts. A timed Cmd_ShowCharactorParts later
    // replaces it with a fade rate.
    change.rate = a[0];
    SetPlace(change, a[1], a[2], a[5], a[6], a[3], a[4]);
    return kCommandStop;
}

namespace {
// A layer slot's body fades in (at once for speed 0) with its blink intervals and parts animation.
int32_t ShowLayerSlot(int32_t slot, int32_t speed, int32_t animate, int32_t framesPerCell, int32_t entry) {
    // The three callers check the slot and hold the state lock before they come here, so the
    // function does neither itself.
    EffectRecord& body = Body(slot);
    EffectRecord& parts = Parts(slot);
    body.kind = kKindFadeIn;
    body.level = 0;
    g_ActiveEffect = kFirstBodyRecord + slot;
    if (speed == 0)
        body.kind = kKindShown;
    else
        StartTimed(body, speed);
    // For a parts record, level means frames per animation cell and not opacity.
    parts.level = framesPerCell;
    LoadBlinkIntervals(entry, slot);
    CloseGate();
    parts.kind = animate != 0 ? 1 : 0;
    // Speed 0 takes back the gate and the active effect set above and gives the body its full
    // level. Skip_ShowCharactor depends on this to leave the script running.
    if (speed == 0) {
        g_ActiveEffect = 0;
        OpenGate();
        body.level = 255;
    }
    return kCommandContinue;
}
} // namespace

int32_t Cmd_ShowCharactor(CommandArguments& args) {
    const int32_t speed = args.a[1], animate = args.a[2], framesPerCell = args.a[3], entry = args.a[4];
    const int32_t slot = args.a[5];
    if (!IsLayerSlot(slot)) return kCommandContinue;
    StateLockGuard hold;
    return ShowLayerSlot(slot, speed, animate, framesPerCell, entry);
}

int32_t Cmd_ShowCharactorALL(CommandArguments& args) {
    const int32_t speed = args.a[1];
    StateLockGuard hold;
    EffectRecord& all = Record(kShowAllRecord);
    all.kind = kKindFadeIn;
    all.level = 0;
    g_ActiveEffect = kShowAllRecord;
    // A body already showing at some level keeps its kind; only those at level 0 join the common
    // fade.
    for (int32_t slot = 0; slot < kCharacterSlotCount; ++slot)
        if (Body(slot).level == 0) Body(slot).kind = kKindFadeIn;
    // At speed 0 the slots that name a body picture get full level, the common record is dropped
    // again, and the gate has not been shut yet.
    if (speed == 0) {
        for (int32_t slot = 0; slot < kCharacterSlotCount; ++slot)
            if (Body(slot).param != 0) Body(slot).level = 255;
        g_ActiveEffect = 0;
        all.kind = 0;
        return kCommandContinue;
    }
    StartTimed(all, speed);
    CloseGate();
    return kCommandStop;
}

// Brings the staged change into a slot. A hidden slot takes over everything and fades in; a shown
// one keeps its old pictures while the staged body fades over it. That second path leaves
// g_ActiveEffect alone, since the frame update follows the change record's kind.
int32_t Cmd_ShowCharactorChange(CommandArguments& args) {
    const int32_t speed = args.a[1], animate = args.a[2], framesPerCell = args.a[3], entry = args.a[4];
    const int32_t slot = args.a[5];
    if (!IsLayerSlot(slot)) return kCommandContinue;
    StateLockGuard hold;
    EffectRecord& body = Body(slot);
    EffectRecord& parts = Parts(slot);
    EffectRecord& changeBody = Record(kChangeBodyRecord);
    EffectRecord& changeParts = Record(kChangePartsRecord);
    if (body.kind == 0) {
        // Nothing shown yet: the staged pictures become the slot's and it fades in as ShowCharactor shows it.
        CopyChangeSlotToSlot(slot);
        body.param = changeBody.param;
        TakePlace(body, changeBody);
        TakePlace(parts, changeParts);
        // The staged parts picture number, kept in the rate field by Cmd_ChangeCharactorEx.
        parts.param = changeBody.rate;
        return ShowLayerSlot(slot, speed, animate, framesPerCell, entry);
    }
    // A body change: the frame update cross-fades the staged body over the shown one.
    body.param = changeBody.param;
    // This has to come before StartTimed below, which overwrites changeBody.rate with the fade
    // rate.
    parts.param = changeBody.rate;
    changeBody.kind = kKindFadeIn;
    changeBody.level = 0;
    // Stops the old parts animation for the length of the change; whether the new one animates is
    // noted in the parts change record.
    parts.kind = 0;
    parts.level = framesPerCell;
    LoadBlinkIntervals(entry, slot);
    if (animate != 0) changeParts.kind |= kPartsChangeTakesAnimation;
    changeParts.param = slot;
    CloseGate();
    // With no fade to finish the change, the slot takes the staged places and pictures here and
    // the gate opens again. In the timed case the slot's pictures must stay, because the fade
    // still draws from them.
    if (speed == 0) {
        changeBody.kind = 0;
        body.kind = kKindShown;
        TakePlace(body, changeBody);
        TakePlace(parts, changeParts);
        OpenGate();
        CopyChangeSlotToSlot(slot);
    } else {
        StartTimed(changeBody, speed);
    }
    return kCommandContinue;
}

// Changes only the parts of a slot, with the body left in place. The gate is shut even at speed 0,
// because the change still needs one more effect step to end.
int32_t Cmd_ShowCharactorParts(CommandArguments& args) {
    const int32_t speed = args.a[1], animate = args.a[2], framesPerCell = args.a[3], entry = args.a[4];
    const int32_t slot = args.a[5];
    if (!IsLayerSlot(slot)) return kCommandStop;
    StateLockGuard hold;
    EffectRecord& changeParts = Record(kChangePartsRecord);
    Parts(slot).kind = 0;
    changeParts.kind = kKindFadeIn;
    changeParts.level = 0;
    if (speed == 0) {
        Body(slot).kind = kKindShown;
        // At once means at the next step: a clock long past, at a rate that is past its end by then. (The rate
        // the record still holds is the cell count of the change, which would make "at once" a fade of any
        // length.)
        changeParts.rate = kRateSpeed4;
        EndEffectAtNextStep();
    } else {
        StartTimed(changeParts, speed);
    }
    Parts(slot).level = framesPerCell;
    LoadBlinkIntervals(entry, slot);
    // Must follow the assignment of kKindFadeIn above, which would wipe the flag.
    if (animate != 0) changeParts.kind |= kPartsChangeTakesAnimation;
    // Here param is a record index, whereas Cmd_ShowCharactorChange stores the bare slot: slot 1
    // gives 44 here and 1 there.
    changeParts.param = kFirstPartsRecord + slot;
    CloseGate();
    return kCommandStop;
}

int32_t Cmd_EraseCharactorEx(CommandArguments& args) {
    const int32_t speed = args.a[0], slot = args.a[1];
    // A slot that does not exist is never shown.
    if (!IsLayerSlot(slot)) return kCommandContinue;
    StateLockGuard hold;
    EffectRecord& body = Body(slot);
    // A hidden slot is left wholly alone, staged picture numbers included, so pictures loaded for
    // a coming Show command survive. Cmd_EraseCharactor, in contrast, clears the number first.
    if (body.kind == 0) return kCommandContinue;
    body.param = 0;
    g_ActiveEffect = kFirstBodyRecord + slot;
    Parts(slot).param = 0;
    body.kind = kKindFadeOut;
    body.level = 255;
    CloseGate();
    if (speed == 0) {
        // The effect keeps naming the slot, whose kind 0 the effect engine does not step.
        body.kind = 0;
        OpenGate();
    } else {
        StartTimed(body, speed);
    }
    return kCommandStop;
}

int32_t Cmd_EraseCharaAllEx(CommandArguments& args) {
    const int32_t speed = args.a[0], offset = args.a[1];
    // Only offset 0 names the fade of all three slots.
    if (offset != 0) return kCommandContinue;
    if (speed == 0) {
        // One loop covers bodies and parts because their records adjoin: 40 to 45 for three slots.
        // The staged change in 46 and 47 is kept.
        for (int32_t index = kFirstBodyRecord; index < kFirstBodyRecord + 2 * kCharacterSlotCount; ++index) {
            Record(index).kind = 0;
            Record(index).level = 0;
            Record(index).param = 0;
        }
        return kCommandContinue;
    }
    // The body record of slot 0 carries the common fade for all the slots, even if slot 0 itself
    // shows nothing.
    EffectRecord& body = Body(0);
    body.kind = kKindCharactersFadeOut;
    StartTimed(body, speed);
    g_ActiveEffect = kFirstBodyRecord;
    CloseGate();
    return kCommandContinue;
}

// Under skip: every slot stands in its final state at once.

int32_t Skip_SetCharactor(CommandArguments& args) {
    const int32_t* a = args.a;
    // Speed 0 gives full level, so the gate is never shut. Passing false applies the new place
    // even when the slot already names this picture.
    ClassicSet(a[0], Place{a[1], a[2], a[3], a[4], a[5], a[6]}, 0, a[8], false);
    return 1;
}

namespace {
// Place and rate stay in the record; kind 0 is what hides it.
void ClearRecord(EffectRecord& record) {
    record.kind = 0;
    record.level = 0;
    record.param = 0;
}
} // namespace

int32_t Skip_EraseCharactor(CommandArguments& args) {
    if (IsClassicSlot(args.a[1])) ClearRecord(Record(kFirstClassicRecord + args.a[1]));
    return 1;
}

int32_t Skip_EraseCharaAll(CommandArguments&) {
    for (int32_t slot = 0; slot < kClassicSlotCount; ++slot) ClearRecord(Record(kFirstClassicRecord + slot));
    return 1;
}

// Writes the target place directly, with no edge start and no motion entry, which gives the same
// picture on screen as the instant branch of Cmd_SetCharEffect.
int32_t Skip_SetCharEffect(CommandArguments& args) {
    const int32_t* a = args.a;
    const int32_t slot = a[9];
    if (!IsClassicSlot(slot)) return 1;
    {
        StateLockGuard hold;
        EffectRecord& record = Record(kFirstClassicRecord + slot);
        SetPlace(record, a[0], a[1], a[4], a[5], a[2], a[3]);
        record.param = a[8];
        record.kind = kKindShown;
        record.level = 255;
    }
    ReadClassicPicture(a[8], slot);
    return 1;
}

int32_t Skip_EraseCharEffect(CommandArguments& args) {
    if (!IsClassicSlot(args.a[0])) return 1;
    EffectRecord& record = Record(kFirstClassicRecord + args.a[0]);
    record.param = 0;
    record.kind = 0;
    return 1;
}

// The staged change also names the slot's pictures, so a normal ShowCharactorChange after the skip finds it too.
int32_t Skip_ChangeCharactorEx(CommandArguments& args) {
    // The normal command does the staging and ignores a[8]; only the skip form reads the slot from
    // it. This is also the one Skip_ form in the file that returns 0 instead of 1.
    Cmd_ChangeCharactorEx(args);
    const int32_t slot = args.a[8];
    if (IsLayerSlot(slot)) {
        Body(slot).param = args.a[0];
        Parts(slot).param = args.a[1];
    }
    return 0;
}

int32_t Skip_ShowCharactor(CommandArguments& args) {
    const int32_t slot = args.a[5];
    if (!IsLayerSlot(slot)) return 1;
    StateLockGuard hold;
    ShowLayerSlot(slot, 0, args.a[2], args.a[3], args.a[4]);
    return 1;
}

int32_t Skip_ShowCharactorALL(CommandArguments&) {
    StateLockGuard hold;
    for (int32_t slot = 0; slot < kCharacterSlotCount; ++slot) {
        // A slot without a body picture has nothing to show and keeps its kind and level.
        if (Body(slot).param == 0) continue;
        Body(slot).kind = kKindShown;
        Body(slot).level = 255;
    }
    return 1;
}

namespace {
// The slot takes the staged parts' place at the level and animation the statement gives.
void ShowStagedParts(int32_t slot, int32_t animate, int32_t framesPerCell, int32_t entry) {
    EffectRecord& parts = Parts(slot);
    // Only the place comes from the staged record; the picture number is left to the caller, as
    // only a full change replaces it.
    TakePlace(parts, Record(kChangePartsRecord));
    parts.level = framesPerCell;
    parts.kind = animate != 0 ? 1 : 0;
    LoadBlinkIntervals(entry, slot);
}
} // namespace

// The gate is left as it is: shut here, a run that stops at a script load would wait for ever.
int32_t Skip_ShowCharactorChange(CommandArguments& args) {
    const int32_t slot = args.a[5];
    if (!IsLayerSlot(slot)) return 1;
    StateLockGuard hold;
    EffectRecord& body = Body(slot);
    EffectRecord& changeBody = Record(kChangeBodyRecord);
    // There is no test for a hidden slot as in the normal command, because both of its paths end
    // in the same state: staged pictures, staged places and full level.
    CopyChangeSlotToSlot(slot);
    body.param = changeBody.param;
    Parts(slot).param = changeBody.rate;
    TakePlace(body, changeBody);
    body.kind = kKindShown;
    body.level = 255;
    ShowStagedParts(slot, args.a[2], args.a[3], args.a[4]);
    // Clearing both change records also ends a cross-fade begun before the skip, so the frame
    // update does not go on drawing it over the finished slot.
    changeBody.kind = 0;
    Record(kChangePartsRecord).kind = 0;
    return 1;
}

int32_t Skip_ShowCharactorParts(CommandArguments& args) {
    const int32_t slot = args.a[5];
    if (!IsLayerSlot(slot)) return 1;
    StateLockGuard hold;
    // The body keeps its picture, place and level; only the parts take what was staged.
    Body(slot).kind = kKindShown;
    ShowStagedParts(slot, args.a[2], args.a[3], args.a[4]);
    return 1;
}

int32_t Skip_EraseCharactorEx(CommandArguments& args) {
    const int32_t slot = args.a[1];
    if (!IsLayerSlot(slot)) return 1;
    StateLockGuard hold;
    ClearRecord(Body(slot));
    // The parts record keeps its level, the frames per cell, which the next Show command sets
    // anew.
    Parts(slot).param = 0;
    Parts(slot).kind = 0;
    return 1;
}

int32_t Skip_EraseCharaAllEx(CommandArguments&) {
    StateLockGuard hold;
    // Unlike the normal command it reads no offset, so the layer slots are cleared whatever the
    // statement says.
    for (int32_t index = kFirstBodyRecord; index < kFirstBodyRecord + 2 * kCharacterSlotCount; ++index)
        ClearRecord(Record(index));
    return 1;
}
