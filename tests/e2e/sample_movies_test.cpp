// The sample game's movies as advengine-headless shows them, at frames the statement trace names: the JPEG
// background frame by frame, the random list's movies, the inset movie at its place, the full-screen movie and the
// statement after it.
#include "lib/movie_writer.h"
#include "support/sample_game.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace {

using Rgb = std::array<uint8_t, 3>;
using SampleMovies = fixtures::SampleGameTest;

int64_t FrameOf(const std::string& trace, const std::string& statement) {
    return fixtures::StatementFrame(trace, "adv", statement);
}

// The test picture's colour of frame i (sample/movies.txt paints every movie with it), as red, green, blue.
Rgb Painted(int32_t frame) {
    uint8_t bgr[3];
    FrameColour(frame, bgr);
    return {bgr[2], bgr[1], bgr[0]};
}

bool Near(Rgb got, Rgb want, int slack) {
    for (size_t c = 0; c < 3; ++c)
        if (std::abs(int(got[c]) - int(want[c])) > slack) return false;
    return true;
}

TEST_F(SampleMovies, EachMovieShowsItsFramesWhereAndWhenItPlays) {
    const int64_t background = FrameOf(trace_, "SetBackGroundFromTempMovie");
    const int64_t list = FrameOf(trace_, "SetBackGroundRandMovie");
    const int64_t inset = FrameOf(trace_, "StartMovie 440 60 320 240 0");
    const int64_t full = FrameOf(trace_, "StartMovieEx");
    ASSERT_GT(background, 0) << trace_;
    ASSERT_GT(full, inset);
    const std::vector<fixtures::RgbImage> f = Frames({background, background + 3, list + 5, inset + 3, full + 3});

    // One JPEG frame each composed frame, from the first.
    EXPECT_TRUE(Near(f[0].At(20, 20), Painted(0), 4));
    EXPECT_TRUE(Near(f[1].At(20, 20), Painted(3), 4));
    // The list's movies are numbers 1 to 3 of the file, painted from frames 10, 20 and 30 on.
    bool listed = false;
    for (int32_t i = 10; i < 35; ++i) listed = listed || Near(f[2].At(20, 20), Painted(i), 4);
    EXPECT_TRUE(listed);
    // 25 frames a second: three logic frames on (99 ms), frame 2 is shown; MPEG-1 is near its colours.
    EXPECT_TRUE(Near(f[3].At(444, 64), Painted(2), 12)) << "the inset at its place";
    EXPECT_FALSE(Near(f[3].At(430, 64), Painted(2), 12)) << "nothing left of it";
    EXPECT_TRUE(Near(f[4].At(4, 4), Painted(2), 12)) << "the full-screen movie";
    // 40 frames at 25 a second: over once 1,600 ms have passed, then the message mode and the return.
    const int64_t end = full + (1600 + 32) / 33;
    const int64_t back = fixtures::StatementFrame(trace_, "adv", "CP_End", 0, full);
    EXPECT_GE(back, end);
    EXPECT_LE(back, end + 3);
}

} // namespace
