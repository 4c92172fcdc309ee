// The desktop's aspect test, the other windows' placements, the plain presentation and its display switch.
#include "render/desktop.h"
#include "archive/system_files.h"
#include "common/main_window.h"
#include "common/types.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_present.h"
#include "render/display_mode.h"
#include "render/layers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;
constexpr platform::WindowHandle kWindow = 1;

TEST(DesktopAspect, StandardByIntegerDivisions) {
    // The sizes include near misses: 803 x 600 is not an exact 4:3 and 1280 x 1024 is 5:4, yet
    // both count as standard, while 1366 x 768 does not.
    struct Case {
        int32_t w, h;
        bool standard;
    } cases[] = {{1920, 1080, false}, {1280, 1024, true}, {1024, 768, true}, {1366, 768, false},
                 {1600, 1200, true},  {803, 600, true},   {800, 600, true},  {1280, 720, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        hl::ResetBackend();
        hl::SetDesktopSize(c.w, c.h);
        // Reading the resolution again must also undo the forcing at the end of the previous
        // round, or 1366 x 768 would still answer standard.
        ReadDesktopResolution();
        EXPECT_EQ(IsDesktopStandardAspect(), c.standard);
        EXPECT_EQ(GetDesktopWidth(), c.w);
        EXPECT_EQ(GetDesktopHeight(), c.h);
        ForceStandardAspect();
        EXPECT_TRUE(IsDesktopStandardAspect());
    }
}

// Builds a 300 x 200 placement whose left edge serves as a tag: the tests tell from that one
// number whether a window was put back or left where it was moved.
platform::WindowPlacement PlacementAt(int32_t x) {
    platform::WindowPlacement p{};
    p.showCommand = 1;
    p.normal = platform::Rect{x, 10, x + 300, 210};
    return p;
}

TEST(OtherWindows, OnlyVisibleUnownedTitledWindowsOtherThanTheDesktopComeBack) {
    hl::ResetBackend();
    // The two flags are visible and owned. Windows 11 to 14 each break one condition for being
    // recorded, and 10 and 15 meet them all, so a dropped check shows up as a wrong count.
    std::vector<hl::OtherWindow> windows = {
        {10, "Editor", "EditWnd", true, false, PlacementAt(1)},
        {11, "Program Manager", "Progman", true, false, PlacementAt(2)},
        {12, "Owned", "Dialog", true, true, PlacementAt(3)},
        {13, "Hidden", "Tool", false, false, PlacementAt(4)},
        {14, "", "Untitled", true, false, PlacementAt(5)},
        {15, "Browser", "Web", true, false, PlacementAt(6)},
    };
    hl::SetOtherWindows(windows);
    BeginFullScreenDesktop();
    ASSERT_EQ(g_WindowPlacementCount, 2);
    EXPECT_EQ(g_WindowPlacements[0].window, 10u);
    EXPECT_EQ(g_WindowPlacements[1].window, 15u);
    EXPECT_EQ(g_WindowPlacements[0].placement.length, 44u);
    // Full screen moved every window to the corner.
    for (auto& w : windows) w.placement = PlacementAt(0);
    // The vector is the test's own copy, so the moved placements have to be handed to the backend
    // again before the restore.
    hl::SetOtherWindows(windows);
    EndFullScreenDesktop();
    const std::vector<hl::OtherWindow> after = hl::OtherWindows();
    // The recorded windows return to their tags 1 and 6. The other four keep the 0 they were moved
    // to, which shows that the restore leaves them alone.
    const int32_t expectedLeft[] = {1, 0, 0, 0, 0, 6};
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(after[i].title);
        EXPECT_EQ(after[i].placement.normal.left, expectedLeft[i]);
    }
}

TEST(OtherWindows, TheHundredAndFirstIsNotRecorded) {
    hl::ResetBackend();
    std::vector<hl::OtherWindow> windows;
    // Handles run from 100 to 200 and each left edge equals the index, so the last window that
    // fits is index 99 with handle 199.
    for (int i = 0; i < 101; ++i)
        windows.push_back({platform::WindowHandle(100 + i), "W" + std::to_string(i), "C", true, false, PlacementAt(i)});
    hl::SetOtherWindows(windows);
    SaveOtherWindowPlacements();
    ASSERT_EQ(g_WindowPlacementCount, 100);
    EXPECT_EQ(g_WindowPlacements[99].window, 199u);
    // -5 is a left edge that none of the windows started with, so a restored window cannot be
    // mistaken for a moved one.
    for (auto& w : windows) w.placement = PlacementAt(-5);
    hl::SetOtherWindows(windows);
    RestoreOtherWindowPlacements();
    const std::vector<hl::OtherWindow> after = hl::OtherWindows();
    EXPECT_EQ(after[99].placement.normal.left, 99);
    EXPECT_EQ(after[100].placement.normal.left, -5) << "keeps its place";
}

class GdiPresent : public ::testing::Test {
protected:
    void SetUp() override {
        hl::ResetBackend();
        g_MainWindow = kWindow;
        ASSERT_TRUE(AllocateLayers());
        // A frame whose every pixel tells its place: blue x / 4, green y / 3, red 7 (rows bottom-up).
        for (int32_t y = 0; y < kFrameHeight; ++y)
            for (int32_t x = 0; x < kFrameWidth; ++x) {
                // Rows are stored bottom-up with three bytes a pixel. The divisions keep the
                // values within a byte: 799 / 4 and 599 / 3 are both 199.
                uint8_t* p = g_FrameBuffer + (size_t(kFrameHeight - 1 - y) * kFrameWidth + size_t(x)) * 3;
                p[0] = uint8_t(x / 4);
                p[1] = uint8_t(y / 3);
                p[2] = 7;
            }
    }
    void TearDown() override { g_MainWindow = 0; }
    // The colour a presented pixel should have, rebuilt from its place with opaque alpha on top:
    // (400, 300) gives 0xFF076464.
    static uint32_t Expected(int32_t x, int32_t y) { return 0xFF070000u | uint32_t(y / 3) << 8 | uint32_t(x / 4); }
    static bool FrameBufferBlack() {
        for (size_t i = 0; i < kFrameBytes; ++i)
            if (g_FrameBuffer[i] != 0) return false;
        return true;
    }
};

TEST_F(GdiPresent, TheWholeFrameOrAllButTheMovieCorner) {
    struct Case {
        const char* what;
        bool partial;
    } cases[] = {{"whole", false}, {"partial", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Presenting leaves the frame buffer black, so the pattern has to be painted again before
        // the second case.
        SetUp();
        ASSERT_TRUE(c.partial ? PresentFrameGdiPartial() : PresentFrameGdi());
        EXPECT_TRUE(FrameBufferBlack());
        const hl::PresentedFrame shown = hl::LastPresentedFrame();
        ASSERT_EQ(shown.width, 800);
        // The points straddle the corner's edges: (324, 239) is its last pixel, (325, 0) the first
        // to its right, and (0, 240) and (324, 240) the first row below it.
        const struct {
            int32_t x, y;
        } points[] = {{0, 0}, {324, 239}, {325, 0}, {799, 0}, {0, 240}, {799, 599}, {400, 300}, {324, 240}};
        for (const auto& p : points) {
            SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
            const bool corner = p.x < 325 && p.y < 240;
            const uint32_t want = c.partial && corner ? 0xFF000000u : Expected(p.x, p.y);
            EXPECT_EQ(shown.pixels[size_t(p.y) * 800 + size_t(p.x)], want);
        }
        // Pixel 1000 in memory: the second row from the bottom (y 598), x 200.
        const uint8_t* copied = g_ScreenCopy + 3 * 1000;
        // The frame buffer is already black here, so these colours can only come from the copy.
        // The point lies outside the movie corner, and both cases expect the same values.
        EXPECT_EQ(copied[0], 200 / 4) << "the frame went through the snapshot surface";
        EXPECT_EQ(copied[1], 598 / 3);
    }
}

TEST_F(GdiPresent, ClearingBlackensTheWindow) {
    // Presenting first puts a coloured picture in the window, so the black found afterwards is the
    // work of the clear.
    PresentFrameGdi();
    ClearWindowGdi();
    const hl::PresentedFrame shown = hl::LastPresentedFrame();
    for (uint32_t p : shown.pixels) ASSERT_EQ(p, 0xFF000000u);
}

TEST(GdiDisplayMode, BothWaysAndRefused) {
    hl::ResetBackend();
    g_WindowedRect = WindowedRect{557, 226, 806, 628};
    // The left edge of 40 is what the switch to full screen should record and the switch back
    // should restore.
    hl::SetOtherWindows({{10, "Editor", "EditWnd", true, false, PlacementAt(40)}});

    EXPECT_EQ(ApplyGdiDisplayMode(kWindow, 1), 1);
    EXPECT_FALSE(hl::CurrentDevice().captioned);
    EXPECT_EQ(hl::MainWindowRecord().x, 0);
    EXPECT_EQ(hl::MainWindowRecord().width, 800);
    EXPECT_EQ(g_WindowPlacementCount, 1);

    // Moves the other window away while full screen is on; without this its left edge would be 40
    // whether or not the restore ran.
    hl::SetOtherWindows({{10, "Editor", "EditWnd", true, false, PlacementAt(0)}});
    // Starts from wide-mode values that differ from the windowed ones, so the checks below prove
    // that leaving full screen resets them to offset 0, width 800 and not wide.
    g_GdiWideMode = GdiWideMode{240, 1280, 720, 1};
    EXPECT_EQ(ApplyGdiDisplayMode(kWindow, 0), 1);
    EXPECT_TRUE(hl::CurrentDevice().captioned);
    EXPECT_EQ(hl::MainWindowRecord().x, 557);
    EXPECT_EQ(hl::MainWindowRecord().width, 806);
    EXPECT_EQ(hl::OtherWindows()[0].placement.normal.left, 40);
    EXPECT_EQ(g_GdiWideMode.xOffset, 0);
    EXPECT_EQ(g_GdiWideMode.width, 800);
    EXPECT_EQ(g_GdiWideMode.wide, 0);

    EXPECT_EQ(ApplyGdiDisplayMode(kWindow, 7), 1) << "other values do nothing";
    EXPECT_EQ(hl::MainWindowRecord().x, 557);

    hl::SetGdiDisplayRefused(true);
    // A refusal comes after the caption is removed but before the window is moved, so the caller
    // gets 0 with the switch half done.
    EXPECT_EQ(ApplyGdiDisplayMode(kWindow, 1), 0);
    EXPECT_FALSE(hl::CurrentDevice().captioned) << "the caption stays off";
    EXPECT_EQ(hl::MainWindowRecord().x, 557) << "the window is not moved";
}

} // namespace
