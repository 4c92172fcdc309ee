// The sample game's gallery as a headless play pages it: the wheel forward as far as the one unlocked scene allows,
// a refused step that runs nothing, the wheel back to the first stop's page, and clicks to the end.
#include "support/sample_game.h"

#include <gtest/gtest.h>

namespace {

using SampleGallery = fixtures::SampleGameTest;

TEST_F(SampleGallery, TheWheelStopsAtTheUnlockedCountAndStepsBack) {
    const int64_t open = fixtures::StatementFrame(trace_, "adv", "ViewMode 1 1");
    ASSERT_GT(open, 0) << trace_;
    const std::string first = "SetMessage 255 255 255 0 0 0 0 0 0 0 \"ギャラリー　一枚目";
    const int64_t firstPage = fixtures::StatementFrame(trace_, "adv", first, 0, open);
    const int64_t second = fixtures::StatementFrame(trace_, "adv", "View 1", 0, open);
    const int64_t back = fixtures::StatementFrame(trace_, "adv", first, 1, open);
    ASSERT_GT(firstPage, open);
    ASSERT_GT(second, firstPage) << "one step forward";
    // The second forward turn is refused: nothing runs until the wheel turns back.
    const int64_t afterSecond = fixtures::StatementFrame(trace_, "adv", "MoveAll 1", 0, second);
    EXPECT_GT(back, afterSecond);
    EXPECT_EQ(fixtures::StatementFrame(trace_, "adv", "", 0, afterSecond + 1), back) << "nothing between";
    EXPECT_GT(fixtures::StatementFrame(trace_, "adv", "View 2", 0, open), back)
        << "the third stop only after the back step";
    EXPECT_GT(fixtures::StatementFrame(trace_, "sys", "Game_END 0", 0, back), back);
}

} // namespace
