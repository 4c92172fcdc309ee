// The message log in a purpose-built game run by advengine-headless: paging in the window with the backlog
// commands, the full log opened by the wheel and scrolled by its arrows, and a voice played again in --audio.
#include "lib/archive_writer.h"
#include "lib/picture.h"
#include "lib/sound_archive_writer.h"
#include "lib/sound_encoder.h"
#include "lib/sound_synth.h"
#include "support/fixtures.h"
#include "support/sample_game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using fixtures::RgbImage;

// Five voiced and unvoiced pages, each waiting for its click; the log is set up before the sixth.
constexpr const char* kScript = "%SetMode(0);%SetBackGround(1,0);%SetBuffer(0);%SetWindow(0,1,0);"
                                "%SetCVEx(1,3,0);%SetMessage(\"いちばん目のページ\",255,255,255);%MoveAll(1);"
                                "%SetMessage(\"二番目のページ\",255,255,255);%MoveAll(1);"
                                "%SetMessage(\"三番目のページ\",255,255,255);%MoveAll(1);"
                                "%SetMessage(\"四番目のページ\",255,255,255);%MoveAll(1);"
                                "%SetMessage(\"五番目のページ\",255,255,255);%MoveAll(1);"
                                "%SetFullLogMode(1);"
                                "%SetMessage(\"六番目のページ\",255,255,255);%MoveAll(1);"
                                "%Game_END(1);";

// A plain background, so that every frame is drawn afresh. The parts sheet: the window body's rows and the log's voice
// button in pure green; the log's frame picture a dark veil.
void WriteGameFolder(const fixtures::TempFolder& game) {
    fixtures::WriteGame(game, {kScript}, {""});
    std::vector<Bytes> backgrounds(30);
    backgrounds[1] = PackRunLength3(MakePicture(800, 600, Rgb{40, 40, 60}, 255));
    game.Write("Data00.odn", BuildIndexedArchive(backgrounds, OffsetBase::IndexEnd));
    ::Picture parts = MakePicture(800, 600, Rgb{0, 0, 0}, 0);
    ::DrawRect(&parts, 0, 434, 800, 166, Rgb{16, 24, 48}, 255, 0);
    ::DrawRect(&parts, 206, 247, 24, 22, Rgb{0, 255, 0}, 255, 0);
    ::Picture frame = MakePicture(800, 600, Rgb{8, 8, 16}, 200);
    game.Write("data01.odn",
               BuildIndexedArchive({PackRunLength4(parts), PackRunLength4(frame)}, OffsetBase::FileStart));
    // A silent BGM 0 (the replay starts it) and one voice of character 3: a loud half-second tone.
    SynthSound silence = MakeSilence(2, 1.0);
    SynthSound voice = MakeSilence(1, 0.5);
    AddTone(&voice, 0, 0.5, 440, 0.5);
    auto entry = [](const SynthSound& s) {
        return OggSoundEntry{EncodeOggVorbis(s.samples, s.channels), uint32_t(s.Frames() * size_t(s.channels) * 2)};
    };
    game.Write("data05.odn", BuildOggSoundArchive({entry(silence)}));
    game.Write("snd/data03.odn", BuildOggSoundArchive({entry(silence), entry(voice)}));
}

bool Yellow(std::array<uint8_t, 3> c) { return c[0] > 220 && c[1] > 190 && c[2] < 160; }
bool White(std::array<uint8_t, 3> c) { return c[0] > 220 && c[1] > 220 && c[2] > 220; }

// Pixels of the message's first line in that colour.
int CountText(const RgbImage& image, bool (*colour)(std::array<uint8_t, 3>)) {
    int n = 0;
    for (int32_t y = 470; y < 515; ++y)
        for (int32_t x = 40; x < 400; ++x) n += colour(image.At(x, y)) ? 1 : 0;
    return n;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The frame before which the n-th statement of that name runs.
int64_t FrameOf(const std::string& trace, const std::string& statement, int nth = 0) {
    return fixtures::StatementFrame(trace, "sys", statement, nth);
}

TEST(MessageLog, PagesInTheWindowOpensTheFullLogAndReplaysAVoice) {
    fixtures::TempFolder game;
    WriteGameFolder(game);
    // Page 2 waits from about frame 60: back (record 1 in the backlog colour), forward (its own page again).
    // Page 6 waits from about frame 200: the wheel opens the log, the older arrow scrolls, the voice button of
    // the record that came in (page 1, at the top) plays, a right click leaves.
    game.WriteText("input.txt", "40 click 400 300\n"
                                "80 command 40001\n"
                                "82 command 40002\n"
                                "90 click 400 300\n"
                                "120 click 400 300\n"
                                "150 click 400 300\n"
                                "180 click 400 300\n"
                                "230 wheel 120\n"
                                "234 move 760 40\n"
                                "235 click 760 40\n"
                                "240 move 720 24\n"
                                "241 click 720 24\n"
                                "270 rclick 400 300\n"
                                "280 click 400 300\n");
    const std::string wav = game.File("out.wav");
    auto run =
        fixtures::RunHeadless({"--trace", "--frames", "400", "--input", game.File("input.txt"), "--audio", wav,
                               "--dump", "81:" + game.File("back.png"), "--dump", "83:" + game.File("forward.png"),
                               "--dump", "232:" + game.File("log.png"), "--dump", "237:" + game.File("older.png"),
                               "--dump", "272:" + game.File("left.png"), game.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string& trace = run.err;
    ASSERT_LT(FrameOf(trace, "MoveAll 1", 1), 80) << trace;
    ASSERT_LT(FrameOf(trace, "MoveAll 1", 5), 230) << trace;

    // The page still waits for its own click after the paging: page 3 starts after frame 90.
    EXPECT_EQ(FrameOf(trace, "SetMessage", 2), 90) << trace;
    const RgbImage back = fixtures::ReadPng(game.File("back.png"));
    const RgbImage forward = fixtures::ReadPng(game.File("forward.png"));
    ASSERT_EQ(back.width, 800);
    ASSERT_EQ(forward.width, 800);
    EXPECT_GT(CountText(back, Yellow), 50) << "record 1 in the backlog colour";
    EXPECT_EQ(CountText(back, White), 0);
    EXPECT_GT(CountText(forward, White), 50) << "page 2 again";
    EXPECT_EQ(CountText(forward, Yellow), 0);

    // The top panel's voice button: page 2 (no voice) before the scroll, page 1 (voiced) after it.
    const RgbImage log = fixtures::ReadPng(game.File("log.png"));
    const RgbImage older = fixtures::ReadPng(game.File("older.png"));
    const RgbImage left = fixtures::ReadPng(game.File("left.png"));
    ASSERT_EQ(log.width, 800);
    const std::array<uint8_t, 3> green = {0, 255, 0};
    EXPECT_NE(log.At(720, 24), green);
    EXPECT_GE(older.At(720, 24)[1], 250);
    EXPECT_LE(older.At(720, 24)[0], 5);
    EXPECT_NE(left.At(720, 24), green) << "the right click left the log";
    EXPECT_GT(CountText(left, White), 50) << "the scene of page 6 again";
    EXPECT_EQ(FrameOf(trace, "Game_END 1"), 280);

    // The replay is heard from the click on the button, after a silence since page 1's voice.
    const std::string bytes = ReadAll(wav);
    ASSERT_GT(bytes.size(), 44u);
    std::vector<int16_t> stereo((bytes.size() - 44) / 2);
    std::memcpy(stereo.data(), bytes.data() + 44, stereo.size() * 2);
    // Sample 0 is 350 ms before frame 0 (the start-up activation).
    auto sampleOf = [](double frame) { return size_t((350.0 + frame * 33.0) * 44.1); };
    auto rms = [&](size_t from, size_t to) {
        double sum = 0;
        for (size_t i = from; i < to && i * 2 < stereo.size(); ++i) sum += double(stereo[i * 2]) * stereo[i * 2];
        return std::sqrt(sum / double(to - from));
    };
    EXPECT_LT(rms(sampleOf(200), sampleOf(240)), 50.0) << "silence before the replay";
    EXPECT_GT(rms(sampleOf(242), sampleOf(250)), 1000.0) << "the voice again";
}

} // namespace
