// The ambient sound slots: picks that never repeat, single candidates, the service's replacements, pause and resume,
// restart and start volumes, bad slots and positions, and the movie-script wait on a slot.
#include "commands/cmd_moviescript.h"
#include "common/effect_records.h"
#include "common/rand15.h"
#include "media/ambient_slots.h"
#include "media/sound_fixture.h"
#include "scene/effects.h"

#include <set>

namespace {

using sound_fixture::MonoBufferBytes;
using sound_fixture::RawSeconds;
using sound_fixture::SoundTest;
using sound_fixture::VoiceSeconds;

constexpr const char* kRaw = "data11.odn"; // raw PCM, entries 0-2 of 0.10-0.12 s
constexpr const char* kOgg = "data00.odn"; // under snd\: voices, entries 0-3 of about 1 s

// The raw entries differ in length, so the size of a slot's buffer tells which entry was loaded.
// Silence of the same length is enough to work out that size.
uint32_t RawBytes(int32_t entry) { return sound_fixture::PcmBytes(MakeSilence(1, RawSeconds(entry))); }

// The slots, effects and script flags are globals that outlive a test, so they are cleared before
// each one. The helpers put slot and position first, unlike AddAmbientCandidate, which begins with
// the id and the play-once flag.
class AmbientSlotTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        std::memset(g_AmbientSlots, 0, sizeof g_AmbientSlots);
        std::memset(g_Effects, 0, sizeof g_Effects);
        g_ActiveEffect = 0;
        g_ScriptRunnable = 1;
        g_ClickWait = 0;
        // A fixed seed makes the random picks the same in each run, so a failure can be repeated.
        SeedRand15(7);
    }
    // The clock moves first and the sound then catches up with it. Both are needed before a test
    // asks whether a buffer is still playing or where it stands.
    static void Advance(uint32_t ms) {
        platform::headless::AdvanceClock(ms);
        platform::headless::CatchUpSound();
    }
    static const AmbientSlot& Slot(int32_t slot) { return g_AmbientSlots[slot]; }
    static void AddRaw(int32_t slot, int32_t position, int32_t id, int32_t playOnce) {
        AddAmbientCandidate(id, playOnce, slot, position, kRaw, 1);
    }
    // Play-once is passed as 0, yet Ogg sounds are expected not to loop in the tests below: for
    // them the flag does not decide.
    static void AddOgg(int32_t slot, int32_t position, int32_t id) {
        AddAmbientCandidate(id, 0, slot, position, kOgg, 0);
    }
};

TEST_F(AmbientSlotTest, ThreeCandidatesNeverRepeatInARowAndEachPositionLoadsItsOwnEntry) {
    // The ids are out of order on purpose, so that a position cannot be mistaken for an entry:
    // pick 0 must load entry 2, pick 1 entry 0 and pick 2 entry 1.
    const int32_t ids[3] = {2, 0, 1};
    for (int32_t p = 0; p < 3; ++p) AddRaw(0, p, ids[p], 1);
    std::set<int32_t> seen;
    // -1 is no position, so the first pick passes the comparison whatever it is.
    int32_t last = -1;
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(PlayAmbientSlot(0));
        const AmbientSlot& s = Slot(0);
        ASSERT_NE(s.buffer, nullptr);
        EXPECT_NE(s.lastPick, last) << "pick " << i;
        EXPECT_EQ(Info(s.buffer).size, RawBytes(ids[s.lastPick]));
        last = s.lastPick;
        seen.insert(last);
        EXPECT_FALSE(PlayAmbientSlot(0)) << "a slot still holding a sound starts none";
        // Without the release the next round's start would be refused, as the line above shows.
        // The last pick must outlive the release, or the rule against repeats could not hold.
        ReleaseAmbientSlot(0);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(AmbientSlotTest, ASingleCandidatePlaysOnceThenTheSlotStaysSilentUntilANewOne) {
    AddRaw(0, 0, 1, 1);
    ASSERT_TRUE(PlayAmbientSlot(0));
    ASSERT_NE(Slot(0).buffer, nullptr);
    EXPECT_EQ(Info(Slot(0).buffer).size, RawBytes(1));
    // Starting the only candidate uses it up at once, while its sound is still playing.
    EXPECT_EQ(Slot(0).candidateCount, 0);
    // 200 ms is well past the end of a raw entry of at most 0.12 s, so the service finds a
    // finished sound.
    Advance(200);
    ServiceAmbientSlots();
    EXPECT_EQ(Slot(0).buffer, nullptr) << "released, and nothing to replace it";
    // A slot without candidates counts as a success that starts nothing, so the return value alone
    // does not say that a sound is playing; the buffer does.
    EXPECT_TRUE(PlayAmbientSlot(0));
    EXPECT_EQ(Slot(0).buffer, nullptr);

    AddRaw(0, 0, 2, 1);
    ASSERT_TRUE(PlayAmbientSlot(0));
    ASSERT_NE(Slot(0).buffer, nullptr);
    EXPECT_EQ(Info(Slot(0).buffer).size, RawBytes(2));
}

TEST_F(AmbientSlotTest, TheServiceKeepsALoopingSoundAndReplacesAPlayOnceOneTheFrameAfterItEnds) {
    // The same steps run for a looping and a play-once pair, and the expectations are written as
    // comparisons with once so that both share them.
    for (int32_t once : {0, 1}) {
        SCOPED_TRACE(once);
        // The slot is emptied as well as reset, because a sound left from the round before would
        // make the start below fail.
        ReleaseAmbientSlot(2);
        ResetAmbientSlots();
        AddRaw(2, 0, 0, once);
        AddRaw(2, 1, 1, once);
        ASSERT_TRUE(PlayAmbientSlot(2));
        const int32_t first = Slot(2).lastPick;
        EXPECT_EQ(Info(Slot(2).buffer).looping, once == 0);
        // 50 ms is shorter than the shortest entry of 0.10 s, so in both rounds the sound is still
        // in its first pass.
        Advance(50);
        ServiceAmbientSlots();
        EXPECT_EQ(Slot(2).lastPick, first) << "still playing: kept";
        // 200 ms in all is past the end of either entry: the play-once sound has stopped and the
        // looping one has begun again.
        Advance(150);
        EXPECT_EQ(Info(Slot(2).buffer).playing, once == 0);
        ServiceAmbientSlots();
        ASSERT_NE(Slot(2).buffer, nullptr);
        EXPECT_TRUE(Info(Slot(2).buffer).playing);
        // With two candidates and no repeats, the replacement has to be the other one; the looping
        // sound keeps its pick.
        EXPECT_EQ(Slot(2).lastPick != first, once == 1) << "a new pick differs from the last";
    }
}

TEST_F(AmbientSlotTest, ResumePlaysOnceOnlyWhatWasCutShortAndMutesByTheSwitches) {
    const struct {
        const char* what;
        uint32_t playedMs;
        bool seOn;
        bool playing;
        int32_t volume;
    } cases[] = {
        {"paused at the start", 0, true, false, (12 - 20) * 150},
        {"paused part way", 40, true, true, (12 - 20) * 150},
        {"part way with SE off", 40, false, true, platform::kVolumeSilent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReleaseAmbientSlot(0);
        ResetAmbientSlots();
        g_SoundSettings.seOn = 1;
        AddRaw(0, 0, 2, 0);
        AddRaw(0, 1, 1, 0);
        ASSERT_TRUE(PlayAmbientSlot(0));
        // 40 ms is inside both candidates, whichever is picked, so position 0 occurs only in the
        // case that plays for 0 ms. A sound paused there is not started again.
        Advance(c.playedMs);
        PauseResumeAmbientSlots(0);
        EXPECT_FALSE(Info(Slot(0).buffer).playing);
        // The switch is changed between pause and resume, so the silent volume must come from the
        // resume and not from the start.
        g_SoundSettings.seOn = c.seOn ? 1 : 0;
        PauseResumeAmbientSlots(1);
        const auto info = Info(Slot(0).buffer);
        EXPECT_EQ(info.playing, c.playing);
        if (c.playing) {
            EXPECT_FALSE(info.looping) << "resumed once, though it looped";
        }
        // The volume is set even when the sound is not started again: the first case expects -1200
        // from a buffer that stands still.
        EXPECT_EQ(info.volume, c.volume);
    }
}

TEST_F(AmbientSlotTest, RestartSetsTheOptionLevelsAndPlaysEverySlotAgain) {
    const struct {
        const char* what;
        int32_t slot;
        bool ogg;
        int32_t playOnce;
        bool channelOn;
        int32_t volume;
        bool looping;
    } cases[] = {
        {"SE 12, looping raw", 0, false, 0, true, (12 - 20) * 150, true},
        {"SE 12, play-once raw", 0, false, 1, true, (12 - 20) * 150, false},
        {"SE off", 0, false, 0, false, platform::kVolumeSilent, true},
        {"voice 0 at 10 takes x 150", 3, true, 0, true, -1500, false},
        {"voice 1 off", 4, true, 0, false, platform::kVolumeSilent, false},
        {"slot 1 keeps its start volume (BGM 10 x 100)", 1, true, 0, true, (10 - 20) * 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReleaseAmbientSlot(c.slot);
        ResetAmbientSlots();
        // An earlier case may have left the channels off, so the settings are put back before the
        // slot starts.
        DefaultSettings();
        if (c.ogg)
            AddOgg(c.slot, 0, 1);
        else
            AddRaw(c.slot, 0, 1, c.playOnce);
        ASSERT_TRUE(PlayAmbientSlot(c.slot));
        ASSERT_NE(Slot(c.slot).buffer, nullptr);
        // Stopping keeps the buffer, which is what lets the restart play it again without loading.
        StopAllAmbientSlots();
        EXPECT_FALSE(Info(Slot(c.slot).buffer).playing);
        // The channels go off only after the start, so muting is the work of the restart. Voice 1
        // is the channel of slot 4.
        if (!c.channelOn) {
            g_SoundSettings.seOn = 0;
            g_SoundSettings.voiceOn[1] = 0;
        }
        RestartAmbientSlots();
        const auto info = Info(Slot(c.slot).buffer);
        EXPECT_TRUE(info.playing);
        EXPECT_EQ(info.looping, c.looping);
        // A voice started at level 10 has (10 - 20) * 100 = -1000, and the restart takes it to
        // -1500. Slot 1 is left out of this and stays at -1000.
        EXPECT_EQ(info.volume, c.volume);
    }
}

TEST_F(AmbientSlotTest, AStartTakesTheVolumeOfTheSlotsChannelAndOggPlaysOnceDecodedWhole) {
    // Raw sounds follow the SE level in any slot, 12 giving (12 - 20) * 150 = -1200. For Ogg the
    // slot chooses the channel and the factor is 100, so the same level gives -800 in slots 0 and
    // 2.
    const struct {
        const char* what;
        int32_t slot;
        bool ogg;
        int32_t volume;
        uint32_t bytes;
    } cases[] = {
        {"raw, slot 0: SE x 150", 0, false, (12 - 20) * 150, RawBytes(1)},
        {"raw, slot 4: SE all the same", 4, false, (12 - 20) * 150, RawBytes(1)},
        {"Ogg, slot 0: SE x 100", 0, true, (12 - 20) * 100, MonoBufferBytes(VoiceSeconds(0, 1))},
        {"Ogg, slot 1: BGM", 1, true, (10 - 20) * 100, MonoBufferBytes(VoiceSeconds(0, 1))},
        {"Ogg, slot 2: SE", 2, true, (12 - 20) * 100, MonoBufferBytes(VoiceSeconds(0, 1))},
        {"Ogg, slot 3: voice 0", 3, true, (10 - 20) * 100, MonoBufferBytes(VoiceSeconds(0, 1))},
        {"Ogg, slot 4: voice 1", 4, true, (5 - 20) * 100, MonoBufferBytes(VoiceSeconds(0, 1))},
    };
    for (bool on : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (on ? "" : ", its channel off"));
            ReleaseAmbientSlot(c.slot);
            ResetAmbientSlots();
            DefaultSettings();
            // Voice 1 gets a level of its own, as both voices at 10 would give -1000 and a mix-up
            // of slots 3 and 4 would not show.
            g_SoundSettings.voiceLevel[1] = 5;
            if (!on) {
                g_SoundSettings.bgmOn = g_SoundSettings.seOn = 0;
                g_SoundSettings.voiceOn[0] = g_SoundSettings.voiceOn[1] = 0;
            }
            if (c.ogg)
                AddOgg(c.slot, 0, 1);
            else
                AddRaw(c.slot, 0, 1, 0);
            ASSERT_TRUE(PlayAmbientSlot(c.slot));
            ASSERT_NE(Slot(c.slot).buffer, nullptr) << "loaded and played even when silent";
            const auto info = Info(Slot(c.slot).buffer);
            EXPECT_EQ(info.size, c.bytes);
            EXPECT_TRUE(info.playing);
            EXPECT_EQ(info.looping, !c.ogg);
            EXPECT_EQ(info.volume, on ? c.volume : platform::kVolumeSilent);
            // The size above is that of the whole sound, so the start has decoded it in one go and
            // the slot's decoder must have nothing pending.
            EXPECT_FALSE(RunPendingDecodeStep(kAmbientDecoder0 + c.slot)) << "no decode left to run";
        }
    }
}

TEST_F(AmbientSlotTest, BadSlotsPositionsAndArchivesChangeNothing) {
    AmbientSlot before[kAmbientSlotTotal];
    std::memcpy(before, g_AmbientSlots, sizeof before);
    // Slots run from 0 to 4 and positions from 0 to 31. The pairs take the values just outside
    // each range and some further off, with either part or both being wrong.
    const struct { int32_t slot, position; } bad[] = {{-1, 0}, {5, 0}, {7, 3}, {0, -1}, {0, 32}, {2, 40}};
    for (const auto& b : bad) AddAmbientCandidate(9, 1, b.slot, b.position, kRaw, 1);
    EXPECT_EQ(std::memcmp(before, g_AmbientSlots, sizeof before), 0);
    // Calls on a slot that does not exist report success, and its position reads 0, the same as
    // for a slot without sound.
    for (int32_t slot : {-1, 5, 7}) {
        EXPECT_TRUE(PlayAmbientSlot(slot));
        EXPECT_TRUE(ReleaseAmbientSlot(slot));
        EXPECT_EQ(GetAmbientSlotPosition(slot), 0u);
        EXPECT_TRUE(SetAmbientSlotVolume(slot, -500));
        EXPECT_TRUE(ClearAmbientSlotBusy(slot));
    }

    // The 33rd candidate goes to position 0 again, so it replaces an entry while the count is
    // already at its limit of 32.
    for (int i = 0; i < 33; ++i) AddRaw(1, i % 32, 0, 1);
    EXPECT_EQ(Slot(1).candidateCount, 32) << "capped at the list";
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(PlayAmbientSlot(1));
        ASSERT_GE(Slot(1).lastPick, 0);
        ASSERT_LT(Slot(1).lastPick, 32);
        ReleaseAmbientSlot(1);
    }

    const std::string longName(60, 'n');
    const struct {
        const char* what;
        std::string name;
        int32_t source;
    } missing[] = {
        {"no raw archive", "nothere.odn", 1},
        {"no Ogg archive", "nothere.odn", 0},
        {"out of the game folder", "..\\data11.odn", 1},
        {"a name longer than the field", longName, 1},
    };
    for (const auto& m : missing) {
        SCOPED_TRACE(m.what);
        // The reset removes the candidate of the case before, so each start has only the bad
        // archive to choose.
        ResetAmbientSlots();
        AddAmbientCandidate(0, 1, 3, 0, m.name.c_str(), m.source);
        // The name is cut to at most 47 characters, so 60 letters are stored shortened and then
        // name no archive.
        EXPECT_LE(std::strlen(Slot(3).archiveName), 47u);
        EXPECT_TRUE(PlayAmbientSlot(3));
        EXPECT_EQ(Slot(3).buffer, nullptr);
    }
    // An ambient sound that cannot be loaded is passed over in silence: there is no message box
    // and no request to end the game.
    EXPECT_TRUE(platform::headless::TakeMessageBoxes().empty());
    EXPECT_EQ(g_ExitRequested, 0);
}

TEST_F(AmbientSlotTest, TheMovieScriptWaitEndsAtTheFirstFrameWhoseSlotPositionReadsZero) {
    AddOgg(3, 0, 0);
    ASSERT_TRUE(PlayAmbientSlot(3));
    CommandArguments args{};
    // The first argument is the slot to wait for; the second ends up in g_ClickWait, which the end
    // of the wait sets back to 0.
    args.a[0] = 3;
    args.a[1] = 2;
    EXPECT_EQ(Cmd_MovieScript_SetWait(args), 0);
    EXPECT_EQ(g_ScriptRunnable, 0);
    EXPECT_EQ(g_ClickWait, 2);
    // 30 frames of 33 ms make 990 ms, so a voice of about one second ends near index 29 or 30. The
    // limit of 60 only stops a wait that never ends, and the upper bound below then fails.
    int frames = 0;
    for (; frames < 60; ++frames) {
        Advance(33);
        // The position is read after the clock has moved and before the effect steps, so the test
        // and the wait judge the same moment.
        const uint32_t position = GetAmbientSlotPosition(3);
        StepActiveEffect();
        if (position != 0) {
            ASSERT_EQ(g_ScriptRunnable, 0) << "frame " << frames;
            continue;
        }
        EXPECT_EQ(g_ScriptRunnable, 1);
        EXPECT_EQ(g_ClickWait, 0);
        // The wait lives in effect record 12, which must be free again once it is over.
        EXPECT_EQ(g_Effects[12].kind, 0);
        break;
    }
    // The voice is about one second long.
    EXPECT_GE(frames, 29);
    EXPECT_LT(frames, 34);

    // A looping sound would never end the wait: none starts. A slot with no sound ends it at the next step.
    AddRaw(0, 0, 0, 0);
    ASSERT_TRUE(PlayAmbientSlot(0));
    args.a[0] = 0;
    Cmd_MovieScript_SetWait(args);
    EXPECT_EQ(g_ScriptRunnable, 1);
    // Slot 9 does not exist, but the command does not refuse it: the wait starts, reads position 0
    // and ends at its first step.
    args.a[0] = 9;
    Cmd_MovieScript_SetWait(args);
    EXPECT_EQ(g_ScriptRunnable, 0);
    StepActiveEffect();
    EXPECT_EQ(g_ScriptRunnable, 1);
}

} // namespace
