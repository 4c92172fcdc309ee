// The software mixer behind the sound device: gains, pans, cursors, one-shot and loop ends, the writer's mark.
#include "platform/clock.h"
#include "media/sound_fixture.h"

namespace {

using platform::SoundBuffer;

class SoundDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::headless::ResetBackend();
        platform::headless::SetSoundCapture(true);
        device_ = platform::CreateSoundDevice();
        ASSERT_NE(device_, nullptr);
    }
    void TearDown() override { platform::ReleaseSoundDevice(device_); }
    // A buffer of `frames` frames, every sample `value`, published whole.
    SoundBuffer* Constant(int32_t channels, uint32_t frames, int16_t value, bool publish = true) {
        // Sizes are in bytes and samples are 16-bit, so 441 stereo frames ask for 441 * 2 * 2 =
        // 1764 bytes.
        SoundBuffer* b = platform::CreateSoundBuffer(device_, channels, frames * uint32_t(channels) * 2);
        uint32_t size = 0;
        auto* samples = reinterpret_cast<int16_t*>(platform::LockSoundBuffer(b, &size));
        for (uint32_t i = 0; i < size / 2; ++i) samples[i] = value;
        platform::UnlockSoundBuffer(b);
        // With publish false the samples are in the buffer but the mark is left for the test to
        // move; the mark counts bytes, not frames.
        if (publish) platform::PublishSoundData(b, size);
        return b;
    }
    // The output frames mixed while the clock moves on by `ms`.
    std::vector<int16_t> Advance(uint32_t ms) {
        // The capture keeps growing, so its old length marks where this step's output begins. The
        // result is interleaved left and right: frame n sits at 2n and 2n + 1.
        size_t before = platform::headless::CapturedSound().size();
        platform::headless::AdvanceClock(ms);
        platform::headless::CatchUpSound();
        const auto& all = platform::headless::CapturedSound();
        return std::vector<int16_t>(all.begin() + long(before), all.end());
    }
    platform::SoundDevice* device_ = nullptr;
};

TEST_F(SoundDeviceTest, VolumeAndPanScaleEachSide) {
    // gain 10^(v / 2000); a pan attenuates only the other side, by |pan| / 100 dB.
    auto gain = [](int32_t v) { return v <= -10000 ? 0.0 : std::pow(10.0, std::min(v, 0) / 2000.0); };
    // The values past both ends are clamped: -12000 is as silent as -10000, and 500 is as loud as
    // 0. With {-600, 2000} the right side is 20000 * 10^-0.3, about 10024, and the left a further
    // 20 dB down, about 1002.
    const struct {
        int32_t volume, pan;
    } cases[] = {{0, 0},      {-1500, 0}, {-10000, 0},  {-12000, 0}, {500, 0},
                 {0, -10000}, {0, 10000}, {-600, 2000}, {-300, -600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " " << c.pan);
        SoundBuffer* b = Constant(1, 44100, 20000);
        platform::SetSoundBufferVolume(b, c.volume);
        platform::SetSoundBufferPan(b, c.pan);
        platform::PlaySoundBuffer(b, false);
        std::vector<int16_t> out = Advance(10);
        ASSERT_GE(out.size(), 2u);
        const double left = 20000 * gain(c.volume) * (c.pan > 0 ? gain(-c.pan) : 1.0);
        const double right = 20000 * gain(c.volume) * (c.pan < 0 ? gain(c.pan) : 1.0);
        EXPECT_NEAR(out[0], left, 1.0);
        EXPECT_NEAR(out[1], right, 1.0);
        platform::ReleaseSoundBuffer(b);
    }
}

TEST_F(SoundDeviceTest, CursorsEndsAndLoops) {
    // 441 frames: 10 ms.
    SoundBuffer* once = Constant(1, 441, 1000);
    SoundBuffer* loop = Constant(2, 441, 100);
    platform::PlaySoundBuffer(once, false);
    platform::PlaySoundBuffer(loop, true);
    EXPECT_TRUE(platform::IsSoundBufferPlaying(once)) << "playing at once";
    EXPECT_EQ(platform::GetSoundBufferPosition(once), 0u);
    Advance(5);
    // 5 ms is 220.5 frames, cut to 220 whole frames of 2 bytes each.
    EXPECT_EQ(platform::GetSoundBufferPosition(once), 220u * 2) << "the cursor moves with the clock";
    platform::StopSoundBuffer(once);
    Advance(5);
    EXPECT_EQ(platform::GetSoundBufferPosition(once), 440u) << "a stop keeps the position";
    // Playing again goes on from frame 220, not from the start, which leaves 221 of the 441 frames
    // for the next 10 ms.
    platform::PlaySoundBuffer(once, false);
    std::vector<int16_t> out = Advance(10);
    EXPECT_FALSE(platform::IsSoundBufferPlaying(once)) << "the one-shot ended";
    EXPECT_EQ(platform::GetSoundBufferPosition(once), 0u) << "and its position is back at 0";
    EXPECT_TRUE(platform::IsSoundBufferPlaying(loop));
    // The one-shot's rest (221 frames) then only the loop.
    EXPECT_EQ(out[0], 1100);
    // Frame 220 is the last with both sounds, 1000 + 100; from frame 221 the loop is alone.
    EXPECT_EQ(out[220 * 2], 1100);
    EXPECT_EQ(out[221 * 2], 100);
    EXPECT_EQ(out.back(), 100);
    ASSERT_TRUE(platform::SetSoundBufferPosition(loop, 400 * 4));
    EXPECT_EQ(platform::GetSoundBufferPosition(loop), 1600u);
    EXPECT_FALSE(platform::SetSoundBufferPosition(loop, 441 * 4 + 4));
}

TEST_F(SoundDeviceTest, WhatIsNotPublishedPlaysAsSilence) {
    // Nothing publishes the rest of this buffer, so mixing must go on without waiting for it.
    platform::headless::SetSoundWaitsForWriters(false);
    SoundBuffer* b = Constant(1, 441, 3000, false);
    // The mark stands at 200 bytes, so frames 0 to 99 are heard and frame 100 is the first silent
    // one, though every sample in the buffer is 3000.
    platform::PublishSoundData(b, 100 * 2);
    platform::PlaySoundBuffer(b, false);
    std::vector<int16_t> out = Advance(10);
    EXPECT_EQ(out[99 * 2], 3000);
    EXPECT_EQ(out[100 * 2], 0);
    EXPECT_EQ(out[300 * 2 + 1], 0);
    platform::PublishSoundData(b, 50); // the mark never goes back
    EXPECT_EQ(platform::posix::LiveSoundBufferCount(device_), 1u);
    platform::posix::SoundBufferInfo info{};
    platform::posix::InspectSoundBuffer(b, &info);
    EXPECT_EQ(info.published, 200u);
}

TEST_F(SoundDeviceTest, BuffersTooSmallOrOfOtherFormatsAreRefused) {
    // 3 bytes is too small, and 3 channels is neither mono nor stereo; a null device or a null
    // buffer is answered with a plain failure, not a crash.
    EXPECT_EQ(platform::CreateSoundBuffer(device_, 1, 3), nullptr);
    EXPECT_EQ(platform::CreateSoundBuffer(device_, 3, 4000), nullptr);
    EXPECT_EQ(platform::CreateSoundBuffer(nullptr, 1, 4000), nullptr);
    EXPECT_FALSE(platform::PlaySoundBuffer(nullptr, false));
}

} // namespace
