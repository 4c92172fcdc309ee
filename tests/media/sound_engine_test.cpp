// The sound engine's channels: every PlaySound kind, the slot rotation, replays, stop masks and decodes cut short.
#include "media/sound_archive.h"
#include "media/sound_fixture.h"

#include <unistd.h>

#include <functional>

namespace {

using sound_fixture::BgmBufferBytes;
using sound_fixture::MonoBufferBytes;
using sound_fixture::RawSeconds;
using sound_fixture::SeSeconds;
using sound_fixture::SoundTest;
using sound_fixture::VoiceSeconds;

uint32_t RawBytes(int32_t entry) { return sound_fixture::PcmBytes(MakeSilence(1, RawSeconds(entry))); }

// Hundredths of a decibel below full, from the levels DefaultSettings sets: effects at 12 give
// -1200, voices at 10 give -1000, music at 10 gives -1500. Voices step by 100 a level, the other
// two by 150.
constexpr int32_t kSeVolume = (12 - 20) * 150;
constexpr int32_t kVoiceVolume = (10 - 20) * 100;
constexpr int32_t kBgmVolume = (10 - 20) * 150;

class SoundEngineTest : public SoundTest {
protected:
    size_t LiveBuffers() { return platform::posix::LiveSoundBufferCount(g_SoundDevice); }
};

TEST_F(SoundEngineTest, EveryKindFillsItsChannelFromItsArchive) {
    struct Case {
        const char* what;
        int32_t kind, id;
        // The address of the global, not its value: the table is built before PlaySound makes the
        // buffer, and the pointer is read after it.
        platform::SoundBuffer** channel;
        int32_t decoder; // -1: raw samples, no decoder
        uint32_t bytes;
        bool looping;
        int32_t volume;
    } cases[] = {
        {"BGM", kSoundBgm, 1, &g_BgmBuffer, kBgmDecoder, BgmBufferBytes(1), true, kBgmVolume},
        {"rotating SE", kSoundSe, 2, &g_SeSlots[0], kSeDecoder0 + 0, MonoBufferBytes(SeSeconds(2)), false, kSeVolume},
        {"voice channel 1", kSoundVoice1, 3, &g_VoiceBuffer, kVoiceDecoder, MonoBufferBytes(VoiceSeconds(1, 3)), false,
         kVoiceVolume},
        {"cached SE", kSoundSeCached, 4, &g_CachedSeBuffer, kSeDecoder0 + 4, MonoBufferBytes(SeSeconds(4)), false,
         kSeVolume},
        {"slot 0 forced", kSoundSeSlot0, 5, &g_SeSlots[0], kSeDecoder0 + 4, MonoBufferBytes(SeSeconds(5)), false,
         kSeVolume},
        {"raw x 3", kSoundSeRepeat + 3, 1, &g_SeSlots[0], -1, RawBytes(1) * 3, false, kSeVolume},
        {"raw, count 0", kSoundSeRepeat, 2, &g_SeSlots[0], -1, RawBytes(2), false, kSeVolume},
        {"a negative kind is a repeat of one copy", -5, 1, &g_SeSlots[0], -1, RawBytes(1), false, kSeVolume},
        {"character voice", kSoundCharVoice + 3, 2, &g_VoiceBuffer, kVoiceDecoder, MonoBufferBytes(VoiceSeconds(3, 2)),
         false, kVoiceVolume},
        {"cached SE reuse", kSoundSeCachedReuse, 6, &g_CachedSeBuffer, kSeDecoder0 + 4, MonoBufferBytes(SeSeconds(6)),
         false, kSeVolume},
        {"7 + c", kSoundCharVoiceBase + 4, 1, &g_VoiceBuffer, kVoiceDecoder, MonoBufferBytes(VoiceSeconds(4, 1)), false,
         kVoiceVolume},
        {"second voice set: 262 + 3 is character 258", 262 + 3, 0, &g_VoiceBuffer, kVoiceDecoder,
         MonoBufferBytes(VoiceSeconds(258, 0)), false, kVoiceVolume},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for every case, so the rotating effect lands in slot 0 and no buffer of an
        // earlier case can pass for this one's.
        ReleaseSoundEngine();
        ASSERT_TRUE(InitSoundEngine(0));
        ASSERT_TRUE(PlaySound(c.kind, c.id));
        platform::SoundBuffer* buffer = *c.channel;
        ASSERT_NE(buffer, nullptr);
        auto info = Info(buffer);
        EXPECT_EQ(info.size, c.bytes);
        EXPECT_EQ(info.channels, c.kind == kSoundBgm ? 2 : 1);
        EXPECT_TRUE(info.playing);
        EXPECT_EQ(info.looping, c.looping);
        EXPECT_EQ(info.volume, c.volume);
        // Decode steps are manual here, so an Ogg sound has not been decoded to its end and its
        // decoder still points at the buffer.
        if (c.decoder >= 0)
            EXPECT_EQ(DecodeTarget(c.decoder), buffer) << "its decode waits to go on";
        else
            EXPECT_EQ(info.published, info.size) << "raw samples are all there at once";
        EXPECT_TRUE(platform::headless::TakeMessageBoxes().empty());
    }
}

TEST_F(SoundEngineTest, KindsOutsideTheTablesPlayNothing) {
    const struct {
        const char* what;
        int32_t kind;
    } cases[] = {
        {"character 40 (7 + 40)", kSoundCharVoiceBase + 40},
        {"character 30 of kSoundCharVoice", kSoundCharVoice + 30},
        {"character 284 (past the second set)", kSoundCharVoiceBase + 284},
        {"a system-sound bit that is not one of the five", 0x10001},
        {"kSoundCharVoice + 0x1000000 reads as a repeat too large for any buffer", 0x11000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        size_t before = LiveBuffers();
        // Unlike a missing archive, an unknown kind returns true and neither shows a box nor asks
        // for the exit.
        EXPECT_TRUE(PlaySound(c.kind, 1));
        EXPECT_EQ(LiveBuffers(), before);
        EXPECT_EQ(g_VoiceBuffer, nullptr);
        EXPECT_EQ(g_ExitRequested, 0);
        EXPECT_TRUE(platform::headless::TakeMessageBoxes().empty());
    }
}

TEST_F(SoundEngineTest, RotatingSlotsCycleAndTheFifthCutsTheFirst) {
    // Ids 0 to 3 fill slots 0 to 3; id 4 wraps round to slot 0 and replaces id 0 there, which
    // leaves slot 1 as the next to be used.
    for (int32_t id = 0; id < 5; ++id) ASSERT_TRUE(PlaySound(kSoundSe, id));
    EXPECT_EQ(GetSeRotation(), 1);
    EXPECT_EQ(Info(g_SeSlots[0]).size, MonoBufferBytes(SeSeconds(4)));
    for (int32_t slot = 1; slot < 4; ++slot) EXPECT_EQ(Info(g_SeSlots[slot]).size, MonoBufferBytes(SeSeconds(slot)));
    EXPECT_EQ(DecodeTarget(kSeDecoder0), g_SeSlots[0]);

    // With SE off a rotating effect is loaded but not started, so id 7 still replaces id 1 in slot
    // 1.
    g_SoundSettings.seOn = 0;
    ASSERT_TRUE(PlaySound(kSoundSe, 7));
    ASSERT_NE(g_SeSlots[1], nullptr) << "loaded while SE is off";
    EXPECT_EQ(Info(g_SeSlots[1]).size, MonoBufferBytes(SeSeconds(7)));
    EXPECT_FALSE(Info(g_SeSlots[1]).playing);
    EXPECT_EQ(GetSeRotation(), 2) << "the rotation advances all the same";
}

TEST_F(SoundEngineTest, ReplaysOfTheSameVoice) {
    // kSoundCharVoice: the same id replays whatever the character, at that character's level, from the start.
    ASSERT_TRUE(PlaySound(kSoundCharVoice + 3, 1));
    platform::SoundBuffer* voice = g_VoiceBuffer;
    FinishDecodes();
    // Moved off the start, so the position of 0 checked below can come only from the replay.
    platform::SetSoundBufferPosition(voice, 400);
    // The level is that of the character asked for now, 5, not of 3 whose archive the buffer came
    // from: (4 - 20) * 100 = -1600.
    g_SoundSettings.voiceLevel[5] = 4;
    ASSERT_TRUE(PlaySound(kSoundCharVoice + 5, 1)) << "character 5 has no archive: a load would fail";
    EXPECT_EQ(g_VoiceBuffer, voice);
    EXPECT_EQ(Info(voice).position, 0u);
    EXPECT_EQ(Info(voice).volume, (4 - 20) * 100);
    EXPECT_TRUE(Info(voice).playing);
    EXPECT_TRUE(platform::headless::TakeMessageBoxes().empty());

    // 7 + c: the same id with another character loads again.
    ASSERT_TRUE(PlaySound(kSoundCharVoiceBase + 3, 1));
    // Here the character counts too. The buffer's length tells the archives apart: 1.0 + 0.02 * 4
    // + 0.005 = 1.085 s for character 4, 1.065 s for character 3.
    ASSERT_TRUE(PlaySound(kSoundCharVoiceBase + 4, 1));
    EXPECT_EQ(Info(g_VoiceBuffer).size, MonoBufferBytes(VoiceSeconds(4, 1)));
    EXPECT_EQ(g_PlayingVoiceChannel, 4);
    voice = g_VoiceBuffer;
    ASSERT_TRUE(PlaySound(kSoundCharVoiceBase + 4, 1));
    EXPECT_EQ(g_VoiceBuffer, voice) << "same id and character: a replay";
    ResetLastVoice();
    ASSERT_TRUE(PlaySound(kSoundCharVoiceBase + 4, 1));
    EXPECT_EQ(DecodeTarget(kVoiceDecoder), g_VoiceBuffer) << "after the reset it loads again";
}

TEST_F(SoundEngineTest, AVoiceRequestOnAChannelThatIsOff) {
    ASSERT_TRUE(PlaySound(kSoundVoice0, 1));
    ASSERT_NE(g_VoiceBuffer, nullptr);
    // Only channel 1 is off; channel 0, whose voice is playing, stays on. The request still ends
    // that voice and its decode, and channel 1 becomes the playing channel.
    g_SoundSettings.voiceOn[1] = 0;
    ASSERT_TRUE(PlaySound(kSoundVoice1, 2));
    EXPECT_EQ(g_VoiceBuffer, nullptr) << "the old voice stops and nothing is loaded";
    EXPECT_EQ(g_PlayingVoiceChannel, 1);
    EXPECT_FALSE(DecodeStarted(kVoiceDecoder));
}

TEST_F(SoundEngineTest, SystemSoundsFollowTheSwitchAndTheCountdownDoesNot) {
    FinishDecodes();
    ASSERT_NE(g_SystemSounds[0], nullptr);
    EXPECT_EQ(Info(g_SystemSounds[0]).size, MonoBufferBytes(SeSeconds(7)));
    EXPECT_EQ(Info(g_SystemSounds[1]).size, MonoBufferBytes(SeSeconds(9)));
    EXPECT_EQ(Info(g_SystemSounds[2]).size, MonoBufferBytes(SeSeconds(4)));
    EXPECT_EQ(g_SystemSounds[3], nullptr);
    ASSERT_TRUE(LoadExtraSystemSe());
    ASSERT_EQ(Info(g_CountdownSeBuffer).size, MonoBufferBytes(SeSeconds(13)));

    g_SoundSettings.seOn = 0;
    ASSERT_TRUE(PlaySound(kSystemSoundDecide, 0));
    EXPECT_FALSE(Info(g_SystemSounds[1]).playing);
    // The countdown does not look at seOn, but its volume still comes from the effect level, -1200
    // here.
    ASSERT_TRUE(PlayCountdownSe());
    EXPECT_TRUE(Info(g_CountdownSeBuffer).playing);
    EXPECT_EQ(Info(g_CountdownSeBuffer).volume, kSeVolume);

    g_SoundSettings.seOn = 1;
    ASSERT_TRUE(PlaySound(kSystemSoundOpen, 0));
    EXPECT_TRUE(Info(g_SystemSounds[2]).playing);
    EXPECT_EQ(Info(g_SystemSounds[2]).volume, kSeVolume);
    ASSERT_TRUE(PlaySound(kSystemSoundMenuHover, 0)) << "an empty system sound plays nothing";
}

TEST_F(SoundEngineTest, ForcedSlot0AndTheRepeatPlayMutedWhileSeIsOff) {
    g_SoundSettings.seOn = 0;
    // Both kinds go into slot 0 and start at the silent volume, where a rotating effect would be
    // loaded without being started. The second pass replaces the first one's buffer.
    for (int32_t kind : {kSoundSeSlot0, kSoundSeRepeat + 2}) {
        ASSERT_TRUE(PlaySound(kind, 1));
        ASSERT_NE(g_SeSlots[0], nullptr);
        EXPECT_TRUE(Info(g_SeSlots[0]).playing);
        EXPECT_EQ(Info(g_SeSlots[0]).volume, platform::kVolumeSilent);
    }
}

TEST_F(SoundEngineTest, MissingArchivesShowTheirCodeAndEndTheGame) {
    // The removed archives stay gone, but each row asks for a kind that reads a different one, so
    // each failure belongs to its own row. The third fixed voice channel and the character voices
    // share one code.
    const struct {
        int32_t kind;
        const char* remove;
        const char* code; // UTF-8
    } cases[] = {
        {kSoundBgm, "data05.odn", "エラーコード[0x18576503]"},
        {kSoundSe, "data04.odn", "エラーコード[0x18546504]"},
        {kSoundVoice0, "snd/data00.odn", "エラーコード[0x18525410]"},
        {kSoundVoice1, "snd/data01.odn", "エラーコード[0x18505420]"},
        {kSoundVoice2, "snd/data02.odn", "エラーコード[0x18512230]"},
        {kSoundCharVoiceBase + 7, "", "エラーコード[0x18512230]"}, // snd\data07.odn was never there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // A failure sets the flag to 1, so it is cleared, or the next row would pass on the old
        // value.
        g_ExitRequested = 0;
        if (c.remove[0] != 0) {
            ASSERT_EQ(::unlink(folder_.File(c.remove).c_str()), 0);
        }
        EXPECT_FALSE(PlaySound(c.kind, 1));
        EXPECT_EQ(g_ExitRequested, 1);
        auto boxes = platform::headless::TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, fixtures::Sjis(c.code));
        EXPECT_EQ(boxes[0].caption, fixtures::Sjis("ファイルが存在しません。"));
    }
    g_ExitRequested = 0;
    ASSERT_EQ(::unlink(folder_.File("data11.odn").c_str()), 0);
    EXPECT_TRUE(PlaySound(kSoundSeRepeat + 2, 1)) << "no raw archive: nothing, silently";
    EXPECT_EQ(g_ExitRequested, 0);
    EXPECT_TRUE(platform::headless::TakeMessageBoxes().empty());
}

TEST_F(SoundEngineTest, StopMasksReleaseTheirChannels) {
    // Read together, the rows give the bits: 0x01 takes the voice, 0x02 slot 0, 0x04 and 0x08
    // slots 1 and 2, 0x10 only mutes slot 0, 0x20 and 0x40 take slot 3 and the cached effect
    // between them. So 0x7D, which lacks 0x02, keeps slot 0 but stops it.
    const struct {
        uint32_t mask;
        bool voice, slots[4], cached;
        bool slot0Muted; // kept but stopped at -10000
    } cases[] = {
        {0x7D, false, {true, false, false, false}, false, true},
        {0x6E, true, {false, false, false, false}, false, false},
        {0x0F, false, {false, false, false, true}, true, false},
        {0x10, true, {true, true, true, true}, true, true},
        {0x01, false, {true, true, true, true}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        // Frees every channel first, so what is found afterwards comes from this row's plays
        // alone. Four effects then fill the four slots, whatever slot the rotation stands at.
        StopSoundChannels(0x7F);
        for (int32_t id = 0; id < 4; ++id) ASSERT_TRUE(PlaySound(kSoundSe, id));
        ASSERT_TRUE(PlaySound(kSoundSeCached, 5));
        ASSERT_TRUE(PlaySound(kSoundVoice0, 1));
        StopSoundChannels(c.mask);
        EXPECT_EQ(g_VoiceBuffer != nullptr, c.voice);
        for (int32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(g_SeSlots[slot] != nullptr, c.slots[slot]) << slot;
        EXPECT_EQ(g_CachedSeBuffer != nullptr, c.cached);
        if (c.slot0Muted) {
            EXPECT_FALSE(Info(g_SeSlots[0]).playing);
            EXPECT_EQ(Info(g_SeSlots[0]).volume, platform::kVolumeSilent);
        }
        // What was released had its decode ended first; what is kept may still be decoding.
        for (int32_t slot = 0; slot < 4; ++slot)
            if (g_SeSlots[slot] == nullptr) {
                EXPECT_FALSE(DecodeStarted(kSeDecoder0 + slot));
            }
    }
}

TEST_F(SoundEngineTest, ADecodeCutShortByAnotherLoad) {
    // Slot 0 filled by decoder 4, one page in; then a rotating effect takes slot 0 with decoder 0.
    ASSERT_TRUE(PlaySound(kSoundSeSlot0, 10));
    ASSERT_TRUE(RunPendingDecodeStep(kSeDecoder0 + 4));
    ASSERT_TRUE(DecodeStarted(kSeDecoder0 + 4));
    ASSERT_TRUE(PlaySound(kSoundSe, 11));
    EXPECT_FALSE(DecodeStarted(kSeDecoder0 + 4)) << "the old buffer's decode ended before its release";
    // A step on a decoder with nothing left to do returns false, so none of its work is left to
    // reach the released buffer.
    EXPECT_FALSE(RunPendingDecodeStep(kSeDecoder0 + 4));
    EXPECT_EQ(DecodeTarget(kSeDecoder0), g_SeSlots[0]);

    // A load into a shared decoder slot ends the other channel's decode; that buffer keeps what it has.
    platform::SoundBuffer* cursor = g_SystemSounds[0];
    // Slot 3's decoder is also the one filling the first system sound since the engine's start.
    ASSERT_EQ(DecodeTarget(kSeDecoder0 + 3), cursor);
    // The rotation is set by hand so that the next effect goes to slot 3 and takes that decoder
    // over. The system sound keeps its buffer, no longer decoded further, and no lock may be left
    // on it.
    g_SeRotation = 3;
    ASSERT_TRUE(PlaySound(kSoundSe, 12));
    EXPECT_EQ(g_SystemSounds[0], cursor);
    EXPECT_EQ(DecodeTarget(kSeDecoder0 + 3), g_SeSlots[3]);
    EXPECT_EQ(Info(cursor).locks, 0);

    // SetSystemSE while the system sounds still decode: each decode ends before its buffer goes.
    ASSERT_TRUE(LoadSystemSeSet(1, 2, 3));
    FinishDecodes();
    EXPECT_EQ(Info(g_SystemSounds[0]).size, MonoBufferBytes(SeSeconds(1)));
    EXPECT_EQ(Info(g_SystemSounds[1]).size, MonoBufferBytes(SeSeconds(2)));
    EXPECT_EQ(Info(g_SystemSounds[2]).size, MonoBufferBytes(SeSeconds(3)));
    EXPECT_EQ(Info(g_SystemSounds[0]).published, Info(g_SystemSounds[0]).size);
}

TEST_F(SoundEngineTest, MonoOggBuffersTakeTheMessagePan) {
    // Argument 0 leaves the sound in the middle, 1 puts it fully left, 2 fully right, and -3 goes
    // right as 2 does.
    const struct { int32_t argument, pan; } cases[] = {{0, 0}, {1, -10000}, {2, 10000}, {-3, 10000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        g_Backlog[0].voiceArgument = c.argument;
        ASSERT_TRUE(PlaySound(kSoundSe, 1));
        // The rotation already points at the next slot, so the one just filled is a step behind; +
        // 3 does that without going negative: from 0 it gives 3.
        EXPECT_EQ(Info(g_SeSlots[(GetSeRotation() + 3) % 4]).pan, c.pan);
        ASSERT_TRUE(PlaySound(kSoundVoice2, 1));
        EXPECT_EQ(Info(g_VoiceBuffer).pan, c.pan);
        ASSERT_TRUE(PlaySound(kSoundBgm, 0));
        // The stereo music stays centred, and so does the raw effect below although it is mono:
        // the pan belongs to the Ogg effects and voices.
        EXPECT_EQ(Info(g_BgmBuffer).pan, 0);
        ASSERT_TRUE(PlaySound(kSoundSeRepeat + 1, 0));
        EXPECT_EQ(Info(g_SeSlots[0]).pan, 0);
    }
}

TEST_F(SoundEngineTest, NoDeviceFailsTheStartAndAFailedBufferLeavesTheChannelEmpty) {
    ReleaseSoundEngine();
    platform::headless::SetSoundDeviceFails(true);
    EXPECT_FALSE(InitSoundEngine(0));
    EXPECT_TRUE(platform::headless::TakeMessageBoxes().empty());
    platform::headless::SetSoundDeviceFails(false);
    ASSERT_TRUE(InitSoundEngine(0));
    // From here buffers cannot be made although the device is there. PlaySound still returns true,
    // the channels stay null, and the rotation moves on to 1 as after a normal play.
    platform::headless::SetSoundBuffersFail(true);
    EXPECT_TRUE(PlaySound(kSoundSe, 1));
    EXPECT_TRUE(PlaySound(kSoundBgm, 1));
    EXPECT_EQ(g_SeSlots[0], nullptr);
    EXPECT_EQ(g_BgmBuffer, nullptr);
    EXPECT_EQ(GetSeRotation(), 1);
}

} // namespace
