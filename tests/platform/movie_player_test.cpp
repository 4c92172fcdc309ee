// The movie service over generated movies on the virtual clock: frames at their due times, the end, the sound.
#include "lib/movie_writer.h"
#include "platform/headless/headless.h"
#include "platform/movie_player.h"
#include "platform/posix/movie_player_host.h"
#include "support/fixtures.h"

#include <cmath>
#include <cstring>

namespace {

// Keeps the last frame it was given and how many came.
class RecordingSink : public platform::MovieVideoSink {
public:
    int32_t CheckMediaType(const platform::MovieMediaType& type) override {
        // Refusing other subtypes is what lets At read a sample as three bytes per pixel.
        return type.subtype == platform::MovieSubtype::Rgb24 ? platform::kMovieOk : platform::kMovieFailed;
    }
    int32_t SetMediaType(const platform::MovieMediaType& type) override {
        width = type.width;
        height = type.height;
        return platform::kMovieOk;
    }
    int32_t DoRenderSample(const uint8_t* data, size_t bytes) override {
        // The bytes are copied, so a test can look at the frame long after this call has returned.
        last.assign(data, data + bytes);
        ++samples;
        return platform::kMovieOk;
    }
    // The pixel at (x, y) from the top, as blue, green, red.
    std::array<uint8_t, 3> At(int32_t x, int32_t y) const {
        // Rows are padded to a multiple of four bytes and stored bottom row first. A width of 64
        // needs no padding (192 bytes), while a width of 5 would take 16 bytes for its 15. Row y
        // from the top is therefore stored row height - 1 - y.
        const int32_t pitch = (width * 3 + 3) & ~3;
        const uint8_t* p = last.data() + size_t(height - 1 - y) * size_t(pitch) + size_t(x) * 3;
        return {p[0], p[1], p[2]};
    }
    int32_t width = 0, height = 0, samples = 0;
    std::vector<uint8_t> last;
};

class MoviePlayerTest : public fixtures::InTempFolder {
protected:
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        // The backend's clock, sound and settings are shared by the whole process, so each test
        // starts from a reset, and the capture is switched on after it.
        platform::headless::ResetBackend();
        platform::headless::SetSoundCapture(true);
        device_ = platform::CreateSoundDevice();
        ASSERT_NE(device_, nullptr);
    }
    void TearDown() override {
        // The player was handed the sound device when it was rendered, so it is closed before the
        // device is released. Tests that never opened a movie leave the pointer null. The count
        // that follows catches a player left alive by the test.
        if (player_ != nullptr) platform::CloseMovie(player_);
        platform::ReleaseSoundDevice(device_);
        EXPECT_EQ(platform::posix::LiveMoviePlayers(), 0);
        fixtures::InTempFolder::TearDown();
    }
    void Write(const std::string& name, const MovieSpec& spec) {
        std::string error;
        ASSERT_TRUE(WriteMovie(folder_.File(name), spec, &error)) << error;
    }
    void Open(const std::string& name) {
        // The player is stored before anything is checked, so TearDown still closes it when
        // rendering fails.
        player_ = platform::OpenMovie(name.c_str());
        ASSERT_NE(player_, nullptr);
        ASSERT_TRUE(platform::RenderMovie(player_, &sink_, device_));
    }
    // One logic frame's worth: the clock moves on, then the host delivers what is due.
    void Step(uint32_t ms) {
        // The order matters: sound and frames are both judged against the virtual clock, so the
        // clock moves first. No real time passes, which makes the due times in the tests exact.
        platform::headless::AdvanceClock(ms);
        platform::headless::CatchUpSound();
        platform::posix::DeliverDueMovieFrames();
    }
    platform::SoundDevice* device_ = nullptr;
    platform::MoviePlayer* player_ = nullptr;
    RecordingSink sink_;
};

// Builds a 64 by 48 movie. The paint callback repeats that size as literals, so it has to change
// together with width and height. A sound length of zero leaves the sound empty, and the movie
// then ends with its video.
MovieSpec Lossless(int32_t frames, int32_t fps, double soundSeconds) {
    MovieSpec spec;
    spec.width = 64;
    spec.height = 48;
    spec.frameCount = frames;
    spec.framesPerSecond = fps;
    spec.paint = [](int32_t i, uint8_t* bgr) { PaintTestFrame(i, 64, 48, bgr); };
    if (soundSeconds > 0) spec.sound = MakeStereoTone(soundSeconds, 440.0, 12000);
    return spec;
}

// Every pixel of the delivered frame is the painted frame's.
void ExpectFrame(const RecordingSink& sink, int32_t frame) {
    // The painted frame is packed top row first with no row padding, unlike the delivered sample,
    // so it is indexed by width alone and the sink's At does the conversion for the other side.
    std::vector<uint8_t> painted(size_t(sink.width) * size_t(sink.height) * 3);
    PaintTestFrame(frame, sink.width, sink.height, painted.data());
    for (int32_t y = 0; y < sink.height; ++y)
        for (int32_t x = 0; x < sink.width; ++x) {
            const uint8_t* p = &painted[(size_t(y) * size_t(sink.width) + size_t(x)) * 3];
            ASSERT_EQ(sink.At(x, y), (std::array<uint8_t, 3>{p[0], p[1], p[2]}))
                << "frame " << frame << " at " << x << "," << y;
        }
}

TEST_F(MoviePlayerTest, LosslessFramesArriveExactlyAtTheirDueTimesAndTheMovieCompletesOnce) {
    Write("m.avi", Lossless(5, 10, 0.0)); // frames due at 0, 100, ... 400 ms; the last ends at 500
    Open("m.avi");
    EXPECT_EQ(sink_.width, 64);
    EXPECT_EQ(sink_.height, 48);
    // Delivering here shows that opening and rendering alone do not start the movie's time. After
    // the run, a delivery without any clock step must already bring frame 0, which is due at 0 ms.
    platform::posix::DeliverDueMovieFrames();
    EXPECT_EQ(sink_.samples, 0) << "nothing plays before the run";
    ASSERT_TRUE(platform::RunMovie(player_));
    platform::posix::DeliverDueMovieFrames();
    ExpectFrame(sink_, 0);
    uint32_t elapsed = 0;
    int32_t completions = 0;
    uint32_t completedAt = 0;
    // The loop goes on well past the end and keeps polling, so a second Complete event would be
    // counted.
    while (elapsed < 700) {
        Step(33);
        elapsed += 33;
        // The frame on show is the elapsed time divided by the 100 ms frame length: still 0 at 99
        // ms, 1 at 132 ms. From 500 ms on the quotient passes the last index, so it is held at 4,
        // the frame that stays in the sink.
        ExpectFrame(sink_, std::min<int32_t>(int32_t(elapsed / 100), 4));
        if (platform::PollMovieEvent(player_) == platform::MovieEvent::Complete) {
            if (completions++ == 0) completedAt = elapsed;
        }
    }
    EXPECT_EQ(completions, 1);
    // Fifteen steps of 33 ms reach 495 ms, just short of the end, and the sixteenth reaches 528.
    EXPECT_EQ(completedAt, 528u) << "the first step at or past 500 ms";
}

TEST_F(MoviePlayerTest, TheSoundIsThePcmTimesTheGainAndTheMovieEndsWhenItHasPlayedOut) {
    MovieSpec spec = Lossless(2, 10, 0.6); // video ends at 200 ms, the sound at 600
    Write("m.avi", spec);
    Open("m.avi");
    ASSERT_TRUE(platform::SetMovieVolume(player_, -600));
    // The capture is one growing buffer, so the movie's samples are found by the size it had just
    // before the run.
    const size_t before = platform::headless::CapturedSound().size();
    ASSERT_TRUE(platform::RunMovie(player_));
    uint32_t elapsed = 0;
    uint32_t completedAt = 0;
    while (elapsed < 800 && completedAt == 0) {
        Step(33);
        elapsed += 33;
        if (platform::PollMovieEvent(player_) == platform::MovieEvent::Complete) completedAt = elapsed;
    }
    // Eighteen steps reach 594 ms, before the 600 ms of sound are over, and the nineteenth reaches
    // 627. Ending with the video would have given 231.
    EXPECT_EQ(completedAt, 627u) << "complete at the first poll after the sound has played out";
    const auto& all = platform::headless::CapturedSound();
    // The volume is in hundredths of a decibel, so -600 is -6 dB and the gain is 10 to the power
    // -0.3, about 0.501. A sample of 12000 comes out as 6014.
    const double gain = std::pow(10.0, -600 / 2000.0);
    // This has to stop the test on failure, because the loop below indexes that many captured
    // samples.
    ASSERT_GE(all.size() - before, spec.sound.size());
    for (size_t i = 0; i < spec.sound.size(); ++i)
        ASSERT_EQ(all[before + i], int16_t(std::lrint(float(spec.sound[i]) * float(gain)))) << "sample " << i;
    for (size_t i = before + spec.sound.size(); i < all.size(); ++i) ASSERT_EQ(all[i], 0) << "after the end";
}

TEST_F(MoviePlayerTest, MpegFramesAreCloseToTheirPaintedColours) {
    MovieSpec spec;
    spec.codec = MovieCodec::Mpeg1;
    spec.width = 160;
    spec.height = 120;
    spec.frameCount = 6;
    spec.framesPerSecond = 25;
    spec.paint = [](int32_t i, uint8_t* bgr) { PaintTestFrame(i, 160, 120, bgr); };
    spec.sound = MakeStereoTone(0.24, 330.0, 8000);
    Write("m.mpg", spec);
    Open("m.mpg");
    ASSERT_TRUE(platform::RunMovie(player_));
    // A step of 40 ms is one frame at 25 frames per second, so each turn looks at the next frame.
    // The delivery at the top is needed for frame 0, before the first step.
    for (int32_t frame = 0; frame < 6; ++frame) {
        platform::posix::DeliverDueMovieFrames();
        uint8_t colour[3];
        FrameColour(frame, colour);
        const auto got = sink_.At(4, 4); // a corner away from the moving bar
        // MPEG-1 is lossy, so each channel may be up to 12 away from the painted value.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[size_t(c)], colour[c], 12) << "frame " << frame << " channel " << c;
        Step(40);
    }
}

TEST_F(MoviePlayerTest, OpensFailForMissingUnknownAndRefusedFiles) {
    folder_.Write("junk.mpg", Bytes(4000, 0x5A));
    EXPECT_EQ(platform::OpenMovie("missing.avi"), nullptr);
    EXPECT_EQ(platform::OpenMovie("junk.mpg"), nullptr);
    Write("m.avi", Lossless(1, 10, 0.0));
    // The switch outlives the call that it makes fail, so it is turned off again before the last
    // open, which has to succeed.
    platform::posix::SetMovieOpenFails(true);
    EXPECT_EQ(platform::OpenMovie("m.avi"), nullptr);
    platform::posix::SetMovieOpenFails(false);
    player_ = platform::OpenMovie("M.AVI");
    EXPECT_NE(player_, nullptr) << "names resolve without case";
}

TEST_F(MoviePlayerTest, AVideoTooLargeIsNotRenderedWhileItsSoundPlays) {
    MovieSpec spec;
    // Four pixels over the limit is enough to have the video left out, yet Open still expects
    // rendering to succeed because the sound can play.
    spec.width = platform::kMaxMovieSide + 4;
    spec.height = 4;
    spec.frameCount = 2;
    spec.sound = MakeStereoTone(0.1, 440.0, 8000);
    Write("wide.avi", spec);
    Open("wide.avi");
    // The sink's width changes only in SetMediaType, so zero means that no video type was set.
    EXPECT_EQ(sink_.width, 0) << "the sink was never offered the type";
    ASSERT_TRUE(platform::RunMovie(player_));
    Step(33);
    EXPECT_EQ(sink_.samples, 0);
    const auto& all = platform::headless::CapturedSound();
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](int16_t s) { return s != 0; })) << "the sound plays";
}

TEST_F(MoviePlayerTest, NoFrameArrivesAfterTheStop) {
    Write("m.avi", Lossless(5, 10, 0.5));
    Open("m.avi");
    ASSERT_TRUE(platform::RunMovie(player_));
    Step(33);
    // By 33 ms frame 0 has arrived. The 300 ms after the stop cross the due times of frames 1, 2
    // and 3, so a player that kept running would raise the count.
    const int32_t before = sink_.samples;
    platform::StopMovie(player_);
    Step(300);
    EXPECT_EQ(sink_.samples, before);
    EXPECT_EQ(platform::PollMovieEvent(player_), platform::MovieEvent::None);
}

} // namespace
