// The Yes/No prompt: its frozen screen with panel, strip and hovered button, the buttons' edges, the hover sound,
// No and the right click, the refused openings, the movie of mode 25, every kind's Yes and the cursor keys.
#include "app/start_guard.h"
#include "archive/system_files.h"
#include "common/backlog.h"
#include "common/effect_records.h"
#include "common/key_hook_table.h"
#include "common/main_window.h"
#include "common/start_guard_table.h"
#include "common/state.h"
#include "media/sound_engine.h"
#include "media/volumes.h"
#include "platform/headless/headless.h"
#include "platform/sound_device.h"
#include "render/blend.h"
#include "render/layers.h"
#include "render/presenter.h"
#include "render/render_thread.h"
#include "scene/menu_state.h"
#include "scene/mouse_modes.h"
#include "screens/prompt.h"
#include "support/engine_tables.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The screen most tests open the prompt over. SetUp registers ComposeTestScene for this mode, so
// its picture is what gets frozen, and this is the mode that No has to bring back.
constexpr int32_t kSceneMode = 9;

// One byte of the cross-fade kernel at alpha 255, as its 16-bit lanes compute it.
uint8_t Fade255(uint8_t d, uint8_t s) { return uint8_t(d + (uint16_t(uint16_t(s - d) * 255u) >> 8)); }

// Wraps at 256: (100, 2) in channel 1 gives 300 + 14 + 50 = 364, stored as 108. Neighbours differ
// by 3 across and 7 down, so a copy shifted by one pixel or line fails the comparison.
uint8_t SceneByte(int32_t x, int32_t y, int32_t c) { return uint8_t(x * 3 + y * 7 + c * 50); }

bool ComposeTestScene() {
    for (int32_t y = 0; y < kFrameHeight; ++y)
        for (int32_t x = 0; x < kFrameWidth; ++x)
            for (int32_t c = 0; c < 3; ++c) g_FrameBuffer[LayerOffset(x, y) + size_t(c)] = SceneByte(x, y, c);
    return true;
}

// The artwork's regions in colours of their own: the panel, the two hover pictures, then strips 0 to 9 (a later
// region keeps the lines it shares with an earlier one).
void PaintRegion(int32_t x0, int32_t x1, int32_t line0, int32_t line1, uint8_t b, uint8_t g, uint8_t r) {
    for (int32_t y = line0; y <= line1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
            uint8_t* p = g_PromptArtwork + LayerOffset(x, y);
            // The x % 5 and y % 3 terms make a source rectangle that is off by one column or line
            // visible inside an otherwise flat colour.
            p[0] = uint8_t(b + x % 5);
            p[1] = g;
            p[2] = uint8_t(r + y % 3);
        }
}
void PaintArtwork() {
    PaintRegion(0, 799, 0, 95, 200, 10, 10);
    PaintRegion(0, 127, 96, 120, 10, 220, 10);
    PaintRegion(128, 255, 96, 120, 10, 10, 230);
    for (int32_t s = 0; s < 10; ++s) PaintRegion(0, 255, 88 + 32 * s, 119 + 32 * s, uint8_t(20 * s), 128, 64);
}

// The frame expected where the artwork's (sx, sy) rectangle is drawn at (x, y) over `frame`.
void DrawExpected(std::vector<uint8_t>& frame, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy) {
    for (int32_t k = 0; k < h; ++k)
        for (int32_t i = 0; i < w * 3; ++i) {
            uint8_t& d = frame[LayerOffset(x, y + k) + size_t(i)];
            // A fade at 255 is not an exact copy: 200 over 0 gives 51000 >> 8 = 199. The expected
            // bytes must therefore go through the same arithmetic and start from the same
            // destination.
            d = Fade255(d, g_PromptArtwork[LayerOffset(sx, sy + k) + size_t(i)]);
        }
}

std::vector<uint8_t> ExpectedCopy(int32_t strip) {
    std::vector<uint8_t> frame(kFrameBytes);
    for (int32_t y = 0; y < kFrameHeight; ++y)
        for (int32_t x = 0; x < kFrameWidth; ++x)
            for (int32_t c = 0; c < 3; ++c) frame[LayerOffset(x, y) + size_t(c)] = SceneByte(x, y, c);
    DrawExpected(frame, 0, 252, 800, 96, 0, 0);
    DrawExpected(frame, 274, 268, 256, 32, 0, 88 + 32 * strip);
    return frame;
}

// These three are globals because the capture-less lambdas in SetUp have no other way to reach
// test data.
std::vector<int32_t> g_AltLocks;
bool g_DiscFound = false;
std::string g_DiscFolder;

// Opening a prompt composes the scene into g_PromptScreenCopy, and later frames are drawn from
// that copy; a click or right click then restores g_PromptPrevMode or carries out the kind's Yes.
// Three tests call SetUp and TearDown themselves for each row of a table, on top of the
// framework's own calls. SetUp therefore runs twice before the first TearDown, and TearDown twice
// at the end, so both must stand being repeated.
class Prompt : public ::testing::Test {
protected:
    void SetUp() override {
        platform::headless::ResetBackend();
        DetectCpuFeatures();
        ASSERT_TRUE(AllocateLayers());
        // Allocated only when null, since a second SetUp without a TearDown between them finds the
        // buffer still there.
        if (g_PromptScreenCopy == nullptr) g_PromptScreenCopy = new uint8_t[kFrameBytes]();
        PaintArtwork();
        SetModeCompositor(kSceneMode, kSceneMode, &ComposeTestScene);
        std::memset(g_Effects, 0, sizeof g_Effects);
        g_PromptState = PromptState{0, 0, {}, 0, 0, {}, -1};
        g_PromptPrevMode = 0;
        g_GameMode = kSceneMode;
        g_ExitRequested = 0;
        g_ActiveEffect = 0;
        // Both start at 1 so that a Yes which closes them is seen as a change to 0.
        g_ScriptRunnable = 1;
        g_ClickWait = 1;
        g_EffectsOff = 0;
        g_MovieFlags = 0;
        // The device is kept over a repeated SetUp, while the three buffers below are made anew
        // and carry no playback over from an earlier row.
        if (device_ == nullptr) device_ = platform::CreateSoundDevice();
        for (int i = 0; i < 3; ++i) g_SystemSounds[i] = platform::CreateSoundBuffer(device_, 1, 4410);
        g_SoundSettings.seOn = 1;
        g_AltLocks.clear();
        g_KeyHookTable.setAltLock = [](int32_t on) { g_AltLocks.push_back(on); };
        g_StartGuardTable.openExploreOnDisc = [](const char* folder) {
            g_DiscFolder = folder;
            return g_DiscFound;
        };
        g_DiscFound = false;
    }
    void TearDown() override {
        // Cleared before the device goes, so no global is left pointing at a buffer of a released
        // device.
        for (int i = 0; i < 3; ++i) g_SystemSounds[i] = nullptr;
        if (device_ != nullptr) platform::ReleaseSoundDevice(device_);
        device_ = nullptr;
        FreePromptBuffers();
        FreeLayers();
        fixtures::RestoreEngineTables();
        g_GameMode = 0;
        g_ExitRequested = 0;
        g_ClickWait = 0;
    }
    // Whether system sound i (0 cursor, 1 decision, 2 opening) started since the last look.
    static bool Played(int i) {
        const bool playing = platform::IsSoundBufferPlaying(g_SystemSounds[i]);
        // Stopping the buffer is what makes the next look report a new start. Some tests call
        // Played for this effect alone, to silence the opening sound.
        platform::StopSoundBuffer(g_SystemSounds[i]);
        return playing;
    }
    platform::SoundDevice* device_ = nullptr;
};

// In this table the strip is the last decimal digit of the kind the prompt opened as: 13 shows
// strip 3, 24 strip 4 and 30 strip 0. The alternative flag turns the scripted title from 5 into 7
// but leaves kPromptTitle at 1.
TEST_F(Prompt, FreezesTheScreenBehindThePanelAndTheKindsStrip) {
    struct Case {
        int32_t kind;
        bool altTitle;
        int32_t openedAs, strip;
    } cases[] = {
        {kPromptTitle, false, 1, 1},        {kPromptQuit, false, 2, 2},          {kPromptSaveSlot, false, 13, 3},
        {kPromptQuickLoad, false, 24, 4},   {kPromptQuickLoadAlt, false, 30, 0}, {kPromptTitleByScript, false, 5, 5},
        {kPromptTitleByScript, true, 7, 7}, {kPromptTitle, true, 1, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        SetPromptAltQuit(c.altTitle);
        ASSERT_TRUE(OpenConfirmPrompt(c.kind, 3));
        EXPECT_EQ(g_GameMode, kModePrompt) << c.kind;
        EXPECT_EQ(g_PromptPrevMode, kSceneMode);
        EXPECT_EQ(g_PromptState.kind, c.openedAs);
        EXPECT_EQ(g_PromptState.argument, 3);
        EXPECT_TRUE(Played(2)) << "the opening sound";
        // No frame has been rendered yet: the copy must be complete when OpenConfirmPrompt
        // returns.
        const std::vector<uint8_t> expected = ExpectedCopy(c.strip);
        ASSERT_EQ(std::memcmp(g_PromptScreenCopy, expected.data(), kFrameBytes), 0) << c.kind << " " << c.altTitle;
        TearDown();
    }
}

TEST_F(Prompt, EachFrameShowsTheCopyWithTheHoveredButton) {
    OpenConfirmPrompt(kPromptQuit, 0);
    // Spoils the frame buffer, so a match afterwards proves that the frame was rebuilt from the
    // frozen copy.
    std::memset(g_FrameBuffer, 0x5A, kFrameBytes);
    RenderOneFrame();
    std::vector<uint8_t> expected = ExpectedCopy(2);
    EXPECT_EQ(std::memcmp(g_FrameBuffer, expected.data(), kFrameBytes), 0) << "no button hovered";
    for (int32_t button : {kPromptYes, kPromptNo}) {
        OnPromptMouseMove(button == kPromptYes ? 300 : 500, 310);
        RenderOneFrame();
        // Built afresh for each button: when the pointer goes from Yes to No, nothing of the Yes
        // highlight may remain in the frame.
        expected = ExpectedCopy(2);
        DrawExpected(expected, button == kPromptYes ? 232 : 440, 305, 128, 25, button == kPromptYes ? 0 : 128, 96);
        EXPECT_EQ(std::memcmp(g_FrameBuffer, expected.data(), kFrameBytes), 0) << button;
    }
}

TEST_F(Prompt, ButtonsIncludeBothEdges) {
    struct Case {
        int32_t x, y, hovered;
    } cases[] = {
        {232, 305, 0}, {360, 329, 0},  {361, 329, -1}, {231, 305, -1}, {440, 305, 1},
        {568, 329, 1}, {569, 320, -1}, {439, 320, -1}, {300, 304, -1}, {300, 330, -1},
    };
    OpenConfirmPrompt(kPromptQuit, 0);
    for (const Case& c : cases) {
        OnPromptMouseMove(c.x, c.y);
        EXPECT_EQ(g_PromptState.hovered, c.hovered) << c.x << "," << c.y;
        EXPECT_EQ(g_Effects[7].kind, c.hovered < 0 ? 0 : 1) << c.x << "," << c.y;
        if (c.hovered >= 0) {
            EXPECT_EQ(g_Effects[7].x, c.hovered == 0 ? 232 : 440);
            EXPECT_EQ(g_Effects[7].srcX, c.hovered == 0 ? 0 : 128);
            EXPECT_EQ(g_Effects[7].srcY, 96);
        }
    }
    // A click between the buttons answers nothing.
    OnPromptClick(361, 329);
    EXPECT_EQ(g_GameMode, kModePrompt);
    EXPECT_EQ(g_ExitRequested, 0);
}

TEST_F(Prompt, TheCursorSoundPlaysOncePerChangeOfButton) {
    OpenConfirmPrompt(kPromptQuit, 0);
    struct Step {
        int32_t x, y;
        bool sound;
    } steps[] = {{300, 310, true},  {301, 311, false}, {500, 310, true}, {500, 320, false},
                 {400, 400, false}, {500, 310, true},  {300, 310, true}};
    // The comma operator moves the pointer first and then yields what Played heard. Leaving the
    // buttons at (400, 400) is silent, but it forgets the hovered button, so coming back to No at
    // (500, 310) sounds again.
    for (const Step& s : steps) EXPECT_EQ((OnPromptMouseMove(s.x, s.y), Played(0)), s.sound) << s.x << "," << s.y;
}

TEST_F(Prompt, NoAndTheRightClickGoBackWithTheHighlightAsItWas) {
    // The prompt borrows record 7 for its own highlight. The ten values are all different, so a
    // field lost or swapped on the way back shows in the memcmp.
    const EffectRecord highlight{10, 20, 30, 40, 50, 60, 255, 7, 1, 0};
    for (bool right : {false, true}) {
        SetUp();
        // Must come after SetUp, which zeroes the records, and before the opening, which has to
        // save this one.
        g_Effects[7] = highlight;
        OpenConfirmPrompt(kPromptTitle, 0);
        Played(2);
        OnPromptMouseMove(500, 310);
        // The right click lands at (100, 100), outside both buttons: it means No wherever the
        // pointer is.
        if (right)
            EXPECT_TRUE(HandleRightClick(100, 100)) << "mode 70's right click";
        else
            OnPromptClick(500, 310);
        EXPECT_EQ(g_GameMode, kSceneMode) << right;
        EXPECT_EQ(g_PromptState.kind, 0);
        EXPECT_EQ(g_PromptPrevMode, 0);
        EXPECT_EQ(std::memcmp(&g_Effects[7], &highlight, sizeof highlight), 0);
        EXPECT_TRUE(Played(1)) << "the decision sound";
        EXPECT_EQ(g_ActiveEffect, 0) << "nothing of Yes";
        EXPECT_TRUE(g_AltLocks.empty());
        TearDown();
    }
}

TEST_F(Prompt, OpensNeitherOverTheFullScreenMovieNorOverItself) {
    g_GameMode = kModeFullScreenMovie;
    OpenConfirmPrompt(kPromptQuit, 0);
    EXPECT_EQ(g_GameMode, kModeFullScreenMovie);
    EXPECT_EQ(g_PromptState.kind, 0);
    g_GameMode = kSceneMode;
    OpenConfirmPrompt(kPromptTitle, 0);
    OpenConfirmPrompt(kPromptQuit, 0);
    EXPECT_EQ(g_PromptState.kind, kPromptTitle) << "the second opening is ignored";
    EXPECT_EQ(g_PromptPrevMode, kSceneMode);
    // Had the second opening stored its own previous mode, that would be kModePrompt, and No would
    // lead back into the prompt.
    OnPromptClick(500, 310);
    EXPECT_EQ(g_GameMode, kSceneMode) << "No still finds the screen it was opened over";
}

TEST_F(Prompt, OverTheWindowedMovieTheMovieStopsAndNoGivesTheAltLockBack) {
    g_GameMode = kModeWindowedMovie;
    g_MovieFlags = 0x4;
    OpenConfirmPrompt(kPromptQuit, 0);
    EXPECT_EQ(g_MovieFlags, 0);
    EXPECT_EQ(g_PromptState.movieStopped, 1);
    OnPromptClick(500, 310);
    EXPECT_EQ(g_GameMode, kModeWindowedMovie);
    EXPECT_EQ(g_MovieFlags, 0) << "the movie is not started again";
    // Comparing the whole list also shows that the opening itself made no call; the single 1 comes
    // from No.
    EXPECT_EQ(g_AltLocks, std::vector<int32_t>{1});
}

// For the title and load fades record 10 starts at level 0, or at 255 with effects off, which puts
// the fade at its end at once. Quick load differs: record 25 runs its fade, while record 10 keeps
// kind 0 but gets rate 5000. Quit starts no fade and leaves the mode at kModePrompt.
TEST_F(Prompt, EachKindsYesLeavesItsFadeAndState) {
    struct Case {
        const char* what;
        int32_t kind, argument, backMode;
        bool effectsOff;
        int32_t mode, active, fadeKind, fadeLevel, fadeRate;
        bool exits, sound;
    } cases[] = {
        {"title from the scene", kPromptTitle, 0, kSceneMode, false, 8, 10, kKindTitleFade, 0, 4500, false, true},
        {"title, effects off", kPromptTitle, 0, kSceneMode, true, 8, 10, kKindTitleFade, 255, 4500, false, true},
        {"quit", kPromptQuit, 0, kSceneMode, false, kModePrompt, 0, 0, 0, 0, true, false},
        {"title by script", kPromptTitleByScript, 0, kSceneMode, false, 8, 10, kKindTitleByScript, 0, 4500, false,
         true},
        {"a title-menu slot", kPromptLoadMenuItem, 2, kModeTitleMenu, false, 8, 10, kKindLoadFade, 0, 4500, false,
         true},
        {"quick load", kPromptQuickLoad, 0, kSceneMode, false, 8, 25, 0, 0, 5000, false, true},
    };
    for (const Case& c : cases) {
        SetUp();
        g_EffectsOff = c.effectsOff ? 1 : 0;
        g_GameMode = c.backMode;
        // The prompt's argument is a menu item, not a save: item 2 points to slot 3, the number
        // expected in g_PendingLoadSlot.
        g_MenuItems[2].target = 3;
        for (int index : {3, 5, 6, 8, 40}) g_Effects[index].kind = 1;
        // A voice number in entry 4 and the cursor on it give the clearing of the history
        // something to remove.
        g_Backlog[4].voiceNumber = 9;
        g_BacklogCursor = 4;
        OpenConfirmPrompt(c.kind, c.argument);
        Played(2);
        OnPromptClick(300, 310);
        EXPECT_EQ(g_GameMode, c.mode) << c.what;
        EXPECT_EQ(g_ActiveEffect, c.active) << c.what;
        EXPECT_EQ(g_Effects[10].kind, c.fadeKind) << c.what;
        EXPECT_EQ(g_Effects[10].level, c.fadeLevel) << c.what;
        EXPECT_EQ(g_Effects[10].rate, c.fadeRate) << c.what;
        EXPECT_EQ(g_ExitRequested != 0, c.exits) << c.what;
        EXPECT_EQ(Played(1), c.sound) << c.what;
        // After quit the prompt is still up, so the checks of a finished Yes below do not apply.
        if (c.exits) {
            TearDown();
            continue;
        }
        EXPECT_EQ(g_PromptState.kind, 0) << c.what;
        EXPECT_EQ(g_ClickWait, 0) << c.what;
        if (c.kind != kPromptLoadMenuItem) {
            // (The title-type menu's mode has closed the gate already.)
            EXPECT_EQ(g_ScriptRunnable, 0) << c.what << ": the gate waits for the fade";
            EXPECT_EQ(g_BacklogCursor, 0) << c.what;
        }
        if (c.kind != kPromptQuickLoad) {
            EXPECT_EQ(g_Backlog[4].voiceNumber, 0) << c.what << ": the history cleared";
        }
        if (c.kind == kPromptTitle || c.kind == kPromptTitleByScript) {
            EXPECT_EQ(g_Effects[1].kind, 1) << c.what;
            EXPECT_EQ(g_BackgroundPicture, 8) << c.what;
            EXPECT_EQ(g_IncomingLayer[1000], 0) << c.what;
            EXPECT_EQ(g_ScratchLayer[1000], 255) << c.what;
            EXPECT_EQ(g_Effects[5].kind, c.kind == kPromptTitle ? 1 : 0) << c.what << ": kept below mode 50";
        }
        if (c.kind == kPromptLoadMenuItem) {
            EXPECT_EQ(g_PendingLoadSlot, 3);
        }
        if (c.kind == kPromptQuickLoad) {
            EXPECT_EQ(g_Effects[25].kind, kKindLoadFade);
        }
        TearDown();
    }
}

// Over the scene's mode 9 the plain title leaves record 5 shown; opened over the load menu, the
// same kind must clear it together with the other scene records.
TEST_F(Prompt, TheTitleFromAScreenClearsTheSceneRecords) {
    g_GameMode = kModeLoadMenu;
    for (int index : {3, 4, 5, 6, 8, 23, 40, 45}) g_Effects[index].kind = 1;
    std::memset(g_IncomingLayer, 0x33, kFrameBytes);
    OpenConfirmPrompt(kPromptTitle, 0);
    OnPromptClick(300, 310);
    for (int index : {3, 4, 5, 6, 8, 23, 40, 45}) EXPECT_EQ(g_Effects[index].kind, 0) << index;
    EXPECT_EQ(g_BackgroundLayer[5000], 0x33) << "the screen's picture is where the fade starts";
}

TEST_F(Prompt, AYesThatCannotBeCarriedOutAnswersNo) {
    // Index 48 lies past the menu items, so the Yes must end as No does, with the old mode back
    // and no fade started.
    OpenConfirmPrompt(kPromptLoadMenuItem, 48);
    OnPromptClick(300, 310);
    EXPECT_EQ(g_GameMode, kSceneMode) << "no 48th menu item";
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(g_PromptState.kind, 0);
}

// With g_DiscFound false the first call fails and opens the prompt, which keeps the folder. Yes
// repeats the request with that stored folder, and the prompt closes only once the hook reports
// success.
TEST_F(Prompt, TheDiscPromptRetriesWithItsFolder) {
    EXPECT_FALSE(OpenExploreOnDisc("manual\\index"));
    EXPECT_EQ(g_PromptState.kind, kPromptRetryDisc);
    EXPECT_STREQ(g_PromptState.folderPath, "manual\\index");
    EXPECT_FALSE(OpenExploreOnDisc("other")) << "not while the prompt is open";
    EXPECT_STREQ(g_PromptState.folderPath, "manual\\index");
    OnPromptClick(300, 310);
    EXPECT_EQ(g_DiscFolder, "manual\\index");
    EXPECT_EQ(g_GameMode, kModePrompt) << "no disc yet: the prompt stays";
    g_DiscFound = true;
    OnPromptClick(300, 310);
    EXPECT_EQ(g_GameMode, kSceneMode);
    EXPECT_EQ(g_PromptState.kind, 0);
    // 300 characters are cut to 259, which with the terminating zero makes 260 bytes.
    const std::string longPath(300, 'a');
    SetPromptFolderPath(longPath.c_str());
    EXPECT_EQ(std::strlen(g_PromptState.folderPath), 259u);
}

// The target is 63 right of the button's left edge and 15 below its top: 232 + 63 = 295 and 305 +
// 15 = 320. Scaled, No's x is 503 x 1.2 + 160 = 763.6, cut to 763, while y is scaled without an
// offset. With g_ViewScaled at 0 the scale and offset are ignored.
TEST_F(Prompt, TheCursorKeysPutThePointerOnTheButtonsCentre) {
    struct Case {
        bool wide;
        int32_t button, x, y;
    } cases[] = {{false, 0, 295, 320}, {false, 1, 503, 320}, {true, 0, 514, 384}, {true, 1, 763, 384}};
    for (const Case& c : cases) {
        g_ViewScaled = c.wide ? 1 : 0;
        g_ViewScale = 1.2f;
        g_ViewOffsetX = 160.0f;
        MoveCursorToPromptButton(c.button);
        int32_t x = 0, y = 0;
        platform::GetCursorClientPos(GetMainWindow(), &x, &y);
        EXPECT_EQ(x, c.x) << c.wide << " " << c.button;
        EXPECT_EQ(y, c.y) << c.wide << " " << c.button;
    }
    // The fixture does not reset the view, so the test has to put it back for those that follow.
    g_ViewScaled = 0;
    g_ViewScale = 1.0f;
    g_ViewOffsetX = 0.0f;
}

} // namespace
