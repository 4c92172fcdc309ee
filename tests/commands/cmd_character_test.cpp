// The character commands: each one's result, gate and records on small archives, the classic slots' motions to
// their ends, and the staged changes as the frame update completes them.
#include "archive/system_files.h"
#include "archive/system_ini.h"
#include "commands/command_table.h"
#include "common/state.h"
#include "lib/picture.h"
#include "lib/screen_script_writer.h"
#include "platform/headless/headless.h"
#include "render/blend.h"
#include "render/layers.h"
#include "scene/characters.h"
#include "scene/effects.h"
#include "scene/overlays.h"
#include "scene/transitions.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs character commands by their script names and checks the effect records, the script gate and
// the picture planes they leave. Two families are covered: the classic slots on records 3 and 4,
// and the layer slots on records 40 to 42 with their parts on 43 to 45. Records 46 and 47 hold a
// staged change until a show command carries it out. The table tests look at the state right after
// the command; later ones let StepToEnd run the engine until the motion or fade is over.
// ResetState comes before each case, since this state lies in globals.
constexpr uint8_t kUntouched = 0xEE;
// The pictures' greys run from 5 to 115, so neither this mask value of 200 nor the mark 0xEE,
// which is 238, can pass for a picture's colour.
constexpr uint8_t kPictureAlpha = 200;

// Picture n of data01.odn is a flat grey of 10n + 5.
uint8_t Grey(int32_t n) { return uint8_t(10 * n + 5); }

bool PlaneIs(const uint8_t* plane, uint8_t value) {
    for (size_t i = 0; i < kFrameBytes; i += 1031)
        if (plane[i] != value) return false;
    return true;
}

// x, y, source x, source y, width, height of a record.
struct Place {
    // SetCharactor and ChangeCharactor take these six in the same order, but SetCharEffect and the
    // Ex commands that place something take width and height before the source position.
    int32_t x, y, srcX, srcY, width, height;
};

void ExpectPlace(const EffectRecord& r, const Place& p) {
    EXPECT_EQ(r.x, p.x);
    EXPECT_EQ(r.y, p.y);
    EXPECT_EQ(r.srcX, p.srcX);
    EXPECT_EQ(r.srcY, p.srcY);
    EXPECT_EQ(r.width, p.width);
    EXPECT_EQ(r.height, p.height);
}

void ExpectState(const EffectRecord& r, int32_t level, int32_t param, int32_t kind) {
    EXPECT_EQ(r.level, level);
    EXPECT_EQ(r.param, param);
    EXPECT_EQ(r.kind, kind);
}

class CharacterCommandTest : public fixtures::InTempFolder {
protected:
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        DetectCpuFeatures();
        std::vector<Bytes> pictures;
        pictures.reserve(12);
        // Pictures 10 and 11 serve the name list: line n of data01.lst stands for picture 10 + n,
        // so the second name needs picture 11 to exist.
        for (int n = 0; n < 12; ++n)
            pictures.push_back(PackRunLength4(MakePicture(800, 600, Rgb{Grey(n), Grey(n), Grey(n)}, kPictureAlpha)));
        folder_.Write("data01.odn", BuildIndexedArchive(pictures, OffsetBase::FileStart));
        folder_.WriteText("data01.lst", fixtures::Sjis("ユキ\nハル\n"));
        // Entry 0 gives the intervals 30, 40, 35 and entry 1 gives 5, 6; the show commands name
        // the entry to load.
        folder_.Write("data06.odn",
                      BuildScreenScriptArchive({BlinkIntervalEntry({30, 40, 35}), BlinkIntervalEntry({5, 6})}));
        ASSERT_TRUE(AllocateLayers());
        ASSERT_TRUE(AllocCharacterLayers());
        ResetState();
    }
    void TearDown() override {
        FreeCharacterLayers();
        FreeLayers();
        fixtures::InTempFolder::TearDown();
    }
    // Every case starts from an empty stage: no effect, gate open, nothing skipping, every picture buffer marked.
    static void ResetState() {
        platform::headless::ResetBackend();
        std::memset(g_Effects, 0, sizeof g_Effects);
        std::memset(g_PictureMotions, 0, sizeof g_PictureMotions);
        std::memset(g_CharaPartsIntervals, 0, sizeof g_CharaPartsIntervals);
        g_ActiveEffect = 0;
        g_ScriptRunnable = 1;
        g_SkipActive = 0;
        g_EffectsOff = 0;
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
        g_RenderWidth = 800;
        g_RenderHeight = 600;
        // Marking the planes lets a case prove that a picture was not read or not yet copied, as
        // well as that it was.
        for (uint8_t* plane : {g_CharacterImage0, g_CharacterMask0, g_CharacterImage1, g_CharacterMask1,
                               g_IncomingLayer, g_ScratchLayer})
            std::memset(plane, kUntouched, kFrameBytes);
        for (CharacterSlot& slot : g_CharacterSlots)
            for (uint8_t* plane : {slot.bodyColour, slot.bodyMask, slot.partsColour, slot.partsMask})
                if (plane != nullptr) std::memset(plane, kUntouched, kFrameBytes);
    }
    static int32_t Run(const char* name, std::vector<int32_t> ints, const std::string& text = "") {
        return fixtures::RunCommand(name, ints, text);
    }
    // Steps the effect engine and the frame's overlays 33 ms at a time until no effect runs; the steps it took.
    static int StepToEnd() {
        int steps = 0;
        // Staged changes leave g_ActiveEffect at 0, so the bit of value 2 in records 46 and 47 is
        // watched as well. The bare 0x10 that an instant body change leaves in record 47 does not
        // keep the loop going. After 300 steps, 9.9 seconds, it gives up, and callers check that
        // they got fewer.
        while ((g_ActiveEffect != 0 || (g_Effects[46].kind & 2) != 0 || (g_Effects[47].kind & 2) != 0) && steps < 300) {
            platform::headless::AdvanceClock(33);
            StepActiveEffect();
            UpdateOverlays();
            ++steps;
        }
        return steps;
    }
};

// One row of a table, filled by position: before runs after ResetState and may be null, and after
// runs once result, gate and active have been compared.
struct CommandCase {
    const char* what;
    std::function<void()> before;
    const char* name;
    std::vector<int32_t> args;
    int32_t result;
    uint8_t gate;
    // Index of the record left in g_ActiveEffect. The staged changes show 0 here even while they
    // run.
    int32_t active;
    std::function<void()> after;
    std::string text = "";
};

// Puts a record in the state a finished set leaves, without reading a picture, so the planes keep
// their mark.
void Shown(int32_t index, int32_t picture) {
    g_Effects[index].kind = kKindShown;
    g_Effects[index].level = 255;
    g_Effects[index].param = picture;
}

TEST_F(CharacterCommandTest, ClassicCommandsResultGateAndRecords) {
    // Gate 0 means the command started something the script has to wait for. The active number
    // then tells what is stepped: 3 or 4 for a slot's own record, 15 for a cross-fade, 200 for a
    // sliding picture.
    const CommandCase cases[] = {
        {"set at once",
         nullptr,
         "SetCharactor",
         {2, 100, 20, 200, 8, 400, 580, 0, 0},
         1,
         1,
         0,
         [] {
             // The last argument is the slot: slot 0 uses record 3, g_CharacterImage0 and
             // g_CharacterMask0, slot 1 record 4 and the planes ending in 1.
             ExpectPlace(g_Effects[3], {100, 20, 200, 8, 400, 580});
             ExpectState(g_Effects[3], 255, 2, kKindShown);
             EXPECT_TRUE(PlaneIs(g_CharacterImage0, Grey(2)));
             EXPECT_TRUE(PlaneIs(g_CharacterMask0, kPictureAlpha));
         }},
        {"set at speed 2 fades slot 1 in at 2800",
         nullptr,
         "SetCharactor",
         {2, 100, 20, 200, 8, 400, 580, 2, 1},
         1,
         0,
         4,
         [] {
             ExpectState(g_Effects[4], 0, 2, kKindFadeIn);
             EXPECT_EQ(g_Effects[4].rate, 2800);
             EXPECT_TRUE(PlaneIs(g_CharacterImage1, Grey(2)));
             EXPECT_TRUE(PlaneIs(g_CharacterImage0, kUntouched));
         }},
        {"the picture a slot shows is not set again, even at another place",
         [] {
             Shown(3, 2);
             g_Effects[3].x = 5;
         },
         "SetCharactor",
         {2, 100, 20, 200, 8, 400, 580, 2, 0},
         1,
         1,
         0,
         [] {
             // The slot already holds picture 2, so the new place is not taken over either: x
             // stays 5 instead of becoming 100.
             EXPECT_EQ(g_Effects[3].x, 5);
             EXPECT_TRUE(PlaneIs(g_CharacterImage0, kUntouched));
         }},
        {"change on an empty slot is a set",
         nullptr,
         "ChangeCharactor",
         {3, 10, 0, 0, 0, 400, 600, 2, 0},
         1,
         0,
         3,
         [] {
             ExpectState(g_Effects[3], 0, 3, kKindFadeIn);
             EXPECT_TRUE(PlaneIs(g_CharacterImage0, Grey(3)));
         }},
        {"change of a shown slot at speed 1 cross-fades through record 15",
         [] { Shown(4, 2); },
         "ChangeCharactor",
         {3, 10, 20, 30, 40, 400, 560, 1, 1},
         1,
         0,
         15,
         [] {
             // During a cross-fade the new place and rate lie in record 15, whose param is the
             // slot number, and the new picture waits in g_IncomingLayer with its mask in
             // g_ScratchLayer. The slot's record already names picture 3, so its number runs ahead
             // of its plane until the end.
             ExpectPlace(g_Effects[15], {10, 20, 30, 40, 400, 560});
             EXPECT_EQ(g_Effects[15].kind, kKindCharacterCrossFade);
             EXPECT_EQ(g_Effects[15].param, 1);
             EXPECT_EQ(g_Effects[15].rate, 1593);
             ExpectState(g_Effects[4], 255, 3, kKindShown);
             EXPECT_TRUE(PlaneIs(g_IncomingLayer, Grey(3)));
             EXPECT_TRUE(PlaneIs(g_ScratchLayer, kPictureAlpha));
             EXPECT_TRUE(PlaneIs(g_CharacterImage1, kUntouched)) << "the slot's picture changes at the end";
         }},
        {"change of a shown slot at once",
         [] { Shown(3, 2); },
         "ChangeCharactor",
         {4, 10, 20, 30, 40, 400, 560, 0, 0},
         1,
         1,
         0,
         [] {
             ExpectPlace(g_Effects[3], {10, 20, 30, 40, 400, 560});
             ExpectState(g_Effects[3], 255, 4, kKindShown);
             EXPECT_TRUE(PlaneIs(g_CharacterImage0, Grey(4)));
             EXPECT_EQ(g_Effects[15].kind, 0);
         }},
        {"erase at speed 2",
         [] { Shown(3, 2); },
         "EraseCharactor",
         {2, 0},
         1,
         0,
         3,
         [] {
             // The picture number goes to 0 as the fade starts, while the level still stands at
             // 255.
             ExpectState(g_Effects[3], 255, 0, kKindFadeOut);
             EXPECT_EQ(g_Effects[3].rate, 2800);
         }},
        {"erase at once",
         [] { Shown(4, 2); },
         "EraseCharactor",
         {0, 1},
         1,
         1,
         0,
         [] { ExpectState(g_Effects[4], 0, 0, 0); }},
        {"erase of an empty slot only forgets its picture",
         [] { g_Effects[3].param = 9; },
         "EraseCharactor",
         {2, 0},
         1,
         1,
         0,
         [] { ExpectState(g_Effects[3], 0, 0, 0); }},
        {"erase both at once",
         [] {
             Shown(3, 2);
             Shown(4, 3);
         },
         "EraseCharaAll",
         {0, 0},
         1,
         1,
         0,
         [] {
             ExpectState(g_Effects[3], 0, 0, 0);
             ExpectState(g_Effects[4], 0, 0, 0);
         }},
        {"erase both at speed 2 through offset 1",
         [] {
             Shown(3, 2);
             Shown(4, 3);
         },
         "EraseCharaAll",
         {2, 1},
         1,
         0,
         4,
         [] {
             // One record, 3 plus the offset, fades both slots; record 3 itself is not changed by
             // the command. Offset 2 would reach record 5, which is no classic slot, and is
             // refused below.
             EXPECT_EQ(g_Effects[4].kind, kKindCharactersFadeOut);
             EXPECT_EQ(g_Effects[4].rate, 2800);
             EXPECT_EQ(g_Effects[3].kind, kKindShown);
         }},
        {"erase both while skipping is at once",
         [] {
             Shown(3, 2);
             g_SkipActive = 1;
         },
         "EraseCharaAll",
         {2, 0},
         1,
         1,
         0,
         [] { ExpectState(g_Effects[3], 0, 0, 0); }},
        {"erase both with offset 2 is refused",
         [] { Shown(5, 1); },
         "EraseCharaAll",
         {2, 2},
         1,
         1,
         0,
         [] { ExpectState(g_Effects[5], 255, 1, kKindShown); }},
        {"set by a listed name: line 1 is picture 11, in a8",
         nullptr,
         "SetCharactorLst",
         {0, 0, 200, 0, 400, 600, 0, 1},
         1,
         1,
         0,
         [] {
             ExpectState(g_Effects[4], 255, 11, kKindShown);
             EXPECT_TRUE(PlaneIs(g_CharacterImage1, Grey(11)));
         },
         "ハル"},
        {"change by a listed name at speed 1",
         [] { Shown(3, 2); },
         "ChangeCharactorLst",
         {0, 0, 200, 0, 400, 600, 1, 0},
         1,
         0,
         15,
         [] {
             EXPECT_EQ(g_Effects[3].param, 10);
             EXPECT_TRUE(PlaneIs(g_IncomingLayer, Grey(10)));
         },
         "ユキ"},
        {"a name not in the list does nothing",
         nullptr,
         "SetCharactorLst",
         {0, 0, 200, 0, 400, 600, 0, 1},
         0,
         1,
         0,
         [] {
             // A name that is not found leaves the record and the plane as they were, and the open
             // gate lets the script go on.
             ExpectState(g_Effects[4], 0, 0, 0);
             EXPECT_TRUE(PlaneIs(g_CharacterImage1, kUntouched));
         },
         "ナツ"},
        {"nor does a change by one",
         [] { Shown(3, 2); },
         "ChangeCharactorLst",
         {0, 0, 200, 0, 400, 600, 1, 0},
         0,
         1,
         0,
         [] { ExpectState(g_Effects[3], 255, 2, kKindShown); },
         "ゆき"},
        {"an entrance from the right at speed 2",
         nullptr,
         "SetCharEffect",
         {400, 0, 400, 600, 200, 0, 1, 2, 3, 1},
         1,
         0,
         200,
         [] {
             // The picture enters at the screen edge, x 800, with width 0, and widens as it moves
             // left to 400. The record holds the current state, the motion at index 1 the target.
             ExpectPlace(g_Effects[4], {800, 0, 200, 0, 0, 600});
             ExpectState(g_Effects[4], 255, 3, kKindShown);
             const PictureLayerMotion& m = g_PictureMotions[1];
             EXPECT_EQ(m.targetX, 400);
             EXPECT_EQ(m.targetWidth, 400);
             EXPECT_EQ(m.targetSrcX, 200);
             EXPECT_EQ(m.level, 255);
             EXPECT_EQ(m.state, 0x10);
             // Motion speeds fit 8 * (speed + 1): 2 gives 24 here, 0 gives 8 and 1 gives 16 in the
             // rows below.
             EXPECT_EQ(m.speed, 24);
             EXPECT_TRUE(PlaneIs(g_CharacterImage1, Grey(3)));
         }},
        {"an entrance from the top crops the picture",
         nullptr,
         "SetCharEffect",
         {100, 0, 400, 600, 200, 0, 3, 0, 2, 0},
         1,
         0,
         200,
         [] {
             // From the top the height starts at 0 and srcY at 0 + 600, so the picture's lower
             // edge comes into view first and srcY falls back to 0 at the target.
             ExpectPlace(g_Effects[3], {100, 0, 200, 600, 400, 0});
             EXPECT_EQ(g_Effects[3].kind, 0x8000);
             EXPECT_EQ(g_PictureMotions[0].state, 0x1000);
             EXPECT_EQ(g_PictureMotions[0].speed, 8);
         }},
        {"an entrance while skipping is in place at once",
         [] { g_SkipActive = 1; },
         "SetCharEffect",
         {400, 0, 400, 600, 200, 0, 0, 2, 3, 1},
         1,
         1,
         0,
         [] {
             ExpectPlace(g_Effects[4], {400, 0, 200, 0, 400, 600});
             ExpectState(g_Effects[4], 255, 3, kKindShown);
         }},
        {"an exit at the bottom at speed 1",
         [] { Shown(3, 2); },
         "EraseCharEffect",
         {0, 1, 2},
         0,
         0,
         200,
         [] {
             // An exit forgets the picture number at once but leaves level 255, so the picture
             // slides out at full strength.
             ExpectState(g_Effects[3], 255, 0, 0x8000);
             EXPECT_EQ(g_PictureMotions[0].state, 0x400);
             EXPECT_EQ(g_PictureMotions[0].speed, 16);
         }},
        {"an exit with effects off is at once",
         [] {
             Shown(4, 2);
             g_EffectsOff = 1;
         },
         "EraseCharEffect",
         {1, 1, 0},
         0,
         1,
         0,
         [] { ExpectState(g_Effects[4], 255, 0, 0); }},
    };
    for (const CommandCase& c : cases) {
        ResetState();
        if (c.before) c.before();
        // The name list was written through Sjis, so the argument is converted too. The match is
        // on the exact name: ゆき in hiragana does not find ユキ.
        EXPECT_EQ(Run(c.name, c.args, fixtures::Sjis(c.text)), c.result) << c.what;
        EXPECT_EQ(g_ScriptRunnable, c.gate) << c.what;
        EXPECT_EQ(g_ActiveEffect, c.active) << c.what;
        if (c.after) {
            SCOPED_TRACE(c.what);
            c.after();
        }
    }
}

TEST_F(CharacterCommandTest, LayerCommandsResultGateAndRecords) {
    auto slotBody = [](int32_t slot, uint8_t value) { return PlaneIs(g_CharacterSlots[slot].bodyColour, value); };
    // Sets up what a staged change leaves, without reading pictures. The values after the six of
    // the place are level, param, kind and rate: record 46 holds body picture 5 in param and parts
    // picture 7 in rate. 0x33 is 51, no picture's grey, so a copy of this slot can be recognised.
    auto staged = [] {
        g_Effects[46] = EffectRecord{10, 20, 30, 8, 400, 580, 0, 5, 0, 7};
        g_Effects[47] = EffectRecord{160, 170, 64, 32, 72, 40, 0, 0, 0, 4};
        std::memset(g_CharacterSlots[kChangeSlot].bodyColour, 0x33, kFrameBytes);
    };
    const CommandCase cases[] = {
        {"the mode allocates the layers",
         [] { FreeCharacterLayers(); },
         "SetCharaMode",
         {},
         0,
         1,
         0,
         [] { EXPECT_TRUE(HasCharacterLayers()); }},
        {"a slot is prepared, not shown",
         nullptr,
         "SetCharactorEx",
         {2, 6, 10, 20, 400, 580, 200, 8, 1},
         0,
         1,
         0,
         [&] {
             // Slot n uses record 40 + n for the body and 43 + n for the parts, so slot 1 is 41
             // and 44. Kind and level stay 0: the picture is loaded, but a show command has to
             // bring it up.
             ExpectPlace(g_Effects[41], {10, 20, 200, 8, 400, 580});
             ExpectState(g_Effects[41], 0, 2, 0);
             EXPECT_EQ(g_Effects[44].param, 6);
             EXPECT_TRUE(slotBody(1, Grey(2)));
             EXPECT_TRUE(PlaneIs(g_CharacterSlots[1].partsColour, Grey(6)));
         }},
        {"its parts",
         nullptr,
         "SetCharaPartsEx",
         {4, 168, 176, 64, 32, 0, 32, 2},
         0,
         1,
         0,
         [] {
             ExpectPlace(g_Effects[45], {168, 176, 0, 32, 64, 32});
             EXPECT_EQ(g_Effects[45].rate, 4);
         }},
        {"a change is staged in the change slot",
         nullptr,
         "ChangeCharactorEx",
         {3, 7, 10, 20, 400, 580, 200, 8},
         0,
         1,
         0,
         [&] {
             // The staged place goes to record 46 and the pictures to kChangeSlot, so the slot on
             // show is not disturbed. The parts picture number is kept twice, in the rate of 46
             // and the param of 47.
             ExpectPlace(g_Effects[46], {10, 20, 200, 8, 400, 580});
             EXPECT_EQ(g_Effects[46].param, 3);
             EXPECT_EQ(g_Effects[46].rate, 7);
             EXPECT_EQ(g_Effects[47].param, 7);
             EXPECT_TRUE(slotBody(kChangeSlot, Grey(3)));
             EXPECT_TRUE(PlaneIs(g_CharacterSlots[kChangeSlot].partsColour, Grey(7)));
         }},
        {"and its parts",
         nullptr,
         "ChangeCharaPartsEx",
         {4, 168, 176, 64, 32, 0, 32},
         0,
         1,
         0,
         [] {
             ExpectPlace(g_Effects[47], {168, 176, 0, 32, 64, 32});
             EXPECT_EQ(g_Effects[47].rate, 4);
         }},
        {"show at once, with the parts animation and entry 1's intervals",
         [] { g_Effects[42].param = 3; },
         "ShowCharactor",
         {0, 0, 1, 3, 1, 2},
         1,
         1,
         0,
         [] {
             // The arguments after the first are speed, animation on or off, the parts level, the
             // interval entry and the slot, so slot 2 gets level 3 and the intervals 5 and 6 of
             // entry 1.
             ExpectState(g_Effects[42], 255, 3, kKindShown);
             EXPECT_EQ(g_Effects[45].level, 3);
             EXPECT_EQ(g_Effects[45].kind, 1);
             EXPECT_EQ(g_CharaPartsIntervals[2][0], 5);
             EXPECT_EQ(g_CharaPartsIntervals[2][1], 6);
             EXPECT_EQ(g_CharaPartsIntervalEntry[2], 1);
         }},
        {"show at speed 2, the animation off",
         [] { g_Effects[44].kind = 1; },
         "ShowCharactor",
         {0, 2, 0, 3, 0, 1},
         1,
         0,
         41,
         [] {
             // The slot holds no picture and is faded in all the same. The intervals are loaded
             // even with the animation off: the 35 is the third of entry 0.
             ExpectState(g_Effects[41], 0, 0, kKindFadeIn);
             EXPECT_EQ(g_Effects[41].rate, 2800);
             EXPECT_EQ(g_Effects[44].kind, 0);
             EXPECT_EQ(g_CharaPartsIntervals[1][2], 35);
         }},
        {"show all at once: every slot that holds a body",
         [] {
             g_Effects[40].param = 2;
             Shown(42, 3);
         },
         "ShowCharactorALL",
         {0, 0},
         1,
         1,
         0,
         [] {
             // Slot 0 goes to level 255 because its param names a picture; slot 1 has none and
             // stays at level 0; slot 2 was shown already and keeps its kind.
             ExpectState(g_Effects[40], 255, 2, kKindFadeIn);
             ExpectState(g_Effects[41], 0, 0, kKindFadeIn);
             ExpectState(g_Effects[42], 255, 3, kKindShown);
             EXPECT_EQ(g_Effects[48].kind, 0);
         }},
        {"show all at speed 2",
         [] { g_Effects[40].param = 2; },
         "ShowCharactorALL",
         {0, 2},
         0,
         0,
         48,
         [] {
             EXPECT_EQ(g_Effects[48].kind, kKindFadeIn);
             EXPECT_EQ(g_Effects[48].rate, 2800);
             EXPECT_EQ(g_Effects[40].kind, kKindFadeIn);
         }},
        {"a staged change onto a slot not shown, at once",
         staged,
         "ShowCharactorChange",
         {0, 0, 1, 3, 0, 0},
         1,
         1,
         0,
         [&] {
             // The change slot's places go to records 40 and 43. Parts picture 7 comes from the
             // rate of record 46, as record 47's param is 0 here.
             ExpectPlace(g_Effects[40], {10, 20, 30, 8, 400, 580});
             ExpectState(g_Effects[40], 255, 5, kKindShown);
             ExpectPlace(g_Effects[43], {160, 170, 64, 32, 72, 40});
             ExpectState(g_Effects[43], 3, 7, 1);
             EXPECT_TRUE(slotBody(0, 0x33));
             EXPECT_EQ(g_CharaPartsIntervals[0][0], 30);
         }},
        {"a body change of a shown slot at speed 2 is left to the frame update",
         [&] {
             staged();
             Shown(41, 2);
             g_Effects[44].kind = 1;
         },
         "ShowCharactorChange",
         {0, 2, 1, 3, 1, 1},
         1,
         0,
         0,
         [&] {
             // The slot's records take the new picture numbers now, the plane at the end. The
             // parts animation is switched off meanwhile, record 46 fades the new body in from 0,
             // and record 47 keeps the slot number 1 in param with 0x10 in kind. No active effect
             // is named, yet the gate is closed.
             EXPECT_EQ(g_Effects[41].param, 5);
             EXPECT_EQ(g_Effects[44].param, 7);
             EXPECT_EQ(g_Effects[44].kind, 0);
             EXPECT_EQ(g_Effects[44].level, 3);
             ExpectState(g_Effects[46], 0, 5, kKindFadeIn);
             EXPECT_EQ(g_Effects[46].rate, 2800);
             EXPECT_EQ(g_Effects[47].kind, 0x10);
             EXPECT_EQ(g_Effects[47].param, 1);
             EXPECT_TRUE(slotBody(1, kUntouched));
         }},
        {"a body change of a shown slot at once",
         [&] {
             staged();
             Shown(41, 2);
         },
         "ShowCharactorChange",
         {0, 0, 1, 3, 1, 1},
         1,
         1,
         0,
         [&] {
             ExpectPlace(g_Effects[41], {10, 20, 30, 8, 400, 580});
             ExpectState(g_Effects[41], 255, 5, kKindShown);
             ExpectPlace(g_Effects[44], {160, 170, 64, 32, 72, 40});
             EXPECT_EQ(g_Effects[46].kind, 0);
             EXPECT_EQ(g_Effects[47].kind, 0x10) << "an instant change leaves the bit with a slot number";
             EXPECT_TRUE(slotBody(1, 0x33));
         }},
        {"a parts change at speed 2",
         [] {
             Shown(41, 2);
             g_Effects[44].kind = 1;
         },
         "ShowCharactorParts",
         {0, 2, 1, 3, 0, 1},
         0,
         0,
         0,
         [] {
             EXPECT_EQ(g_Effects[44].kind, 0);
             EXPECT_EQ(g_Effects[44].level, 3);
             // For a parts change it is record 47 that fades, and its param is 44, the number of
             // the parts record; in a body change the same field holds the slot number. Code that
             // reads it has to tell the two apart first.
             EXPECT_EQ(g_Effects[47].kind, kKindFadeIn | 0x10);
             EXPECT_EQ(g_Effects[47].level, 0);
             EXPECT_EQ(g_Effects[47].rate, 2800);
             EXPECT_EQ(g_Effects[47].param, 44);
         }},
        {"erase a slot that is off",
         nullptr,
         "EraseCharactorEx",
         {2, 1},
         1,
         1,
         0,
         [] { ExpectState(g_Effects[41], 0, 0, 0); }},
        {"erase a shown slot at speed 2",
         [] {
             Shown(41, 2);
             g_Effects[44].param = 6;
         },
         "EraseCharactorEx",
         {2, 1},
         0,
         0,
         41,
         [] {
             // The first argument is the speed, the second the slot. Both picture numbers, body
             // and parts, go to 0 before the fade has run.
             ExpectState(g_Effects[41], 255, 0, kKindFadeOut);
             EXPECT_EQ(g_Effects[41].rate, 2800);
             EXPECT_EQ(g_Effects[44].param, 0);
         }},
        {"erase a shown slot at once: the effect still names it",
         [] { Shown(42, 2); },
         "EraseCharactorEx",
         {0, 2},
         0,
         1,
         42,
         [] { ExpectState(g_Effects[42], 255, 0, 0); }},
        {"erase all at once clears records 40 to 45",
         [] {
             // Param is set to the record's own number, which is not 0, so each of the six
             // clearings can be seen.
             for (int index = 40; index <= 45; ++index) Shown(index, index);
         },
         "EraseCharaAllEx",
         {0, 0},
         1,
         1,
         0,
         [] {
             for (int index = 40; index <= 45; ++index) ExpectState(g_Effects[index], 0, 0, 0);
             EXPECT_EQ(g_Effects[46].kind, 0);
         }},
        {"erase all at speed 2",
         [] { Shown(41, 2); },
         "EraseCharaAllEx",
         {2, 0},
         1,
         0,
         40,
         [] {
             // Record 40 runs the fade for the whole family even when, as here, slot 0 is not
             // shown.
             EXPECT_EQ(g_Effects[40].kind, kKindCharactersFadeOut);
             EXPECT_EQ(g_Effects[40].rate, 2800);
         }},
        {"erase all with offset 1 is refused",
         [] { Shown(41, 2); },
         "EraseCharaAllEx",
         {2, 1},
         1,
         1,
         0,
         [] { ExpectState(g_Effects[41], 255, 2, kKindShown); }},
    };
    for (const CommandCase& c : cases) {
        ResetState();
        // The first row frees the layers; should its command fail to bring them back, the rows
        // after it still have planes to compare.
        if (!HasCharacterLayers()) AllocCharacterLayers();
        if (c.before) c.before();
        EXPECT_EQ(Run(c.name, c.args, fixtures::Sjis(c.text)), c.result) << c.what;
        EXPECT_EQ(g_ScriptRunnable, c.gate) << c.what;
        EXPECT_EQ(g_ActiveEffect, c.active) << c.what;
        if (c.after) {
            SCOPED_TRACE(c.what);
            c.after();
        }
    }
}

// A slot number outside the family's slots writes nothing and gives the command's usual result.
TEST_F(CharacterCommandTest, SlotsOutsideTheirFamilyAreRefused) {
    struct Case {
        const char* name;
        std::vector<int32_t> args;
        int32_t result;
    } cases[] = {
        {"SetCharactor", {2, 0, 0, 0, 0, 400, 600, 0, 2}, 1},
        {"SetCharactor", {2, 0, 0, 0, 0, 400, 600, 2, -1}, 1},
        {"ChangeCharactor", {2, 0, 0, 0, 0, 400, 600, 2, 2}, 1},
        {"EraseCharactor", {0, 2}, 1},
        {"SetCharEffect", {0, 0, 400, 600, 0, 0, 1, 2, 2, 2}, 1},
        {"EraseCharEffect", {2, 2, 0}, 0},
        {"SetCharactorEx", {2, 6, 0, 0, 400, 600, 0, 0, 3}, 0},
        {"SetCharaPartsEx", {4, 0, 0, 64, 32, 0, 0, -1}, 0},
        {"ShowCharactor", {0, 0, 1, 3, 0, 3}, 1},
        {"ShowCharactorChange", {0, 0, 1, 3, 0, 3}, 1},
        {"ShowCharactorParts", {0, 2, 1, 3, 0, 7}, 0},
        {"EraseCharactorEx", {0, 3}, 1},
    };
    // The bad slot is the last argument, except in EraseCharEffect, where it is the first. Classic
    // slots end at 1 and layer slots at 2: a classic slot 2 would fall on record 5, and a layer
    // slot 3 on record 43, which is the parts of slot 0.
    for (const Case& c : cases) {
        ResetState();
        // Gives each record its own value, so that a copy from one record to another shows up in
        // the comparison; between records full of zeros it would not.
        for (int index = 0; index < kEffectRecordCount; ++index) g_Effects[index].srcY = 1000 + index;
        const std::vector<EffectRecord> before(g_Effects, g_Effects + kEffectRecordCount);
        EXPECT_EQ(Run(c.name, c.args), c.result) << c.name;
        EXPECT_EQ(std::memcmp(before.data(), g_Effects, sizeof g_Effects), 0) << c.name << ": a record changed";
        EXPECT_EQ(g_ScriptRunnable, 1) << c.name;
        EXPECT_EQ(g_ActiveEffect, 0) << c.name;
        EXPECT_TRUE(PlaneIs(g_CharacterImage0, kUntouched) && PlaneIs(g_CharacterImage1, kUntouched)) << c.name;
        EXPECT_TRUE(PlaneIs(g_CharacterSlots[kChangeSlot].bodyColour, kUntouched)) << c.name;
        EXPECT_EQ(g_PictureMotions[0].state | g_PictureMotions[1].state | g_PictureMotions[2].state, 0) << c.name;
    }
}

// Every entrance and exit as the picture motion then steps it: the entrances end at their targets, shown; the
// exits end with the picture gone; either opens the gate.
TEST_F(CharacterCommandTest, EntrancesEndAtTheirTargetsAndExitsOffTheStage) {
    struct Case {
        const char* what;
        int32_t side, speed;
    } cases[] = {{"from the left", 0, 2}, {"from the right", 1, 2}, {"from the bottom", 2, 3}, {"from the top", 3, 1}};
    for (const Case& c : cases) {
        ResetState();
        // Place and source position are all different from 0, so a motion that ends a few pixels
        // off or restores the wrong source position is caught.
        ASSERT_EQ(Run("SetCharEffect", {48, 8, 400, 584, 200, 16, c.side, c.speed, 2, 0}), 1) << c.what;
        const int steps = StepToEnd();
        EXPECT_LT(steps, 300) << c.what;
        ExpectPlace(g_Effects[3], {48, 8, 200, 16, 400, 584});
        ExpectState(g_Effects[3], 255, 2, kKindShown);
        EXPECT_EQ(g_ScriptRunnable, 1) << c.what;
        EXPECT_EQ(g_PictureMotions[0].state, 0) << c.what;
        // The exit starts from what the entrance really left, not from a record set by hand. Its
        // arguments are slot, speed, side, where the entrance takes side before speed.
        ASSERT_EQ(Run("EraseCharEffect", {0, c.speed, c.side}), 0) << c.what;
        EXPECT_LT(StepToEnd(), 300) << c.what << " out";
        EXPECT_EQ(g_Effects[3].kind, 0) << c.what << " out";
        EXPECT_EQ(g_Effects[3].param, 0) << c.what << " out";
        EXPECT_EQ(g_ScriptRunnable, 1) << c.what << " out";
    }
}

TEST_F(CharacterCommandTest, TimedSetsAndErasesEndShownOrGone) {
    struct Case {
        const char* what;
        std::function<void()> before;
        const char* name;
        std::vector<int32_t> args;
        int32_t record, level, kind;
        bool crossFade = false;
    } cases[] = {
        {"a classic set at speed 2", nullptr, "SetCharactor", {2, 0, 0, 0, 0, 400, 600, 2, 1}, 4, 255, kKindShown},
        {"a classic erase at speed 2", [] { Shown(3, 2); }, "EraseCharactor", {2, 0}, 3, 0, 0},
        {"a classic cross-fade at speed 2",
         [] { Shown(3, 2); },
         "ChangeCharactor",
         {5, 0, 0, 0, 0, 400, 600, 2, 0},
         3,
         255,
         kKindShown,
         true},
        {"a layer slot shown at speed 2",
         [] { g_Effects[41].param = 2; },
         "ShowCharactor",
         {0, 2, 1, 3, 0, 1},
         41,
         255,
         kKindShown},
        {"a layer slot erased at speed 4", [] { Shown(40, 2); }, "EraseCharactorEx", {4, 0}, 40, 0, 0},
    };
    for (const Case& c : cases) {
        ResetState();
        if (c.before) c.before();
        Run(c.name, c.args);
        // Has to hold before the stepping, because a command that did nothing would leave
        // StepToEnd with no step to take.
        EXPECT_EQ(g_ScriptRunnable, 0) << c.what;
        EXPECT_LT(StepToEnd(), 300) << c.what;
        EXPECT_EQ(g_Effects[c.record].level, c.level) << c.what;
        EXPECT_EQ(g_Effects[c.record].kind, c.kind) << c.what;
        EXPECT_EQ(g_ScriptRunnable, 1) << c.what;
        if (c.crossFade) {
            // Picture 5 has grey 55. It waited in g_IncomingLayer during the fade and reaches the
            // slot's own plane when the fade ends.
            EXPECT_TRUE(PlaneIs(g_CharacterImage0, Grey(5))) << "the new picture is the slot's at the end";
        }
    }
}

TEST_F(CharacterCommandTest, StagedChangesCompleteThroughTheFrameUpdate) {
    struct Case {
        const char* what;
        const char* name;
        int32_t speed;
        int maxSteps; // steps of 33 ms
    } cases[] = {
        {"a parts change at once ends at the next step", "ShowCharactorParts", 0, 1},
        {"a parts change at speed 2 ends in about 915 ms", "ShowCharactorParts", 2, 28},
        {"a body change at speed 3 ends past level 384", "ShowCharactorChange", 3, 26},
    };
    for (const Case& c : cases) {
        ResetState();
        Shown(41, 2);
        g_Effects[46] = EffectRecord{10, 20, 30, 8, 400, 580, 0, 5, 0, 7};
        g_Effects[47] = EffectRecord{160, 170, 64, 32, 72, 40, 0, 0, 0, 4};
        std::memset(g_CharacterSlots[kChangeSlot].bodyColour, 0x33, kFrameBytes);
        Run(c.name, {0, c.speed, 1, 3, 0, 1});
        // Even the parts change at speed 0 holds the script, because the frame update has to
        // finish it.
        EXPECT_EQ(g_ScriptRunnable, 0) << c.what;
        const int steps = StepToEnd();
        // One step fewer is also accepted. 28 steps are 924 ms, just past 915, and 26 are 858 ms.
        EXPECT_LE(steps, c.maxSteps) << c.what;
        EXPECT_GE(steps, c.maxSteps - 1) << c.what;
        EXPECT_EQ(g_ScriptRunnable, 1) << c.what;
        EXPECT_EQ(g_Effects[47].kind, 0) << c.what;
        // Both commands end by giving slot 1's parts record the place staged in record 47.
        ExpectPlace(g_Effects[44], {160, 170, 64, 32, 72, 40});
        EXPECT_EQ(g_Effects[44].kind, 1) << c.what << ": the animation runs afterwards";
        EXPECT_EQ(g_Effects[41].kind, kKindShown) << c.what;
        const bool bodyChange = std::strcmp(c.name, "ShowCharactorChange") == 0;
        // A parts change must not touch the body: 0x33 reaches slot 1's body plane after
        // ShowCharactorChange and not after ShowCharactorParts.
        EXPECT_EQ(PlaneIs(g_CharacterSlots[1].bodyColour, 0x33), bodyChange) << c.what;
    }
}

} // namespace
