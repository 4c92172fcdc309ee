// The sample game's choices as advengine-headless plays them with sample/play.txt: each answer's branch in the
// statement trace, the timed text choice running out, and the choice window's panels in their read and roll-over
// looks.
#include "support/fixtures.h"
#include "support/sample_game.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SampleChoices : public fixtures::SampleGameTest {
protected:
    int64_t Message(const std::string& text) const {
        return fixtures::StatementFrame(trace_, "adv", "SetMessage 255 255 255 0 0 0 0 0 0 0 \"" + text + "\"");
    }
};

TEST_F(SampleChoices, EachAnswerTakesItsBranch) {
    const int64_t choice = fixtures::StatementFrame(trace_, "adv", "SetSelect 0");
    ASSERT_GT(choice, 0) << trace_;
    const struct {
        const char* message;
        const char* what;
    } steps[] = {
        {"丘の上に着いた。風が気持ちいい。", "the first line"},
        {"迷っているうちに、時間が過ぎた。", "the timed choice ran out"},
        {"右へ曲がった。", "the second sliding button"},
        {"先を急いだ。", "the countdown's second answer, by the cursor keys and Enter"},
        {"扉の向こうに、二つの道があった。", "the single button goes on after itself"},
        {"光の道を選んだ。おしまい。", "the choice window's first panel"},
    };
    int64_t last = choice;
    for (const auto& step : steps) {
        const int64_t frame = Message(step.message);
        EXPECT_GT(frame, last) << step.what;
        last = std::max(last, frame);
    }
    for (const char* other : {"海に着いた。波の音が聞こえる。", "走った。", "歩いた。", "左へ曲がった。",
                              "少し休んだ。", "影の道を選んだ。おしまい。"})
        EXPECT_EQ(Message(other), -1) << other;
    EXPECT_GT(fixtures::StatementFrame(trace_, "sys", "Game_END 0"), last);
}

TEST_F(SampleChoices, TheWindowShowsTheReadPanelAndTheRollOver) {
    const int64_t window = fixtures::StatementFrame(trace_, "adv", "SetSelectCst 20");
    ASSERT_GT(window, 0);
    // The play moves the pointer onto the second panel 50 frames after the window opens, and on 10 frames later.
    const auto frames = Frames({window + 55});
    ASSERT_EQ(frames.size(), 1u);
    const auto read = frames[0].At(600, 200), roll = frames[0].At(600, 340);
    EXPECT_GT(int(read[1]), int(read[0])) << "the read look is green-grey";
    EXPECT_GT(int(roll[0]), int(roll[2]) + 30) << "the roll-over look is yellow";
}

} // namespace
