// The custom menu: gated areas and their sounds, a click that keeps its roll-over lit and starts the script, the
// buttons under the system lock, the stamped sprite's life and the opening fade that holds the input back.
#include "common/effect_records.h"
#include "common/state.h"
#include "lib/archive_writer.h"
#include "lib/picture.h"
#include "lib/screen_script_writer.h"
#include "media/sound_engine.h"
#include "media/volumes.h"
#include "platform/headless/headless.h"
#include "platform/sound_device.h"
#include "render/blend.h"
#include "render/layers.h"
#include "scene/characters.h"
#include "screens/custom_menu.h"
#include "screens/menu_actions.h"
#include "script/flags.h"
#include "script/script_text.h"
#include "support/screen_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using fixtures::kCursorSound;
using fixtures::kDecideSound;
constexpr int kHoverSound = fixtures::kMenuHoverSound, kChosenSound = fixtures::kMenuDecideSound;

// Areas 3 and 5 always shown, area 6 and its sprite behind unlock row 0 column 4, a Save button.
const char* const kMenu = "%SetCustomMenu(0,0,1);"
                          "%CreateMenuArea(100,100,40,30,5,3);%SetMenuConditions(0,0,0,3);"
                          "%SetMenuRoll(100,100,40,30,0,0,3);"
                          "%CreateMenuArea(300,100,40,30,6,5);%SetMenuConditions(0,0,0,5);"
                          "%SetMenuRoll(300,100,40,30,48,8,5);"
                          "%CreateMenuArea(500,100,40,30,7,6);%SetMenuConditions(1,1,4,6);"
                          "%SetSprite(500,300,40,30,16,24,6);%SetSprConditions(1,1,4,6);"
                          "%CreateMenuArea(0,0,800,600,9,64);%SetMenuConditions(0,0,0,64);"
                          "%SetMenuSave(600,550,64,20,0,100);$";

// A global list, because the menu's hook is a plain function pointer and cannot carry a reference
// to the test.
std::vector<uint32_t> g_Commands;
bool Record(platform::WindowHandle, uint32_t id) {
    g_Commands.push_back(id);
    return true;
}

// The same seed gives the same picture, so tests rebuild what the archives hold instead of keeping
// copies: 1 is the background, 2 the sprites, 3 the roll-overs.
Picture Patterned(uint32_t seed) {
    Picture p = MakePicture(800, 600, Rgb{0, 0, 0}, 255);
    // Runs of four pixels keep the packed picture inside the archive's entry limit.
    for (size_t i = 0; i < p.alpha.size(); ++i) {
        const size_t run = i / 4;
        // The mask takes many values between 0 and 255, so cells blend partly and a wrong source
        // position or a skipped mask changes the bytes.
        p.alpha[i] = uint8_t((run * 40503u + seed) >> 7);
        for (size_t c = 0; c < 3; ++c) p.colour[i * 3 + c] = uint8_t(((run * 3 + c) * 2654435761u + seed) >> 13);
    }
    return p;
}

// Supplies the menu's pictures and script as archives and swaps the menu's outgoing commands for a
// recorder, so a button's effect can be read from g_Commands.
class CustomMenu : public fixtures::ScreenTest {
protected:
    void SetUp() override {
        fixtures::ScreenTest::SetUp();
        std::memset(g_UnlockFlags, 0, sizeof g_UnlockFlags);
        g_SystemLocked = 0;
        folder_.Write("Data00.odn", BuildIndexedArchive({PackRunLength3(Patterned(1))}, OffsetBase::IndexEnd));
        folder_.Write("data01.odn", BuildIndexedArchive({PackRunLength4(Patterned(2)), PackRunLength4(Patterned(3))},
                                                        OffsetBase::FileStart));
        folder_.Write("data06.odn", BuildScreenScriptArchive({kMenu}));
        // The hooks are shared by the whole test program, so the old ones are kept here and put
        // back in TearDown.
        saved_ = g_MenuActions;
        g_MenuActions = MenuActions{&Record, nullptr};
        g_Commands.clear();
    }
    void TearDown() override {
        g_MenuActions = saved_;
        g_SystemLocked = 0;
        fixtures::ScreenTest::TearDown();
    }
    // Returns a copy, so a background taken before a click or a reload can be compared with the
    // layer afterwards.
    static std::vector<uint8_t> Background() {
        return std::vector<uint8_t>(g_BackgroundLayer, g_BackgroundLayer + kFrameBytes);
    }
    MenuActions saved_{};
};

// `under` with the cell of a picture through its mask at 255 over it.
std::vector<uint8_t> WithCell(std::vector<uint8_t> under, const Picture& p, int32_t x, int32_t y, int32_t w, int32_t h,
                              int32_t sx, int32_t sy) {
    fixtures::BlitMaskedReference(under, p.colour.data(), p.alpha.data(), x, y, w, h, sx, sy, 800, 600, true);
    return under;
}

// The rows run in order and each depends on the one before: the third stays in area 5 and is
// silent. Area 64 spans the whole screen, so the rows expecting -1 also show that it is never
// hovered. The Save button reports 100.
TEST_F(CustomMenu, HoverSoundsOnlyWhenTheHoveredAreaChanges) {
    ASSERT_TRUE(LoadCustomMenuScript(0));
    EXPECT_EQ(g_GameMode, kModeCustomMenu);
    EXPECT_EQ(g_Effects[5].param, 0);
    struct Move {
        int32_t x, y, hovered;
        int sound;
    } moves[] = {
        {110, 110, 3, kHoverSound},
        {310, 110, 5, kHoverSound},
        {320, 120, 5, -1},
        {510, 110, -1, -1}, // behind its unlock flag
        {610, 560, 100, kCursorSound},
        {0, 0, -1, -1},
    };
    for (const Move& m : moves) {
        CustomMenuMouseMove(m.x, m.y);
        EXPECT_EQ(g_CustomMenuHovered, m.hovered) << m.x;
        EXPECT_EQ(g_Effects[7].kind, m.hovered >= 0 ? kKindShown : 0) << m.x;
        // Both sounds are asked for after each move. This relies on Played reporting a sound once,
        // as the silent third move follows one that sounded.
        for (int s : {kHoverSound, kCursorSound}) EXPECT_EQ(Played(s), s == m.sound) << m.x << " " << s;
    }
    // The last move hid the roll-over by its kind alone; the source cell of the Save button,
    // hovered just before, is still in the record.
    EXPECT_EQ(g_Effects[7].srcX, 0);
    EXPECT_EQ(g_Effects[7].srcY, 100) << "the Save button's own cell";
    // While this record is fading, a move onto area 3 and a click there must both be ignored, so
    // the hover stays at -1.
    g_Effects[10].kind = kKindFadeOut; // the opening's uncover
    CustomMenuMouseMove(110, 110);
    CustomMenuClick(110, 110);
    EXPECT_EQ(g_CustomMenuHovered, -1);
    EXPECT_EQ(g_GameMode, kModeCustomMenu) << "no input before the uncover ends";
}

TEST_F(CustomMenu, AClickKeepsTheRollOverLitAndStartsTheScript) {
    ASSERT_TRUE(LoadCustomMenuScript(0));
    const std::vector<uint8_t> before = Background();
    // Cleared first, so that the 1 found later can only come from the click.
    g_ScriptRunnable = 0;
    CustomMenuClick(510, 110);
    EXPECT_EQ(g_GameMode, kModeCustomMenu) << "a gated area is not clicked";
    // No mouse move comes first: the click finds area 5 by itself. That area was created with
    // scene number 6, which is where the script starts.
    CustomMenuClick(330, 125);
    EXPECT_EQ(g_GameMode, kModeAfterReset);
    EXPECT_EQ(g_SceneNumber, 6);
    EXPECT_EQ(g_ScriptRunnable, 1);
    EXPECT_TRUE(Played(kChosenSound));
    // The roll-over is drawn into the background layer itself, from cell (48, 8) of the second
    // picture in data01.odn, so it stays lit after the menu mode has ended.
    EXPECT_EQ(Background(), WithCell(before, Patterned(3), 300, 100, 40, 30, 48, 8));
    EXPECT_TRUE(AtScript(6));
}

TEST_F(CustomMenu, ButtonsSendTheirMenuCommandUnlessTheSystemIsLocked) {
    ASSERT_TRUE(LoadCustomMenuScript(0));
    g_SystemLocked = 1;
    CustomMenuClick(610, 560);
    EXPECT_TRUE(g_Commands.empty());
    EXPECT_FALSE(Played(kDecideSound));
    g_SystemLocked = 0;
    CustomMenuClick(610, 560);
    // Exactly one command is expected, so the click made under the lock was dropped and not held
    // back for later.
    EXPECT_EQ(g_Commands, std::vector<uint32_t>({40066}));
    EXPECT_TRUE(Played(kDecideSound));
}

TEST_F(CustomMenu, AStampedSpriteStaysInTheBackgroundUntilTheNextMenu) {
    ASSERT_TRUE(LoadCustomMenuScript(0));
    const std::vector<uint8_t> plain = Background();
    // The sprite is drawn into the background while the script loads, so the flag has to be set
    // before this second load.
    g_UnlockFlags[0][4] = 1;
    ASSERT_TRUE(LoadCustomMenuScript(0));
    const std::vector<uint8_t> stamped = WithCell(plain, Patterned(2), 500, 300, 40, 30, 16, 24);
    EXPECT_EQ(Background(), stamped);
    // Composing must only read the background. If it stamped the sprite again, the partly masked
    // pixels would grow stronger with every frame.
    ASSERT_TRUE(ComposeCustomMenu());
    EXPECT_EQ(Background(), stamped) << "composing keeps it";
    CustomMenuMouseMove(510, 110);
    EXPECT_EQ(g_CustomMenuHovered, 6);
    // A whole frame: the stamped background over the last frame at 255, then area 5's roll-over.
    CustomMenuMouseMove(310, 110);
    // Noise stands in for the last frame, so the reference has to blend the background over it
    // byte by byte, and a composer that skips part of the frame is caught.
    fixtures::FillNoise(g_FrameBuffer, kFrameBytes, 99);
    std::vector<uint8_t> frame(g_FrameBuffer, g_FrameBuffer + kFrameBytes);
    for (size_t i = 0; i < kFrameBytes; ++i) frame[i] = fixtures::BlendStep(frame[i], stamped[i], 255);
    ASSERT_TRUE(ComposeCustomMenu());
    EXPECT_EQ(std::vector<uint8_t>(g_FrameBuffer, g_FrameBuffer + kFrameBytes),
              WithCell(frame, Patterned(3), 300, 100, 40, 30, 48, 8));
    // A load builds the background anew from the archive, so with the flag cleared the stamp is
    // gone and the layer equals the first one.
    g_UnlockFlags[0][4] = 0;
    ASSERT_TRUE(LoadCustomMenuScript(0));
    EXPECT_EQ(Background(), plain);
}

} // namespace
