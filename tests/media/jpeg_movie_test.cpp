// JPEG frame-sequence movies: the index and its refusals, frames decoded upright and exactly as libjpeg-turbo decodes
// them with the same settings, the frames that are skipped, and the temporary movie's counters.
#include "archive/file_keys.h"
#include "archive/jpeg_movie_index.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "lib/jpeg_movie_writer.h"
#include "media/jpeg_movie.h"
#include "media/movie_state.h"
#include "script/script_text.h"
#include "support/fixtures.h"

#include <cstdio>
#include <cstring>
#include <jpeglib.h>

namespace {

// Writes small movies into a temporary folder, opens them with OpenJpegMovie and decodes their
// frames into a test-owned layer, which is checked against known colours and a direct
// libjpeg-turbo decode. The open movie lives in the global g_JpegMovie, so a test opens before it
// decodes, and closing in between makes the next open start afresh. DecodeJpegMovieFrame returns
// the number of the frame to play next, and the tests check that along with the pixels. A second
// fixture needs no file: it sets the temporary movie's global counters by hand, ticks them and
// looks at where the script cursor and the gate end up.
constexpr int32_t kW = 800, kH = 600, kStride = kW * 3;

struct Colour {
    uint8_t b, g, r;
};

// Four quadrants, top-left first, clockwise; rows top-down.
std::vector<uint8_t> Quadrants(const Colour (&c)[4], int32_t width = kW, int32_t height = kH) {
    std::vector<uint8_t> bgr(size_t(width) * size_t(height) * 3);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            // The order is clockwise, not row by row: at 800 x 600 the pixel (600, 450) is right
            // and bottom, so it takes c[2], and (200, 450) takes c[3].
            const Colour& q = c[bottom ? (right ? 2 : 3) : (right ? 1 : 0)];
            uint8_t* p = &bgr[(size_t(y) * size_t(width) + size_t(x)) * 3];
            p[0] = q.b;
            p[1] = q.g;
            p[2] = q.r;
        }
    return bgr;
}

// Values are in b, g, r order. Neighbouring quadrants and the same quadrant of different frames
// differ by far more than the tolerance of 3 in the channels the tests look at, so a wrong frame,
// a flip or a channel swap shows.
constexpr Colour kFirst[4] = {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {220, 220, 40}};
constexpr Colour kSecond[4] = {{10, 120, 240}, {240, 10, 120}, {120, 240, 10}, {90, 90, 90}};
constexpr Colour kThird[4] = {{60, 160, 60}, {160, 60, 160}, {250, 250, 250}, {5, 5, 5}};

Bytes Frame(const Colour (&c)[4]) { return EncodeJpegFrame(kW, kH, Quadrants(c)); }

// libjpeg-turbo's own decode with the settings the engine uses, rows top-down.
std::vector<uint8_t> ReferenceDecode(const Bytes& jpeg) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    // The standard handler ends the process on a fatal error, so this decode is for well-formed
    // frames; corrupt ones go to the engine's decoder alone.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    // These three settings must come after jpeg_read_header, which resets the decompression
    // parameters to their defaults, and before jpeg_start_decompress, which acts on them. The fast
    // transform and plain upsampling change the pixel values slightly, so a byte-exact comparison
    // needs the same choice on both sides.
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    std::vector<uint8_t> out(size_t(info.output_width) * info.output_height * 3);
    // jpeg_read_scanlines advances output_scanline itself, which both ends the loop and picks the
    // next destination row.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.data() + size_t(info.output_scanline) * info.output_width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return out;
}

class JpegMovieTest : public fixtures::InTempFolder {
protected:
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        // g_JpegMovie outlives a test, and a movie left open under the same name would be used
        // again in place of the file this test writes.
        CloseJpegMovie();
        // No test colour has 0x77 in any channel, so a pixel that still holds it was not written
        // by a decode.
        target_.assign(kFrameBytes, 0x77);
    }
    void TearDown() override {
        CloseJpegMovie();
        fixtures::InTempFolder::TearDown();
    }
    // The layer's pixel at (x, y from the top).
    std::array<uint8_t, 3> At(int32_t x, int32_t y) const {
        // The layer is stored bottom row first. For (200, 150) the row is 600 - 1 - 150 = 449, so
        // the pixel starts at byte 449 x 2,400 + 600 = 1,078,200.
        const uint8_t* p = &target_[size_t(kH - 1 - y) * kStride + size_t(x) * 3];
        return {p[0], p[1], p[2]};
    }
    bool Untouched() const {
        return std::all_of(target_.begin(), target_.end(), [](uint8_t v) { return v == 0x77; });
    }
    std::vector<uint8_t> target_;
};

TEST_F(JpegMovieTest, FramesDecodeUprightExactlyAsLibjpegDoesAndCloseToTheirColours) {
    const std::vector<Bytes> frames = {Frame(kFirst), Frame(kSecond)};
    folder_.Write("m.odn", BuildJpegMovieFile({frames}));
    OpenJpegMovie(0, "m.odn");
    ASSERT_EQ(g_JpegMovie.open, 1);
    // This is the last frame's index, not the count: two frames give 1.
    EXPECT_EQ(GetJpegMovieLastFrame(), 1);
    for (int32_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        // The return value is the following frame, wrapping at the end: frame 0 gives 1 and frame
        // 1 gives 0.
        EXPECT_EQ(DecodeJpegMovieFrame(target_.data(), k), (k + 1) % 2);
        const std::vector<uint8_t> reference = ReferenceDecode(frames[size_t(k)]);
        // The reference is top-down and the layer bottom-up, so reference row 0 is compared with
        // layer row 599.
        for (int32_t y = 0; y < kH; ++y)
            ASSERT_EQ(std::memcmp(&target_[size_t(kH - 1 - y) * kStride], &reference[size_t(y) * kStride], kStride), 0)
                << "row " << y;
        const Colour(&c)[4] = k == 0 ? kFirst : kSecond;
        // Listed clockwise like the colours, so centre q belongs to c[q]. The centres lie far from
        // the quadrant edges, where JPEG loss would blur two colours together; this check also
        // catches a mistake that the engine and the reference decode have in common.
        const int32_t centres[4][2] = {{200, 150}, {600, 150}, {600, 450}, {200, 450}};
        for (int q = 0; q < 4; ++q) {
            const auto got = At(centres[q][0], centres[q][1]);
            EXPECT_NEAR(got[0], c[q].b, 3);
            EXPECT_NEAR(got[1], c[q].g, 3);
            EXPECT_NEAR(got[2], c[q].r, 3);
        }
    }
}

TEST_F(JpegMovieTest, AFrameIsFoundBySizesAloneAndAnIndexOutsideTheMovieIsFrameZero) {
    // Bytes after a frame's end mark belong to it: only the size table says where the next one starts.
    std::vector<Bytes> frames = {Frame(kFirst), Frame(kSecond), Frame(kThird)};
    // With this padding frame 2 starts 4,000 bytes later than the encoded lengths alone would put
    // it, so it is found only by adding up the table's sizes.
    frames[0].resize(frames[0].size() + 1000, 0);
    frames[1].resize(frames[1].size() + 3000, 0xD8);
    folder_.Write("m.odn", BuildJpegMovieFile({frames}));
    OpenJpegMovie(0, "m.odn");
    EXPECT_EQ(DecodeJpegMovieFrame(target_.data(), 2), 0);
    EXPECT_NEAR(At(600, 450)[0], kThird[2].b, 3);
    // Just past the end, negative and far past the end: each is taken as frame 0, so the return
    // value is 1, the frame after it.
    for (int32_t outside : {3, -1, 1000}) {
        EXPECT_EQ(DecodeJpegMovieFrame(target_.data(), outside), 1) << outside;
        EXPECT_NEAR(At(200, 150)[0], kFirst[0].b, 3);
    }
}

TEST_F(JpegMovieTest, AOneFrameMovieAlwaysReturnsZeroAndAnotherNumberRewindsTheSameFile) {
    folder_.Write("m.odn", BuildJpegMovieFile({{Frame(kFirst)}, {Frame(kSecond), Frame(kSecond)}, {Frame(kThird)}}));
    OpenJpegMovie(0, "m.odn");
    EXPECT_EQ(DecodeJpegMovieFrame(target_.data(), 0), 0);
    EXPECT_EQ(DecodeJpegMovieFrame(target_.data(), 0), 0);
    platform::File* file = g_JpegMovie.file;
    OpenJpegMovie(2, "m.odn");
    EXPECT_EQ(g_JpegMovie.file, file) << "the open file is used again";
    const Bytes bytes = BuildJpegMovieFile({{Frame(kFirst)}, {Frame(kSecond), Frame(kSecond)}, {Frame(kThird)}});
    // Index entries are 8 hex digits each, so movie 2's entry starts at byte 2 x 8 = 16; the
    // stored value is XORed with the mask to give the header's offset.
    EXPECT_EQ(uint32_t(g_JpegMovie.headerOffset), ReadJpegMovieDigits(&bytes[16], 8) ^ kJpegMovieOffsetMask);
    EXPECT_EQ(DecodeJpegMovieFrame(target_.data(), 0), 0);
    EXPECT_NEAR(At(600, 450)[1], kThird[2].g, 3);
}

TEST_F(JpegMovieTest, AnotherNameOpensItsOwnFileAndNamesCompareCutTo47Bytes) {
    folder_.Write("a.odn", BuildJpegMovieFile({{Frame(kFirst)}}));
    folder_.Write("b.odn", BuildJpegMovieFile({{Frame(kSecond)}}));
    OpenJpegMovie(0, "a.odn");
    OpenJpegMovie(0, "b.odn");
    DecodeJpegMovieFrame(target_.data(), 0);
    EXPECT_NEAR(At(200, 150)[0], kSecond[0].b, 3);
    // 43 letters and the 4 of ".odn" make exactly 47 bytes, so the name below differs only after
    // the part that is compared. No file has that longer name, so the movie can stay open only by
    // being recognised as the same one.
    const std::string longName = std::string(43, 'n') + ".odn";
    folder_.Write(longName, BuildJpegMovieFile({{Frame(kThird)}}));
    OpenJpegMovie(0, longName.c_str());
    ASSERT_EQ(g_JpegMovie.open, 1);
    OpenJpegMovie(0, (longName + "-not-there").c_str());
    EXPECT_EQ(g_JpegMovie.open, 1) << "the same name in its first 47 bytes";
}

TEST_F(JpegMovieTest, ABrokenFileIsNotOpenAndDecodesNothing) {
    const Bytes good = BuildJpegMovieFile({{Frame(kFirst)}});
    Bytes farHeader = good;
    // The offset points 10 bytes past the end of the file and is masked as the index stores it, so
    // it decodes to a well-formed number that only a check against the file size refuses.
    const std::string far = HexDigits(uint32_t(good.size() + 10) ^ kJpegMovieOffsetMask, 8);
    std::copy(far.begin(), far.end(), farHeader.begin());
    Bytes tooMany = good;
    // The field holds the last frame's index, so storing the maximum itself means one frame too
    // many: 1,024 stands for 1,025 frames. It sits after the 8-digit index entry and the 192
    // header bytes before it.
    const std::string last = HexDigits(uint32_t(kJpegMovieMaxFrames) ^ kJpegMovieLastFrameMask, 4);
    std::copy(last.begin(), last.end(), tooMany.begin() + 8 + 192);
    const struct {
        const char* what;
        Bytes bytes;
        int32_t number;
    } cases[] = {
        {"an index cut short", Bytes(good.begin(), good.begin() + 5), 0},
        {"a header cut short", Bytes(good.begin(), good.begin() + 8 + 100), 0},
        {"a size table cut short", Bytes(good.begin(), good.begin() + 8 + 192 + 4 + 3), 0},
        {"a header outside the file", farHeader, 0},
        {"more than 1,024 frames", tooMany, 0},
        {"a movie past the index", good, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloseJpegMovie();
        folder_.Write("m.odn", c.bytes);
        OpenJpegMovie(c.number, "m.odn");
        EXPECT_EQ(g_JpegMovie.open, 0);
        EXPECT_EQ(DecodeJpegMovieFrame(target_.data(), 0), 0);
        EXPECT_TRUE(Untouched());
    }
    CloseJpegMovie();
    OpenJpegMovie(0, "missing.odn");
    EXPECT_EQ(g_JpegMovie.open, 0);
    EXPECT_EQ(DecodeJpegMovieFrame(target_.data(), 0), 0);
}

TEST_F(JpegMovieTest, FramesOfAnotherSizeGreyOrCorruptLeaveTheTargetAndTheNextOneDecodes) {
    Bytes corrupt = Frame(kSecond);
    // The first two bytes, the start-of-image marker, are kept, so the data still begins like a
    // JPEG and the damage is met inside its headers.
    for (size_t i = 2; i < 40; ++i) corrupt[i] = uint8_t(i * 37);
    const std::vector<Bytes> frames = {EncodeJpegFrame(640, 480, Quadrants(kFirst, 640, 480)),
                                       EncodeJpegFrame(kW, kH, Quadrants(kFirst), 90, 1), corrupt, Frame(kThird)};
    folder_.Write("m.odn", BuildJpegMovieFile({frames}));
    OpenJpegMovie(0, "m.odn");
    for (int32_t k = 0; k < 3; ++k) {
        // A skipped frame still returns its successor, so playback moves past it instead of asking
        // for it again.
        EXPECT_EQ(DecodeJpegMovieFrame(target_.data(), k), k + 1);
        EXPECT_TRUE(Untouched()) << "frame " << k;
    }
    EXPECT_EQ(DecodeJpegMovieFrame(target_.data(), 3), 0);
    EXPECT_NEAR(At(200, 150)[1], kThird[0].g, 3);
}

TEST_F(JpegMovieTest, AFrameCutByTheFileEndDecodesWhatIsThere) {
    const Bytes jpeg = Frame(kFirst);
    Bytes file = BuildJpegMovieFile({{jpeg}});
    // The frame is the last thing in the file, so this removes the second half of its data while
    // the index, the header and the size table stay whole; the movie therefore opens.
    file.resize(file.size() - jpeg.size() / 2);
    folder_.Write("m.odn", file);
    OpenJpegMovie(0, "m.odn");
    ASSERT_EQ(g_JpegMovie.open, 1);
    EXPECT_EQ(DecodeJpegMovieFrame(target_.data(), 0), 0);
    EXPECT_NEAR(At(200, 10)[0], kFirst[0].b, 3) << "the top rows came";
}

class JpegMovieCounters : public ::testing::Test {
protected:
    void SetUp() override {
        g_TempMovieState = TempMovieState{};
        g_TempMovieState.active = 1;
        g_TempMovieReturn = ScriptCursor{kAdvText, 1234};
        g_TempMovieReturnSet = 1;
        // The cursor at 50 and the return position at 1234 differ, so the offset alone tells
        // whether a tick sent the script back.
        g_ScriptCursor = ScriptCursor{kAdvText, 50};
        g_Effects[1].kind = 0x800;
        g_ScriptRunnable = 1;
        g_CommandCounter = 9;
    }
    void TearDown() override {
        g_TempMovieState = TempMovieState{};
        g_TempMovieReturnSet = 0;
        g_Effects[1] = EffectRecord{};
    }
};

TEST_F(JpegMovieCounters, PassesSendTheScriptBackUntilTheirLimit) {
    const struct {
        int32_t passLimit;
        int32_t ticks;
        bool active;
        uint32_t cursor;
    } cases[] = {
        {0, 3, true, 50},   // three ticks make one pass
        {0, 4, true, 1234}, // the fourth starts the second pass: back to the return position
        {0, 7, true, 1234}, {2, 4, true, 1234}, {2, 7, false, 50}, // the second pass reaches the limit: no return
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << c.passLimit << " ticks " << c.ticks);
        // The framework runs SetUp once per test, not per case, so it is called here to clear the
        // counts of the case before.
        SetUp();
        g_TempMovieState.ticksPerPass = 3;
        g_TempMovieState.passLimit = c.passLimit;
        for (int32_t i = 0; i < c.ticks; ++i) {
            // Put back before the last tick so that only that tick's jump counts: with 7 ticks the
            // fourth has already moved the cursor to 1234, which would hide whether the seventh
            // does.
            if (i == c.ticks - 1) g_ScriptCursor.offset = 50;
            TickJpegMovieCounters();
        }
        EXPECT_EQ(g_TempMovieState.active != 0, c.active);
        EXPECT_EQ(g_ScriptCursor.offset, c.cursor);
    }
    SetUp();
    g_TempMovieReturnSet = 0;
    g_TempMovieState.ticksPerPass = 1;
    TickJpegMovieCounters();
    // With one tick per pass the second tick starts the second pass, which would jump to 1234 if
    // the return position were set.
    TickJpegMovieCounters();
    EXPECT_EQ(g_ScriptCursor.offset, 50u) << "no return position set";
}

TEST_F(JpegMovieCounters, WrapsEndTheMovieAndCloseTheGateAndLoopsOpenItAtTheirLimit) {
    g_Effects[1].kind = 0x1000;
    g_TempMovieState.wrapLimit = 2;
    TickJpegMovieCounters();
    EXPECT_EQ(g_TempMovieState.active, 1);
    TickJpegMovieCounters();
    EXPECT_EQ(g_TempMovieState.active, 0);
    EXPECT_EQ(g_ScriptRunnable, 0);

    // The ticks above have ended the movie, yet the loop calls still count: the first makes 1 and
    // changes nothing, the second makes 2 and opens the gate, and the third goes past the limit
    // and leaves it closed.
    g_TempMovieState.passLimit = 2;
    g_ScriptRunnable = 0;
    CountJpegMovieLoop();
    EXPECT_EQ(g_ScriptRunnable, 0);
    EXPECT_EQ(g_CommandCounter, 9);
    CountJpegMovieLoop();
    EXPECT_EQ(g_ScriptRunnable, 1);
    EXPECT_EQ(g_CommandCounter, 0);
    g_ScriptRunnable = 0;
    CountJpegMovieLoop();
    EXPECT_EQ(g_ScriptRunnable, 0) << "only when the passes equal the limit";
}

} // namespace
