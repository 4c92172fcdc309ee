// The voice replays of the history view and the full log, heard through the engine's own channels: the lock, a
// record without voice, BGM 0 started when none is set, the two kinds, and characters with no voice channel.
#include "app/backlog_paging.h"
#include "media/sound_fixture.h"
#include "scene/menu_state.h"
#include "screens/voice_replay.h"

namespace {

using namespace sound_fixture;

class VoiceReplay : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        g_SystemLocked = 0;
        ResetBacklogCursor();
        g_SoundSettings.currentBgm = 1;
    }
    void TearDown() override {
        g_SystemLocked = 0;
        ResetBacklogCursor();
        SoundTest::TearDown();
    }
};

// The voice that was playing before the replay: fixed channel 0, entry 1.
uint32_t PlayingBytes() { return MonoBufferBytes(VoiceSeconds(0, 1)); }

TEST_F(VoiceReplay, ByLockVoiceBgmAndKind) {
    struct Case {
        const char* what;
        bool sample; // PlayVoiceSample(character, voice) rather than the record at the cursor
        uint8_t locked;
        int32_t cursor, voice, character, currentBgm;
        uint32_t voiceBytes; // 0: no voice buffer
        bool bgmStarted;
    } cases[] = {
        {"the current message's voice, kind kSoundCharVoice + 3", false, 0, 0, 2, 3, 1,
         MonoBufferBytes(VoiceSeconds(3, 2)), false},
        {"the record at the cursor", false, 0, 2, 1, 4, 1, MonoBufferBytes(VoiceSeconds(4, 1)), false},
        {"no BGM set: BGM 0 starts first", false, 0, 0, 2, 3, 0, MonoBufferBytes(VoiceSeconds(3, 2)), true},
        {"locked: the voice playing goes on", false, 1, 0, 2, 3, 0, PlayingBytes(), false},
        {"a record without voice: the voice playing goes on", false, 0, 0, 0, 3, 0, PlayingBytes(), false},
        {"the log's sample, kind 7 + 258 (the second voice set)", true, 0, 0, 3, 258, 1,
         MonoBufferBytes(VoiceSeconds(258, 3)), false},
        {"the log's sample while locked", true, 1, 0, 3, 258, 0, PlayingBytes(), false},
        {"a character with no voice channel: the voice stops, nothing else plays", false, 0, 0, 2, 30, 1, 0, false},
        {"the sample of character -12 is no raw effect (7 - 12)", true, 0, 0, 1, -12, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReleaseSoundEngine();
        ASSERT_TRUE(InitSoundEngine(0));
        ASSERT_TRUE(PlaySound(kSoundVoice0, 1));
        g_SystemLocked = c.locked;
        g_SoundSettings.currentBgm = c.currentBgm;
        for (BacklogRecord& record : g_Backlog) record = BacklogRecord{};
        g_Backlog[c.cursor].voiceNumber = c.voice;
        g_Backlog[c.cursor].voiceCharacter = c.character;
        SetBacklogCursor(c.cursor);
        EXPECT_TRUE(c.sample ? PlayVoiceSample(c.character, c.voice) : ReplayCurrentVoice());
        if (c.voiceBytes == 0) {
            EXPECT_EQ(g_VoiceBuffer, nullptr);
        } else {
            ASSERT_NE(g_VoiceBuffer, nullptr);
            EXPECT_EQ(Info(g_VoiceBuffer).size, c.voiceBytes);
            EXPECT_TRUE(Info(g_VoiceBuffer).playing);
        }
        EXPECT_EQ(g_BgmBuffer != nullptr, c.bgmStarted);
        if (c.bgmStarted) {
            EXPECT_EQ(Info(g_BgmBuffer).size, BgmBufferBytes(0));
        }
        for (platform::SoundBuffer* slot : g_SeSlots) EXPECT_EQ(slot, nullptr);
        EXPECT_EQ(g_SoundSettings.currentBgm, c.currentBgm) << "the restart of BGM 0 sets no BGM";
        EXPECT_TRUE(platform::headless::TakeMessageBoxes().empty());
    }
}

TEST_F(VoiceReplay, TheTwoKindsRememberTheirOwnLastVoice) {
    g_Backlog[0].voiceNumber = 2;
    g_Backlog[0].voiceCharacter = 3;
    ReplayCurrentVoice();
    EXPECT_EQ(g_LastCharVoiceId, 2);
    PlayVoiceSample(4, 1);
    EXPECT_EQ(g_LastVoice.id, 1);
    EXPECT_EQ(g_LastVoice.character, 4);
    EXPECT_EQ(g_LastCharVoiceId, 2);
}

TEST_F(VoiceReplay, WithoutTheBgmArchiveTheRestartAsksForTheExit) {
    ASSERT_EQ(::unlink(folder_.File("data05.odn").c_str()), 0);
    g_SoundSettings.currentBgm = 0;
    g_Backlog[0].voiceNumber = 2;
    g_Backlog[0].voiceCharacter = 3;
    ReplayCurrentVoice();
    EXPECT_EQ(g_ExitRequested, 1);
    EXPECT_EQ(platform::headless::TakeMessageBoxes().size(), 1u);
    g_ExitRequested = 0;
}

} // namespace
