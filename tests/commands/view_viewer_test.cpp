// The View viewer: the stops and unlocked count the opening scan finds on the path the unlock flags select, the
// forward limit, the back step and its refusals.
#include "commands/view_viewer.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "script/flags.h"
#include "script/script_text.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class ViewViewer : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(g_UnlockFlags, 0, sizeof g_UnlockFlags);
        ResetViewMode();
        g_ClickWait = 1;
        g_ActiveEffect = 0;
    }
    void TearDown() override {
        ResetViewMode();
        g_ClickWait = 0;
    }
    // Scans `section` as the text after %ViewMode(1,1);.
    static void Scan(const std::string& section) {
        fixtures::LoadScriptText(kSysText, fixtures::IndexedText({section}));
        ASSERT_TRUE(JumpToScript(0));
        start_ = g_ScriptCursor;
        ASSERT_TRUE(ParseViewModeScript(1));
        EXPECT_EQ(g_ScriptCursor.offset, start_.offset) << "the cursor stays";
    }
    static std::vector<int> Present() {
        std::vector<int> stops;
        for (int k = 0; k < kViewStopCount; ++k)
            if (g_ViewModeState.present[k] != 0) stops.push_back(k);
        return stops;
    }
    static inline ScriptCursor start_{};
};

TEST_F(ViewViewer, TheScanFollowsThePathTheUnlockFlagsSelect) {
    const std::string kGated = "%View(0);%GetOmake(0,1,2);#%View(1);#%View(2);%View(40);%ViewMode(1,0);%View(3);";
    struct Case {
        const char* what;
        std::string section;
        std::vector<std::pair<int, int>> set;
        std::vector<int> present;
        int32_t unlocked;
    } cases[] = {
        {"all set: the true part", kGated, {{0, 1}, {0, 2}}, {0, 1, 2}, 2},
        {"one unset: the false part", kGated, {{0, 2}}, {0, 2}, 1},
        {"a1 = 0 tests column 0", "%GetOmake(2,0);#%View(1);#%View(2);", {{2, 0}}, {1, 2}, 0},
        {"a1 = 0, column 0 unset", "%GetOmake(2,0);#%View(1);#%View(2);", {}, {2}, 0},
        {"no closing ViewMode: the text's end", "%View(5);%View(6);", {}, {5, 6}, 0},
        {"a quoted ; ends the statement", "%Msg(\"a;%View(7);\");%View(8);", {}, {7, 8}, 0},
        {"a negative slot ends the list", "%GetOmake(0,1,-2,3);#%View(1);#%View(2);", {{0, 1}, {0, 3}}, {1, 2}, 1},
    };
    for (const Case& c : cases) {
        std::memset(g_UnlockFlags, 0, sizeof g_UnlockFlags);
        for (auto [row, column] : c.set) g_UnlockFlags[row][column] = 1;
        Scan(c.section);
        EXPECT_EQ(Present(), c.present) << c.what;
        EXPECT_EQ(g_ViewModeState.unlocked, c.unlocked) << c.what;
        EXPECT_EQ(g_ViewModeState.active, 1) << c.what;
    }
}

TEST_F(ViewViewer, ForwardStopsAtTheUnlockedCountAndBackGoesToThePreviousStop) {
    g_UnlockFlags[0][1] = g_UnlockFlags[0][2] = 1;
    Scan("%View(0);%GetOmake(0,1,2);#%View(2);#%View(3);");
    EXPECT_TRUE(ViewModeStepForward());
    EXPECT_TRUE(ViewModeStepForward());
    EXPECT_FALSE(ViewModeStepForward());
    EXPECT_EQ(g_ViewModeState.steps, 2);

    CommandArguments view{};
    view.a[0] = 2;
    EXPECT_EQ(Cmd_View(view), kCommandStop);
    view.a[0] = 40;
    Cmd_View(view);
    EXPECT_EQ(g_ViewModeState.current, 2) << "a stop outside the table leaves current";

    struct Refusal {
        const char* what;
        uint8_t active;
        int32_t clickWait, effect, steps;
    } refusals[] = {{"closed", 0, 1, 0, 2},
                    {"no page wait", 1, 0, 0, 2},
                    {"an effect runs", 1, 1, 10, 2},
                    {"no steps", 1, 1, 0, 0}};
    for (const Refusal& r : refusals) {
        g_ViewModeState.active = r.active;
        g_ClickWait = r.clickWait;
        g_ActiveEffect = r.effect;
        g_ViewModeState.steps = r.steps;
        EXPECT_FALSE(ViewModeStepBack()) << r.what;
    }
    g_ViewModeState.active = 1;
    g_ClickWait = 1;
    g_ActiveEffect = 0;
    g_ViewModeState.steps = 2;
    g_ScriptRunnable = 0;
    ASSERT_TRUE(ViewModeStepBack()); // from 2 past the absent 1 to 0
    EXPECT_EQ(g_ViewModeState.current, 0);
    EXPECT_EQ(g_ViewModeState.steps, 1);
    EXPECT_EQ(g_ScriptCursor.offset, g_ViewModeState.position[0].offset);
    EXPECT_EQ(g_ScriptRunnable, 1);
    EXPECT_EQ(g_ClickWait, 0);
    g_ClickWait = 1;
    EXPECT_FALSE(ViewModeStepBack()) << "no stop before 0";

    CommandArguments close{};
    close.a[0] = 3;
    EXPECT_EQ(Cmd_ViewMode(close), kCommandStop);
    EXPECT_EQ(g_ViewModeState.active, 0);
    g_ViewModeState.steps = 0;
    EXPECT_FALSE(ViewModeStepBack());
}

} // namespace
