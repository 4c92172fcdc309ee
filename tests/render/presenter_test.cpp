// The presenter over the headless device: set-up results, the picture on the back buffer in each mode, the movie
// overlays, the restore paths after a lost device, the vertical-blank wait and the wide mode's point mapping.
#include "archive/system_files.h"
#include "lib/archive_writer.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_present.h"
#include "platform/window.h"
#include "render/desktop.h"
#include "render/presenter.h"
#include "scene/effects.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using platform::headless::CurrentDevice;
using platform::headless::LastPresentedFrame;
using platform::headless::PresentFaults;

constexpr platform::WindowHandle kWindow = 1;
constexpr uint32_t kBlack = 0xFF000000u;

// Packs an opaque colour as alpha, red, green, blue from the top byte down; kBlack supplies the
// alpha, so Argb(1, 2, 3) is 0xFF010203.
uint32_t Argb(uint8_t r, uint8_t g, uint8_t b) { return kBlack | uint32_t(r) << 16 | uint32_t(g) << 8 | b; }

// A composed frame in the layer layout: blue, green, red, rows bottom-up.
struct Frame {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kFrameBytes, 0);
    // Takes a top-down y and drops the alpha, since a frame pixel has three bytes. Coordinates are
    // not checked.
    void Set(int32_t x, int32_t y, uint32_t argb) {
        uint8_t* p = &bytes[(size_t(kFrameHeight - 1 - y) * kFrameWidth + size_t(x)) * 3];
        p[0] = uint8_t(argb);
        p[1] = uint8_t(argb >> 8);
        p[2] = uint8_t(argb >> 16);
    }
    void Fill(uint32_t argb) {
        for (int32_t y = 0; y < kFrameHeight; ++y)
            for (int32_t x = 0; x < kFrameWidth; ++x) Set(x, y, argb);
    }
};

// Presented rows run top-down, the reverse of Frame, and the stride is the picture's own width, so
// one helper serves both the 800 and the 1280 wide back buffer.
uint32_t PixelAt(const platform::headless::PresentedFrame& shown, int32_t x, int32_t y) {
    return shown.pixels[size_t(y) * size_t(shown.width) + size_t(x)];
}

// Paints a whole texture in one colour, so that a test can tell from a single pixel which texture
// was drawn there.
void FillTexture(platform::PresentTexture* texture, uint32_t argb) {
    ASSERT_NE(texture, nullptr);
    int32_t w = 0, h = 0;
    platform::GetTextureSize(texture, &w, &h);
    uint8_t* bits = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(platform::LockTexture(texture, &bits, &pitch));
    // Rows are stepped by the pitch that the lock returned, since it may be larger than four bytes
    // times the width.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) std::memcpy(bits + size_t(y) * size_t(pitch) + size_t(x) * 4, &argb, 4);
    ASSERT_TRUE(platform::UnlockTexture(texture));
}

class Presenter : public ::testing::Test {
protected:
    // The presenter keeps its state in globals that outlive a test. Reading the desktop again also
    // matters because the test with power-of-two textures leaves the aspect forced to standard.
    void SetUp() override {
        platform::headless::ResetBackend();
        ReadDesktopResolution(); // the headless desktop is 1920 x 1080: the wide mode is offered
        g_FullScreen = 0;
        g_WideFullScreen = 0;
        std::memset(g_Effects, 0, sizeof g_Effects);
    }
    void TearDown() override {
        // The presenter lets go of its device and textures while the backend that made them still
        // has its state. Tests that have already released come through here as well, so a second
        // release must be harmless.
        ReleaseDirect3D();
        platform::headless::ResetBackend();
    }
    // Reaches the wide mode in two steps: a windowed 800 x 600 device first, then a switch of that
    // same device to 1280 x 720.
    void StartWide() {
        g_FullScreen = 1;
        g_WideFullScreen = 1;
        ASSERT_EQ(InitDirect3D(kWindow, 800, 600, false), 0);
        SwitchDirect3DScreenMode(kWindow, true, true, 1280.0f, 720.0f);
    }
    // Scaled means that the frame fills the height: 720 / 600 is 1.2, which makes the picture 960
    // wide and leaves (1280 - 960) / 2 = 160 on each side. The vertical offset is 0 in both modes.
    void ExpectView(bool scaled, float scale, float offsetX) {
        EXPECT_EQ(g_ViewScaled != 0, scaled);
        EXPECT_FLOAT_EQ(g_ViewScale, scale);
        EXPECT_FLOAT_EQ(g_ViewOffsetX, offsetX);
        EXPECT_FLOAT_EQ(g_ViewOffsetY, 0.0f);
        EXPECT_FLOAT_EQ(g_ViewWidth, scaled ? 960.0f : 800.0f);
        EXPECT_FLOAT_EQ(g_ViewHeight, scaled ? 720.0f : 600.0f);
    }
    // Checks the device's parameters and the window's style together: a windowed device has a
    // caption and a refresh rate of 0, a full-screen one has no caption and asks for 60.
    void ExpectBackBuffer(int32_t width, int32_t height, bool windowed) {
        platform::headless::DeviceRecord device = CurrentDevice();
        ASSERT_TRUE(device.exists);
        EXPECT_EQ(device.parameters.backBufferWidth, width);
        EXPECT_EQ(device.parameters.backBufferHeight, height);
        EXPECT_EQ(device.parameters.windowed, windowed);
        EXPECT_EQ(device.parameters.refreshHz, windowed ? 0 : 60);
        EXPECT_EQ(device.captioned, windowed);
    }
    Frame frame;
};

// The results follow the order of set-up: 1 for the device system, 2 for the device, 3 for the
// sprite, 4 for the texture. failingDeviceKinds works as a count of kinds refused in turn: 0 gives
// Hardware, 1 HardwareSoftwareVertices, 2 Reference, and 3 leaves none.
TEST_F(Presenter, InitReportsTheFirstStepThatFails) {
    struct Case {
        const char* what;
        PresentFaults faults;
        int32_t result;
        platform::DeviceKind kind;
    } cases[] = {
        {"all there", {}, 0, platform::DeviceKind::Hardware},
        {"no device system", {.noSystem = true}, 1, {}},
        {"no kind of device", {.failingDeviceKinds = 3}, 2, {}},
        {"hardware without its vertex processing",
         {.failingDeviceKinds = 1},
         0,
         platform::DeviceKind::HardwareSoftwareVertices},
        {"only the reference device", {.failingDeviceKinds = 2}, 0, platform::DeviceKind::Reference},
        {"no sprite", {.noSprite = true}, 3, {}},
        {"no texture at all", {.noTexture = true}, 4, {}},
    };
    for (const Case& c : cases) {
        // Each call replaces the whole set of faults; otherwise the missing sprite of one case
        // would hide the missing texture of the next.
        platform::headless::SetPresentFaults(c.faults);
        EXPECT_EQ(InitDirect3D(kWindow, 800, 600, false), c.result) << c.what;
        EXPECT_EQ(g_Direct3D != nullptr, c.result != 1 && c.result != 2)
            << c.what << ": the system goes with the device";
        // Failures 3 and 4 come after the device is made and leave it standing, so the caller
        // still has to release it.
        EXPECT_EQ(g_Direct3DDevice != nullptr, c.result == 0 || c.result > 2) << c.what;
        if (c.result == 0) {
            EXPECT_NE(g_VideoTexture, nullptr) << c.what;
            EXPECT_NE(g_PresentStaging, nullptr) << c.what;
            ExpectBackBuffer(800, 600, true);
            ExpectView(false, 1.0f, 0.0f);
            EXPECT_EQ(CurrentDevice().kind, c.kind) << c.what;
        }
        // Release runs after each result, so it has to cope with a half-finished set-up as well as
        // with nothing at all, and it must leave all six pointers null.
        ReleaseDirect3D();
        EXPECT_EQ(g_Direct3D, nullptr);
        EXPECT_EQ(g_Direct3DDevice, nullptr);
        EXPECT_EQ(g_FrameTexture, nullptr);
        EXPECT_EQ(g_VideoTexture, nullptr);
        EXPECT_EQ(g_FrameSprite, nullptr);
        EXPECT_EQ(g_PresentStaging, nullptr);
    }
}

TEST_F(Presenter, AnAdapterWithoutAnEightHundredTextureGetsALargerOneAndLosesTheWideMode) {
    EXPECT_FALSE(IsDesktopStandardAspect());
    platform::headless::SetPresentFaults({.powerOfTwoTexturesOnly = true});
    ASSERT_EQ(InitDirect3D(kWindow, 800, 600, false), 0);
    int32_t w = 0, h = 0;
    platform::GetTextureSize(g_FrameTexture, &w, &h);
    // Both sides round up to the next power of two: 800 and 600 are each above 512, so the texture
    // is 1024 x 1024.
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 1024);
    // The larger texture makes set-up force the standard aspect, which turns the answer checked at
    // the top of the test around.
    EXPECT_TRUE(IsDesktopStandardAspect());
    // The frame's last pixel is the telling one: if the whole 1024 texture were stretched over the
    // back buffer, it would land near (624, 351) instead of (799, 599).
    frame.Set(799, 599, Argb(1, 2, 3));
    ASSERT_TRUE(PresentFrameDirect3D(frame.bytes.data()));
    EXPECT_EQ(PixelAt(LastPresentedFrame(), 799, 599), Argb(1, 2, 3)) << "the frame uses the texture's corner";
}

TEST_F(Presenter, WindowedTheBackBufferIsTheFrameTopDown) {
    ASSERT_EQ(InitDirect3D(kWindow, 800, 600, false), 0);
    // Each channel depends on the place in its own way, so a flipped row order, a shift by a pixel
    // or swapped channels would all give mismatches.
    for (int32_t y = 0; y < kFrameHeight; ++y)
        for (int32_t x = 0; x < kFrameWidth; ++x) frame.Set(x, y, Argb(uint8_t(x ^ y), uint8_t(y), uint8_t(x)));
    ASSERT_TRUE(PresentFrameDirect3D(frame.bytes.data()));
    platform::headless::PresentedFrame shown = LastPresentedFrame();
    ASSERT_EQ(shown.width, 800);
    ASSERT_EQ(shown.height, 600);
    // Mismatches are counted and checked once, so a broken picture gives one failure instead of up
    // to 480000.
    int32_t wrong = 0;
    for (int32_t y = 0; y < kFrameHeight; ++y)
        for (int32_t x = 0; x < kFrameWidth; ++x)
            if (PixelAt(shown, x, y) != Argb(uint8_t(x ^ y), uint8_t(y), uint8_t(x))) ++wrong;
    EXPECT_EQ(wrong, 0);
    // The staging copy holds the same rows as blue, green, red, 255.
    const uint8_t* last = g_PresentStaging + (size_t(599) * 800 + 3) * 4;
    // Row 599 of the staging copy is the bottom of the picture, so the rows have been turned
    // top-down by this stage. The values are 3, 87 (599 less 512) and 84.
    EXPECT_EQ(last[0], 3);
    EXPECT_EQ(last[1], uint8_t(599));
    EXPECT_EQ(last[2], uint8_t(3 ^ 599));
    EXPECT_EQ(last[3], 255);
}

TEST_F(Presenter, WideTheFrameLiesScaledAtOneSixtyBetweenBlackBars) {
    StartWide();
    ExpectView(true, 1.2f, 160.0f);
    ExpectBackBuffer(1280, 720, false);
    // Quadrants of four colours.
    const uint32_t colours[4] = {Argb(200, 0, 0), Argb(0, 200, 0), Argb(0, 0, 200), Argb(90, 90, 90)};
    // The index runs 0 and 1 across the top half and 2 and 3 across the bottom, the numbering that
    // the probes use.
    for (int32_t y = 0; y < kFrameHeight; ++y)
        for (int32_t x = 0; x < kFrameWidth; ++x) frame.Set(x, y, colours[(y >= 300) * 2 + (x >= 400)]);
    ASSERT_TRUE(PresentFrameDirect3D(frame.bytes.data()));
    platform::headless::PresentedFrame shown = LastPresentedFrame();
    ASSERT_EQ(shown.width, 1280);
    ASSERT_EQ(shown.height, 720);
    // Columns 159 and 1120 touch the picture, which covers 160 to 1119, so a scale or offset that
    // is wrong by one pixel would colour them.
    for (int32_t y = 0; y < 720; y += 7) {
        EXPECT_EQ(PixelAt(shown, 0, y), kBlack);
        EXPECT_EQ(PixelAt(shown, 159, y), kBlack) << y;
        EXPECT_EQ(PixelAt(shown, 1120, y), kBlack) << y;
        EXPECT_EQ(PixelAt(shown, 1279, y), kBlack);
    }
    // Back-buffer point = game point x 1.2 + (160, 0); sampled away from the quadrants' edges.
    struct Probe {
        int32_t x, y, quadrant;
    } probes[] = {{160, 0, 0},
                  {1119, 0, 1},
                  {160, 719, 2},
                  {1119, 719, 3},
                  {160 + 200 * 6 / 5, 100 * 6 / 5, 0},
                  {160 + 700 * 6 / 5, 500 * 6 / 5, 3}};
    // The first four probes are the picture's outermost corners. The other two are game points
    // (200, 100) and (700, 500), which come out at (400, 120) and (1000, 600).
    for (const Probe& p : probes) EXPECT_EQ(PixelAt(shown, p.x, p.y), colours[p.quadrant]) << p.x << "," << p.y;

    // The dump writes this back buffer as it is.
    fixtures::TempFolder folder;
    ASSERT_TRUE(platform::headless::WritePng(folder.File("wide.png"), shown));
    Bytes png;
    ASSERT_TRUE(ReadFileBytes(folder.File("wide.png"), &png));
    // The header fields read below end at byte 24, so a shorter file must stop the test here.
    ASSERT_GT(png.size(), 24u);
    // PNG stores its numbers with the high byte first. After the 8-byte signature and the 8 bytes
    // of length and type that open the first chunk, the width is at 16 and the height at 20.
    auto be32 = [&](size_t at) {
        return (uint32_t(png[at]) << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    };
    EXPECT_EQ(be32(16), 1280u);
    EXPECT_EQ(be32(20), 720u);
}

TEST_F(Presenter, ModeSwitchesSetTheBackBufferTheStyleAndTheView) {
    struct Case {
        const char* what;
        bool fromWide;
        bool fullScreen, stretched;
        float w, h;
        int32_t backW, backH;
        bool scaled;
        float scale, offset;
    } cases[] = {
        {"windowed to full screen", false, true, false, 800, 600, 800, 600, false, 1.0f, 0},
        {"windowed to wide", false, true, true, 1280, 720, 1280, 720, true, 1.2f, 160},
        {"wide to windowed", true, false, false, 800, 600, 800, 600, false, 1.0f, 0},
        {"wide to full screen", true, true, false, 800, 600, 800, 600, false, 1.0f, 0},
        {"wide to wide again", true, true, true, 1280, 720, 1280, 720, true, 1.2f, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh backend restarts the device count, which the check for a single device relies
        // on.
        platform::headless::ResetBackend();
        if (c.fromWide)
            StartWide();
        else
            ASSERT_EQ(InitDirect3D(kWindow, 800, 600, false), 0);
        EXPECT_TRUE(SwitchDirect3DScreenMode(kWindow, c.fullScreen, c.stretched, c.w, c.h));
        ExpectBackBuffer(c.backW, c.backH, !c.fullScreen);
        ExpectView(c.scaled, c.scale, c.offset);
        // The window's size is checked just for switches that end windowed.
        if (!c.fullScreen) {
            EXPECT_EQ(platform::headless::MainWindowRecord().width, 800) << "sized, not moved";
            EXPECT_EQ(platform::headless::MainWindowRecord().height, 600);
        }
        // The count covers set-up, the switch inside StartWide where there was one, and the switch
        // under test, so 1 means that neither switch built a new device.
        EXPECT_EQ(CurrentDevice().devicesCreated, 1) << "a switch resets the device it has";
        frame.Fill(Argb(10, 20, 30));
        ASSERT_TRUE(PresentFrameDirect3D(frame.bytes.data()));
        platform::headless::PresentedFrame shown = LastPresentedFrame();
        ASSERT_EQ(shown.width, c.backW);
        // The probe is the picture's top left pixel: column 0, or column 160 in the wide mode,
        // where column 0 belongs to the black bar.
        EXPECT_EQ(PixelAt(shown, int32_t(c.offset), 0), Argb(10, 20, 30));
        ReleaseDirect3D();
    }
}

TEST_F(Presenter, WideWindowPointsMapIntoTheGameAndTheBandsToNothing) {
    // The wide mode's arithmetic: x' = (x - 160) x 0.8333333, y' = y x 0.8333333, truncated.
    auto gameX = [](int32_t x) { return int32_t(double(x - 160) * 0.8333333); };
    // The factor is slightly below 5/6 and the result is truncated, so exact multiples fall one
    // short: 360 x 0.8333333 is 299.999988 and gives 299, not 300.
    auto gameY = [](int32_t y) { return int32_t(double(y) * 0.8333333); };
    StartWide();
    // Column 1120 already belongs to the right bar but still counts as inside, because 960 x
    // 0.8333333 is just under 800 and truncates to 799. Column 159 gives -0.83, which truncates to
    // 0, so the result alone could not tell it from a point inside.
    struct Case {
        int32_t x, y;
        bool inside;
        int32_t gx, gy;
    } cases[] = {
        {159, 300, false, 0, 0},
        {160, 0, true, 0, 0},
        {1120, 719, true, 799, 599},
        {1121, 10, false, 0, 0},
        {0, 0, false, 0, 0},
        {1279, 0, false, 0, 0},
        {640, 360, true, gameX(640), gameY(360)},
        {166, 6, true, gameX(166), gameY(6)},
    };
    for (const Case& c : cases) {
        // Both mappings write through their arguments, so each case works on copies. For points in
        // the bands just the return value is checked, not what is left in x and y.
        int32_t x = c.x, y = c.y;
        EXPECT_EQ(WindowToGamePoint(&x, &y), c.inside) << c.x;
        if (c.inside) {
            EXPECT_EQ(x, c.gx) << c.x;
            EXPECT_EQ(y, c.gy) << c.y;
        }
    }
    // Game to window: x x 1.2 + 160 and y x 1.2, truncated.
    int32_t points[][2] = {{0, 0}, {799, 599}, {400, 300}, {1, 1}};
    for (auto& p : points) {
        int32_t x = p[0], y = p[1];
        EXPECT_TRUE(GameToWindowPoint(&x, &y));
        // The expected value repeats the float arithmetic, truncation included: (1, 1) becomes
        // (161, 1). Mapping that back gives (0, 0), so a round trip can lose a pixel.
        EXPECT_EQ(x, int32_t(float(p[0]) * 1.2f + 160.0f)) << p[0];
        EXPECT_EQ(y, int32_t(float(p[1]) * 1.2f)) << p[1];
    }
    // Back to windowed: every point is its own.
    SwitchDirect3DScreenMode(kWindow, false, false, 800.0f, 600.0f);
    // The values include -5 and 1200: without scaling, points beyond the frame are also accepted
    // and passed through unchanged.
    for (int32_t v : {-5, 0, 159, 799, 1200}) {
        int32_t x = v, y = v;
        EXPECT_TRUE(WindowToGamePoint(&x, &y));
        EXPECT_EQ(x, v);
        EXPECT_EQ(y, v);
        EXPECT_TRUE(GameToWindowPoint(&x, &y));
        EXPECT_EQ(x, v);
    }
}

// Bit 0x1 draws the video at the place held in effect record 14, and bit 0x1000 draws the movie
// over the whole frame. With both set, the video alone is drawn. The bars stay black in the wide
// cases.
TEST_F(Presenter, TheMovieOverlaysFollowTheirFlags) {
    const uint32_t kFrameColour = Argb(50, 50, 50), kVideo = Argb(0, 255, 0), kMovie = Argb(255, 0, 255);
    struct Probe {
        int32_t x, y;
        uint32_t colour;
    };
    // The probes sit on both sides of the overlay's edges. At (100, 50) the video covers columns
    // 100 to 419 and rows 50 to 289, which is 320 x 240; scaled by 1.2, its columns become 280 to
    // 663 and its rows 60 to 347.
    struct Case {
        const char* what;
        bool wide;
        int32_t flags;
        std::vector<Probe> probes;
    } cases[] = {
        {"no movie", false, 0, {{0, 0, kFrameColour}, {150, 100, kFrameColour}}},
        {"the video at record 14",
         false,
         0x1,
         {{100, 50, kVideo},
          {419, 289, kVideo},
          {99, 50, kFrameColour},
          {420, 50, kFrameColour},
          {100, 290, kFrameColour},
          {0, 0, kFrameColour}}},
        {"the full-screen movie", false, 0x1000, {{0, 0, kMovie}, {799, 599, kMovie}, {100, 50, kMovie}}},
        {"both: only the video", false, 0x1001, {{100, 50, kVideo}, {0, 0, kFrameColour}, {799, 599, kFrameColour}}},
        // Wide: the video at (100, 50) x 1.2 + (160, 0), 384 x 288.
        {"the video in the wide mode",
         true,
         0x1,
         {{280, 60, kVideo}, {663, 347, kVideo}, {279, 60, kFrameColour}, {664, 60, kFrameColour}, {159, 60, kBlack}}},
        {"the full-screen movie in the wide mode",
         true,
         0x1000,
         {{160, 0, kMovie}, {1119, 719, kMovie}, {159, 0, kBlack}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::headless::ResetBackend();
        if (c.wide)
            StartWide();
        else
            ASSERT_EQ(InitDirect3D(kWindow, 800, 600, false), 0);
        // Made after the mode switch, and for each case anew, since the release at the end of a
        // round drops the textures.
        ASSERT_TRUE(CreateMovieTexture(800, 600));
        EXPECT_NE(g_VideoTexture, nullptr) << "the movie texture leaves the video texture";
        // Frame, video and movie each get a colour of their own, so a probe names the layer that
        // ended up on top.
        FillTexture(g_VideoTexture, kVideo);
        FillTexture(g_FullScreenMovieTexture, kMovie);
        g_Effects[14].x = 100;
        g_Effects[14].y = 50;
        g_MovieFlags = c.flags;
        frame.Fill(kFrameColour);
        ASSERT_TRUE(PresentFrameDirect3D(frame.bytes.data()));
        platform::headless::PresentedFrame shown = LastPresentedFrame();
        for (const Probe& p : c.probes) EXPECT_EQ(PixelAt(shown, p.x, p.y), p.colour) << p.x << "," << p.y;
        ReleaseDirect3D();
    }
}

// Two ways back from a lost device: where it can be reset, the count of created devices stays 1;
// where it cannot, a second one is built. Either way the mode, the view and the textures must be
// as they were before the loss.
TEST_F(Presenter, ALostDeviceIsResetOrRebuiltAndFullScreenComesBack) {
    struct Case {
        const char* what;
        bool resettable;
        uint8_t fullScreen, wide;
        int32_t devicesCreated;
        int32_t backW, backH;
        bool scaled;
    } cases[] = {
        {"reset, windowed", true, 0, 0, 1, 800, 600, false},
        {"reset, wide", true, 1, 1, 1, 1280, 720, true},
        {"rebuilt, windowed", false, 0, 0, 2, 800, 600, false},
        {"rebuilt, full screen", false, 1, 0, 2, 800, 600, false},
        {"rebuilt, wide", false, 1, 1, 2, 1280, 720, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::headless::ResetBackend();
        g_FullScreen = c.fullScreen;
        g_WideFullScreen = c.wide;
        ASSERT_EQ(InitDirect3D(kWindow, 800, 600, false), 0);
        // Set-up makes a windowed device even with the full-screen flags set, so the full-screen
        // cases need their own switch before the loss.
        if (c.fullScreen != 0)
            SwitchDirect3DScreenMode(kWindow, true, c.wide != 0, c.wide ? 1280.0f : 800.0f, c.wide ? 720.0f : 600.0f);
        ASSERT_TRUE(CreateMovieTexture(800, 600));
        frame.Fill(Argb(1, 2, 3));
        ASSERT_TRUE(PresentFrameDirect3D(frame.bytes.data()));
        // Remembered so that the next two presents can be told apart: the first just restores, the
        // second shows a picture.
        int32_t presents = CurrentDevice().presents;

        platform::headless::LoseDevice(c.resettable);
        // The present that finds the device lost spends itself on the restore. It returns true
        // although its picture never appears, so true does not mean shown.
        EXPECT_TRUE(PresentFrameDirect3D(frame.bytes.data())) << "a restored device counts as presented";
        EXPECT_EQ(CurrentDevice().presents, presents) << "the lost frame is not shown";
        EXPECT_EQ(CurrentDevice().devicesCreated, c.devicesCreated);
        ExpectBackBuffer(c.backW, c.backH, c.fullScreen == 0);
        ExpectView(c.scaled, c.scaled ? 1.2f : 1.0f, c.scaled ? 160.0f : 0.0f);
        EXPECT_NE(g_FrameSprite, nullptr);
        EXPECT_NE(g_FrameTexture, nullptr);
        int32_t w = 0, h = 0;
        // Textures must exist again after the restore at their own sizes: 512 x 256 for the video
        // and 800 wide for the movie.
        platform::GetTextureSize(g_VideoTexture, &w, &h);
        EXPECT_EQ(w, 512);
        EXPECT_EQ(h, 256);
        platform::GetTextureSize(g_FullScreenMovieTexture, &w, &h);
        EXPECT_EQ(w, 800) << "the full-screen movie keeps a texture on the new device";

        frame.Fill(Argb(7, 8, 9));
        ASSERT_TRUE(PresentFrameDirect3D(frame.bytes.data()));
        EXPECT_EQ(CurrentDevice().presents, presents + 1);
        EXPECT_EQ(PixelAt(LastPresentedFrame(), c.scaled ? 160 : 0, 0), Argb(7, 8, 9));
        ReleaseDirect3D();
    }
}

// A failed set-up is not final: each present without a device tries again, so the picture returns
// once a device can be made.
TEST_F(Presenter, WithoutADeviceEachPresentTriesToMakeOne) {
    platform::headless::SetPresentFaults({.failingDeviceKinds = 3});
    EXPECT_EQ(InitDirect3D(kWindow, 800, 600, false), 2);
    EXPECT_EQ(RestoreDirect3DDevice(), 0);
    // With no device to be had, the present still returns true, even though the restore itself has
    // just reported 0.
    EXPECT_TRUE(PresentFrameDirect3D(frame.bytes.data()));
    EXPECT_EQ(g_Direct3DDevice, nullptr);

    platform::headless::SetPresentFaults({});
    frame.Fill(Argb(4, 5, 6));
    EXPECT_TRUE(PresentFrameDirect3D(frame.bytes.data())) << "this one makes the device";
    ExpectBackBuffer(800, 600, true);
    EXPECT_NE(g_VideoTexture, nullptr);
    // The present that makes the device shows nothing, as after a loss; the frame appears with the
    // next call.
    EXPECT_EQ(CurrentDevice().presents, 0);
    ASSERT_TRUE(PresentFrameDirect3D(frame.bytes.data()));
    EXPECT_EQ(PixelAt(LastPresentedFrame(), 400, 300), Argb(4, 5, 6));
}

// In the first case a repeated reset of the same device is enough. In the second the device cannot
// be reset, so a windowed one is built and then switched to wide. In the third, two rebuilt
// devices refuse as well, which makes three in all.
TEST_F(Presenter, AFailedModeResetIsRetriedOrTheDeviceRebuilt) {
    struct Case {
        const char* what;
        int32_t failingResets;
        bool resettable;
        int32_t devicesCreated;
        int32_t backW, backH;
        bool scaled;
    } cases[] = {
        {"a second reset takes", 1, true, 1, 1280, 720, true},
        {"rebuilt windowed, then wide again", 1, false, 2, 1280, 720, true},
        // Each new device refuses the wide reset too: the round stops at a windowed device.
        {"refused every time", 100, false, 3, 800, 600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::headless::ResetBackend();
        g_FullScreen = 1;
        g_WideFullScreen = 1;
        ASSERT_EQ(InitDirect3D(kWindow, 800, 600, false), 0);
        // The faults are set after set-up, so they hit the resets of the switch alone.
        platform::headless::SetPresentFaults({.failingResets = c.failingResets, .failedResetResettable = c.resettable});
        // The switch returns true even when it ends on a windowed device, so the mode reached has
        // to be read from the device.
        EXPECT_TRUE(SwitchDirect3DScreenMode(kWindow, true, true, 1280.0f, 720.0f));
        EXPECT_EQ(CurrentDevice().devicesCreated, c.devicesCreated);
        platform::headless::DeviceRecord device = CurrentDevice();
        EXPECT_EQ(device.parameters.backBufferWidth, c.backW);
        EXPECT_EQ(device.parameters.backBufferHeight, c.backH);
        EXPECT_EQ(device.parameters.windowed, !c.scaled);
        EXPECT_EQ(device.captioned, !c.scaled) << "a device that fell back to windowed has the windowed style";
        // The view must follow the device that was obtained, not the mode that was asked for; a
        // scaled view on an 800 x 600 back buffer would push the picture off the edge.
        ExpectView(c.scaled, c.scaled ? 1.2f : 1.0f, c.scaled ? 160.0f : 0.0f);
        EXPECT_NE(g_FrameSprite, nullptr);
        ReleaseDirect3D();
    }
}

TEST_F(Presenter, AnAbandonedFrameIsNotShown) {
    ASSERT_EQ(InitDirect3D(kWindow, 800, 600, false), 0);
    frame.Fill(Argb(9, 9, 9));
    ASSERT_TRUE(PresentFrameDirect3D(frame.bytes.data()));
    platform::headless::SetPresentFaults({.lockFails = true});
    frame.Fill(Argb(1, 1, 1));
    // A texture that cannot be locked is a failure the caller does see: the result is false,
    // nothing is presented, and the previous picture stays up.
    EXPECT_FALSE(PresentFrameDirect3D(frame.bytes.data()));
    EXPECT_EQ(CurrentDevice().presents, 1);
    EXPECT_EQ(PixelAt(LastPresentedFrame(), 0, 0), Argb(9, 9, 9));
}

// The raster status each query reports, scripted.
int32_t g_RasterQueries;
// Counts its own calls and reports the blank from the third one on. The count is global, so a test
// sets it before use.
platform::RasterStatus BlankAtThirdQuery() {
    return ++g_RasterQueries >= 3 ? platform::RasterStatus::InVerticalBlank
                                  : platform::RasterStatus::OutsideVerticalBlank;
}
platform::RasterStatus NeverInTheBlank() {
    ++g_RasterQueries;
    // Each query moves the headless clock on, so a wait that measures time sees it pass and can
    // give up.
    platform::headless::AdvanceClock(5);
    return platform::RasterStatus::OutsideVerticalBlank;
}
platform::RasterStatus Unreadable() {
    ++g_RasterQueries;
    return platform::RasterStatus::Unreadable;
}

TEST_F(Presenter, TheVerticalBlankWaitEndsWithinAFrame) {
    struct Case {
        const char* what;
        // A plain function pointer, which is why the scripted sources keep their count in a
        // global.
        platform::RasterStatus (*source)();
        int32_t queries;
    } cases[] = {
        {"the blank comes", BlankAtThirdQuery, 3},
        // 5 ms a query: the seventh finds 35 ms gone, past the 33 ms of a frame.
        {"the blank never comes", NeverInTheBlank, 7},
        {"the status cannot be read", Unreadable, 1},
    };
    ASSERT_EQ(InitDirect3D(kWindow, 800, 600, false), 0);
    for (const Case& c : cases) {
        platform::headless::SetRasterStatusSource(c.source);
        g_RasterQueries = 0;
        // The present succeeds however the wait ends, since a missing blank or an unreadable
        // status must not hold the picture back.
        EXPECT_TRUE(PresentFrameDirect3D(frame.bytes.data())) << c.what;
        EXPECT_EQ(g_RasterQueries, c.queries) << c.what;
    }
    platform::headless::SetRasterStatusSource(Unreadable);
    // A status that cannot be read counts as outside the blank.
    EXPECT_TRUE(IsOutsideVerticalBlank());
    platform::headless::SetRasterStatusSource(NeverInTheBlank);
    EXPECT_TRUE(IsOutsideVerticalBlank());
    platform::headless::SetRasterStatusSource(BlankAtThirdQuery);
    // Starting the count at 2 makes the single query below the third one.
    g_RasterQueries = 2;
    EXPECT_FALSE(IsOutsideVerticalBlank()) << "the third query finds the blank";
}

} // namespace
