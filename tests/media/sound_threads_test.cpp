// Real decode threads: stopped, replaced and mixed from while they write (run under ThreadSanitizer too).
#include "platform/clock.h"
#include "media/sound_fixture.h"

namespace {

using sound_fixture::OggEntry;
using sound_fixture::Tone;

// Unlike the other engine tests these leave manual steps off, so decodes run on threads of their
// own while the test goes on.
class SoundThreads : public fixtures::InTempFolder {
protected:
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        platform::headless::ResetBackend();
        std::vector<OggSoundEntry> bgm, se;
        // Long sounds give the next call a decode still running to cut into: music of 8 and 9 s,
        // effects from 3.0 to 4.3 s.
        for (int i = 0; i < 2; ++i) bgm.push_back(OggEntry(Tone(8.0 + i, 2, 330.0 + 110 * i)));
        for (int i = 0; i < 14; ++i) se.push_back(OggEntry(Tone(3.0 + 0.1 * i, 1, 500.0 + 20 * i)));
        folder_.Write("data05.odn", BuildOggSoundArchive(bgm));
        folder_.Write("data04.odn", BuildOggSoundArchive(se));
        g_SoundSettings = SoundSettings{};
        g_SoundSettings.bgmOn = g_SoundSettings.seOn = 1;
        g_SoundSettings.bgmLevel = g_SoundSettings.seLevel = 20;
        SetManualDecodeSteps(false);
        ASSERT_TRUE(InitSoundEngine(0));
    }
    void TearDown() override {
        ReleaseSoundEngine();
        fixtures::InTempFolder::TearDown();
    }
};

TEST_F(SoundThreads, StopsAndReloadsEndTheRunningDecodeFirst) {
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(PlaySound(kSoundBgm, round % 2));
        // Stops and reloads fall in changing combinations. The last round, 19, is a multiple of
        // neither 3, 4 nor 5, so its music is still loaded below.
        if (round % 3 == 0) StopBgm();
        ASSERT_TRUE(PlaySound(kSoundSeSlot0, round % 14));
        ASSERT_TRUE(PlaySound(kSoundSe, (round + 1) % 14)); // into slot 0 or another, over decoder 4's work
        ASSERT_TRUE(PlaySound(kSoundSeCached, (round + 2) % 14));
        if (round % 4 == 0) {
            ASSERT_TRUE(LoadSystemSeSet(round % 14, 1, 2));
        }
        if (round % 5 == 0) StopSoundChannels(0x7D);
    }
    // Whatever is left finishes by itself: every buffer's writer publishes the whole of it.
    ASSERT_TRUE(platform::posix::WaitForSoundWriters(g_SoundDevice, 60000));
    ASSERT_NE(g_BgmBuffer, nullptr);
    platform::posix::SoundBufferInfo info{};
    platform::posix::InspectSoundBuffer(g_BgmBuffer, &info);
    EXPECT_EQ(info.published, info.size);
    EXPECT_EQ(info.locks, 0);
}

TEST_F(SoundThreads, AThreadDecodesTheSameBytesAsTheSteps) {
    ASSERT_TRUE(PlaySound(kSoundBgm, 1));
    ASSERT_TRUE(platform::posix::WaitForSoundWriters(g_SoundDevice, 60000));
    uint32_t size = 0;
    const uint8_t* threaded = platform::LockSoundBuffer(g_BgmBuffer, &size);
    // Copied because the stop and the second load below replace the buffer that threaded points
    // into.
    std::vector<uint8_t> copy(threaded, threaded + size);
    platform::UnlockSoundBuffer(g_BgmBuffer);
    StopBgm();

    SetManualDecodeSteps(true);
    ASSERT_TRUE(PlaySound(kSoundBgm, 1));
    // Steps return true while there is more to decode, so this loop does on the test's own thread
    // what the decode thread did before.
    while (RunPendingDecodeStep(kBgmDecoder)) {
    }
    SetManualDecodeSteps(false);
    const uint8_t* stepped = platform::LockSoundBuffer(g_BgmBuffer, &size);
    ASSERT_EQ(size, copy.size());
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), stepped));
    platform::UnlockSoundBuffer(g_BgmBuffer);
    // Two decodes that both stopped early would also compare equal; a non-zero byte 1000 from the
    // end tells that case apart.
    EXPECT_NE(copy[size - 1000], 0) << "the tail was decoded";
}

TEST_F(SoundThreads, TheMixerReadsOnlyWhatTheDecoderHasPublished) {
    // Otherwise the mixer would wait for the writers, and the two would not overlap.
    platform::headless::SetSoundWaitsForWriters(false);
    platform::headless::SetSoundCapture(true);
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(PlaySound(kSoundBgm, round % 2));
        ASSERT_TRUE(PlaySound(kSoundSe, round));
        // 20 frames of 33 ms move the clock 660 ms a round, well inside the shortest sound of 3 s.
        for (int frame = 0; frame < 20; ++frame) {
            platform::headless::AdvanceClock(33);
            platform::GetSoundBufferPosition(g_BgmBuffer); // mixes up to the clock while the threads write
        }
    }
    StopBgm();
    EXPECT_FALSE(platform::headless::CapturedSound().empty());
}

} // namespace
