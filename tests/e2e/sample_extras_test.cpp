// The sample game's extras as a headless play drives them: the chart view from a message page and back, the hub
// that answers only once uncovered, a chart node's scene, the linked chart's exit link, the music room's exit
// behind its flag, the area behind the first scene's unlock flag, and the way back to the end of the game; and a
// second run on the first run's files, where what the secret scene unlocked is there from the start.
#include "support/sample_game.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using SampleExtras = fixtures::SampleGameTest;

// Frames of sample/play.txt's extras block.
constexpr int64_t kStripClick = 6565, kViewRightClick = 6610, kUncoverClick = 6680, kChartClick = 6710;
constexpr int64_t kNodeClick = 6750, kLinkedRightClick = 6905, kTrackOneClick = 7040, kTrackTwoClick = 7055;
constexpr int64_t kExitClick = 7080, kSecretClick = 7515, kBackClick = 7685;

bool Near(std::array<uint8_t, 3> a, std::array<uint8_t, 3> b) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(a[c]) - int(b[c])) > 2) return false;
    return true;
}

TEST_F(SampleExtras, EachScreenHandsControlBackToItsScript) {
    const int64_t hub = fixtures::StatementFrame(trace_, "adv", "SetCstMenuMode 30");
    ASSERT_GT(hub, 0) << trace_;
    ASSERT_LT(hub, kUncoverClick) << "the hub is still uncovering at the first click";
    EXPECT_EQ(fixtures::StatementFrame(trace_, "adv", "SetChartMode 31 0"), kChartClick)
        << "the click during the uncovering does nothing, the next one opens the chart";

    const int64_t scene = fixtures::StatementFrame(trace_, "adv", "SetBackGround 1 2", 0, kNodeClick);
    EXPECT_GT(scene, kNodeClick);
    EXPECT_LE(scene - kNodeClick, 20) << "the node's scene runs within 20 frames";

    const int64_t linked = fixtures::StatementFrame(trace_, "adv", "SetChartMode 32 1");
    ASSERT_GT(linked, scene);
    const int64_t exitLink = fixtures::StatementFrame(trace_, "adv", "SetCstMenuMode 30", 0, linked);
    EXPECT_GT(exitLink, kLinkedRightClick);
    EXPECT_LE(exitLink - kLinkedRightClick, 20) << "the right click runs the exit link";

    const int64_t room = fixtures::StatementFrame(trace_, "adv", "SetModeEx 0 33");
    ASSERT_GT(room, fixtures::StatementFrame(trace_, "adv", "SetModeEx 1 33")) << "the display form goes on";
    EXPECT_EQ(fixtures::StatementFrame(trace_, "adv", "", 0, room + 1),
              fixtures::StatementFrame(trace_, "adv", "StopBGM 1", 0, room))
        << "the tracks keep the menu: nothing runs until the exit";
    EXPECT_GT(fixtures::StatementFrame(trace_, "adv", "StopBGM 1", 0, room), kExitClick);

    const std::string secret = "SetMessage 255 255 255 0 0 0 0 0 0 0 \"ひみつの場面";
    EXPECT_GT(fixtures::StatementFrame(trace_, "adv", secret), kSecretClick) << "the unlocked area is clickable";
    const int64_t back = fixtures::StatementFrame(trace_, "adv", "CP_End", 0, kSecretClick);
    ASSERT_GT(back, kSecretClick);
    EXPECT_GT(fixtures::StatementFrame(trace_, "sys", "Game_END 0", 0, back), 0);
}

TEST_F(SampleExtras, TheChartViewReturnsToItsPageAndTheMusicRoomLightsTheChosenTrack) {
    // Before the chart button, in the view, back on the page; the music room after track one's click and after
    // track two's, with the pointer then on the scene process.
    const std::vector<fixtures::RgbImage> frames =
        Frames({kStripClick - 5, kViewRightClick - 2, kViewRightClick + 25, kTrackOneClick + 5, kTrackTwoClick + 15});
    ASSERT_EQ(frames.size(), 5u);
    // Node 2 (behind the unlocked scene) at (656, 120), over the room's window.
    EXPECT_FALSE(Near(frames[1].At(656, 120), frames[0].At(656, 120))) << "the chart's node covers the room";
    EXPECT_TRUE(Near(frames[2].At(656, 120), frames[0].At(656, 120))) << "the room again";
    EXPECT_TRUE(Near(frames[2].At(400, 500), frames[0].At(400, 500))) << "the page's window again";
    // The chosen track's row is lit; after the switch the light has moved to the second row.
    EXPECT_FALSE(Near(frames[3].At(200, 144), frames[4].At(200, 144)));
    EXPECT_FALSE(Near(frames[4].At(200, 224), frames[3].At(200, 224)));
    // The scene process's roll beside it, read from its free part while it is hovered.
    EXPECT_FALSE(Near(frames[4].At(520, 300), frames[3].At(520, 300)));
}

TEST_F(SampleExtras, ASecondRunOnTheFirstRunsFlagsShowsWhatTheSecretSceneUnlocked) {
    // The hub before the chart opens, the chart before its node is clicked, the hub once back from the secret scene.
    const std::vector<int64_t> at = {kChartClick - 2, kNodeClick - 2, kBackClick - 2};
    const std::string second = game_.File("second");
    std::vector<std::string> args = {"--input", Play(), "--frames", kFrames};
    for (size_t i = 0; i < at.size(); ++i) {
        args.push_back("--dump");
        args.push_back(std::to_string(at[i]) + ":" + second + std::to_string(i) + ".png");
    }
    args.push_back(game_.path());
    // The play so far has left its Flag.odn in data/; Frames() starts afresh.
    ASSERT_EQ(fixtures::RunHeadless(args).exitCode, 0);
    std::vector<fixtures::RgbImage> again;
    for (size_t i = 0; i < at.size(); ++i) again.push_back(fixtures::ReadPng(second + std::to_string(i) + ".png"));
    const std::vector<fixtures::RgbImage> first = Frames(at);
    ASSERT_EQ(first.size(), at.size());

    // The hub's second sprite (480, 400) and the chart's node 5 (608, 300), both behind row 0, element 2.
    const struct {
        const char* what;
        size_t frame;
        int32_t x, y;
    } unlocked[] = {{"the hub's second sprite", 0, 600, 460}, {"the chart's node 5", 1, 656, 324}};
    for (const auto& u : unlocked) {
        EXPECT_FALSE(Near(first[u.frame].At(u.x, u.y), again[u.frame].At(u.x, u.y))) << u.what;
        EXPECT_TRUE(Near(first[u.frame].At(u.x - 300, u.y), again[u.frame].At(u.x - 300, u.y)))
            << "beside " << u.what << " the runs agree";
    }
    EXPECT_TRUE(Near(first[2].At(600, 460), again[0].At(600, 460))) << "the first run's hub has it once unlocked";
    EXPECT_TRUE(Near(first[0].At(600, 240), again[0].At(600, 240))) << "the first scene's sprite in both runs";
}

} // namespace
