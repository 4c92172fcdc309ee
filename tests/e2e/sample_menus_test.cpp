// The sample game's menus as advengine-headless plays them with sample/play.txt: the title menu, the picture viewer
// and the load list, to the end. Clicks are taken from the play itself, frames from the statement trace.
#include "support/sample_game.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Rgb = std::array<uint8_t, 3>;

struct Event {
    int64_t frame;
    std::string kind;
};

// The play's clicks from the title menu's first right click on (the full log's right click comes before it) to the
// end of the load list's block (the scenes after it have blocks of their own).
std::vector<Event> MenuEvents() {
    std::ifstream in(fixtures::SampleGameTest::Play());
    std::vector<Event> events;
    bool title = false, menus = false, loadList = false, loadListEvents = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# Saving and loading", 0) == 0) break;
        title = title || line.rfind("# The title menu", 0) == 0;
        loadList = loadList || line.rfind("# The load list", 0) == 0;
        if (loadListEvents && line[0] == '#') break;
        std::istringstream words(line);
        Event e;
        if (!(words >> e.frame >> e.kind) || line[0] == '#') continue;
        loadListEvents = loadListEvents || loadList;
        menus = menus || (title && e.kind == "rclick");
        if (menus && (e.kind == "rclick" || e.kind == "click")) events.push_back(e);
    }
    return events;
}

int64_t FrameOf(const std::string& trace, const std::string& statement, int64_t from = 0) {
    return fixtures::StatementFrame(trace, "sys", statement, 0, from);
}

bool Near(Rgb got, Rgb want, int slack) {
    for (size_t c = 0; c < 3; ++c)
        if (std::abs(int(got[c]) - int(want[c])) > slack) return false;
    return true;
}

class SampleMenus : public fixtures::SampleGameTest {
protected:
    void SetUp() override {
        fixtures::SampleGameTest::SetUp();
        events_ = MenuEvents();
        // The right click, VIEW, three clicks on the viewer's button and one beside it, PAGE twice, END.
        ASSERT_EQ(events_.size(), 9u);
    }
    std::vector<Event> events_;
};

TEST_F(SampleMenus, EachClickStartsItsItemsScriptAfterItsAnimation) {
    const int64_t rightClick = events_[0].frame, view = events_[1].frame, leaveViewer = events_[5].frame;
    const int64_t end = events_[8].frame;
    EXPECT_EQ(FrameOf(trace_, "SetSE 1 0", rightClick), rightClick) << "the right-click binding's script";
    EXPECT_EQ(FrameOf(trace_, "LoadScript 1", rightClick), rightClick + 1);
    // VIEW's burst has four cells of two frames; its script (the viewer) starts once it has played.
    const int64_t viewer = FrameOf(trace_, "Reset", view);
    EXPECT_GE(viewer, view + 8);
    EXPECT_LE(viewer, view + 10);
    EXPECT_EQ(FrameOf(trace_, "MoveAll 1", viewer), FrameOf(trace_, "SetMode 12", viewer) + 1);
    EXPECT_EQ(FrameOf(trace_, "EraseButton", viewer), leaveViewer) << "only the click beside the button ends it";
    EXPECT_GT(FrameOf(trace_, "SetMode 4", leaveViewer), leaveViewer);
    EXPECT_EQ(FrameOf(trace_, "StopBGM 1", end), end + 1) << "END's fade covers at once, then its script runs";
    EXPECT_EQ(FrameOf(trace_, "CallScript 2 1", end), end + 3) << "the epilogue";
    EXPECT_GT(FrameOf(trace_, "Game_END 0", end), end + 3);
}

// Colours of sample/pictures.txt: the plates' letters, the logo, the badge's ring, the viewer's pictures at their
// left edge (Data00 6) and top (Data00 7) and the room behind them (Data00 3).
constexpr Rgb kPlateLetters = {0xe0, 0xe8, 0xff};
constexpr Rgb kLetters = {0xf0, 0xf0, 0xff};
constexpr Rgb kRing = {0xf0, 0xc0, 0x60};
constexpr Rgb kPicture6 = {0x55, 0x23, 0x59};
constexpr Rgb kPicture7 = {0x59, 0x23, 0x30};
constexpr Rgb kRoom = {0x8a, 0x6d, 0x55};

bool Orange(Rgb c) { return c[0] > 200 && c[1] > 150 && c[2] < 130; }

TEST_F(SampleMenus, TheFramesShowTheHighlightThePlacedObjectsAndTheViewersPictures) {
    const int64_t view = events_[1].frame;
    const int64_t button1 = events_[2].frame, button2 = events_[3].frame, button3 = events_[4].frame;
    const int64_t list = FrameOf(trace_, "SetMode 4", events_[5].frame);
    const std::vector<fixtures::RgbImage> f =
        Frames({view - 1, view + 4, button1 + 25, button2 + 25, button3 + 25, list + 2, events_[6].frame - 20});
    for (const fixtures::RgbImage& image : f) ASSERT_EQ(image.width, 800);

    // The title in place: VIEW hovered (its hover look), SAVES and END plain; the logo's first letter; the badge
    // stamped into the background; the firefly's cells are small enough to miss these points.
    // (Letter points: the first stroke of SAVES' S and of END's E.)
    EXPECT_TRUE(Orange(f[0].At(310, 305))) << "VIEW's hover look";
    EXPECT_TRUE(Near(f[0].At(359, 361), kPlateLetters, 12)) << "SAVES";
    EXPECT_TRUE(Near(f[0].At(374, 411), kPlateLetters, 12)) << "END";
    EXPECT_TRUE(Near(f[0].At(248, 126), kLetters, 12)) << "the logo dropped into its place";
    EXPECT_TRUE(Near(f[0].At(61, 48), kRing, 12)) << "the badge";
    // After the click the menu's objects are gone; VIEW's highlight stays while its burst plays.
    EXPECT_TRUE(Orange(f[1].At(310, 305)));
    EXPECT_FALSE(Near(f[1].At(359, 361), kPlateLetters, 40));
    // The viewer: picture 6, picture 7, then the room again.
    EXPECT_TRUE(Near(f[2].At(1, 300), kPicture6, 3));
    EXPECT_TRUE(Near(f[3].At(20, 0), kPicture7, 3));
    EXPECT_TRUE(Near(f[4].At(20, 20), kRoom, 3));
    // The load list with the saved slot hovered: its thumbnail shows the hills of Data00 1; without the hover the
    // sea behind the list shows there.
    const Rgb hills = f[6].At(700, 300), sea = f[5].At(700, 300);
    EXPECT_GT(int(hills[1]), int(hills[2])) << "green hills";
    EXPECT_GT(int(sea[2]), int(sea[1])) << "blue sea";
}

} // namespace
