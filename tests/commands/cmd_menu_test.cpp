// SetMode's set-up of each mode and ResetMenu.
#include "app/shortcut_keys.h"
#include "commands/cmd_menu.h"
#include "common/state.h"
#include "scene/choice_state.h"
#include "scene/effects.h"
#include "screens/menu_script.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(SetMode, PreparesEachModeItNames) {
    struct Case {
        int32_t mode;
        int32_t result;
        uint8_t gate;
        bool skipOff, hoverOff, redraw;
    } cases[] = {
        {0, 1, 1, false, true, false},   {1, 0, 1, true, false, false},  {22, 0, 1, true, false, false},
        {2, 1, 0, false, false, false},  {4, 1, 0, false, false, true},  {14, 1, 0, false, false, false},
        {20, 1, 1, false, false, true},  {30, 1, 0, true, false, false}, {53, 1, 0, false, false, false},
        {99, 1, 1, false, false, false},
    };
    for (const Case& c : cases) {
        std::memset(g_Effects, 0, sizeof g_Effects);
        g_Effects[7].kind = 1;
        g_Effects[13].kind = 1;
        g_SkipActive = 1;
        g_ScriptRunnable = 1;
        g_GameMode = 7;
        CommandArguments args{};
        args.a[0] = c.mode;
        EXPECT_EQ(Cmd_SetMode(args), c.result) << c.mode;
        EXPECT_EQ(g_GameMode, c.mode);
        EXPECT_EQ(g_ScriptRunnable, c.gate) << c.mode;
        EXPECT_EQ(g_SkipActive == 0, c.skipOff) << c.mode;
        EXPECT_EQ(g_Effects[7].kind == 0, c.hoverOff) << c.mode;
        EXPECT_EQ(g_Effects[9].kind == 1, c.redraw) << c.mode;
        EXPECT_EQ(g_Effects[13].kind, 0) << "the viewer button is hidden";
    }
}

TEST(SetMode, TheViewerButtonRemembersTheModeToReturnTo) {
    g_GameMode = 0;
    CommandArguments args{};
    args.a[0] = 12;
    EXPECT_EQ(Cmd_SetMode(args), 1);
    EXPECT_EQ(g_Effects[13].kind, 1);
    EXPECT_EQ(g_Effects[13].param, 0);
    EXPECT_EQ(g_Effects[13].x, 30);
    EXPECT_EQ(g_Effects[13].width, 120);
    args.a[0] = 4;
    Cmd_SetMode(args);
    EXPECT_EQ(g_KeyboardChoice, -1);
    EXPECT_EQ(g_Effects[7].param, -1);
}

TEST(ResetMenu, ClearsTheMenuTables) {
    g_MenuItems[3].kind = 1;
    g_MenuObjects[47].kind = 1;
    g_Effects[7].kind = 1;
    CommandArguments args{};
    EXPECT_EQ(Cmd_ResetMenu(args), 1);
    EXPECT_EQ(g_MenuItems[3].kind, 0);
    EXPECT_EQ(g_MenuObjects[47].kind, 0);
    EXPECT_EQ(g_Effects[7].kind, 0);
}

} // namespace
