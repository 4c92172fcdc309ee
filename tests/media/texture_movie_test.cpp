// The texture movies: the renderer's copy and its media types, the graph's events and release, the windowed movie's
// poll and places, and a release racing the frames and the render thread.
#include "common/effect_records.h"
#include "common/state_lock.h"
#include "lib/movie_writer.h"
#include "media/sound_engine.h"
#include "media/texture_movie.h"
#include "media/windowed_movie.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_present.h"
#include "platform/posix/movie_player_host.h"
#include "render/presenter.h"
#include "support/fixtures.h"

#include <atomic>
#include <cstring>
#include <thread>

namespace {

constexpr uint32_t kSentinel = 0x5A5A5A5Au;

// A bottom-up RGB24 frame, rows padded to 4 bytes, every pixel (b, g, r) except the top row's first, which is white.
std::vector<uint8_t> SourceFrame(int32_t width, int32_t height, uint8_t b, uint8_t g, uint8_t r) {
    // Rounded up to a multiple of 4: 30 pixels take 90 bytes and a pitch of 92. The padding stays
    // 0.
    const int32_t pitch = (width * 3 + 3) & ~3;
    std::vector<uint8_t> frame(size_t(pitch) * size_t(height), 0);
    for (int32_t row = 0; row < height; ++row)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = &frame[size_t(row) * size_t(pitch) + size_t(x) * 3];
            // Rows run bottom-up, so the picture's top row is the last one in memory. The white
            // corner gives away a copy left upside down.
            const bool topLeft = row == height - 1 && x == 0;
            p[0] = topLeft ? 255 : b;
            p[1] = topLeft ? 255 : g;
            p[2] = topLeft ? 255 : r;
        }
    return frame;
}

TEST(TextureRendererCopy, LandsUprightCroppedToTheTextureInEitherFormat) {
    // In 32 bits the bytes keep their order under an opaque alpha. In 16 bits each colour keeps
    // its top 5 bits: r 0x56 gives 10, g 0x34 gives 6, b 0x12 gives 2, and 0x8000 + 10 * 1024 + 6
    // * 32 + 2 = 0xA8C2.
    const struct {
        const char* what;
        int32_t width, height, textureWidth, textureHeight, format;
        uint32_t pixel; // what (b 0x12, g 0x34, r 0x56) becomes
        uint32_t white;
    } cases[] = {
        {"320 x 240 into 512 x 256", 320, 240, 512, 256, kTextureFormatA8R8G8B8, 0xFF563412u, 0xFFFFFFFFu},
        {"1024 x 768 cropped to 512 x 256", 1024, 768, 512, 256, kTextureFormatA8R8G8B8, 0xFF563412u, 0xFFFFFFFFu},
        {"16-bit texture", 320, 240, 512, 256, kTextureFormatA1R5G5B5, 0xA8C2u, 0xFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t bytesPerPixel = c.format == kTextureFormatA1R5G5B5 ? 2 : 4;
        const int32_t pitch = c.textureWidth * bytesPerPixel;
        // One guard row past the texture catches a write outside it.
        std::vector<uint32_t> texture(size_t(pitch / 4) * size_t(c.textureHeight + 1), kSentinel);
        auto* bits = reinterpret_cast<uint8_t*>(texture.data());
        const std::vector<uint8_t> frame = SourceFrame(c.width, c.height, 0x12, 0x34, 0x56);
        CopyMovieFrame(frame.data(), frame.size(), c.width, c.height, (c.width * 3 + 3) & ~3, bits, pitch,
                       c.textureWidth, c.textureHeight, c.format);
        // Reads one pixel as a number. A 16-bit pixel fills the low half of v and the rest stays
        // 0, so it compares with 0xA8C2 directly; this counts on a little-endian machine.
        auto at = [&](int32_t x, int32_t y) {
            uint32_t v = 0;
            std::memcpy(&v, bits + size_t(y) * size_t(pitch) + size_t(x) * size_t(bytesPerPixel),
                        size_t(bytesPerPixel));
            return v;
        };
        const uint32_t untouched = bytesPerPixel == 2 ? 0x5A5Au : kSentinel;
        // The part both share: 240 rows of 320 for the small picture, 256 rows of 512 for the
        // large one, which covers the whole texture and skips the two checks of untouched pixels.
        const int32_t rows = std::min(c.height, c.textureHeight), columns = std::min(c.width, c.textureWidth);
        // The top row of the picture is texture row 0; a larger picture loses its bottom and right.
        EXPECT_EQ(at(0, 0), c.white);
        EXPECT_EQ(at(1, 0), c.pixel);
        EXPECT_EQ(at(columns - 1, rows - 1), c.pixel);
        if (columns < c.textureWidth) {
            EXPECT_EQ(at(columns, 0), untouched) << "columns past the video";
        }
        if (rows < c.textureHeight) {
            EXPECT_EQ(at(0, rows), untouched) << "rows past the video";
        }
        for (int32_t x = 0; x < pitch / 4; ++x)
            ASSERT_EQ(texture[size_t(c.textureHeight) * size_t(pitch / 4) + size_t(x)], kSentinel) << "guard row";
    }
}

TEST(TextureRendererCopy, ASampleShorterThanItsTypeCopiesOnlyItsWholeRows) {
    std::vector<uint32_t> texture(size_t(8) * 8, kSentinel);
    const std::vector<uint8_t> frame = SourceFrame(8, 8, 1, 2, 3);
    const size_t pitch = 24;
    // The sample has 24 * 3 + 5 = 77 bytes, three whole rows and part of a fourth. Rows come
    // bottom first, so texture rows 7, 6 and 5 are filled and row 4 is left as it was.
    CopyMovieFrame(frame.data(), pitch * 3 + 5, 8, 8, int32_t(pitch), reinterpret_cast<uint8_t*>(texture.data()), 32, 8,
                   8, kTextureFormatA8R8G8B8);
    EXPECT_EQ(texture[size_t(7) * 8], 0xFF030201u) << "the bottom row came";
    EXPECT_EQ(texture[size_t(4) * 8], kSentinel) << "the fourth row from the bottom did not";
}

TEST(TextureRendererTypes, AcceptsOnlyRgb24VideoAndNeedsATexture) {
    // The renderer takes the address of the texture pointer, and here that pointer is null, so
    // type checks can pass while anything that needs the texture fails.
    platform::PresentTexture* none = nullptr;
    CTextureRenderer renderer(&none);
    using platform::MovieFormatType, platform::MovieMajorType, platform::MovieSubtype;
    const struct {
        MovieMajorType major;
        MovieSubtype subtype;
        MovieFormatType format;
        int32_t result;
    } cases[] = {
        {MovieMajorType::Video, MovieSubtype::Rgb24, MovieFormatType::VideoInfo, platform::kMovieOk},
        {MovieMajorType::Video, MovieSubtype::Other, MovieFormatType::VideoInfo, platform::kMovieFailed},
        {MovieMajorType::Audio, MovieSubtype::Rgb24, MovieFormatType::VideoInfo, platform::kMovieFailed},
        {MovieMajorType::Video, MovieSubtype::Rgb24, MovieFormatType::Other, platform::kMovieInvalidFormat},
    };
    for (const auto& c : cases) {
        platform::MovieMediaType type;
        type.major = c.major;
        type.subtype = c.subtype;
        type.format = c.format;
        EXPECT_EQ(renderer.CheckMediaType(type), c.result);
    }
    platform::MovieMediaType type;
    type.width = 320;
    // A negative height is stored as its size, 240, and the pitch is 320 * 3 = 960, already a
    // multiple of 4. Both are set even though the call then fails for want of a texture.
    type.height = -240;
    EXPECT_EQ(renderer.SetMediaType(type), platform::kMovieFailed) << "no target texture";
    EXPECT_EQ(renderer.videoHeight, 240);
    EXPECT_EQ(renderer.sourcePitch, 960);
    const std::vector<uint8_t> frame = SourceFrame(320, 240, 0, 0, 0);
    EXPECT_EQ(renderer.DoRenderSample(frame.data(), frame.size()), platform::kMovieFailed);
}

// Gives each test an 800 x 600 display and a sound device. TearDown releases both movies before
// the devices and then checks that no player is left alive, so a leaked graph fails the test that
// made it.
class TextureMovieTest : public fixtures::InTempFolder {
protected:
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        platform::headless::ResetBackend();
        ASSERT_EQ(InitDirect3D(1, 800, 600, false), 0);
        g_SoundDevice = platform::CreateSoundDevice();
    }
    void TearDown() override {
        ReleaseTextureMovie();
        ReleaseWindowedMovie();
        platform::ReleaseSoundDevice(g_SoundDevice);
        g_SoundDevice = nullptr;
        ReleaseDirect3D();
        EXPECT_EQ(platform::posix::LiveMoviePlayers(), 0);
        platform::headless::ResetBackend();
        fixtures::InTempFolder::TearDown();
    }
    void WriteMovie(const std::string& name, int32_t width, int32_t height, int32_t frames) {
        MovieSpec spec;
        spec.width = width;
        spec.height = height;
        spec.frameCount = frames;
        spec.paint = [width, height](int32_t i, uint8_t* bgr) { PaintTestFrame(i, width, height, bgr); };
        std::string error;
        ASSERT_TRUE(::WriteMovie(folder_.File(name), spec, &error)) << error;
    }
    // Reads 4 bytes a pixel, so it is meant for 32-bit textures. Returns 0 when the lock fails,
    // which no painted frame equals, since Painted sets the alpha to 0xFF.
    static uint32_t TexturePixel(platform::PresentTexture* texture, int32_t x, int32_t y) {
        uint8_t* bits = nullptr;
        int32_t pitch = 0;
        if (!platform::LockTexture(texture, &bits, &pitch)) return 0;
        uint32_t v = 0;
        std::memcpy(&v, bits + size_t(y) * size_t(pitch) + size_t(x) * 4, 4);
        platform::UnlockTexture(texture);
        return v;
    }
    // Every byte counts, alpha too, so an opaque black texture is not clear. A failed lock gives
    // false. Only the w * 4 bytes of each row are read, not what the pitch adds.
    static bool TextureIsClear(platform::PresentTexture* texture) {
        uint8_t* bits = nullptr;
        int32_t pitch = 0, w = 0, h = 0;
        platform::GetTextureSize(texture, &w, &h);
        if (!platform::LockTexture(texture, &bits, &pitch)) return false;
        bool clear = true;
        for (int32_t y = 0; y < h && clear; ++y)
            for (int32_t x = 0; x < w * 4; ++x) clear = clear && bits[size_t(y) * size_t(pitch) + size_t(x)] == 0;
        platform::UnlockTexture(texture);
        return clear;
    }
    static uint32_t Painted(int32_t frame) {
        uint8_t c[3];
        FrameColour(frame, c);
        return 0xFF000000u | uint32_t(c[2]) << 16 | uint32_t(c[1]) << 8 | c[0];
    }
};

TEST_F(TextureMovieTest, AnOtherEventIsTakenThenTheCompletionComesOnce) {
    WriteMovie("inset.avi", 32, 24, 2);
    ASSERT_EQ(CreateTextureMovieGraph("inset.avi", 512, 256), platform::kMovieOk);
    RunTextureMovie();
    platform::posix::DeliverDueMovieFrames();
    EXPECT_EQ(TexturePixel(g_VideoTexture, 0, 0), Painted(0));
    // Queued before the clock passes the movie's end, so it stands ahead of the completion. One
    // call takes one event, so the first call answers false, the second true, and the third false
    // because the completion is used up.
    platform::posix::QueueOtherMovieEvent();
    platform::headless::AdvanceClock(1000);
    EXPECT_FALSE(IsTextureMovieComplete()) << "the other event comes first";
    EXPECT_TRUE(IsTextureMovieComplete());
    EXPECT_FALSE(IsTextureMovieComplete());
}

TEST_F(TextureMovieTest, ReleaseClearsTheTextureAndFailsWithoutOneOrItsLock) {
    WriteMovie("full.avi", 800, 600, 2);
    // The 800 x 600 graph draws into the full-screen texture, made here first; the 512 x 256
    // graphs of the other tests draw into g_VideoTexture.
    ASSERT_TRUE(CreateMovieTexture(800, 600));
    ASSERT_EQ(CreateTextureMovieGraph("full.avi", 800, 600), platform::kMovieOk);
    RunTextureMovie();
    platform::posix::DeliverDueMovieFrames();
    ASSERT_EQ(TexturePixel(g_FullScreenMovieTexture, 0, 0), Painted(0));
    EXPECT_TRUE(ReleaseTextureMovie());
    EXPECT_TRUE(TextureIsClear(g_FullScreenMovieTexture));
    EXPECT_EQ(platform::posix::LiveMoviePlayers(), 0);

    platform::headless::PresentFaults faults;
    // The release clears the texture through a lock, so it reports failure when the lock is
    // refused, even with no graph left to release.
    faults.lockFails = true;
    platform::headless::SetPresentFaults(faults);
    EXPECT_FALSE(ReleaseTextureMovie()) << "the lock fails";
    platform::headless::SetPresentFaults({});
    ASSERT_EQ(CreateTextureMovieGraph("full.avi", 800, 600), platform::kMovieOk);
    ReleaseDirect3D();
    EXPECT_FALSE(ReleaseTextureMovie()) << "no texture";
}

TEST_F(TextureMovieTest, ANewGraphReleasesTheOldAndAMissingFileEndsAtOnce) {
    WriteMovie("a.avi", 32, 24, 3);
    ASSERT_EQ(CreateTextureMovieGraph("a.avi", 512, 256), platform::kMovieOk);
    ASSERT_EQ(CreateTextureMovieGraph("a.avi", 512, 256), platform::kMovieOk);
    EXPECT_EQ(platform::posix::LiveMoviePlayers(), 1);
    // The old graph goes even when the new file cannot be opened. The completion is then reported
    // once, so a loop that waits for the end does not wait for ever.
    EXPECT_EQ(CreateTextureMovieGraph("missing.avi", 800, 600), platform::kMovieFailed);
    EXPECT_EQ(platform::posix::LiveMoviePlayers(), 0);
    RunTextureMovie();
    EXPECT_TRUE(IsTextureMovieComplete()) << "nothing to play: the full-screen wait ends";
    EXPECT_FALSE(IsTextureMovieComplete());
}

TEST_F(TextureMovieTest, TheWindowedMovieIsPlacedShownFromItsRunAndReleasedAtItsEnd) {
    // The poll gets the caller's flags and hands them back, unchanged while there is no graph or
    // the movie goes on, and as 0 once the movie has completed.
    EXPECT_EQ(PollWindowedMovieEvents(0x8), 0x8) << "no graph";
    WriteMovie("w.avi", 40, 30, 2);
    // The screen is always 800 wide here: the inset's place for a 640-wide one is never taken.
    ASSERT_TRUE(CreateWindowedMovieGraph());
    ASSERT_TRUE(LoadWindowedMovieInset("w.avi"));
    EXPECT_EQ(g_WindowedMovieRect.x, 27);
    EXPECT_EQ(g_WindowedMovieRect.y, 48);
    EXPECT_EQ(g_WindowedMovieRect.width, 320);
    EXPECT_EQ(g_WindowedMovieRect.height, 240);
    EXPECT_EQ(g_WindowedMovieShown, 0) << "shown from the run";
    RunWindowedMovie();
    EXPECT_EQ(g_WindowedMovieShown, 1);
    platform::posix::DeliverDueMovieFrames();
    EXPECT_EQ(TexturePixel(g_WindowedMovieTexture, 0, 0), Painted(0));
    platform::posix::QueueOtherMovieEvent();
    platform::headless::AdvanceClock(1000);
    EXPECT_EQ(PollWindowedMovieEvents(0x8), 0x8) << "the other event is taken";
    EXPECT_EQ(PollWindowedMovieEvents(0x8), 0);
    EXPECT_EQ(g_WindowedMovieShown, 0);
    EXPECT_EQ(g_WindowedMovieTexture, nullptr);
}

TEST_F(TextureMovieTest, TheRectangleFormKeepsItsClicksAndAFailedLoadKeepsTheGraph) {
    WriteMovie("w.avi", 40, 30, 2);
    ASSERT_TRUE(CreateWindowedMovieGraph());
    // The failed load leaves the graph made, but with nothing to show, so running it does not set
    // the shown flag.
    EXPECT_FALSE(LoadWindowedMovieAt("missing.avi", 0, 0, 10, 10));
    EXPECT_TRUE(g_WindowedMovie.created);
    RunWindowedMovie();
    EXPECT_EQ(g_WindowedMovieShown, 0) << "nothing visible";
    ASSERT_TRUE(CreateWindowedMovieGraph());
    ASSERT_TRUE(LoadWindowedMovieAt("w.avi", 100, 50, 200, 150));
    RunWindowedMovie();
    // The left and top edges belong to the rectangle, the right one does not: x runs from 100 to
    // 299.
    EXPECT_TRUE(WindowedMovieTakesClick(100, 50));
    EXPECT_FALSE(WindowedMovieTakesClick(300, 50));
    ASSERT_TRUE(CreateWindowedMovieGraph());
    ASSERT_TRUE(LoadWindowedMovieFull("w.avi"));
    EXPECT_EQ(g_WindowedMovieShown, 1) << "the full form shows from its load";
    EXPECT_FALSE(WindowedMovieTakesClick(100, 50)) << "its clicks go to the game";
}

// Frames arrive on the player's own threads while the render thread draws the texture and the main thread
// releases the movie and makes the texture again: run under the thread sanitizer, nothing may race.
TEST_F(TextureMovieTest, AReleaseWhileFramesArriveAndTheRenderThreadDraws) {
    WriteMovie("race.avi", 320, 240, 60);
    // Frames now come by the real clock on the player's threads, not by DeliverDueMovieFrames.
    platform::headless::SetRealTime(true);
    std::atomic<bool> done{false};
    std::vector<uint8_t> frame(kFrameBytes, 0);
    // As in the game: the render thread presents under the state lock, the commands change what it reads under it.
    std::thread render([&] {
        while (!done) {
            {
                // The inner block drops the lock before the sleep, so the main thread gets its
                // turn.
                StateLockGuard hold;
                PresentFrameDirect3D(frame.data());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    for (int round = 0; round < 4; ++round) {
        ASSERT_EQ(CreateTextureMovieGraph("race.avi", 512, 256), platform::kMovieOk);
        {
            StateLockGuard hold;
            g_MovieFlags = 1;
            RunTextureMovie();
        }
        // No lock is held here, so that the render thread can draw while frames arrive.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        StateLockGuard hold;
        // In round 2 the texture is made anew while the graph still runs. The lock from the line
        // above is held through this and the release, until the round ends, so the render thread
        // never sees the texture half replaced.
        if (round == 2) CreateVideoTexture(512, 256);
        EXPECT_TRUE(ReleaseTextureMovie());
    }
    done = true;
    render.join();
    g_MovieFlags = 0;
    EXPECT_TRUE(TextureIsClear(g_VideoTexture));
}

} // namespace
