// The picture-part, object and animation commands: what each writes into the records, the gate, the running
// effect and its result; sizes and indexes they refuse.
#include "common/effect_records.h"
#include "common/state.h"
#include "lib/archive_writer.h"
#include "lib/picture.h"
#include "lib/screen_script_writer.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "render/blend.h"
#include "render/layers.h"
#include "render/part_planes.h"
#include "scene/animations.h"
#include "scene/free_parts.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Builds small archives in which the grey value of a picture tells its archive and number, runs
// picture-part, object and animation commands on them, and compares what they leave in records,
// image planes, gate, active effect and result. The main test is a table whose loop resets the
// scene, prepares a row's state, runs its command and calls its check. The other tests cover
// refused sizes and indexes, repeated reads of one picture, and a part larger than its space. Rows
// that check a time rely on Reset setting the clock to this value.
constexpr uint32_t kNow = 0x20000000u;

// Data00 picture n and data01 picture n: grey 10 n + 5; free part n: 200 + n; object part n: 100 + n.
uint8_t Grey(int32_t n) { return uint8_t(10 * n + 5); }

// Packed as four-channel run lengths with full alpha. The Data00 backgrounds use the three-channel
// packing instead, so this helper does not fit them.
Bytes Solid(int32_t width, int32_t height, uint8_t grey) {
    return PackRunLength4(MakePicture(width, height, Rgb{grey, grey, grey}, 255));
}

// Samples one byte in 997 instead of comparing the whole plane. As 997 is not a multiple of 3, the
// samples move through all three colour channels. The size must be at least 1.
bool Filled(const uint8_t* plane, size_t bytes, uint8_t value) {
    for (size_t i = 0; i < bytes; i += 997)
        if (plane[i] != value) return false;
    // The last byte is checked on its own, so a fill that stops between the last sample and the
    // end is still noticed.
    return plane[bytes - 1] == value;
}

class PartCommands : public fixtures::InTempFolder {
protected:
    // The archives are written once per test, while Reset also runs between table rows. What a row
    // changes in the records must therefore be covered by Reset, and the files stay as they are.
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        platform::headless::ResetBackend();
        DetectCpuFeatures();
        ASSERT_TRUE(AllocateLayers());
        std::vector<Bytes> backgrounds, pictures;
        for (int32_t n = 0; n < 6; ++n) {
            backgrounds.push_back(PackRunLength3(MakePicture(800, 600, Rgb{Grey(n), Grey(n), Grey(n)}, 255)));
            pictures.push_back(Solid(800, 600, Grey(n)));
        }
        // The two picture archives count their offsets from different places: Data00 from the end
        // of its index, data01 from the start of the file.
        folder_.Write("Data00.odn", BuildIndexedArchive(backgrounds, OffsetBase::IndexEnd));
        folder_.Write("data01.odn", BuildIndexedArchive(pictures, OffsetBase::FileStart));
        folder_.Write("data08.odn",
                      BuildIndexedArchive({Solid(120, 80, 200), Solid(120, 80, 201)}, OffsetBase::FileStart));
        folder_.Write("data09.odn", BuildIndexedArchive({Solid(64, 32, 100), Solid(64, 32, 101), Solid(64, 32, 102)},
                                                        OffsetBase::FileStart));
        // Names are looked up by line, counted from 0: star is 0, ball 1 and moon 2.
        folder_.WriteText("data05.lst", "star\nball\nmoon\n");
        // Entry 0 describes a slot animation for LoadAnimeFile and entry 1 a sprite animation for
        // Anime_Setup, so the tests pass 0 or 1 as the entry number to match.
        folder_.Write("data06.odn", BuildScreenScriptArchive({
                                        "%SetFrame(1,2,3,4,5,6,90,0);%SetFile(3,90,0);%SetFile(4,90,1);$",
                                        "%Anime_SetFrame(2,0,3,10,20,0,0,800,600);"
                                        "%Anime_SetFrame(3,1,3,30,40,0,0,800,600);$",
                                    }));
        Reset();
    }
    void TearDown() override {
        Reset();
        FreePartPlanes();
        FreeLayers();
        fixtures::InTempFolder::TearDown();
    }
    // Returns the scene to a quiet state between table rows. The planes are freed too, so a check
    // for a null image really tests the row's own command. The frame layers keep their contents
    // from row to row.
    static void Reset() {
        std::memset(g_Effects, 0, sizeof g_Effects);
        std::memset(g_AnimationSlots, 0, sizeof g_AnimationSlots);
        std::memset(g_AnimationRecords, 0, sizeof g_AnimationRecords);
        std::memset(g_AnimationBlits, 0, sizeof g_AnimationBlits);
        g_FreeParts = FreePartsRecord{};
        FreePartPlanes();
        g_ActiveEffect = 0;
        g_EffectStartTime = 0;
        g_ScriptRunnable = 1;
        g_GameMode = 0;
        // Sets the clock back to the fixed time, so start times can be compared for equality.
        platform::headless::SetClock(kNow);
    }
};

struct Case {
    const char* what;
    const char* name;
    std::vector<int32_t> ints;
    std::string text;
    std::function<void()> before; // the state the command meets, beyond a quiet scene
    int32_t result;
    uint8_t gate;
    int32_t active;
    std::function<void()> check; // the records it leaves
};

// Read-only, so a check can't change a record by accident.
const EffectRecord& R(int i) { return g_Effects[i]; }

TEST_F(PartCommands, EachCommandSetsItsRecordsGateAndResult) {
    // Bits of record 23's kind. The script's depth argument does not map to them in order: 0 gives
    // the first, 1 gives 0x2000000, 2 gives 0x4000000, and other values fall back to the first.
    constexpr int32_t kDepth1 = 0x1000000, kDepth2 = 0x2000000, kDepth4 = 0x4000000, kInWindow = 0x10000000;
    // An assertion inside a lambda leaves only the lambda. If the allocation fails, the failure is
    // reported but the row still runs its command.
    const auto freeSpace = [] { ASSERT_TRUE(AllocateFreeSpace(120, 80)); };
    // An object part already on screen at full level 255, the starting point for erasing and
    // moving.
    const auto objectShown = [] {
        ASSERT_TRUE(AllocatePlanePair(g_ObjParts, 64, 32));
        g_Effects[23] = EffectRecord{5, 6, 0, 0, 64, 32, 255, 1, kKindShown | kDepth1, 0};
    };
    // Frames 0 to 3 of slot 1 name pictures 2 to 5, so a decoded start has to load picture 2
    // first.
    const auto fourFrames = [] {
        for (int32_t f = 0; f < 4; ++f) g_AnimationSlots[1].frames[f] = AnimationSlotFrame{{}, 100, 0, 2 + f};
    };
    const auto freePart = [](int32_t flags, int32_t alpha, int32_t rate, int32_t picture) {
        const FreePartsRecord& p = g_FreeParts;
        EXPECT_EQ(p.flags, flags);
        EXPECT_EQ(p.alpha, alpha);
        EXPECT_EQ(p.fadeRate, rate);
        EXPECT_EQ(p.picture, picture);
    };
    const auto objectLayer = [](int32_t kind, int32_t level, int32_t param) {
        EXPECT_EQ(R(23).kind, kind);
        EXPECT_EQ(R(23).level, level);
        EXPECT_EQ(R(23).param, param);
    };
    // Record 24 holds the running change to the object layer in record 23. Its level is the phase:
    // 1 fades in, 2 moves and 3 fades out. All zeros mean nothing is running.
    const auto motion = [](int32_t kind, int32_t phase, int32_t rate) {
        EXPECT_EQ(R(24).kind, kind);
        EXPECT_EQ(R(24).level, phase);
        EXPECT_EQ(R(24).rate, rate);
    };
    // Whatever the mode, a start goes back to frame 0 and marks record 11 as shown. The state and
    // the pause are what tell the modes apart.
    const auto slot1 = [](int32_t state, int32_t pause) {
        EXPECT_EQ(g_AnimationSlots[1].state, state);
        EXPECT_EQ(g_AnimationSlots[1].pause, pause);
        EXPECT_EQ(g_AnimationSlots[1].currentFrame, 0);
        EXPECT_EQ(R(11).kind, kKindShown);
    };
    const Case cases[] = {
        {"CreateFreeSpace makes the space at its size",
         "CreateFreeSpace",
         {120, 80},
         "",
         nullptr,
         0,
         1,
         0,
         [] {
             EXPECT_EQ(g_FreeSpace.width, 120);
             EXPECT_EQ(g_FreeSpace.height, 80);
             EXPECT_EQ(g_FreeParts.width, 120);
             EXPECT_EQ(g_FreeParts.height, 80);
         }},
        {"SetFreeParts at speed 0 shows the part at once",
         "SetFreeParts",
         {1, 50, 60, 120, 80, 4, 2, 0},
         "",
         freeSpace,
         1,
         1,
         0,
         [&] {
             // Flag 1 with alpha 255 is the finished state, reached without an effect. The grey
             // 201 is 200 + 1, the number of the part asked for.
             freePart(1, 255, 0, 1);
             EXPECT_EQ(g_FreeParts.x, 50);
             EXPECT_EQ(g_FreeParts.srcY, 2);
             EXPECT_TRUE(Filled(g_FreeSpaceImage, 120 * 80 * 3, 201)) << "free part 1 read";
         }},
        {"SetFreeParts at speed 1 fades in",
         "SetFreeParts",
         {0, 0, 0, 120, 80, 0, 0, 1},
         "",
         freeSpace,
         1,
         0,
         100,
         [&] {
             // Flag 2 with alpha 0 is the start of a fade in. The gate closes, effect 100 becomes
             // active, and the start time is recorded for the fade to measure from.
             freePart(2, 0, 1593, 0);
             EXPECT_EQ(g_EffectStartTime, kNow);
         }},
        {"SetFreeParts at speed 4",
         "SetFreeParts",
         {0, 0, 0, 120, 80, 0, 0, 4},
         "",
         freeSpace,
         1,
         0,
         100,
         [&] { freePart(2, 0, 6200, 0); }},
        {"SetFreeParts at speed 9 takes the fastest rate",
         "SetFreeParts",
         {0, 0, 0, 120, 80, 0, 0, 9},
         "",
         freeSpace,
         1,
         0,
         100,
         [&] { freePart(2, 0, 6200, 0); }},
        {"SetFreeParts without a free space reads nothing",
         "SetFreeParts",
         {1, 0, 0, 120, 80, 0, 0, 0},
         "",
         nullptr,
         1,
         1,
         0,
         [] { EXPECT_EQ(g_FreeSpaceImage, nullptr); }},
        {"EraseFreeParts(0) hides at once and leaves the gate",
         "EraseFreeParts",
         {0},
         "",
         [] { g_FreeParts = FreePartsRecord{0, 0, 0, 0, 8, 8, 255, 3, 1, 0}; },
         1,
         1,
         0,
         [&] { freePart(0, 0, 0, 0); }},
        {"EraseFreeParts(2) fades out",
         "EraseFreeParts",
         {2},
         "",
         [] { g_FreeParts = FreePartsRecord{0, 0, 0, 0, 8, 8, 255, 3, 1, 0}; },
         1,
         0,
         100,
         [&] { freePart(4, 255, 2800, 0); }},
        {"SetObjParts at speed 0, depth 2: the fourth depth at once",
         "SetObjParts",
         {1, 10, 20, 64, 32, 3, 4, 0, 0, 2},
         "",
         nullptr,
         0,
         1,
         0,
         [&] {
             // At speed 0 the layer is complete at once and record 24 stays zero, so nothing is
             // left to run. The grey 101 is 100 + 1.
             objectLayer(kKindShown | kDepth4, 255, 1);
             motion(0, 0, 0);
             EXPECT_EQ(R(23).srcX, 3);
             EXPECT_EQ(R(23).width, 64);
             EXPECT_TRUE(Filled(g_ObjPartsImage, 64 * 32 * 3, 101)) << "picture 1503";
         }},
        {"SetObjParts at speed 1, depth 1 in the window",
         "SetObjParts",
         {2, 10, 20, 64, 32, 0, 0, 1, 1, 1},
         "",
         nullptr,
         0,
         0,
         24,
         [&] {
             // The layer is marked as shown from the start but at level 0, so that record 24 can
             // raise it. The ninth argument, 1, adds the window bit.
             objectLayer(kKindShown | kDepth2 | kInWindow, 0, 2);
             motion(kKindObjectParts, 1, 1593);
             EXPECT_EQ(g_EffectStartTime, kNow);
         }},
        {"SetObjParts at speed 4, depth 1: the third depth",
         "SetObjParts",
         {0, 10, 20, 64, 32, 0, 0, 4, 0, 1},
         "",
         nullptr,
         0,
         0,
         24,
         [&] {
             objectLayer(kKindShown | kDepth2, 0, 0);
             motion(kKindObjectParts, 1, 6200);
         }},
        {"SetObjParts at speed 9, any other depth: the first",
         "SetObjParts",
         {0, 10, 20, 64, 32, 0, 0, 9, 0, 7},
         "",
         nullptr,
         0,
         0,
         24,
         [&] {
             // Depth 7 is not one of the known values and falls back to the first depth. Speed 9
             // takes the same rate as speed 4.
             objectLayer(kKindShown | kDepth1, 0, 0);
             motion(kKindObjectParts, 1, 6200);
         }},
        {"SetObjPartsLst takes the number of its name's line",
         "SetObjPartsLst",
         {10, 20, 64, 32, 0, 0, 0, 0, 0},
         "moon",
         nullptr,
         0,
         1,
         0,
         [&] {
             // This form has no picture number in its arguments, so x comes first. The name moon
             // gives number 2 and thus grey 102.
             objectLayer(kKindShown | kDepth1, 255, 2);
             EXPECT_EQ(R(23).x, 10);
             EXPECT_EQ(R(23).height, 32);
             EXPECT_TRUE(Filled(g_ObjPartsImage, 64 * 32 * 3, 102)) << "picture 1504";
         }},
        {"SetObjPartsLst of a name the list lacks does nothing",
         "SetObjPartsLst",
         {10, 20, 64, 32, 0, 0, 0, 0, 0},
         "sun",
         nullptr,
         0,
         1,
         0,
         [&] {
             // The lookup fails before anything is written or allocated: the record keeps its
             // zeros and there is no plane.
             objectLayer(0, 0, 0);
             EXPECT_EQ(g_ObjPartsImage, nullptr);
         }},
        {"EraseObjParts(0) removes the layer at once",
         "EraseObjParts",
         {0},
         "",
         objectShown,
         1,
         1,
         0,
         [&] {
             // Only kind and param are cleared. The level stays at 255, so a zero kind is what
             // marks the layer as gone.
             objectLayer(0, 255, 0);
             motion(0, 0, 0);
         }},
        {"EraseObjParts(3) fades it out",
         "EraseObjParts",
         {3},
         "",
         objectShown,
         0,
         0,
         24,
         [&] {
             // The layer stays shown at 255 when the fade begins, and phase 3 takes it down from
             // there. The picture is removed at the end of the fade, not by this command.
             objectLayer(kKindShown | kDepth1, 255, 0);
             motion(kKindObjectParts, 3, 4500);
         }},
        {"MoveObjParts sets the target and steps",
         "MoveObjParts",
         {300, 200, 4, -3},
         "",
         objectShown,
         0,
         0,
         24,
         [] {
             // Record 24 reuses its source fields for the steps: the target 300, 200 goes to x and
             // y, and the signed steps 4 and -3 go to srcX and srcY.
             EXPECT_EQ(std::vector<int32_t>({R(24).x, R(24).y, R(24).srcX, R(24).srcY, R(24).level, R(24).kind}),
                       (std::vector<int32_t>{300, 200, 4, -3, 2, kKindObjectParts}));
         }},
        {"StartPatrsEffect waits for the menu objects in mode 43",
         "StartPatrsEffect",
         {3},
         "",
         nullptr,
         0,
         0,
         0,
         [] {
             // The gate closes with no active effect, so here the wait rests on the game mode.
             EXPECT_EQ(R(9).kind, kKindShown);
             EXPECT_EQ(R(9).rate, 3);
             EXPECT_EQ(g_GameMode, 43);
         }},
        {"StartObjectAnime", "StartObjectAnime", {}, "", nullptr, 0, 1, 0, [] { EXPECT_EQ(R(29).kind, 1); }},
        {"SetSpriteEx reserves the sprite buffers",
         "SetSpriteEx",
         {},
         "",
         nullptr,
         0,
         1,
         0,
         [] {
             for (uint8_t* buffer : g_SpriteBuffers) EXPECT_NE(buffer, nullptr);
         }},
        {"LoadAnimeFile fills a slot from its menu script, stopped",
         "LoadAnimeFile",
         {0, 2, 6},
         "",
         nullptr,
         1,
         1,
         0,
         [] {
             // The arguments are the script entry, the slot and the last frame. The slot is filled
             // but its state stays 0, so loading alone does not start it.
             const AnimationSlot& s = g_AnimationSlots[2];
             EXPECT_EQ(std::vector<int32_t>({s.scriptEntry, s.lastChange, s.currentFrame, s.lastFrame, s.state}),
                       (std::vector<int32_t>{0, int32_t(kNow), 0, 6, 0}));
             EXPECT_EQ(s.frames[0].geometry[0], 5);
             // SetFile(4,90,1) gives picture 4 to frame 1: the last number selects the frame.
             EXPECT_EQ(s.frames[1].imageNumber, 4);
         }},
        {"LoadAnimeBuffer reads a background into the scratch layer",
         "LoadAnimeBuffer",
         {3},
         "",
         nullptr,
         1,
         1,
         0,
         [] {
             EXPECT_EQ(R(11).param, 3);
             EXPECT_EQ(g_ScratchLayer[1000], Grey(3));
         }},
        {"StartAnime in memory, looping",
         "StartAnime",
         {1, 1, 0},
         "",
         fourFrames,
         0,
         1,
         0,
         [&] { slot1(kSlotLoop, 1); }},
        {"StartAnime in memory, once", "StartAnime", {1, 0, 0}, "", fourFrames, 0, 1, 0, [&] { slot1(kSlotOnce, 0); }},
        {"StartAnime in memory, any other mode: never stepped",
         "StartAnime",
         {1, 5, 0},
         "",
         fourFrames,
         0,
         1,
         0,
         [&] { slot1(kSlotNeverStepped, 5); }},
        {"StartAnime decoded, looping: frame 0 from the backgrounds",
         "StartAnime",
         {1, 1, 1},
         "",
         fourFrames,
         0,
         1,
         0,
         [&] {
             slot1(kSlotLoopDecoded, 1);
             // Frame 0 names picture 2, grey 25. An earlier row left grey 35 in this layer and
             // Reset does not clear it, so 25 can only come from a new read.
             EXPECT_EQ(g_ScratchLayer[500], Grey(2));
         }},
        {"StartAnime decoded, once",
         "StartAnime",
         {1, 0, 1},
         "",
         fourFrames,
         0,
         1,
         0,
         [&] { slot1(kSlotOnceDecoded, 0); }},
        {"StartAnime decoded, a fixed pause",
         "StartAnime",
         {1, 250, 1},
         "",
         fourFrames,
         0,
         1,
         0,
         [&] { slot1(kSlotOnceFixedPause, 250); }},
        {"Anime_Setup fills a sprite animation and names its entry",
         "Anime_Setup",
         {0, 1},
         "",
         nullptr,
         0,
         1,
         0,
         [] {
             // Animation 0 belongs to effect record 3. The frame values come from the second line
             // of entry 1, which sets frame 1 to picture 3 at y 40.
             EXPECT_EQ(R(3).param, 1);
             EXPECT_EQ(g_AnimationBlits[0].scriptEntry, 1);
             EXPECT_EQ(g_AnimationRecords[0].ticksPerFrame, 3);
             EXPECT_EQ(g_AnimationRecords[0].frames[1].picture, 3);
             EXPECT_EQ(g_AnimationRecords[0].frames[1].y, 40);
         }},
        {"Anime_Setup(2) writes no record: 3 + 2 is the window's",
         "Anime_Setup",
         {2, 1},
         "",
         [] { g_Effects[5].param = 77; },
         0,
         1,
         0,
         [] {
             // Animation 2 is still filled in its own table. The planted 77 shows that record 5
             // was left alone.
             EXPECT_EQ(R(5).param, 77);
             EXPECT_EQ(g_AnimationRecords[2].frames[0].picture, 2);
         }},
        {"Anime_Srart(0) runs record 3 once",
         "Anime_Srart",
         {0, 0, 5},
         "",
         [] { g_Effects[3].rate = 9; },
         0,
         1,
         0,
         [] {
             // Kind 0x2000 plays once and 0x4000 loops. The planted rate of 9 must be cleared, so
             // that a new run does not start with the old count.
             EXPECT_EQ(R(3).kind, 0x2000);
             EXPECT_EQ(R(3).rate, 0);
             EXPECT_EQ(g_AnimationRecords[0].frameCount, 5);
         }},
        {"Anime_Srart(1) loops record 4",
         "Anime_Srart",
         {1, 1, 500},
         "",
         nullptr,
         0,
         1,
         0,
         [] {
             EXPECT_EQ(R(4).kind, 0x4000);
             // The 500 frames asked for are cut to 128.
             EXPECT_EQ(g_AnimationRecords[1].frameCount, 128);
         }},
        {"Anime_Srart(2) starts record 4 too",
         "Anime_Srart",
         {2, 0, 7},
         "",
         nullptr,
         0,
         1,
         0,
         [] {
             // Animations 1 and 2 share effect record 4, but the frame count goes to the
             // animation's own entry.
             EXPECT_EQ(R(4).kind, 0x2000);
             EXPECT_EQ(R(5).kind, 0);
             EXPECT_EQ(g_AnimationRecords[2].frameCount, 7);
         }},
        {"Anime_Wait(0) awaits record 3, running once",
         "Anime_Wait",
         {0},
         "",
         [] { g_Effects[3].kind = 0x2000; },
         1,
         0,
         19,
         [] {
             EXPECT_EQ(R(19).kind, 0x10000);
             // Record 19 keeps the number of the effect record it waits for, here 3 for animation
             // 0.
             EXPECT_EQ(R(19).rate, 3);
         }},
        {"Anime_Wait(2) awaits record 4, not the window",
         "Anime_Wait",
         {2},
         "",
         [] { g_Effects[4].kind = 0x2000; },
         1,
         0,
         19,
         [] { EXPECT_EQ(R(19).rate, 4); }},
    };
    for (const Case& c : cases) {
        Reset();
        // The order matters: Reset would wipe whatever this prepares. Rows that need no
        // preparation pass a null function, which must not be called.
        if (c.before) c.before();
        EXPECT_EQ(fixtures::RunCommand(c.name, c.ints, c.text), c.result) << c.what;
        EXPECT_EQ(g_ScriptRunnable, c.gate) << c.what;
        EXPECT_EQ(g_ActiveEffect, c.active) << c.what;
        // The checks don't print which row they belong to, so the trace adds the row's text to
        // their failures.
        SCOPED_TRACE(c.what);
        c.check();
    }
}

TEST_F(PartCommands, SizesAndIndexesOutsideTheirTablesChangeNothing) {
    struct Case {
        const char* name;
        // The rows take zero and negative sizes, 801 as one past the frame width, and sizes whose
        // product overflows 32 bits. Slots 5 and -1 lie outside the animation slots, and 3 and -1
        // outside the sprite animations.
        std::vector<int32_t> ints;
    } cases[] = {
        {"CreateFreeSpace", {0, 80}},
        {"CreateFreeSpace", {120, -1}},
        {"CreateFreeSpace", {801, 600}},
        {"CreateFreeSpace", {INT32_MAX, INT32_MAX}},
        {"SetObjParts", {1, 0, 0, 0, 32, 0, 0, 1, 0, 0}},
        {"SetObjParts", {1, 0, 0, 64, -32, 0, 0, 1, 0, 0}},
        {"SetObjParts", {1, 0, 0, 1000, 1000, 0, 0, 0, 0, 0}},
        {"LoadAnimeFile", {0, 5, 3}},
        {"LoadAnimeFile", {0, -1, 3}},
        {"StartAnime", {5, 1, 0}},
        {"StartAnime", {-1, 0, 1}},
        {"StopAnime", {5}},
        {"StopAnime", {-2}},
        {"Anime_Setup", {3, 1}},
        {"Anime_Setup", {-1, 1}},
    };
    for (const Case& c : cases) {
        Reset();
        // A small space exists before the command, so a refused CreateFreeSpace must also leave
        // the old one at its size.
        ASSERT_TRUE(AllocateFreeSpace(10, 10));
        // Nonzero marks go into the slots and into record 3. In a zeroed table, a command that
        // wrongly cleared an entry would go unnoticed.
        for (AnimationSlot& slot : g_AnimationSlots) slot.pause = 33;
        g_Effects[3].param = 44;
        // Whole-table copies are compared afterwards, so a write to a neighbouring entry is caught
        // as well.
        std::vector<uint8_t> effects(sizeof g_Effects), slots(sizeof g_AnimationSlots);
        std::memcpy(effects.data(), g_Effects, effects.size());
        std::memcpy(slots.data(), g_AnimationSlots, slots.size());
        fixtures::RunCommand(c.name, c.ints);
        EXPECT_EQ(std::memcmp(effects.data(), g_Effects, effects.size()), 0) << c.name << " " << c.ints[0];
        EXPECT_EQ(std::memcmp(slots.data(), g_AnimationSlots, slots.size()), 0) << c.name << " " << c.ints[0];
        EXPECT_EQ(g_FreeSpace.width, 10) << c.name;
        EXPECT_EQ(g_FreeParts.width, 10) << c.name;
        EXPECT_EQ(g_ObjPartsImage, nullptr) << c.name;
        EXPECT_EQ(g_ScriptRunnable, 1) << c.name;
        EXPECT_EQ(g_ActiveEffect, 0) << c.name;
    }
}

TEST_F(PartCommands, SetBufferReadsPictureOneOnlyWhenItIsNotThereYet) {
    // Picture 1 is kept once it has been read, while picture 5 is read again on each call.
    for (int32_t picture : {1, 5}) {
        Reset();
        fixtures::RunCommand("SetBuffer", {picture});
        EXPECT_EQ(g_PartsPicture, picture);
        EXPECT_EQ(g_PartsImage[100], Grey(picture));
        // The archive changes under the game: only a read shows it.
        std::vector<Bytes> pictures;
        for (int32_t n = 0; n < 6; ++n) pictures.push_back(Solid(800, 600, uint8_t(250 - n)));
        folder_.Write("data01.odn", BuildIndexedArchive(pictures, OffsetBase::FileStart));
        fixtures::RunCommand("SetBuffer", {picture});
        // After the archive is replaced, picture 1 must still show its old grey 15. Picture 5 must
        // show the new one, 250 - 5 = 245.
        EXPECT_EQ(g_PartsImage[100], picture == 1 ? Grey(1) : uint8_t(250 - picture)) << picture;
        std::vector<Bytes> again;
        for (int32_t n = 0; n < 6; ++n) again.push_back(Solid(800, 600, Grey(n)));
        // Puts the first greys back, as the next picture's first read expects them.
        folder_.Write("data01.odn", BuildIndexedArchive(again, OffsetBase::FileStart));
    }
}

// The free part's size may change after its space was made: the read and the drawing keep within the space.
TEST_F(PartCommands, FreePartReadsNoMoreRowsThanItsSpaceHolds) {
    ASSERT_TRUE(AllocateFreeSpace(120, 40));
    // Makes the part claim 80 rows while its space holds 40, the mismatch under test.
    g_FreeParts.height = 80;
    // Cleared first, so the 201 found later must come from the read.
    std::memset(g_FreeSpaceImage, 0, 120 * 40 * 3);
    fixtures::RunCommand("SetFreeParts", {1, 0, 0, 240, 80, 0, 0, 0});
    EXPECT_TRUE(Filled(g_FreeSpaceImage, 120 * 40 * 3, 201)) << "the 40 rows the space holds, at width 120";
    EXPECT_EQ(g_FreeParts.width, 240);
    // The space holds 120 x 40 = 4800 pixels. At the new width of 240 that is 20 rows, though the
    // part claims 80, so drawing has to take its row count from here.
    EXPECT_EQ(PlaneRows(g_FreeSpace, g_FreeParts.width), 20) << "rows of the part's new width the space holds";
}

} // namespace
