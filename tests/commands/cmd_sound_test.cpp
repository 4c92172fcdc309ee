// The sound commands: results, the voice and effect fields of the current message, and when each one plays.
#include "archive/system_files.h"
#include "commands/cmd_sound.h"
#include "commands/cmd_system.h"
#include "commands/command_table.h"
#include "common/rand15.h"
#include "media/sound_fixture.h"
#include "scene/menu_state.h"
#include "script/flags.h"
#include "script/script_text.h"

namespace {

using sound_fixture::BgmBufferBytes;
using sound_fixture::MonoBufferBytes;
using sound_fixture::RawSeconds;
using sound_fixture::VoiceSeconds;

// The generator's first value after a seed: state x 214013 + 2531011, bits 16 to 30.
int32_t FirstRand(uint32_t seed) { return int32_t(((seed * 214013u + 2531011u) >> 16) & 0x7FFF); }
// A seed whose first value makes `pick(value)` true.
template <typename Pick> uint32_t SeedFor(Pick pick) {
    // The search has no upper limit, so `pick` must accept some value from 0 to 32767 that a seed
    // can produce; otherwise the loop never ends.
    for (uint32_t seed = 0;; ++seed)
        if (pick(FirstRand(seed))) return seed;
}

// Sets the skip switches, the mode and the read flags that decide whether a sound plays, so a case
// changes just the ones it is about.
class SoundCommandTest : public sound_fixture::SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        g_SkipActive = 0;
        g_SkipDisabled = 0;
        g_SkipReadOnly = 0;
        g_GameMode = kModeMessage;
        // Scene 1, message 2 is the current message. Its read flag is the one the SetCV cases turn
        // on and off.
        g_SceneNumber = 1;
        g_MessageIndex = 2;
        std::memset(g_ReadFlags, 0, sizeof g_ReadFlags);
        std::memset(g_Flags, 0, sizeof g_Flags);
        g_RandomSe = RandomSeList{};
    }
    int32_t Run(const char* name, std::vector<int32_t> ints) { return fixtures::RunCommand(name, ints); }
    // A missing buffer counts as size 0, which lets the tables check "nothing plays" and "this
    // sound plays" with one comparison.
    static uint32_t Size(platform::SoundBuffer* b) { return b == nullptr ? 0 : Info(b).size; }
};

// The result tells the two outcomes apart: 0 when a piece is started, 1 when the requested number
// is already the current one.
TEST_F(SoundCommandTest, SetBgmStartsEachPieceOnce) {
    EXPECT_EQ(Run("SetBGM", {2}), 0);
    EXPECT_EQ(Size(g_BgmBuffer), BgmBufferBytes(2));
    EXPECT_TRUE(Info(g_BgmBuffer).looping);
    // The pointer is kept to prove that asking for the same piece again leaves the running buffer
    // alone instead of restarting it.
    platform::SoundBuffer* first = g_BgmBuffer;
    EXPECT_EQ(Run("SetBGM", {2}), 1);
    EXPECT_EQ(g_BgmBuffer, first);
    EXPECT_EQ(Run("StopBGM", {1}), 1);
    // The current number drops to 0 as soon as the stop is asked for, while the buffer lives on
    // until the fade is over. That is why piece 2 can be started again below.
    EXPECT_EQ(g_SoundSettings.currentBgm, 0);
    EXPECT_EQ(g_SoundSettings.bgmFadeState, kBgmFading);
    EXPECT_EQ(g_SoundSettings.bgmFadeTime, 3500);
    EXPECT_NE(g_BgmBuffer, nullptr) << "it fades";
    EXPECT_EQ(Run("SetBGM", {0}), 1) << "0 is the current number after a stop";
    EXPECT_EQ(Run("SetBGM", {2}), 0);
    EXPECT_EQ(g_SoundSettings.bgmFadeState, 0) << "a new piece ends the fade";
    EXPECT_EQ(g_SoundSettings.currentBgm, 2);
}

TEST_F(SoundCommandTest, StopBgmAtOnceOrFading) {
    const struct {
        const char* what;
        int32_t mode;
        bool ctrl, bgmOn;
        bool stoppedAtOnce;
        int32_t fadeTime;
    } cases[] = {
        {"now", 0, false, true, true, 0},
        {"fade 3500", 1, false, true, false, 3500},
        {"fade 2500", 2, false, true, false, 2500},
        {"Ctrl held", 1, true, true, true, 3500},
        {"BGM off", 2, false, false, true, 2500},
        {"another mode keeps the last time (none yet)", 7, false, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fade time is cleared for each row because mode 7 leaves it as it was, and its row
        // expects to find 0.
        g_SoundSettings.bgmFadeTime = 0;
        g_SoundSettings.bgmFadeState = 0;
        g_SoundSettings.bgmOn = c.bgmOn ? 1 : 0;
        // With 0 as the current number, SetBGM 1 counts as a new piece in each round and returns
        // 0.
        g_SoundSettings.currentBgm = 0;
        ASSERT_EQ(Run("SetBGM", {1}), 0);
        // Ctrl goes down after the music has started and comes up right after the stop, so it
        // affects StopBGM alone and does not leak into the next row.
        platform::headless::SetKeyDown(platform::Key::Ctrl, c.ctrl);
        EXPECT_EQ(Run("StopBGM", {c.mode}), 1);
        platform::headless::SetKeyDown(platform::Key::Ctrl, false);
        EXPECT_EQ(g_BgmBuffer == nullptr, c.stoppedAtOnce);
        EXPECT_EQ(g_SoundSettings.bgmFadeState, c.stoppedAtOnce ? 0 : kBgmFading);
        // The mode's time is stored even when the music stops at once: mode 1 with Ctrl held still
        // leaves 3500.
        EXPECT_EQ(g_SoundSettings.bgmFadeTime, c.fadeTime);
        EXPECT_EQ(g_SoundSettings.currentBgm, 0);
        // One frame of the fade is enough for the rows with time 0. Mode 7 still has its buffer
        // before this call and has lost it afterwards.
        UpdateBgmFade();
        if (c.fadeTime == 0) {
            EXPECT_EQ(g_BgmBuffer, nullptr) << "a fade of no length ends at the next frame";
        }
    }
}

// The backlog fields and the result 1 are the same in all four rows. Just the slot and the
// rotation show whether the effect was played.
TEST_F(SoundCommandTest, SetSeRecordsTheEffectAndPlaysUnlessSkipping) {
    const struct {
        const char* what;
        bool seOn, skip, ctrl, plays;
    } cases[] = {
        {"plays", true, false, false, true},
        {"SE off", false, false, false, false},
        {"skip mode", true, true, false, false},
        {"Ctrl held", true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Slot 2 has to be empty again, or the sound from the first row would make the silent rows
        // look as if they had played.
        StopSoundChannels(0x6E);
        // The rotation names the slot to use next. From 2, a played effect fills slot 2 and moves
        // the rotation to 3; a silent one leaves it at 2.
        g_SeRotation = 2;
        g_SoundSettings.seOn = c.seOn ? 1 : 0;
        g_SkipActive = c.skip ? 1 : 0;
        platform::headless::SetKeyDown(platform::Key::Ctrl, c.ctrl);
        EXPECT_EQ(Run("SetSE", {12, 0}), 1);
        platform::headless::SetKeyDown(platform::Key::Ctrl, false);
        EXPECT_EQ(g_Backlog[0].soundEffect, 12);
        EXPECT_EQ(g_Backlog[0].soundEffectArgument, 2) << "the slot the effect takes";
        EXPECT_EQ(g_SeSlots[2] != nullptr, c.plays);
        EXPECT_EQ(GetSeRotation(), c.plays ? 3 : 2);
    }
    g_SkipActive = 0;
    g_SoundSettings.seOn = 1;
    // The last row was silent, so the rotation still stands at 2, yet the repeated effect is found
    // in slot 0.
    EXPECT_EQ(Run("SetSE", {1, 3}), 1);
    EXPECT_EQ(Size(g_SeSlots[0]), sound_fixture::PcmBytes(MakeSilence(1, RawSeconds(1))) * 3)
        << "three copies of the raw effect";
    EXPECT_EQ(Run("StopSE", {}), 1);
    for (platform::SoundBuffer* slot : g_SeSlots) EXPECT_EQ(slot, nullptr);
}

// Skip mode silences the voice. With Ctrl held in kModeMessage it plays only if the message is
// unread, skipping is limited to read messages and the channel is on; in kModeMessageAll Ctrl
// silences it even then.
TEST_F(SoundCommandTest, SetCvPlaysByTheSkipRules) {
    const struct {
        const char* what;
        bool skip, ctrl;
        int32_t mode;
        bool read, readOnly, channelOn, plays;
    } cases[] = {
        {"plain", false, false, kModeMessage, true, false, true, true},
        {"skip mode", true, false, kModeMessage, false, true, true, false},
        {"Ctrl in mode 1", false, true, kModeMessageAll, false, true, true, false},
        {"Ctrl at a new message, read-only skipping", false, true, kModeMessage, false, true, true, true},
        {"Ctrl at a read message", false, true, kModeMessage, true, true, true, false},
        {"Ctrl, skipping everything", false, true, kModeMessage, false, false, true, false},
        {"Ctrl, channel off", false, true, kModeMessage, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StopSoundChannels(1);
        // The music is stopped and its number cleared so that the piece 0 found after the command
        // must have been started by this SetCV.
        StopBgm();
        g_SoundSettings.currentBgm = 0;
        g_SkipActive = c.skip ? 1 : 0;
        g_GameMode = c.mode;
        SetReadFlag(g_SceneNumber, g_MessageIndex, c.read ? 1 : 0);
        g_SkipReadOnly = c.readOnly ? 1 : 0;
        g_SoundSettings.voiceOn[1] = c.channelOn ? 1 : 0;
        platform::headless::SetKeyDown(platform::Key::Ctrl, c.ctrl);
        // The arguments are voice 3, character 1 and a third value of 2. All three reach the
        // backlog in the silent rows too, so the line can be replayed from there.
        EXPECT_EQ(Run("SetCV", {3, 1, 2}), 1);
        platform::headless::SetKeyDown(platform::Key::Ctrl, false);
        EXPECT_EQ(g_Backlog[0].voiceNumber, 3);
        EXPECT_EQ(g_Backlog[0].voiceCharacter, 1);
        EXPECT_EQ(g_Backlog[0].voiceArgument, 2);
        EXPECT_EQ(Size(g_VoiceBuffer), c.plays ? MonoBufferBytes(VoiceSeconds(1, 3)) : 0u);
        EXPECT_EQ(Size(g_BgmBuffer), BgmBufferBytes(0)) << "no current BGM: piece 0 starts";
        EXPECT_EQ(g_SoundSettings.currentBgm, 0);
    }
}

TEST_F(SoundCommandTest, SetCvExPlaysByItsOwnRules) {
    // Unlike SetCV, mode 1 does not silence an unread message under Ctrl, and the result depends
    // on the reason for silence: 1 in skip mode, but 0 when the channel is switched off.
    const struct {
        const char* what;
        bool skip, skipDisabled, ctrl;
        int32_t mode, character;
        bool plays;
        int32_t result;
    } cases[] = {
        {"plain", false, false, false, kModeMessage, 3, true, 0},
        {"skip mode", true, false, false, kModeMessage, 3, false, 1},
        {"Ctrl with skipping disabled", false, true, true, kModeMessage, 3, true, 0},
        {"Ctrl at a new message, in mode 1 too", false, false, true, kModeMessageAll, 4, true, 0},
        {"Ctrl, the second voice set uses channel 3's switch", false, false, true, kModeMessage, 258, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StopSoundChannels(1);
        ResetLastCharVoice();
        g_SkipActive = c.skip ? 1 : 0;
        g_SkipDisabled = c.skipDisabled ? 1 : 0;
        g_GameMode = c.mode;
        // Read-only skipping stays on for all rows and SetUp cleared the read flags, so the Ctrl
        // rows meet an unread message.
        g_SkipReadOnly = 1;
        // Character 258 answers to switch 3, so its row turns that one off. The other rows leave
        // it on.
        g_SoundSettings.voiceOn[3] = c.character == 258 ? 0 : 1;
        platform::headless::SetKeyDown(platform::Key::Ctrl, c.ctrl);
        EXPECT_EQ(Run("SetCVEx", {2, c.character, 1}), c.result);
        platform::headless::SetKeyDown(platform::Key::Ctrl, false);
        EXPECT_EQ(g_Backlog[0].voiceCharacter, c.character);
        EXPECT_EQ(Size(g_VoiceBuffer), c.plays ? MonoBufferBytes(VoiceSeconds(c.character, 2)) : 0u);
        // The pan can be read only where a buffer exists. The third argument, 1, places the voice
        // on the left.
        if (c.plays) {
            EXPECT_EQ(Info(g_VoiceBuffer).pan, platform::kPanLeft);
        }
    }
    EXPECT_EQ(g_BgmBuffer, nullptr) << "SetCVEx starts no BGM";
}

TEST_F(SoundCommandTest, SetCvRandamPicksAnAllowedVoice) {
    // The draw is scaled as r * count / 32767. With a count of 3, values from 10923 to 21844 give
    // 1, and the search returns a seed that starts with one of them.
    const uint32_t one = SeedFor([](int32_t r) { return r * 3 / 32767 == 1; });
    // The largest draw gives 32767 * 3 / 32767 = 3, equal to the count and so one past the last
    // candidate. It has to wrap to the first voice.
    const uint32_t top = SeedFor([](int32_t r) { return r == 32767; });
    // The arguments are source, first voice, first flag, count and character. With source 1, flags
    // 10 and 12 allow voices 1 and 3; index 1 falls on flag 11, which is clear, so the search
    // moves on to voice 3.
    const struct {
        const char* what;
        uint32_t seed;
        std::vector<int32_t> args;
        std::vector<int32_t> flags;
        int32_t voice; // -1: none
    } cases[] = {
        {"no source: the first voice plus r", one, {0, 1, 10, 3, 3}, {}, 2},
        {"r = count wraps to the first", top, {0, 1, 10, 3, 3}, {}, 1},
        {"candidate r is empty: the next one", one, {1, 1, 10, 3, 3}, {10, 12}, 3},
        {"no flag set", one, {1, 1, 10, 3, 3}, {}, -1},
        {"a count of 0", one, {0, 1, 10, 0, 3}, {}, -1},
        {"an unlock row past the table", one, {9, 1, 10, 3, 3}, {10, 11, 12}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StopSoundChannels(1);
        ResetLastCharVoice();
        std::memset(g_Flags, 0, sizeof g_Flags);
        for (int32_t f : c.flags) g_Flags[f] = 1;
        // The seed is set directly before the command because the rows count on its first draw.
        SeedRand15(c.seed);
        EXPECT_EQ(Run("SetCVRandam", c.args), 0);
        EXPECT_EQ(Size(g_VoiceBuffer), c.voice < 0 ? 0u : MonoBufferBytes(VoiceSeconds(3, c.voice)));
    }
}

TEST_F(SoundCommandTest, SetRandSePlaysOneOfItsList) {
    const uint32_t seed = 12345;
    // For seed 12345 the first value is 7584, and 7584 % 3 = 0, so effect 4 is the one expected.
    const int32_t pick = FirstRand(seed) % 3;
    const int32_t ids[] = {4, 8, 11};
    SeedRand15(seed);
    EXPECT_EQ(Run("SetRandSE", {3, 500, ids[0], ids[1], ids[2]}), 0);
    EXPECT_EQ(g_RandomSe.count, 3);
    EXPECT_EQ(g_RandomSe.interval, 500);
    EXPECT_EQ(g_RandomSe.ids[2], 11);
    EXPECT_EQ(Size(g_SeSlots[0]), MonoBufferBytes(sound_fixture::SeSeconds(ids[pick])));
    EXPECT_EQ(g_Backlog[0].soundEffect, ids[pick]);
    // SetSE records the slot it uses; here the rotation has already moved on from slot 0 when the
    // field is written, which leaves 1.
    EXPECT_EQ(g_Backlog[0].soundEffectArgument, 1) << "the slot after the one just used";
    // Counts of 0, 9 and -1 are refused as a whole: the list stays empty, and the rotation stays
    // at 1 because nothing is played.
    for (int32_t count : {0, 9, -1}) {
        g_RandomSe = RandomSeList{};
        EXPECT_EQ(Run("SetRandSE", {count, 500, 1, 2, 3, 4, 5, 6, 7, 8}), 0);
        EXPECT_EQ(g_RandomSe.count, 0) << count;
        EXPECT_EQ(GetSeRotation(), 1) << count;
    }
}

TEST_F(SoundCommandTest, StopCvAndSetSystemSe) {
    ASSERT_EQ(Run("SetCVEx", {1, 4, 0}), 0);
    ASSERT_NE(g_VoiceBuffer, nullptr);
    EXPECT_EQ(Run("StopCV", {}), 0);
    EXPECT_EQ(g_VoiceBuffer, nullptr);
    // A pair is loaded first so that SetSystemSE has something to replace: sounds 0 to 2 become
    // effects 1 to 3, and entries 3 and 4 must be empty afterwards.
    ASSERT_TRUE(LoadSystemSePair(5, 6));
    EXPECT_EQ(Run("SetSystemSE", {1, 2, 3}), 0);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Size(g_SystemSounds[i]), MonoBufferBytes(sound_fixture::SeSeconds(i + 1)));
    EXPECT_EQ(g_SystemSounds[3], nullptr);
    EXPECT_EQ(g_SystemSounds[4], nullptr);
}

} // namespace
