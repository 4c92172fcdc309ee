#include "commands/cmd_parts.h"

#include "archive/image_archive.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "platform/clock.h"
#include "render/layers.h"
#include "render/part_planes.h"
#include "scene/animations.h"
#include "scene/characters.h"
#include "scene/effects.h"
#include "scene/free_parts.h"
#include "screens/menu_script.h"
#include "script/name_lists.h"

namespace {

bool g_PartsPictureLoaded = false;

constexpr int32_t kFreePartsShown = 0x1;
constexpr int32_t kFreePartsFadeIn = 0x2;
constexpr int32_t kFreePartsFadeOut = 0x4;

// Record 23 is the object-parts layer, record 24 its motion (level: the phase).
constexpr int32_t kObjectLayer = 23;
constexpr int32_t kObjectMotion = 24;
constexpr int32_t kPhaseFadeIn = 1;
constexpr int32_t kPhaseMove = 2;
constexpr int32_t kPhaseFadeOut = 3;
constexpr int32_t kObjectInWindow = 0x10000000;
constexpr int32_t kObjectDepthFirst = 0x1000000;
constexpr int32_t kObjectDepthSecond = 0x2000000;
constexpr int32_t kObjectDepthFourth = 0x4000000;

constexpr const char* kObjectPartList = "data05.lst";
constexpr int32_t kObjectPartListBase = 0;

constexpr int32_t kKindSpriteOnce = 0x2000;
constexpr int32_t kKindSpriteLoop = 0x4000;
constexpr int32_t kAnimeWaitRecord = 19;

void OpenGate() { g_ScriptRunnable = 1; }
void CloseGate() { g_ScriptRunnable = 0; }

bool IsAnimationSlot(int32_t slot) { return slot >= 0 && slot < kAnimationSlotCount; }

// The record a sprite animation shows in: 3 for animation 0, 4 for any other.
int32_t SpriteRecord(int32_t animation) { return animation == 0 ? 3 : 4; }

// The frame update fades the free part while the script waits.
void StartFreePartsFade(int32_t flags, int32_t speed) {
    g_FreeParts.flags = flags;
    g_FreeParts.fadeRate = RateForSpeed(speed);
    StartEffectClock();
    CloseGate();
    g_ActiveEffect = kEffectFreePartsFade;
}

struct ObjectPlace {
    int32_t x, y, width, height, srcX, srcY, speed, inWindow, depth;
};

int32_t DepthBits(int32_t inWindow, int32_t depth) {
    const int32_t bits = depth == 1 ? kObjectDepthSecond : depth == 2 ? kObjectDepthFourth : kObjectDepthFirst;
    return bits | (inWindow != 0 ? kObjectInWindow : 0);
}

// The object part p at its place: the planes made anew, the layer faded in (or shown at speed 0), then the
// picture read into the planes.
int32_t SetObjectPart(int32_t p, const ObjectPlace& at) {
    {
        StateLockGuard hold;
        if (!AllocatePlanePair(g_ObjParts, at.width, at.height)) return kCommandStop;
        EffectRecord& layer = g_Effects[kObjectLayer];
        EffectRecord& motion = g_Effects[kObjectMotion];
        SetPlace(layer, at.x, at.y, at.srcX, at.srcY, at.width, at.height);
        layer.level = 0;
        layer.kind = kKindShown;
        layer.param = p;
        g_ActiveEffect = kObjectMotion;
        CloseGate();
        motion.level = kPhaseFadeIn;
        if (at.speed == 0) {
            motion.kind = 0;
            layer.level = 255;
            g_ActiveEffect = 0;
            OpenGate();
            motion.level = 0;
        } else {
            motion.kind = kKindObjectParts;
            motion.rate = RateForSpeed(at.speed);
            StartEffectClock();
        }
        layer.kind |= DepthBits(at.inWindow, at.depth);
    }
    // A number past 32 bits names no picture.
    const int64_t picture = int64_t(kObjectPartFirstNumber) + p;
    if (picture <= INT32_MAX)
        ReadPictureWithAlpha(int32_t(picture), g_ObjPartsImage, g_ObjPartsMask, at.width, at.height);
    return kCommandStop;
}

} // namespace

int32_t Cmd_SetBuffer(CommandArguments& args) {
    const int32_t picture = args.a[0];
    // Picture 1 is the usual parts picture: it is not read again while it is there.
    if (picture == 1 && g_PartsPicture == 1 && g_PartsPictureLoaded) return kCommandContinue;
    g_PartsPicture = picture;
    g_PartsPictureLoaded = ReadPictureWithAlpha(picture, g_PartsImage, g_PartsMask, kFrameWidth, kFrameHeight);
    return kCommandContinue;
}

int32_t Cmd_CreateFreeSpace(CommandArguments& args) {
    AllocateFreeSpace(args.a[0], args.a[1]);
    return kCommandStop;
}

int32_t Cmd_SetFreeParts(CommandArguments& args) {
    const int32_t* a = args.a;
    // Decoded at the size the part had before this command, as the free space was made for it.
    ReadFreeSpacePicture(a[0]);
    FreePartsRecord& part = g_FreeParts;
    part.x = a[1];
    part.y = a[2];
    part.srcX = a[5];
    part.srcY = a[6];
    part.width = a[3];
    part.height = a[4];
    part.picture = a[0];
    part.alpha = 0;
    if (a[7] == 0) {
        part.flags = kFreePartsShown;
        part.alpha = 255;
        return kCommandContinue;
    }
    StartFreePartsFade(kFreePartsFadeIn, a[7]);
    return kCommandContinue;
}

int32_t Cmd_EraseFreeParts(CommandArguments& args) {
    const int32_t speed = args.a[0];
    FreePartsRecord& part = g_FreeParts;
    part.picture = 0;
    if (speed == 0) {
        part.flags = 0;
        part.alpha = 0;
        return kCommandContinue;
    }
    StartFreePartsFade(kFreePartsFadeOut, speed);
    return kCommandContinue;
}

int32_t Cmd_SetObjParts(CommandArguments& args) {
    const int32_t* a = args.a;
    return SetObjectPart(a[0], ObjectPlace{a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]});
}

int32_t Cmd_SetObjPartsLst(CommandArguments& args) {
    const int32_t picture = FindNameInList(args.s[0], kObjectPartList, kObjectPartListBase);
    if (picture < 0) return kCommandStop;
    args.a[9] = picture;
    const int32_t* a = args.a;
    return SetObjectPart(picture, ObjectPlace{a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]});
}

int32_t Cmd_EraseObjParts(CommandArguments& args) {
    const int32_t speed = args.a[0];
    EffectRecord& layer = g_Effects[kObjectLayer];
    EffectRecord& motion = g_Effects[kObjectMotion];
    layer.param = 0;
    motion.level = kPhaseFadeOut;
    g_ActiveEffect = kObjectMotion;
    CloseGate();
    if (speed == 0) {
        layer.kind = 0;
        g_ActiveEffect = 0;
        motion.level = 0;
        OpenGate();
        return kCommandContinue;
    }
    motion.kind = kKindObjectParts;
    motion.rate = RateForSpeed(speed);
    StartEffectClock();
    return kCommandStop;
}

int32_t Cmd_MoveObjParts(CommandArguments& args) {
    EffectRecord& motion = g_Effects[kObjectMotion];
    motion.x = args.a[0];
    motion.y = args.a[1];
    motion.srcX = args.a[2];
    motion.srcY = args.a[3];
    motion.level = kPhaseMove;
    motion.kind = kKindObjectParts;
    CloseGate();
    g_ActiveEffect = kObjectMotion;
    return kCommandStop;
}

int32_t Cmd_StartPatrsEffect(CommandArguments& args) {
    // The frame update waits for the first n menu objects to be in place, then bakes them into the background.
    g_Effects[9].kind = kKindShown;
    g_Effects[9].rate = args.a[0];
    g_GameMode = kModeSlideInItems;
    CloseGate();
    return kCommandStop;
}

int32_t Cmd_StartObjectAnime(CommandArguments&) {
    // The compositor draws the title animations the menu scripts placed while record 29 is on.
    g_Effects[29].kind = 1;
    return kCommandStop;
}

int32_t Cmd_SetSpriteEx(CommandArguments&) {
    AllocateSpriteBuffers();
    return kCommandStop;
}

int32_t Cmd_LoadAnimeFile(CommandArguments& args) {
    const int32_t entry = args.a[0], slot = args.a[1];
    if (!IsAnimationSlot(slot)) return kCommandContinue;
    RunMenuScript(entry, slot);
    AnimationSlot& animation = g_AnimationSlots[slot];
    animation.scriptEntry = entry;
    animation.lastChange = int32_t(platform::TimeGetTime());
    animation.currentFrame = 0;
    animation.lastFrame = args.a[2];
    animation.state = kSlotStopped;
    return kCommandContinue;
}

int32_t Cmd_LoadAnimeBuffer(CommandArguments& args) {
    if (g_ScratchLayer != nullptr) ReadScreenImage(g_ScratchLayer, 0, args.a[0]);
    g_Effects[11].param = args.a[0];
    return kCommandContinue;
}

int32_t Cmd_StartAnime(CommandArguments& args) {
    const int32_t slot = args.a[0], mode = args.a[1], decoded = args.a[2];
    if (!IsAnimationSlot(slot)) return kCommandStop;
    AnimationSlot& animation = g_AnimationSlots[slot];
    animation.pause = mode;
    if (decoded == 0) {
        animation.state = mode == 1 ? kSlotLoop : mode == 0 ? kSlotOnce : kSlotNeverStepped;
    } else {
        // The first frame is a picture of the background archive; the ones after it are raw frames.
        if (g_ScratchLayer != nullptr) ReadScreenImage(g_ScratchLayer, 0, animation.frames[0].imageNumber);
        animation.state = mode == 1 ? kSlotLoopDecoded : mode == 0 ? kSlotOnceDecoded : kSlotOnceFixedPause;
    }
    animation.currentFrame = 0;
    g_Effects[11].kind = kKindShown;
    return kCommandStop;
}

int32_t Cmd_StopAnime(CommandArguments& args) {
    if (IsAnimationSlot(args.a[0])) g_AnimationSlots[args.a[0]] = AnimationSlot{};
    return kCommandStop;
}

int32_t Cmd_Anime_Setup(CommandArguments& args) {
    const int32_t animation = args.a[0], entry = args.a[1];
    if (!SetupAnimation(animation, entry)) return kCommandStop;
    // Animation 2 has no record of its own: 3 + 2 is the message window's.
    if (animation < 2) g_Effects[SpriteRecord(animation)].param = entry;
    return kCommandStop;
}

int32_t Cmd_Anime_Srart(CommandArguments& args) {
    const int32_t animation = args.a[0];
    EffectRecord& record = g_Effects[SpriteRecord(animation)];
    record.kind = args.a[1] == 0 ? kKindSpriteOnce : kKindSpriteLoop;
    record.rate = 0;
    SetAnimationFrameCount(args.a[2], animation);
    return kCommandStop;
}

int32_t Cmd_Anime_Wait(CommandArguments& args) {
    // The record awaited is the one Anime_Srart starts: a0 + 3 would make animation 2 wait on the message window.
    const int32_t awaited = SpriteRecord(args.a[0]);
    // Only the end of a one-shot run opens the gate again, and the character layers keep the classic slots from
    // being composed: a wait on anything else would never end.
    if ((g_Effects[awaited].kind & kKindSpriteOnce) == 0 || HasCharacterLayers()) return kCommandContinue;
    EffectRecord& wait = g_Effects[kAnimeWaitRecord];
    wait.kind = kKindAnimeWait;
    wait.rate = awaited;
    CloseGate();
    g_ActiveEffect = kAnimeWaitRecord;
    return kCommandContinue;
}
