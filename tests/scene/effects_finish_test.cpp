// Finishing the running effect at once: every case of the click's table and of the skip's table.
#include "scene/effect_fixture.h"

#include <vector>

namespace {

using namespace effect_test;

// Calls the click finish or the skip finish on a prepared scene and compares its return value, the
// script gate, the active effect, the records and the layers with expected values. The tabled
// cases go through RunCases, which resets the scene, fills the layers with distinct bytes, notes
// the layer pointers, runs the row's setup, calls the finish once and runs the row's check. The
// remaining tests cover special active values, bad record numbers and the waiting step, mostly
// through snapshots of the record table or readings of the virtual clock.
constexpr uint8_t kBackgroundByte = 0x11;
constexpr uint8_t kIncomingByte = 0x22;
constexpr uint8_t kScratchByte = 0x33;

// The layers as each case finds them, so that copies and exchanges show.
uint8_t* g_Background;
// Both pointers are taken afresh for every case, because a finish that exchanges the layers leaves
// the globals swapped for the next one.
uint8_t* g_Incoming;

// An exchange swaps the two global pointers, so comparing addresses is enough and no pixels are
// read.
bool Exchanged() { return g_BackgroundLayer == g_Incoming && g_IncomingLayer == g_Background; }
// After an exchange g_BackgroundLayer would show the incoming bytes too, so the bytes alone cannot
// tell a copy from an exchange; the pointers are checked first.
bool IncomingCopiedOverBackground() { return !Exchanged() && AllBytes(g_BackgroundLayer, kFrameBytes, kIncomingByte); }
bool BackgroundUntouched() {
    return g_BackgroundLayer == g_Background && AllBytes(g_BackgroundLayer, kFrameBytes, kBackgroundByte);
}

// One row of a table. The result alone does not say that an effect ended: it is also true for
// effects that go on, and then gate stays 0 and activeAfter equals active. An effect that ends
// opens the gate and, unless it ran beside another one, leaves 0 as the active number.
struct FinishCase {
    const char* name;
    int32_t active;
    void (*setup)();
    bool result;
    uint8_t gate;
    int32_t activeAfter;
    void (*check)();
};

// Runs every row against one of the two finish functions. The setup comes after all defaults, so a
// row can override any of them, and after the pointers are noted. The character layers start at 0,
// a value that no other layer holds, so a copy into them is visible.
void RunCases(const FinishCase* cases, size_t count, bool (*finish)()) {
    for (size_t i = 0; i < count; ++i) {
        const FinishCase& c = cases[i];
        SCOPED_TRACE(c.name);
        ResetScene();
        Fill(g_BackgroundLayer, kBackgroundByte);
        Fill(g_IncomingLayer, kIncomingByte);
        Fill(g_ScratchLayer, kScratchByte);
        for (uint8_t* layer : {g_CharacterImage0, g_CharacterMask0, g_CharacterImage1, g_CharacterMask1})
            Fill(layer, 0);
        g_Background = g_BackgroundLayer;
        g_Incoming = g_IncomingLayer;
        g_ActiveEffect = c.active;
        g_ScriptRunnable = 0;
        // A start 100 ms before the present clock differs from both 0 and the clock itself, so a
        // check can tell whether the start time was kept, zeroed or replaced.
        g_EffectStartTime = kT0 - 100;
        c.setup();
        EXPECT_EQ(finish(), c.result);
        EXPECT_EQ(g_ScriptRunnable, c.gate);
        EXPECT_EQ(g_ActiveEffect, c.activeAfter);
        c.check();
    }
}

// The other fields stay 0 from ResetScene.
void SetRecord(int32_t index, int32_t kind, int32_t level) {
    g_Effects[index].kind = kind;
    g_Effects[index].level = level;
}

void SetStagedBodyChange() {
    // The new body waits in record 46 and its parts in record 47, each field with its own number
    // so that a mix-up shows. The old body in record 41 is at level 90.
    g_Effects[46] = EffectRecord{1, 2, 3, 4, 5, 6, 200, 9, kKindFadeIn, 1593};
    g_Effects[47] = EffectRecord{7, 8, 9, 10, 11, 12, 0, 1, kKindFadeIn | 0x10, 0};
    g_Effects[41] = EffectRecord{0, 0, 0, 0, 0, 0, 90, 3, kKindShown, 0};
}
void ExpectStagedBodyChangeDone() {
    const EffectRecord& body = g_Effects[41];
    EXPECT_EQ(body.kind, kKindShown);
    // Finishing gives full level, neither the old 90 nor the 200 that record 46 had reached. The
    // geometry comes from record 46.
    EXPECT_EQ(body.level, 255);
    EXPECT_EQ(body.x, 1);
    EXPECT_EQ(body.y, 2);
    EXPECT_EQ(body.width, 5);
    EXPECT_EQ(body.height, 6);
    EXPECT_EQ(body.srcX, 3);
    EXPECT_EQ(body.srcY, 4);
    // The param of 1 in record 47 leads to record 44 here, whereas a parts change run on its own
    // holds the record number 44 itself.
    const EffectRecord& parts = g_Effects[44];
    EXPECT_EQ(parts.kind, kKindShown);
    EXPECT_EQ(parts.x, 7);
    EXPECT_EQ(parts.srcY, 10);
    EXPECT_EQ(g_Effects[46].kind, 0);
    EXPECT_EQ(g_Effects[47].kind, 0);
}

// Record 48 is the active one, but the pictures are in 40 to 42. Record 41 stays zeroed, so the
// finish must leave it hidden while it raises its neighbours to 255.
void SetShowAll() {
    SetRecord(48, kKindFadeIn, 30);
    g_Effects[40] = EffectRecord{0, 0, 0, 0, 0, 0, 30, 5, kKindFadeIn, 0};
    g_Effects[42] = EffectRecord{0, 0, 0, 0, 0, 0, 30, 6, kKindFadeIn, 0};
}
void ExpectShowAllDone() {
    EXPECT_EQ(g_Effects[40].kind, kKindShown);
    EXPECT_EQ(g_Effects[40].level, 255);
    EXPECT_EQ(g_Effects[41].kind, 0); // no body picture
    EXPECT_EQ(g_Effects[41].level, 0);
    EXPECT_EQ(g_Effects[42].level, 255);
    EXPECT_EQ(g_Effects[48].kind, 0);
}

void SetCrossFade() { g_Effects[2] = EffectRecord{0, 0, 0, 0, 0, 7, 100, 0, kKindCrossFade, 2800}; }
void ExpectCrossFadeCleared() {
    EXPECT_EQ(g_Effects[2].level, 0);
    EXPECT_EQ(g_Effects[2].kind, 0);
    // The height receives the clock at the moment of the finish: kT0, not the old 7 and not the
    // start time of kT0 - 100.
    EXPECT_EQ(g_Effects[2].height, int32_t(kT0));
}

// The record is the same for every wipe; g_WipeKind alone selects how it is ended.
void SetWipe(int32_t wipeKind) {
    g_WipeKind = wipeKind;
    g_Effects[2] = EffectRecord{10, 5, 32, 32, 4, 7, 255, 0, kKindStripeWipe, 1};
}
void ExpectWipeEnded(bool rowsCleared) {
    const EffectRecord& wipe = g_Effects[2];
    EXPECT_EQ(wipe.level, 0);
    EXPECT_EQ(wipe.kind, 0);
    EXPECT_EQ(wipe.x, 0);
    // Wipe kind 1 keeps y and height, while kinds 2 and 3 clear them. The nonzero 5 and 7 from the
    // setup make the difference visible.
    EXPECT_EQ(wipe.y, rowsCleared ? 0 : 5);
    EXPECT_EQ(wipe.height, rowsCleared ? 0 : 7);
    EXPECT_TRUE(Exchanged());
}

// The height of 40 is the value that a finished reveal must move into rate, replacing the 5.
void SetReveal() { g_Effects[6] = EffectRecord{60, 62, 3, 0, int32_t(kT0), 40, 255, 0, kKindReveal, 5}; }

void SetLayersFadingOut() {
    // Every field is nonzero, so a field the finish clears can be told from one it leaves. Records
    // 40 to 42 lose their level, 43 to 45 keep it.
    for (int32_t index = 40; index <= 45; ++index) g_Effects[index] = EffectRecord{1, 1, 1, 1, 1, 1, 99, 5, 1, 0};
    g_Effects[40].kind = kKindCharactersFadeOut;
    // A shown classic picture as a control: clearing the layers must not reach it.
    g_Effects[3] = EffectRecord{0, 0, 0, 0, 0, 0, 90, 4, kKindShown, 0};
}
void ExpectLayersCleared() {
    for (int32_t index = 40; index <= 42; ++index) {
        EXPECT_EQ(g_Effects[index].level, 0) << index;
        EXPECT_EQ(g_Effects[index].kind, 0) << index;
        EXPECT_EQ(g_Effects[index].param, 0) << index;
    }
    for (int32_t index = 43; index <= 45; ++index) {
        EXPECT_EQ(g_Effects[index].kind, 0) << index;
        EXPECT_EQ(g_Effects[index].param, 0) << index;
        EXPECT_EQ(g_Effects[index].level, 99) << index; // the parts keep their frames per cell
    }
    EXPECT_EQ(g_Effects[3].kind, kKindShown); // the classic pictures are not part of it
}

void SetClassicFadingOut() {
    g_Effects[3] = EffectRecord{0, 0, 0, 0, 0, 0, 90, 4, kKindCharactersFadeOut, 6200};
    g_Effects[4] = EffectRecord{0, 0, 0, 0, 0, 0, 90, 5, kKindShown, 0};
    // The control for the opposite direction: fading out records 3 and 4 must leave the layer in
    // record 40 shown.
    g_Effects[40] = EffectRecord{0, 0, 0, 0, 0, 0, 90, 5, kKindShown, 0};
}
void ExpectClassicCleared() {
    for (int32_t index = 3; index <= 4; ++index) {
        EXPECT_EQ(g_Effects[index].level, 0);
        EXPECT_EQ(g_Effects[index].kind, 0);
        EXPECT_EQ(g_Effects[index].param, 0);
    }
    EXPECT_EQ(g_Effects[40].kind, kKindShown);
}

// The slot travels in param and selects both the image and mask pair and the picture record, 3 for
// slot 0 and 4 for slot 1.
void SetCharacterCrossFade(int32_t slot) {
    g_Effects[15] = EffectRecord{0, 0, 0, 0, 0, 0, 50, slot, kKindCharacterCrossFade, 0};
}
// The picture is taken from the incoming layer and its mask from the scratch layer, which the two
// fill bytes prove. The other slot's image must still be 0, so a finish that wrote both slots
// would fail.
void ExpectCharacterCrossFadeDone(int32_t slot) {
    const uint8_t* image = slot == 0 ? g_CharacterImage0 : g_CharacterImage1;
    const uint8_t* mask = slot == 0 ? g_CharacterMask0 : g_CharacterMask1;
    const uint8_t* other = slot == 0 ? g_CharacterImage1 : g_CharacterImage0;
    EXPECT_TRUE(AllBytes(image, kFrameBytes, kIncomingByte));
    EXPECT_TRUE(AllBytes(mask, kFrameBytes, kScratchByte));
    EXPECT_TRUE(AllBytes(other, kFrameBytes, 0));
    const EffectRecord& picture = g_Effects[3 + slot];
    EXPECT_EQ(picture.kind, kKindShown);
    EXPECT_EQ(picture.level, 255);
    EXPECT_EQ(g_Effects[15].level, 0);
    EXPECT_EQ(g_Effects[15].kind, 0);
}

void SetPartsChange() {
    SetCrossFade(); // the effect that runs beside it
    // The param names the target record, 44, directly. Record 2 stays the active effect, so the
    // finish has to find this change without being pointed to it.
    g_Effects[47] = EffectRecord{7, 8, 9, 10, 11, 12, 100, 44, kKindFadeIn | 0x10, 2800};
}
void ExpectPartsChangeDone() {
    const EffectRecord& parts = g_Effects[44];
    EXPECT_EQ(parts.x, 7);
    EXPECT_EQ(parts.y, 8);
    EXPECT_EQ(parts.srcX, 9);
    EXPECT_EQ(parts.srcY, 10);
    EXPECT_EQ(parts.width, 11);
    EXPECT_EQ(parts.height, 12);
    EXPECT_EQ(parts.kind, kKindShown);
    EXPECT_EQ(g_Effects[47].level, 0);
    EXPECT_EQ(g_Effects[47].kind, 0);
    EXPECT_EQ(g_Effects[2].kind, kKindCrossFade); // the other effect goes on
}

void Nothing() {}

// A click looks for a staged body change before anything else, so the first two rows finish it
// with active effect 0 and with 5, leaving that number as it was. False is expected only where
// nothing runs and nothing is staged.
const FinishCase kClickCases[] = {
    {"a body change finishes even with no effect", 0, SetStagedBodyChange, true, 1, 0, ExpectStagedBodyChangeDone},
    {"a body change leaves the active effect", 5,
     [] {
         SetStagedBodyChange();
         SetRecord(5, kKindFadeIn, 10);
     },
     true, 1, 5, [] { EXPECT_EQ(g_Effects[5].kind, kKindFadeIn); }},
    {"nothing runs", 0, Nothing, false, 0, 0, Nothing},
    {"all layers fading in", 48, SetShowAll, true, 1, 0, ExpectShowAllDone},
    {"a rule transition", 27, [] { SetRecord(27, 8, 100); }, true, 1, 0,
     [] {
         EXPECT_TRUE(IncomingCopiedOverBackground());
         EXPECT_EQ(g_Effects[27].kind, 0);
     }},
    {"a rule transition that a click cannot end", 27, [] { SetRecord(27, 0x12, 100); }, true, 0, 27,
     [] {
         // The kinds that survive, 0x12 here and 0x14 in the skip table, both have 0x10 set; the
         // kinds that end, 8 and 4, do not. Neither the layers nor the record may change.
         EXPECT_TRUE(BackgroundUntouched());
         EXPECT_EQ(g_Effects[27].kind, 0x12);
     }},
    {"fade in", 1, [] { SetRecord(1, kKindFadeIn, 40); }, true, 1, 0,
     [] {
         EXPECT_EQ(g_Effects[1].level, 255);
         EXPECT_EQ(g_Effects[1].kind, kKindShown);
     }},
    {"fade out", 3, [] { SetRecord(3, kKindFadeOut, 100); }, true, 1, 0,
     [] {
         EXPECT_EQ(g_Effects[3].level, 0);
         EXPECT_EQ(g_Effects[3].kind, 0);
     }},
    {"cross-fade", 2, SetCrossFade, true, 1, 0,
     [] {
         // A click copies the incoming picture over the background, whereas a skip exchanges the
         // two layers. The visible bytes are the same, but the pointers differ afterwards.
         ExpectCrossFadeCleared();
         EXPECT_TRUE(IncomingCopiedOverBackground());
     }},
    {"stripes", 2, [] { SetWipe(1); }, true, 1, 0, [] { ExpectWipeEnded(false); }},
    {"bands", 2, [] { SetWipe(2); }, true, 1, 0, [] { ExpectWipeEnded(true); }},
    {"a wipe kind nothing steps", 2, [] { SetWipe(3); }, true, 1, 0, [] { ExpectWipeEnded(true); }},
    {"kind 0x20 off record 10", 2, [] { SetRecord(2, kKindBandWipe, 255); }, true, 0, 2,
     [] {
         // The click changes y and lets the wipe stay active with the gate closed. The skip table
         // expects y to remain 0 for the same record.
         EXPECT_EQ(g_Effects[2].y, 0x0FFFFFF0);
         EXPECT_EQ(g_Effects[2].kind, kKindBandWipe);
     }},
    {"reveal", 6, SetReveal, true, 1, 0,
     [] {
         // The srcX of 3 drops to 1 and rate takes the 40 that was stored in height.
         EXPECT_EQ(g_Effects[6].srcX, 1);
         EXPECT_EQ(g_Effects[6].rate, 40);
         EXPECT_EQ(g_Effects[6].kind, kKindShown);
     }},
    {"all layers fading out", 40, SetLayersFadingOut, true, 1, 0, ExpectLayersCleared},
    {"classic pictures fading out", 3, SetClassicFadingOut, true, 1, 0, ExpectClassicCleared},
    {"character cross-fade, slot 0", 15, [] { SetCharacterCrossFade(0); }, true, 1, 0,
     [] { ExpectCharacterCrossFadeDone(0); }},
    {"character cross-fade, slot 1", 15, [] { SetCharacterCrossFade(1); }, true, 1, 0,
     [] { ExpectCharacterCrossFadeDone(1); }},
    {"Anime_Wait: the animation ends it", 19,
     [] {
         SetRecord(19, kKindAnimeWait, 0);
         // For this kind rate holds the number of the awaited record, not a speed.
         g_Effects[19].rate = 3;
     },
     true, 0, 19, [] { EXPECT_EQ(g_Effects[19].kind, kKindAnimeWait); }},
    {"a cover fade is not cut short", 10, [] { SetRecord(10, kKindCoverAndShow, 20); }, true, 0, 10,
     [] {
         // Both the level and the start time stay, so the fade goes on at its own pace after the
         // click.
         EXPECT_EQ(g_Effects[10].level, 20);
         EXPECT_EQ(g_EffectStartTime, kT0 - 100);
     }},
    {"a settled record", 1, [] { SetRecord(1, kKindShown, 255); }, true, 0, 1,
     [] { EXPECT_EQ(g_Effects[1].kind, kKindShown); }},
};

// Differs from the click's table in several rows: a staged body change is ignored when nothing is
// active, a parts change is finished beside another effect, a cross-fade exchanges the layers, the
// reveal runs on, and the cover fades have their start time zeroed.
const FinishCase kSkipCases[] = {
    {"nothing runs, even beside a body change", 0, SetStagedBodyChange, false, 0, 0,
     [] { EXPECT_EQ(g_Effects[46].kind, kKindFadeIn); }},
    {"all layers fading in", 48, SetShowAll, true, 1, 0, ExpectShowAllDone},
    {"a parts change beside another effect", 2, SetPartsChange, true, 1, 2, ExpectPartsChangeDone},
    {"a rule transition", 27, [] { SetRecord(27, 4, 100); }, true, 1, 0,
     [] { EXPECT_TRUE(IncomingCopiedOverBackground()); }},
    {"a rule transition that a click cannot end", 27, [] { SetRecord(27, 0x14, 100); }, true, 0, 27,
     [] { EXPECT_TRUE(BackgroundUntouched()); }},
    {"fade in", 1, [] { SetRecord(1, kKindFadeIn, 40); }, true, 1, 0, [] { EXPECT_EQ(g_Effects[1].level, 255); }},
    {"fade out", 3, [] { SetRecord(3, kKindFadeOut, 100); }, true, 1, 0, [] { EXPECT_EQ(g_Effects[3].kind, 0); }},
    {"cross-fade", 2, SetCrossFade, true, 1, 0,
     [] {
         ExpectCrossFadeCleared();
         EXPECT_TRUE(Exchanged());
     }},
    {"stripes", 2, [] { SetWipe(1); }, true, 1, 0, [] { ExpectWipeEnded(false); }},
    {"bands", 2, [] { SetWipe(2); }, true, 1, 0, [] { ExpectWipeEnded(true); }},
    {"kind 0x20 off record 10", 2, [] { SetRecord(2, kKindBandWipe, 255); }, true, 0, 2,
     [] { EXPECT_EQ(g_Effects[2].y, 0); }},
    {"the reveal goes on", 6, SetReveal, true, 0, 6,
     [] {
         // The rate is still 5, so the height was not moved into it as a click would do.
         EXPECT_EQ(g_Effects[6].kind, kKindReveal);
         EXPECT_EQ(g_Effects[6].rate, 5);
     }},
    {"all layers fading out", 40, SetLayersFadingOut, true, 1, 0, ExpectLayersCleared},
    {"classic pictures fading out", 3, SetClassicFadingOut, true, 1, 0, ExpectClassicCleared},
    {"character cross-fade, slot 0", 15, [] { SetCharacterCrossFade(0); }, true, 1, 0,
     [] { ExpectCharacterCrossFadeDone(0); }},
    {"Anime_Wait", 19, [] { SetRecord(19, kKindAnimeWait, 0); }, true, 0, 19,
     [] { EXPECT_EQ(g_Effects[19].kind, kKindAnimeWait); }},
    {"cover then fade out", 10, [] { SetRecord(10, kKindCoverThenFadeOut, 20); }, true, 0, 10,
     [] { EXPECT_EQ(g_EffectStartTime, 0u); }},
    {"cover and clear", 10, [] { SetRecord(10, kKindCoverAndClear, 20); }, true, 0, 10,
     [] { EXPECT_EQ(g_EffectStartTime, 0u); }},
    {"cover and show", 10, [] { SetRecord(10, kKindCoverAndShow, 20); }, true, 0, 10,
     [] {
         // Zeroing the start time makes the elapsed time the whole clock, 0x20000000 ms instead of
         // 100. The record keeps its kind and stays active with the gate closed, so the fade is
         // not ended within this call.
         EXPECT_EQ(g_EffectStartTime, 0u);
         EXPECT_EQ(g_Effects[10].kind, kKindCoverAndShow);
     }},
    {"a cover with the wait bit", 10, [] { SetRecord(10, kKindCoverAndShow | kKindSetWait, 20); }, true, 0, 10,
     [] { EXPECT_EQ(g_EffectStartTime, kT0 - 100); }},
    {"a settled record", 1, [] { SetRecord(1, kKindShown, 255); }, true, 0, 1, Nothing},
};

TEST_F(EffectTest, EveryCaseOfTheClickFinish) {
    RunCases(kClickCases, sizeof kClickCases / sizeof kClickCases[0], FinishActiveEffect);
}

TEST_F(EffectTest, EveryCaseOfTheSkipFinish) {
    RunCases(kSkipCases, sizeof kSkipCases / sizeof kSkipCases[0], FinishActiveEffectForSkip);
}

// Values that stand for no record must be answered with true and otherwise ignored by both
// functions. Here 64 and -7 test numbers with no meaning of their own, next to the named
// constants.
TEST_F(EffectTest, SpecialValuesFinishNothingAndTouchNoRecord) {
    for (bool (*finish)() : {FinishActiveEffect, FinishActiveEffectForSkip})
        for (int32_t active : {kEffectHold, kEffectFreePartsFade, kEffectPictureMotion, -7, 64}) {
            SCOPED_TRACE(active);
            ResetScene();
            // Records that would be finished if the value were read as a record number.
            for (EffectRecord& record : g_Effects) record = EffectRecord{1, 2, 3, 4, 5, 6, 7, 8, kKindFadeIn, 9};
            // Changes staged in 46 and 47 can be finished beside another effect, as the tables
            // show. Left at kKindFadeIn they could alter records for a reason unrelated to the
            // active value.
            g_Effects[27].kind = g_Effects[46].kind = g_Effects[47].kind = g_Effects[48].kind = 0;
            g_ActiveEffect = active;
            g_ScriptRunnable = 0;
            std::vector<EffectRecord> before(g_Effects, g_Effects + kEffectRecordCount);
            EXPECT_TRUE(finish());
            EXPECT_EQ(g_ActiveEffect, active);
            EXPECT_EQ(g_ScriptRunnable, 0);
            EXPECT_EQ(0, std::memcmp(before.data(), g_Effects, sizeof g_Effects));
        }
}

TEST_F(EffectTest, AnAnimeWaitWithABadRecordNumberTouchesNothing) {
    for (int32_t awaited : {-1, 0, 2, 5, 6, 64, 1000000}) {
        SCOPED_TRACE(awaited);
        ResetScene();
        Start(19, kKindAnimeWait, awaited);
        // Taken after Start, so the comparison covers only what the step and the finish do.
        std::vector<EffectRecord> before(g_Effects, g_Effects + kEffectRecordCount);
        const uint32_t now = platform::TimeGetTime();
        // Out of the table the awaited record reads as not settled: the step waits its millisecond.
        EXPECT_EQ(StepActiveEffect(), 1);
        // The clock is virtual and moves only when told to, so a wait of exactly one millisecond
        // can be checked without tolerance.
        EXPECT_EQ(platform::TimeGetTime() - now, 1u);
        EXPECT_TRUE(FinishActiveEffect());
        EXPECT_EQ(0, std::memcmp(before.data(), g_Effects, sizeof g_Effects));
        EXPECT_EQ(g_ActiveEffect, 19);
    }
}

// Record 3 is a valid target, unlike those in the test before. While its kind is kKindObjectParts
// a step costs one millisecond; once it is kKindShown the same step returns with the clock
// unmoved.
TEST_F(EffectTest, AnAnimeWaitStopsWaitingOnceItsRecordSettles) {
    Start(19, kKindAnimeWait, 3);
    g_Effects[3].kind = kKindObjectParts; // a one-shot run
    uint32_t now = platform::TimeGetTime();
    EXPECT_EQ(StepActiveEffect(), 1);
    EXPECT_EQ(platform::TimeGetTime() - now, 1u);
    g_Effects[3].kind = kKindShown;
    now = platform::TimeGetTime();
    EXPECT_EQ(StepActiveEffect(), 1);
    EXPECT_EQ(platform::TimeGetTime(), now);
    EXPECT_EQ(g_ActiveEffect, 19); // the animation's end opens the gate, not this step
}

// Only 43 to 45 are parts records. The targets 40 and 46 lie just outside that range, and -1 and
// 1000000 would address memory outside the table if they were used as an index.
TEST_F(EffectTest, APartsChangeFinishedBySkipWritesOnlyItsPartsRecord) {
    for (int32_t target : {43, 45, 46, 40, 60, 64, -1, 1000000}) {
        SCOPED_TRACE(target);
        ResetScene();
        Start(2, kKindCrossFade, 2800);
        g_Effects[47] = EffectRecord{7, 8, 9, 10, 11, 12, 100, target, kKindFadeIn | 0x10, 2800};
        std::vector<EffectRecord> before(g_Effects, g_Effects + kEffectRecordCount);
        EXPECT_TRUE(FinishActiveEffectForSkip());
        // The gate opens and record 47 is cleared even for a target that is rejected, so a bad
        // number cannot leave the script stuck.
        EXPECT_EQ(g_ScriptRunnable, 1);
        const bool partsRecord = target >= 43 && target <= 45;
        for (int32_t index = 0; index < kEffectRecordCount; ++index) {
            // Record 47 is expected to change, and so is a valid target; every other record,
            // including the running cross-fade in record 2, must match byte for byte.
            if (index == 47 || (partsRecord && index == target)) continue;
            EXPECT_EQ(0, std::memcmp(&before[index], &g_Effects[index], sizeof(EffectRecord))) << index;
        }
        EXPECT_EQ(g_Effects[47].kind, 0);
        if (partsRecord) {
            EXPECT_EQ(g_Effects[target].x, 7);
        }
    }
}

} // namespace
