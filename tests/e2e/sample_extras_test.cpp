// The sample game's extras as a headless play drives them: the chart view from a message page and back, the hub
// that answers only once uncovered, a chart node's scene, the linked chart's exit link, the music room's exit
// behind its flag, the area behind the first scene's unlock flag, and the way back to the end of the game.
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
constexpr int64_t kExitClick = 7080, kSecretClick = 7515;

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
    const auto near = [](std::array<uint8_t, 3> a, std::array<uint8_t, 3> b) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a[c]) - int(b[c])) > 2) return false;
        return true;
    };
    // Node 2 (behind the unlocked scene) at (656, 120), over the room's window.
    EXPECT_FALSE(near(frames[1].At(656, 120), frames[0].At(656, 120))) << "the chart's node covers the room";
    EXPECT_TRUE(near(frames[2].At(656, 120), frames[0].At(656, 120))) << "the room again";
    EXPECT_TRUE(near(frames[2].At(400, 500), frames[0].At(400, 500))) << "the page's window again";
    // The chosen track's row is lit; after the switch the light has moved to the second row.
    EXPECT_FALSE(near(frames[3].At(200, 144), frames[4].At(200, 144)));
    EXPECT_FALSE(near(frames[4].At(200, 224), frames[3].At(200, 224)));
    // The scene process's roll beside it, read from its free part while it is hovered.
    EXPECT_FALSE(near(frames[4].At(520, 300), frames[3].At(520, 300)));
}

} // namespace
