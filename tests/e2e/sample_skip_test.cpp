// The sample game's skip scene as advengine-headless plays it with sample/play.txt: its three pages clicked
// through, then read again with Ctrl held, a page a frame, up to the buttons, and each skipped page standing as the
// clicks left it.
#include "support/sample_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The pages of scenario script 51: the first statement of each, and its message.
struct Page {
    const char* first;
    const char* message; // as the trace writes it: colour, the other numbers, the text
};
const Page kPages[] = {
    {"SetBackGround 1 2", "255 255 255 0 0 0 0 0 0 0 \"ユキ「この道、前にも通ったよね。」\""},
    {"SetNameWindow 2", "255 255 255 0 0 0 0 0 0 0 \"ハル「うん。読んだところは、飛ばしていこう。」\""},
    {"EraseNameWindow", "230 240 255 0 0 0 0 0 0 0 \"景色が、次々と流れていった。\""},
};
constexpr const char* kButtons = "SetSelectEx 0";
constexpr int32_t kOwnClocksX = 600, kWindowTop = 430;
constexpr uint8_t kGlyphCore = 200;

class SampleSkip : public fixtures::SampleGameTest {
protected:
    void SetUp() override {
        SampleGameTest::SetUp();
        scene_ = fixtures::StatementFrame(trace_, "sys", "CallScript 50");
        ASSERT_GT(scene_, 0) << trace_;
    }
    // The frame of a statement of the scene, in its first reading (0, by clicks) or its second (1, with Ctrl).
    int64_t At(const std::string& statement, int reading) const {
        return fixtures::StatementFrame(trace_, "adv", statement, reading, scene_);
    }
    int64_t MessageAt(const Page& page, int reading) const {
        return At(std::string("SetMessage ") + page.message, reading);
    }
    // The page end after the page's first statement.
    int64_t PageEnd(const Page& page, int reading) const {
        return fixtures::StatementFrame(trace_, "adv", "MoveAll 1", 0, At(page.first, reading));
    }
    int64_t scene_ = -1;
};

TEST_F(SampleSkip, CtrlRunsEachPageInOneFrameAndStopsAtTheButtons) {
    const int64_t answered = At(kButtons, 0);
    ASSERT_GT(answered, 0);
    int64_t last = -1;
    for (const Page& page : kPages) {
        SCOPED_TRACE(page.message);
        const int64_t first = At(page.first, 1), end = PageEnd(page, 1);
        ASSERT_GT(first, answered) << "read again after the first answer";
        EXPECT_EQ(MessageAt(page, 1), first);
        EXPECT_EQ(end, first) << "the page's statements ran in one frame";
        if (last >= 0) {
            EXPECT_LE(first - last, 2) << "a page a frame";
        }
        EXPECT_GT(PageEnd(page, 0), At(page.first, 0) + 10) << "the clicked page took its time";
        last = end;
    }
    const int64_t buttons = At(kButtons, 1);
    EXPECT_GT(buttons, last);
    EXPECT_LE(buttons - last, 2);
    EXPECT_EQ(At(kPages[0].first, 2), -1) << "the buttons wait under Ctrl: no third reading";
    const int64_t onwards = fixtures::StatementFrame(trace_, "adv", "SetMessage", 0, buttons);
    EXPECT_GT(onwards, buttons + 30) << "the second answer waited for its click";
    EXPECT_EQ(onwards, fixtures::StatementFrame(trace_, "adv",
                                                "SetMessage 255 255 255 0 0 0 0 0 0 0 \"道の先に、海が見えた。\""));
}

TEST_F(SampleSkip, ASkippedPageStandsAsTheClicksLeftIt) {
    std::vector<int64_t> frames;
    for (size_t k = 0; k < std::size(kPages); ++k) {
        // Clicked: the page waiting two frames before the next page starts; skipped: the frame its run stopped in.
        const int64_t next = k + 1 < std::size(kPages) ? At(kPages[k + 1].first, 0) : At(kButtons, 0);
        frames.push_back(next - 2);
        frames.push_back(PageEnd(kPages[k], 1));
    }
    const std::vector<fixtures::RgbImage> f = Frames(frames);
    for (size_t k = 0; k < std::size(kPages); ++k) {
        SCOPED_TRACE(kPages[k].message);
        const fixtures::RgbImage &clicked = f[2 * k], &skipped = f[2 * k + 1];
        ASSERT_EQ(clicked.width, 800);
        ASSERT_EQ(skipped.width, 800);
        // Left of the strip where the click-wait icon runs on its own clock. Above the window: the background and the characters, within a step of rounding. In the window:
        // the glyphs' cores stand where the clicks left them (held Ctrl drops the text's shadow, which only darkens).
        int32_t differing = 0, firstX = -1, firstY = -1;
        for (int32_t y = 0; y < 600; ++y)
            for (int32_t x = 0; x < kOwnClocksX; ++x) {
                const auto want = clicked.At(x, y), got = skipped.At(x, y);
                bool same = true;
                if (y < kWindowTop) {
                    for (size_t c = 0; c < 3; ++c) same = same && std::abs(int(want[c]) - int(got[c])) <= 1;
                } else if (std::min({want[0], want[1], want[2]}) >= kGlyphCore) {
                    same = std::min({got[0], got[1], got[2]}) >= kGlyphCore;
                }
                if (!same && differing++ == 0) firstX = x, firstY = y;
            }
        EXPECT_EQ(differing, 0) << "first at " << firstX << "," << firstY;
    }
}

} // namespace
