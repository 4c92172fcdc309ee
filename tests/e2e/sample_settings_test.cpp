// The sample's settings scene as advengine-headless plays it with sample/play.txt: the window's side menu closed,
// open and locked, the option screen after the tour's changes, the wide full screen, the last page at the new speed
// and window alpha, the window colour tinting the scene's window, the BGM's steps as its slider is dragged, and the
// option file the run leaves.
#include "lib/system_files_writer.h"
#include "support/fixtures.h"
#include "support/sample_game.h"
#include "support/sound_levels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace {

class SampleSettings : public fixtures::SampleGameTest {};

// The virtual clock's step from one logic frame to the next.
constexpr double kFrameMs = 33.0;

// A pixel of the panel, the lock and the buttons as the scene's parts sheet draws them over the room.
bool Bluish(const std::array<uint8_t, 3>& p) { return p[2] > p[0] + 20; }
bool Reddish(const std::array<uint8_t, 3>& p) { return p[0] > p[2] + 40; }
bool Green(const std::array<uint8_t, 3>& p) { return p[1] > p[0] + 60 && p[1] > p[2] + 20; }

// The window colour the sample sets, the room's floor under the window, and a pixel of the colour laid over the
// floor at a level of 0..1, within 3 per channel.
constexpr std::array<double, 3> kWindowColour = {16, 24, 48}, kFloor = {0x5a, 0x40, 0x30};
bool Tinted(const std::array<uint8_t, 3>& p, double level) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(double(p[c]) - (kWindowColour[c] * level + kFloor[c] * (1 - level))) > 3) return false;
    return true;
}

TEST_F(SampleSettings, TheSideMenuAndTheOptionScreenShowWhatThePlayDid) {
    const int64_t second = fixtures::StatementFrame(trace_, "adv", "MoveAll 1", 0,
                                                    fixtures::StatementFrame(trace_, "adv", "SetWindowEx 401 40"));
    ASSERT_GT(second, 0) << trace_;
    const int64_t last = fixtures::StatementFrame(trace_, "adv", "SetWindow 0 1 0", 0, second);
    ASSERT_GT(last, 0);
    // The play's frames: the menu open, locked with the pointer away, closed again; the screen; the wide screen.
    const std::string wav = game_.File("settings.wav");
    const auto frames = Frames({8610, 8650, 8690, 8930, 8970, last + 2}, {"--audio", wav});
    ASSERT_EQ(frames.size(), 6u);
    const auto &open = frames[0], &locked = frames[1], &closed = frames[2], &screen = frames[3], &wide = frames[4],
               &page = frames[5];
    // The panel (720..800 across) over the room's wall, and the lock at (732, 20): free, then locked.
    EXPECT_TRUE(Bluish(open.At(730, 300)));
    EXPECT_TRUE(Bluish(locked.At(730, 300))) << "the lock keeps it open";
    EXPECT_FALSE(Bluish(closed.At(730, 300))) << "closed: the room shows";
    EXPECT_TRUE(Bluish(open.At(736, 24)));
    EXPECT_TRUE(Reddish(locked.At(736, 24)));
    EXPECT_TRUE(Bluish(closed.At(790, 300))) << "the tab stays";
    // SAVE in the panel only while it is open.
    EXPECT_GT(int(open.At(740, 66)[1]), int(closed.At(740, 66)[1]) + 30);
    // The parts sheet is picture 1, so the colour tints the window picture: its light rim and its body (alpha 215)
    // take the window colour.
    EXPECT_TRUE(Tinted(open.At(400, 436), 1.0)) << "the rim";
    EXPECT_TRUE(Tinted(open.At(400, 530), 215.0 / 255));

    // BGM dragged to 16: segments 1-16 lit, 17 not; sound effects at 11; Haru's panel level 12 (six segments).
    EXPECT_TRUE(Green(screen.At(280 + 16 * 15 + 8, 208)));
    EXPECT_FALSE(Green(screen.At(280 + 16 * 16 + 8, 208)));
    EXPECT_TRUE(Green(screen.At(280 + 16 * 10 + 8, 240)));
    EXPECT_FALSE(Green(screen.At(280 + 16 * 11 + 8, 240)));
    EXPECT_TRUE(Green(screen.At(616 + 16 * 5 + 8, 440)));
    EXPECT_FALSE(Green(screen.At(616 + 16 * 6 + 8, 440)));
    // The alpha slider's knob at 100 + 160, the text speed 0 lit.
    EXPECT_GT(int(screen.At(268, 448)[0]), 200);
    EXPECT_LT(int(screen.At(240, 448)[0]), 200);
    EXPECT_GT(int(screen.At(220, 64)[0]), 200) << "speed 0 on";
    EXPECT_LT(int(screen.At(440, 64)[0]), 200) << "speed 3 off";

    // Full screen with the wide option: 1280 x 720, the game picture 960 wide from x 160, black bands beside it.
    ASSERT_EQ(wide.width, 1280);
    ASSERT_EQ(wide.height, 720);
    EXPECT_EQ(wide.At(80, 360), (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(wide.At(1200, 360), (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_TRUE(Bluish(wide.At(640, 24))) << "the screen's heading band, scaled";

    // The last page: windowed again, its text shown two frames after it began (speed 0), and the window's body at
    // the alpha of 160 the slider left: the room's floor shows through the dark body more than at 255.
    ASSERT_EQ(page.width, 800);
    bool text = false;
    for (int x = 60; x < 400 && !text; ++x) text = page.At(x, 470)[0] > 200;
    EXPECT_TRUE(text) << "the whole line at once";
    const auto body = page.At(400, 530);
    EXPECT_GE(int(body[0]), 45);
    EXPECT_LE(int(body[0]), 60);
    // The sheet's grey body in the window colour: its alpha 200 at the window's 160.
    EXPECT_TRUE(Tinted(body, 200.0 / 255 * 160 / 255));

    // The BGM's level as the drag set it: 10 before, 6 from frame 8762, 11 from 8770, 16 from 8780 (heard about ten
    // frames later: the mix runs that far ahead of the clock); the sound-effect test comes at 8815.
    const sound_levels::Wav sound = sound_levels::Wav::FromFile(sound_levels::ReadAll(wav));
    const auto level = [&](int64_t from, int64_t to) {
        return sound.Rms(size_t(double(from) * kFrameMs * 44.1), size_t(double(to) * kFrameMs * 44.1), 0);
    };
    const double before = level(8700, 8760), low = level(8770, 8780), after = level(8795, 8812);
    EXPECT_GT(before, 100.0) << "the BGM plays";
    EXPECT_LT(low, before * 0.8) << "level 6";
    EXPECT_GT(after, before * 2.0) << "level 16";
}

TEST_F(SampleSettings, TheOptionFileHoldsTheNewSettingsAndASecondRunOpensWithThem) {
    OptionFileFields fields;
    fields.bgmLevel = 16;
    fields.seLevel = 11;
    fields.voiceLevel[4] = 12;
    fields.wideFullScreen = 1;
    fields.quickSave = 1; // the saves scene quick-saved
    const uint8_t colour[4] = {16, 24, 48, 160};
    std::copy(colour, colour + 4, fields.windowColor);
    Bytes file;
    ASSERT_TRUE(ReadFileBytes(game_.File("data/System.odn"), &file));
    const Bytes want = BuildOptionFile(fields, fixtures::Sjis("advengine サンプル"));
    ASSERT_EQ(file.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(int(file[i]), int(want[i])) << "byte " << i;

    // A second run with these files plays the same and opens the screen with BGM at 16 and the sound effects at
    // 11 (the first run opened it at 10 and 12), before the tour touches them.
    const std::string png = game_.File("again.png");
    const fixtures::RunResult again = fixtures::RunHeadless(
        {"--trace", "--input", Play(), "--frames", kFrames, "--dump", "8730:" + png, game_.path()});
    ASSERT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.err, trace_);
    const fixtures::RgbImage screen = fixtures::ReadPng(png);
    EXPECT_TRUE(Green(screen.At(280 + 16 * 15 + 8, 208)));
    EXPECT_FALSE(Green(screen.At(280 + 16 * 16 + 8, 208)));
    EXPECT_TRUE(Green(screen.At(280 + 16 * 10 + 8, 240)));
    EXPECT_FALSE(Green(screen.At(280 + 16 * 11 + 8, 240)));
}

} // namespace
