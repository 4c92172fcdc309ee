// Levels to attenuations, the live volume changes, muting and the BGM fade's end frames.
#include "platform/clock.h"
#include "media/sound_fixture.h"

namespace {

using sound_fixture::SoundTest;

// Checks how volume levels become attenuations, first through the lookups on g_SoundSettings, then
// on playing buffers. BgmFadeTest plays BGM, writes the fade state and length into
// g_SoundSettings, marks the start, moves the headless clock by hand and calls UpdateBgmFade,
// which lowers the volume or ends playback. Settings, buffers and clock are shared global state,
// so the order of those steps decides the results.
TEST(Volumes, LevelsBecomeAttenuations) {
    const struct {
        // Expected results at 150 and 100 per level below 20: level 10 gives (10 - 20) x 150 =
        // -1500. Levels are held to 0..20, so -4 counts as 0 and 255 as 20.
        int32_t level, x150, x100;
    } cases[] = {{0, -3000, -2000}, {10, -1500, -1000}, {20, 0, 0}, {-4, -3000, -2000}, {255, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(LevelAttenuation(c.level, 150), c.x150) << c.level;
        EXPECT_EQ(LevelAttenuation(c.level, 100), c.x100) << c.level;
    }
    g_SoundSettings = SoundSettings{};
    g_SoundSettings.bgmLevel = 10;
    g_SoundSettings.seLevel = 4;
    g_SoundSettings.voiceLevel[7] = 15;
    g_SoundSettings.bgmOn = 1;
    EXPECT_EQ(BgmVolume(), -1500);
    EXPECT_EQ(SeVolume(), -2400);
    // Voices lose 100 a level where BGM and effects lose 150: (15 - 20) x 100 = -500.
    EXPECT_EQ(VoiceVolume(7), -500);
    EXPECT_EQ(VoiceVolume(30), platform::kVolumeSilent);
    EXPECT_EQ(MovieVolume(), -1500);
    g_SoundSettings.bgmOn = 0;
    // -3150 is 21 steps of 150, one step below the -3000 of level 0.
    EXPECT_EQ(MovieVolume(), -3150) << "quieter, not silent";
}

class BgmFadeTest : public SoundTest {
protected:
    // Plays BGM at `level`, starts the fade, then steps it once a logic frame; the frame at which it stops.
    int32_t FramesUntilStopped(int32_t level, int32_t fadeMs) {
        g_SoundSettings.bgmLevel = level;
        EXPECT_TRUE(PlaySound(kSoundBgm, 0));
        g_SoundSettings.bgmFadeState = kBgmFading;
        g_SoundSettings.bgmFadeTime = fadeMs;
        MarkBgmFadeStart();
        // The clock moves before each step, so frame n is tested n periods after the mark. The
        // limit turns a fade that never ends into -1.
        for (int32_t frame = 1; frame < 1000; ++frame) {
            platform::headless::AdvanceClock(kFramePeriodMs);
            UpdateBgmFade();
            if (g_BgmBuffer == nullptr) return frame;
        }
        return -1;
    }
};

TEST_F(BgmFadeTest, TheFadeEndsAtTheFirstFrameOnItsLine) {
    // slope = (10000 - 150 v) / time, truncated; volume = (v - 20) x 150 - t x slope; the end at -8000.
    const struct { int32_t level, fadeMs; } cases[] = {{10, 3500}, {20, 2500}, {0, 2500}, {5, 3500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Level 10 over 3500 ms: 8500 / 3500 truncates to 2, so the 6500 down to -8000 takes 3250
        // ms. A new case needs fadeMs no greater than 10000 - 150 x level, or the slope is 0 and
        // endMs divides by it.
        const int32_t slope = (10000 - 150 * c.level) / c.fadeMs;
        const int32_t start = (c.level - 20) * 150;
        const int32_t endMs = (start + 8000 + slope - 1) / slope; // the first t with start - t x slope <= -8000
        const int32_t expected = (endMs + int32_t(kFramePeriodMs) - 1) / int32_t(kFramePeriodMs);
        EXPECT_EQ(FramesUntilStopped(c.level, c.fadeMs), expected);
        EXPECT_EQ(g_SoundSettings.bgmFadeState, 0);
        EXPECT_EQ(g_BgmFadeStart, 0u);
    }
    // The three of the format's own examples: 3,250, 4,000 and 1,250 ms.
    EXPECT_EQ(FramesUntilStopped(10, 3500), 99);
    EXPECT_EQ(FramesUntilStopped(20, 2500), 122);
    EXPECT_EQ(FramesUntilStopped(0, 2500), 38);
}

TEST_F(BgmFadeTest, TheLineFollowsTheLevelAndTheStatesActOnlyExactly) {
    ASSERT_TRUE(PlaySound(kSoundBgm, 0));
    g_SoundSettings.bgmFadeState = kBgmFading;
    g_SoundSettings.bgmFadeTime = 3500;
    MarkBgmFadeStart();
    platform::headless::AdvanceClock(1000);
    UpdateBgmFade();
    EXPECT_EQ(Info(g_BgmBuffer).volume, -1500 - 1000 * 2);
    g_SoundSettings.bgmLevel = 20;
    // No time passes here: the step works from the present level and the time since the mark, not
    // from the last volume.
    UpdateBgmFade();
    EXPECT_EQ(Info(g_BgmBuffer).volume, 0 - 1000 * 2) << "7000 / 3500 = 2";
    // false silences the buffer and true restores it, so the argument means audible.
    SetBgmMuted(false);
    EXPECT_EQ(Info(g_BgmBuffer).volume, platform::kVolumeSilent);
    SetBgmMuted(true);
    EXPECT_EQ(Info(g_BgmBuffer).volume, 0) << "the full level again, until the next fade step";

    g_SoundSettings.bgmFadeState = 3;
    platform::headless::AdvanceClock(100000);
    UpdateBgmFade();
    EXPECT_NE(g_BgmBuffer, nullptr) << "state 3 is neither 1 nor 2";
    g_SoundSettings.bgmFadeState = kBgmStopNextFrame;
    UpdateBgmFade();
    EXPECT_EQ(g_BgmBuffer, nullptr);
    EXPECT_EQ(g_SoundSettings.bgmFadeState, 0);

    ASSERT_TRUE(PlaySound(kSoundBgm, 0));
    g_SoundSettings.bgmFadeState = kBgmFading;
    g_SoundSettings.bgmFadeTime = 0;
    UpdateBgmFade();
    EXPECT_EQ(g_BgmBuffer, nullptr) << "a fade of no length stops at once";
}

TEST_F(BgmFadeTest, LiveVolumesAndMutingWhileBgmIsOff) {
    ASSERT_TRUE(PlaySound(kSoundBgm, 0));
    ASSERT_TRUE(PlaySound(kSoundSe, 0));
    ASSERT_TRUE(PlaySound(kSoundVoice0, 0));
    SetChannelVolume(0, 4);
    SetChannelVolume(1, 14);
    SetChannelVolume(2, 12);
    EXPECT_EQ(Info(g_BgmBuffer).volume, -2400);
    EXPECT_EQ(Info(g_SeSlots[0]).volume, -900);
    EXPECT_EQ(Info(g_VoiceBuffer).volume, -800);
    SetChannelVolume(3, 20);
    EXPECT_EQ(Info(g_VoiceBuffer).volume, -800) << "channel 3 acts only while voice channel 1 plays";
    // Both voice channels play through g_VoiceBuffer, so channel 3 takes effect once this sound
    // holds it.
    ASSERT_TRUE(PlaySound(kSoundVoice1, 0));
    SetChannelVolume(3, 20);
    EXPECT_EQ(Info(g_VoiceBuffer).volume, 0);
    SetBgmBufferVolume(-321);
    EXPECT_EQ(Info(g_BgmBuffer).volume, -321);

    g_SoundSettings.bgmOn = 0;
    // With BGM off the sound still starts and runs, only silently.
    ASSERT_TRUE(PlaySound(kSoundBgm, 1));
    EXPECT_EQ(Info(g_BgmBuffer).volume, platform::kVolumeSilent);
    EXPECT_TRUE(Info(g_BgmBuffer).playing);
    SetBgmMuted(true);
    EXPECT_EQ(Info(g_BgmBuffer).volume, platform::kVolumeSilent) << "BGM off: activation changes nothing";
}

} // namespace
