/*
 * Runs option-screen script text and checks what it leaves in the part tables, the composed frame
 * and the settings. A script fills the tables, composing draws them from a parts picture as the
 * settings demand, and clicks and mouse moves find a part by position and change the settings. The
 * drawing tests build the expected frame with their own blend and compare it byte by byte. The
 * state is global: the base fixture resets it before each test, and the input fixture adds a fixed
 * set of controls on top.
 */
#include "archive/screen_script.h"
#include "archive/system_files.h"
#include "common/backlog.h"
#include "common/state.h"
#include "media/volumes.h"
#include "platform/headless/headless.h"
#include "render/blend.h"
#include "render/desktop.h"
#include "render/layers.h"
#include "common/effect_records.h"
#include "scene/mouse_modes.h"
#include "scene/window_color.h"
#include "screens/option_input.h"
#include "screens/option_screen.h"
#include "support/engine_tables.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

namespace {

// Each run first clears the ordinary parts and pop-ups, so controls that must exist together have
// to be in one text.
void RunOption(const std::string& text) { RunOptionScriptText(fixtures::ScreenScriptText(text)); }

// The blend at alpha a through mask m, as the kernels define it.
uint8_t Blend(uint8_t d, uint8_t s, int m, int a) {
    // Both steps divide by 256, not 255, so full mask and alpha fall a little short: 200 over
    // black gives 199 after the mask and 198 after alpha. The shift rounds down, so 0 over 200
    // does reach 0.
    const int t = d + ((int(s) - d) * m >> 8);
    return uint8_t(d + ((t - d) * a >> 8));
}

// A parts picture whose every byte tells where it came from.
uint8_t PartsByte(int x, int y, int channel) { return uint8_t(x * 7 + y * 13 + channel * 3 + 1); }

// Queues one press or release and then reads the messages until none is left, so the event has
// been handled before the next call under test.
void HoldButton(bool down) {
    platform::headless::SetEvents({platform::headless::InputEvent{0, down ? platform::headless::EventKind::Press
                                                                          : platform::headless::EventKind::Release}});
    platform::WindowMessage m;
    while (platform::PeekMessage(&m)) {
    }
}

class OptionScreen : public ::testing::Test {
protected:
    void SetUp() override {
        platform::headless::ResetBackend();
        DetectCpuFeatures();
        // The fills below write straight into these buffers, so the test must stop if they were
        // not allocated.
        ASSERT_TRUE(AllocateLayers());
        for (int y = 0; y < kFrameHeight; ++y)
            for (int x = 0; x < kFrameWidth; ++x)
                for (int c = 0; c < 3; ++c) g_MenuPartsImage[LayerOffset(x, y) + size_t(c)] = PartsByte(x, y, c);
        // With the mask at 255 everywhere, only a part's alpha changes how strongly it is drawn,
        // and Expected can use 255 as well.
        std::memset(g_MenuPartsMask, 255, kFrameBytes);
        std::memset(g_FrameBuffer, 0, kFrameBytes);
        // A script run leaves the voice segments, sub pop-ups and wide parts as they are, so they
        // have to be cleared by hand between tests.
        for (OptionPart& p : g_VoiceVolumeSegments) p = OptionPart{};
        for (OptionPart& p : g_OptionSubPopUps) p = OptionPart{};
        g_WideOptionParts[0] = g_WideOptionParts[1] = OptionPart{};
        g_OptionReturnState = OptionReturnState{1, 0, kModeMessage, 0};
        g_OptionDragTarget = 0;
        g_ColorSliderClicked = -1;
        g_FullScreen = g_WideFullScreen = 0;
        g_WindowColor = WindowColor{};
        g_WindowSampleWidth = g_WindowSampleHeight = 0;
        g_SoundSettings = SoundSettings{};
        // The desktop size is set before it is read. This one is wide enough for SetFullModeEx to
        // place its button.
        platform::headless::SetDesktopSize(1920, 1080);
        ReadDesktopResolution();
    }
    void TearDown() override {
        // Button, background pointer and game mode are global, so they are put back for the next
        // test. The pointer is cleared along with the layers.
        HoldButton(false);
        FreeLayers();
        g_OptionBackground = nullptr;
        g_GameMode = kModeMessage;
    }

    // The frame expected when these rectangles (x, y, w, h, sx, sy, alpha) are drawn over black.
    struct Drawn {
        // The order of the fields is that of the brace lists in the tests; a list that leaves out
        // alpha draws at 255.
        int x, y, w, h, sx, sy, alpha = 255;
    };
    // Rectangles are blended in list order, so where two overlap the later one lies on top. There
    // is no clipping: they must fit inside both the frame and the parts picture.
    static std::vector<uint8_t> Expected(const std::vector<Drawn>& drawn) {
        std::vector<uint8_t> frame(kFrameBytes, 0);
        for (const Drawn& d : drawn)
            for (int k = 0; k < d.h; ++k)
                for (int i = 0; i < d.w; ++i)
                    for (int c = 0; c < 3; ++c) {
                        uint8_t& b = frame[LayerOffset(d.x + i, d.y + k) + size_t(c)];
                        b = Blend(b, PartsByte(d.sx + i, d.sy + k, c), 255, d.alpha);
                    }
        return frame;
    }
    // The frame is not cleared here before composing. A second call in the same test therefore
    // also proves that nothing of the first picture is left.
    static void ExpectFrame(const std::vector<Drawn>& drawn) {
        ASSERT_TRUE(ComposeOptionScreen());
        const std::vector<uint8_t> want = Expected(drawn);
        size_t wrong = 0, first = 0;
        // Counts all wrong bytes but keeps the place of the first. The reported pixel is a number
        // in buffer order, not a position on the screen.
        for (size_t i = 0; i < kFrameBytes; ++i)
            if (g_FrameBuffer[i] != want[i] && wrong++ == 0) first = i;
        EXPECT_EQ(wrong, 0u) << "first at pixel " << first / 3 << ": " << int(g_FrameBuffer[first]) << " for "
                             << int(want[first]);
    }
};

TEST_F(OptionScreen, StatementsBecomeParts) {
    // In each row but SetHelp's, the last argument is the part number: SetBGMVolume(...,5,3) puts
    // value 5 into part 3. Rows expecting flags 0 are statements that must not take effect.
    struct Case {
        const char* statement;
        int part;
        int32_t flags, value;
    } cases[] = {
        {"SetBGMVolume(10,20,8,8,100,0,5,3)", 3, 0x10002, 5},
        {"SetBGMMute(1,2,3,4,5,6,7,8,9)", 9, 0x10001, 0},
        {"SetFontRank(1,2,3,4,5,6,7,8,2,11)", 11, 0x41, 0},
        {"SetFontRank(1,2,3,4,5,6,7,8,4,11)", 11, 0, 0}, // a fifth speed leaves the flags
        {"SetFontFlag(1,2,3,4,5,6,7,8,1,12)", 12, 0x201, 0},
        {"SetSkipFlag(1,2,3,4,5,6,7,8,0,13)", 13, 0x401, 0},
        {"SetAutoRank(1,2,3,4,5,6,7,8,2,14)", 14, 0x4001, 0},
        {"SetFontShadow(1,2,3,4,5,6,7,8,15)", 15, 4, 0},
        {"SetCVMute(1,2,3,4,5,6,7,8,12,16)", 16, 0x100001, 12},
        {"SetCVMuteEx(1,2,3,4,5,6,7,8,21,16)", 16, 0, 0}, // character 21 is outside the tables
        {"SetFullMode(1,2,3,4,5,6,7,8,17)", 17, 0x8000001, 0},
        {"SetReset(1,2,3,4,5,6,18)", 18, int32_t(0x80000001u), 0},
        {"SetReturn(1,2,3,4,5,6,4294967295)", 255, 0, 0}, // above 255: ignored
        {"SetHelp(1,2,3,4,5,6)", kOptionHelp, 1, 0},
    };
    for (const Case& c : cases) {
        // The run clears the parts again, so the refused SetFontRank finds part 11 at 0 although
        // the row before had set it to 0x41.
        RunOption(std::string("%") + c.statement + ";$");
        EXPECT_EQ(g_OptionParts[c.part].flags, c.flags) << c.statement;
        EXPECT_EQ(g_OptionParts[c.part].value, c.value) << c.statement;
    }
    // SetCVVolume carries value 7, character 12, part 40 and sample 900 in its last four
    // arguments. SetCvSystem_Volume writes value 8 to entry 9 of a table of its own, not to the
    // parts.
    RunOption("%SetCVVolume(1,2,3,4,5,6,7,12,40,900);%SetCvSystem_Volume(1,2,3,4,5,6,8,9);"
              "%SetCvSystem_Volume(1,2,3,4,5,6,8,10);%SetPopUp(256,1,1,1,1,1,1);$");
    EXPECT_EQ(g_OptionParts[40].flags, 0x100002);
    EXPECT_EQ(g_OptionParts[40].value, 7);
    EXPECT_EQ(g_OptionParts[40].lookBX, 12) << "the segment's character";
    EXPECT_EQ(g_VoiceSampleIds[12], 900);
    EXPECT_EQ(g_VoiceVolumeSegments[9].value, 8);
    // Arguments count from zero, so a4 is the fifth, which is 5.
    EXPECT_EQ(g_VoiceVolumeSegments[9].lookAX, 5) << "look A from a4, a5";
    EXPECT_EQ(g_VoiceVolumeSegments[9].flags, 2);
}

TEST_F(OptionScreen, TheWideFullScreenButtonOnlyOnAWideDesktop) {
    for (auto [w, h, placed] :
         {std::tuple{1024, 768, false}, std::tuple{1280, 1024, false}, std::tuple{1920, 1080, true}}) {
        platform::headless::SetDesktopSize(w, h);
        // The size must be read again before the script runs, because the statement decides as it
        // runs whether to place the button.
        ReadDesktopResolution();
        RunOption("%SetFullModeEx(1,2,3,4,5,6,7,8,20);$");
        EXPECT_EQ(g_OptionParts[20].flags != 0, placed) << w << "x" << h;
        if (placed) {
            EXPECT_EQ(g_OptionParts[20].value, 1);
        }
    }
}

TEST_F(OptionScreen, ReopeningKeepsTheTablesItDoesNotClear) {
    RunOption("%SetBGMMute(1,2,3,4,5,6,7,8,9);%SetCvSystem_Volume(1,2,3,4,5,6,8,2);%SetSubPopUp(3,1,1,8,8,0,0);"
              "%SetFullOptionW(1,1,8,8,0,0,0,0);%SetPopUp(4,1,1,8,8,0,0);%SetCvSelect(1,1,8,8,0,0,3,7);$");
    // Set by hand so that the reset to -1 by the next run can be seen.
    g_OptionPopUpIndex = 4;
    // The second script names none of the earlier parts, so whatever is still there afterwards was
    // left alone by the run.
    RunOption("%SetReturn(1,1,8,8,0,0,10);$");
    EXPECT_EQ(g_OptionParts[9].flags, 0);
    EXPECT_EQ(g_OptionPopUps[4].flags, 0);
    EXPECT_EQ(g_VoiceSelectButtons[3].flags, 0);
    EXPECT_EQ(g_OptionPopUpIndex, -1);
    EXPECT_EQ(g_VoiceVolumeSegments[2].flags, 2);
    EXPECT_EQ(g_OptionSubPopUps[3].flags, 1);
    EXPECT_EQ(g_WideOptionParts[0].flags, 0x11);
}

TEST_F(OptionScreen, TheColourFillsTheSampleAndTheWindowPicture) {
    g_WindowColor = WindowColor{10, 20, 30, 40};
    RunOption("%SetWindowSample(100,100,16,3,0,0);$");
    // Four rows of 16 pixels from the bottom-left, in blue-green-red order; the 17th column keeps its byte.
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 16; ++x) {
            // A height of 3 fills four rows, 0 to 3, so the first untouched row is the fifth from
            // the bottom. Byte 0 of a pixel is blue, hence 30, and byte 2 is red, hence 10.
            const size_t o = LayerOffset(x, kFrameHeight - 1 - row);
            ASSERT_EQ(g_MenuPartsImage[o], 30);
            ASSERT_EQ(g_MenuPartsImage[o + 2], 10);
        }
    EXPECT_EQ(g_MenuPartsImage[LayerOffset(16, kFrameHeight - 1)], PartsByte(16, kFrameHeight - 1, 0));
    EXPECT_EQ(g_MenuPartsImage[LayerOffset(0, kFrameHeight - 5)], PartsByte(0, kFrameHeight - 5, 0));

    std::memset(g_PartsImage, 7, kFrameBytes);
    const int32_t picture = g_PartsPicture;
    // The picture number is global; it is changed for this one call and put back for the tests
    // that follow.
    g_PartsPicture = 1;
    ApplyWindowColor();
    g_PartsPicture = picture;
    EXPECT_EQ(g_PartsImage[0], 7) << "the key pixels stay";
    EXPECT_EQ(g_PartsImage[5], 7);
    // Bytes 0 to 5 are the first two pixels, so byte 6 is the blue of the third, the first one
    // painted.
    EXPECT_EQ(g_PartsImage[6], 30);
    // The colour ends with the red byte of the last pixel in 166 rows, counted from the start of
    // the buffer; the next byte still holds its 7.
    EXPECT_EQ(g_PartsImage[size_t(166) * kFrameWidth * 3 - 1], 10);
    EXPECT_EQ(g_PartsImage[size_t(166) * kFrameWidth * 3], 7);
}

TEST_F(OptionScreen, SlidersLightUpToTheirLevel) {
    // Twenty segments, ten pixels apart, each take their picture from a source row of their own,
    // so a wrong segment shows up as wrong bytes. Part 0 stands for level 1, since a level of 0
    // lights nothing.
    std::string script = "%SetBGMVolume(0,0,8,8,300,0,1,0);";
    for (int level = 1; level < 20; ++level)
        script += "%SetBGMVolume(" + std::to_string(level * 10) + ",0,8,8,300," + std::to_string(level) + "," +
                  std::to_string(level + 1) + "," + std::to_string(level) + ");"; // level L+1 as part L
    RunOption(script + "$");
    g_SoundSettings.bgmOn = 1;
    g_SoundSettings.bgmLevel = 10;
    std::vector<Drawn> lit;
    // Level 10 lights the segments with values 1 to 10, that is parts 0 to 9. Part 10 has value 11
    // and stays dark.
    for (int level = 1; level <= 10; ++level) lit.push_back({(level - 1) * 10, 0, 8, 8, 300, level - 1});
    ExpectFrame(lit);
    g_SoundSettings.bgmOn = 0;
    // Switched off, the slider shows no segment although the level is still 10.
    ExpectFrame({});
}

TEST_F(OptionScreen, LooksFollowTheirSettings) {
    RunOption("%SetFontRank(0,0,8,4,0,0,40,50,1,0);%SetEffectFlag(8,0,8,4,0,0,48,50,1);"
              "%SetMovieMenu(16,0,8,4,0,0,56,50,2);%SetScreenMode(24,0,8,4,0,0,64,50,3);$");
    // Each setting is given the value its control stands for, such as speed 1 for the 1 in
    // SetFontRank. The control is then drawn from its second source pair, here (40, 50).
    g_TextSpeed = 1;
    g_EffectsOff = 1;
    g_MovieMenu = 0;
    ExpectFrame({{0, 0, 8, 4, 40, 50}, {8, 0, 8, 4, 48, 50}, {16, 0, 8, 4, 56, 50}, {24, 0, 8, 4, 64, 50}});
    g_TextSpeed = 2;
    g_EffectsOff = 0;
    g_MovieMenu = 1;
    // Now none of the four settings matches, and a control that does not match draws nothing of
    // its own, so only the cover is left.
    g_FullScreen = 1;
    // Full screen also covers the wide-mode buttons.
    ExpectFrame({{525, 320, 184, 16, 0, 340}});
}

TEST_F(OptionScreen, TheVoicePanelShowsTheSelectedCharacter) {
    RunOption("%SetCvSystem_Parts(0,100,0,0,400,200,16,8,12);%SetCvSystem_Base(500,300,24,20,600,20,32,10);$");
    // The picture cell starts at (0 + 2 * 24, 100 + 1 * 20) = (48, 120). The name rows are 10
    // apart, the last argument of SetCvSystem_Base, which gives 200 + 2 * 10 = 220, while the name
    // is drawn only 8 high.
    g_SoundSettings.voiceOn[12] = 1;
    // Picture cell column 2, row 1; name cell column 0, row 2.
    ExpectFrame({{500, 300, 24, 20, 48, 120}, {600, 20, 16, 8, 400, 220}});
    g_SoundSettings.voiceOn[12] = 0;
    // Switching the voice off moves the picture's source down by kVoiceOffRow; the name stays the
    // same.
    ExpectFrame({{500, 300, 24, 20, 48, 120 + kVoiceOffRow}, {600, 20, 16, 8, 400, 220}});
}

TEST_F(OptionScreen, KnobSampleAndPopUp) {
    g_WindowColor = WindowColor{0, 0, 0, 128};
    RunOption("%SetWindowColor_A(100,50,8,4,200,60);%SetPopUp(7,300,300,16,2,80,90);$");
    g_OptionPopUpIndex = 7;
    // The knob stands at slider x plus the channel's value, 100 + 128 = 228.
    ExpectFrame({{228, 50, 16, 4, 200, 60}, {300, 300, 16, 2, 80, 90}});
    g_OptionPopUpIndex = -1;
    RunOption("%SetWindowSample(100,100,16,3,0,0);$");
    // This pixel is in the second row from the bottom, inside the block that SetWindowSample has
    // just painted with the window colour.
    const uint8_t before = g_MenuPartsImage[LayerOffset(0, 598)];
    EXPECT_EQ(before, 0) << "the sample block took the colour (black)";
    ASSERT_TRUE(ComposeOptionScreen());
    // The sample block (black) at alpha 128 over black stays black; its frame cell (0, 0) lies over it at 255.
    EXPECT_EQ(g_FrameBuffer[LayerOffset(101, 101)], Blend(0, PartsByte(1, 1, 0), 255, 255));
}

// The input side, over the headless devices.
class OptionInput : public OptionScreen {
protected:
    void SetUp() override {
        OptionScreen::SetUp();
        SoundSettings& s = g_SoundSettings;
        s.bgmOn = s.seOn = 1;
        // Level 5 belongs to none of the slider segments below (3 and 8 for BGM, 2 and 9 for SE),
        // so any hit changes it.
        s.bgmLevel = s.seLevel = 5;
        for (int c = 0; c <= kVoiceAll; ++c) s.voiceOn[c] = 1, s.voiceLevel[c] = 5;
        // The buttons are 8 wide and 10 apart along the top edge. The SE segments lie straight
        // below the BGM ones, so a drag can pass from one slider to the other.
        RunOption("%SetBGMVolume(100,100,8,8,0,0,3,0);%SetBGMVolume(110,100,8,8,0,0,8,1);"
                  "%SetSEVolume(100,120,8,8,0,0,2,2,33);%SetSEVolume(110,120,8,8,0,0,9,3,33);"
                  "%SetFontRank(0,0,8,8,0,0,0,0,3,4);%SetFontShadow(10,0,8,8,0,0,0,0,5);"
                  "%SetEffectFlag(20,0,8,8,0,0,0,0,6);%SetSEMute(30,0,8,8,0,0,0,0,7);"
                  "%SetCVMute(40,0,8,8,0,0,0,0,2,8);%SetAutoWait(50,0,8,8,0,0,0,0,9);"
                  "%SetReturn(60,0,8,8,0,0,10);%SetReset(70,0,8,8,0,0,11);%SetDefaultButton(80,0,8,8,0,0);"
                  "%SetWindowColor_R(200,300,20,8,0,0);$");
    }
};

TEST_F(OptionInput, ClicksActOnTheirSetting) {
    // Each setting starts away from the value its click must produce.
    g_TextSpeed = 0;
    g_FontShadow = 1;
    g_EffectsOff = 0;
    g_AutoWaitVoice = 1;
    struct Case {
        int x, y;
        // A function and not a value, because the setting must be read after the click.
        std::function<bool()> holds;
        const char* what;
    } cases[] = {
        {4, 4, [] { return g_TextSpeed == 3; }, "text speed"},
        {18, 8, [] { return g_FontShadow == 0; }, "shadow, bottom-right edge included"},
        {20, 0, [] { return g_EffectsOff == 1; }, "effects"},
        {30, 4, [] { return g_SoundSettings.seOn == 0; }, "SE switch"},
        {44, 4, [] { return g_SoundSettings.voiceOn[2] == 0; }, "voice 2"},
        {50, 4, [] { return g_AutoWaitVoice == 0; }, "voice wait"},
        {112, 104, [] { return g_SoundSettings.bgmLevel == 8; }, "BGM segment"},
    };
    for (const Case& c : cases) {
        OptionScreenClick(c.x, c.y);
        EXPECT_TRUE(c.holds()) << c.what;
    }
    // This segment would give level 9, but the SE switch was turned off by an earlier case in the
    // loop, so the order of the cases matters.
    OptionScreenClick(112, 124);
    EXPECT_EQ(g_SoundSettings.seLevel, 5) << "sound effects are off";
}

TEST_F(OptionInput, DraggingTheBgmSliderAcrossTheSeSliderMovesOnlyBgm) {
    HoldButton(true);
    // The first move with the button held picks the slider, and the drag then belongs to it until
    // it is let go elsewhere.
    OptionScreenMouseMove(102, 102);
    EXPECT_EQ(g_SoundSettings.bgmLevel, 3);
    EXPECT_EQ(g_OptionDragTarget, 1);
    // The pointer is on the SE segment with value 9, which must be ignored while BGM is being
    // dragged.
    OptionScreenMouseMove(112, 122);
    EXPECT_EQ(g_SoundSettings.seLevel, 5);
    OptionScreenMouseMove(112, 102);
    EXPECT_EQ(g_SoundSettings.bgmLevel, 8);
    HoldButton(false);
    OptionScreenMouseMove(112, 102);
    EXPECT_EQ(g_OptionDragTarget, 1) << "released over the slider: the drag stays";
    // The drag ends only on a move with the button up and the pointer off the slider.
    OptionScreenMouseMove(500, 500);
    EXPECT_EQ(g_OptionDragTarget, 0);
}

TEST_F(OptionInput, ColourSliderBandAndDrag) {
    OptionScreenClick(190, 304);
    EXPECT_EQ(g_ColorSliderClicked, 0) << "10 pixels left of x";
    OptionScreenClick(500, 304);
    EXPECT_EQ(g_ColorSliderClicked, 0) << "past x + 275";
    // The slider starts at x 200, so 475 is the last column that counts. Its offset of 275 is cut
    // to 255.
    OptionScreenClick(475, 304);
    EXPECT_EQ(g_ColorSliderClicked, 250);
    EXPECT_EQ(g_WindowColor.red, 255) << "x - slider x, at most 255";
    HoldButton(true);
    // The y of 0 is far off the slider; only the earlier click ties the pointer to it, and 240 -
    // 200 gives 40.
    OptionScreenMouseMove(240, 0);
    EXPECT_EQ(g_WindowColor.red, 40) << "a clicked slider follows the pointer anywhere";
    EXPECT_EQ(g_OptionDragTarget, 250);
}

TEST_F(OptionInput, ResetAgainstDefault) {
    // The default colour and the current one differ in every channel, so it is clear which of the
    // two buttons touches the colour.
    g_DefaultWindowColor = WindowColor{1, 2, 3, 4};
    g_WindowColor = WindowColor{9, 9, 9, 9};
    g_SoundSettings.voiceOn[15] = 0;
    g_MovieMenu = 1;
    g_FullScreen = 1;
    // Reset is pressed first and leaves voice 15 off and the colour alone, so the changes to them
    // after the second click are the work of the default button.
    OptionScreenClick(74, 4);
    EXPECT_EQ(g_SoundSettings.seLevel, 10);
    EXPECT_EQ(g_SoundSettings.voiceOn[15], 0);
    EXPECT_EQ(g_MovieMenu, 0);
    EXPECT_EQ(g_FullScreen, 1) << "the flag stays with the display";
    EXPECT_EQ(g_WindowColor.red, 9);
    EXPECT_EQ(g_TextSpeed, 2);
    OptionScreenClick(84, 4);
    EXPECT_EQ(g_SoundSettings.seLevel, 12);
    EXPECT_EQ(g_SoundSettings.voiceOn[15], 1);
    EXPECT_EQ(g_SoundSettings.voiceLevel[15], 10);
    EXPECT_EQ(g_WindowColor.red, 1);
    // The default colour is stored as the saved colour too, not only shown.
    EXPECT_EQ(g_SavedWindowColor.alpha, 4);
}

TEST_F(OptionInput, ReturnAndTheRightClickGoBack) {
    g_WindowColor = WindowColor{5, 6, 7, 8};
    g_OptionReturnState = OptionReturnState{1, 0, kModeMessage, 0};
    g_GameMode = kModeOptionScreen;
    // No control lies at (700, 500), so going back does not depend on where the right click lands.
    ASSERT_TRUE(HandleRightClick(700, 500));
    EXPECT_EQ(g_GameMode, kModeMessage);
    EXPECT_EQ(g_ScriptRunnable, 1);
    // The stored return mode is used up by going back.
    EXPECT_EQ(g_OptionReturnState.gameMode, 0);
    // Leaving the screen also makes the current colour the saved one.
    EXPECT_EQ(g_SavedWindowColor.blue, 7);
}

} // namespace

namespace {

// A mouse click leaves the repaint to the drag; with Enter held the sample takes the colour at once.
TEST_F(OptionScreen, EnterOnAColourSliderRepaintsAtOnce) {
    RunOption("%SetWindowColor_B(200,300,20,8,0,0);%SetWindowSample(300,400,16,3,0,0);$");
    // The first byte of a pixel is its blue, so this corner of the sample follows the blue slider
    // directly.
    const size_t corner = LayerOffset(0, kFrameHeight - 1);
    ASSERT_EQ(g_MenuPartsImage[corner], 0);
    OptionScreenClick(240, 304);
    EXPECT_EQ(g_WindowColor.blue, 40);
    EXPECT_EQ(g_MenuPartsImage[corner], 0) << "a mouse click does not repaint";
    // Enter is held only around this one click, so the key state does not reach any later step.
    platform::headless::SetKeyDown(platform::Key::Enter, true);
    OptionScreenClick(250, 304);
    platform::headless::SetKeyDown(platform::Key::Enter, false);
    EXPECT_EQ(g_MenuPartsImage[corner], 50);
    // The blue slider is known by 252, as the red one is by 250.
    EXPECT_EQ(g_ColorSliderClicked, 252);
}

} // namespace
