// The message window and name plate commands: each one's result, gate and records, and their fades to the end.
#include "archive/system_files.h"
#include "archive/system_ini.h"
#include "commands/cmd_window.h"
#include "commands/command_table.h"
#include "common/backlog.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "lib/picture.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "render/layers.h"
#include "scene/effects.h"
#include "scene/name_plate.h"
#include "scene/window_color.h"
#include "screens/menu_script.h"
#include "screens/window_buttons.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Picture n of data01.odn is a solid grey of 40 + 50n with alpha 200.
uint8_t PictureGrey(int32_t n) { return uint8_t(40 + 50 * n); }
constexpr uint8_t kPictureAlpha = 200;
// Differs from the greys 40, 90, 140 and 190 and from the alpha 200, so a plane still holding it
// has not been loaded with a picture.
constexpr uint8_t kUntouched = 0x11;

// The styles are laid out for 640 x 480; the 800 x 600 screen moves their marked places by these.
constexpr int32_t kWideX = 114;
constexpr int32_t kWideY = 102;

// Frames of 33 ms until a fade at `rate` level units per 10,000 ms has gone past 255.
int FramesToEnd(int32_t rate) {
    // The level is worked out from the whole elapsed time, not added up frame by frame. At rate
    // 2800, 27 frames give 249 and 28 give 258, so the answer is 28; adding a truncated 9 per
    // frame would give 29. The rate must be positive, or the loop does not end.
    int frames = 0;
    while (int64_t(++frames) * 33 * rate / 10000 <= 255) {
    }
    return frames;
}

// The fields stand in the order in which an EffectRecord begins, so expected values can be copied
// between the two.
struct Rect {
    int32_t x, y, srcX, srcY, width, height;
};

// Failures are reported at these lines, so callers rely on the SCOPED_TRACE of the table loop to
// name the row.
void ExpectRect(const EffectRecord& r, Rect e) {
    EXPECT_EQ(r.x, e.x);
    EXPECT_EQ(r.y, e.y);
    EXPECT_EQ(r.srcX, e.srcX);
    EXPECT_EQ(r.srcY, e.srcY);
    EXPECT_EQ(r.width, e.width);
    EXPECT_EQ(r.height, e.height);
}

// Reads one byte in 4099, which is enough to tell one solid picture from another but would miss a
// small damaged area.
bool PlaneIs(const uint8_t* plane, uint8_t value) {
    for (size_t i = 0; i < kFrameBytes; i += 4099)
        if (plane[i] != value) return false;
    return true;
}

// Compares raw bytes, so a field added to a record is covered without a change here.
bool SameRecords(const void* a, const void* b, size_t bytes) { return std::memcmp(a, b, bytes) == 0; }

// What a case saw before its command, for the cases that must change nothing.
EffectRecord g_EffectsBefore[kEffectRecordCount];
WindowButton g_LayoutBefore[kWindowLayoutCount];
// Takes in the effect records and the window layout alone. A case that cares about other state,
// such as the saved geometry or the picture record, has to check it separately.
void TakeSnapshot() {
    std::memcpy(g_EffectsBefore, g_Effects, sizeof g_Effects);
    std::memcpy(g_LayoutBefore, g_WindowLayout, sizeof g_WindowLayout);
}
// Means something only if the row's `before` ended with TakeSnapshot; otherwise it compares with
// what an earlier row left behind.
void ExpectNothingChanged() {
    EXPECT_TRUE(SameRecords(g_EffectsBefore, g_Effects, sizeof g_Effects));
    EXPECT_TRUE(SameRecords(g_LayoutBefore, g_WindowLayout, sizeof g_WindowLayout));
}

// Holds what the window commands work on: an archive of four plain pictures, the layers, and two
// planes for the window picture. The tables call ResetState before each row, so rows share the
// costly setup but not their state.
class WindowCommandTest : public fixtures::InTempFolder {
protected:
    void SetUp() override {
        fixtures::InTempFolder::SetUp();
        platform::headless::ResetBackend();
        std::vector<Bytes> pictures;
        for (int n = 0; n < 4; ++n) {
            const uint8_t g = PictureGrey(n);
            // The pictures fill the whole frame with one grey and one alpha, so a sampled byte
            // tells which of them was loaded.
            pictures.push_back(PackRunLength4(MakePicture(kFrameWidth, kFrameHeight, Rgb{g, g, g}, kPictureAlpha)));
        }
        folder_.Write("data01.odn", BuildIndexedArchive(pictures, OffsetBase::FileStart));
        ASSERT_TRUE(AllocateLayers());
        windowImage_.assign(kLayerBytes, 0);
        windowMask_.assign(kLayerBytes, 0);
        ResetState();
    }
    void TearDown() override {
        FreeWindowPlanes();
        // The pointers may still lead into windowImage_ and windowMask_, which go away with the
        // fixture, so they must not outlive it.
        g_WindowImage = g_WindowMask = nullptr;
        FreeLayers();
        fixtures::InTempFolder::TearDown();
    }
    // Every case starts from a closed window on an 800 x 600 screen: no effect, gate open, nothing skipping.
    void ResetState() {
        platform::headless::ResetBackend();
        std::memset(g_Effects, 0, sizeof g_Effects);
        std::memset(g_WindowLayout, 0, sizeof g_WindowLayout);
        std::memset(g_MenuObjects, 0, sizeof g_MenuObjects);
        std::memset(g_MenuItems, 0, sizeof g_MenuItems);
        std::memset(g_NamePlatePath, 0, sizeof g_NamePlatePath);
        g_Backlog[0] = BacklogRecord{};
        g_SavedWindowGeometry = EffectRecord{};
        g_KeptWindowStyle = EffectRecord{};
        g_WindowPictureRecord = EffectRecord{};
        g_FontPosition = FontPosition{};
        g_CharEffectParams = CharEffectParams{};
        g_NameTemplateOn = 0;
        g_NamePlateOn = 0;
        g_ActiveEffect = 0;
        g_EffectStartTime = 0;
        // This is the gate the tables check: 1 lets the script run on, and a timed command sets it
        // to 0 until its fade has ended.
        g_ScriptRunnable = 1;
        g_SkipActive = 0;
        g_EffectsOff = 0;
        g_GameMode = kModeMessage;
        g_WindowModeFlag = 0;
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
        // The text origin is measured from the bottom of the screen with this height taken off, so
        // the expected y values depend on it.
        g_FontHeight = 24;
        // The planes are filled again for each row, or a picture loaded by an earlier row could
        // pass for one loaded by this one.
        std::memset(windowImage_.data(), kUntouched, windowImage_.size());
        std::memset(windowMask_.data(), kUntouched, windowMask_.size());
        // One row clears these pointers and has the layout make new planes, so they are set back
        // to the fixture's own here.
        g_WindowImage = windowImage_.data();
        g_WindowMask = windowMask_.data();
        std::memset(g_NameTemplateImage, 0, kFrameBytes);
        std::memset(g_NameTemplateMask, 0, kFrameBytes);
    }
    static int32_t Run(const char* name, std::vector<int32_t> ints, const std::string& text = "") {
        return fixtures::RunCommand(name, ints, text);
    }
    // Steps the effect engine a frame at a time until no effect runs; the frames it took.
    static int StepToEnd() {
        int frames = 0;
        // The limit of 200 frames turns a fade that never ends into a wrong count instead of a
        // hang.
        while (g_ActiveEffect != 0 && frames < 200) {
            // The clock moves before the step, by the same 33 ms that FramesToEnd counts with, so
            // the two frame counts can be compared.
            platform::headless::AdvanceClock(33);
            StepActiveEffect();
            ++frames;
        }
        return frames;
    }
    std::vector<uint8_t> windowImage_, windowMask_;
};

// One row of the command table. `gate` is the expected g_ScriptRunnable and `active` the expected
// g_ActiveEffect: a command done at once leaves 1 and 0, a timed one leaves 0 and the number of
// the running effect. `before` and `after` may be null.
struct CommandCase {
    const char* what;
    std::function<void()> before;
    const char* name;
    std::vector<int32_t> args;
    int32_t result;
    uint8_t gate;
    int32_t active;
    std::function<void()> after;
    std::string text = "";
};

// A window shown with style 1's ornament, a name plate, text, notices and a window picture.
void OpenEverything() {
    // These are the window (5), its text (6), the name plate (8), the ornament (16) and the
    // notices (18, 25, 26).
    for (int index : {5, 6, 8, 16, 18, 25, 26}) {
        g_Effects[index].kind = kKindShown;
        g_Effects[index].level = 255;
    }
    g_Effects[16].param = 1;
    g_Effects[8].param = 7;
    g_WindowPictureRecord.kind = 1;
    g_WindowPictureRecord.param = 3;
    g_SavedWindowGeometry.kind = 1;
    // The y of 536 is 600 - 24 - 40, the value SetFontPosition gives for 40 rows above the bottom.
    g_FontPosition = FontPosition{1, 60, 536};
    g_Backlog[0].nameWindow = 7;
    SetDefaultWindowLayout();
    // The name position is switched on as well, so the erase rows can show that it survives when
    // entries 0 to 15 are turned off.
    g_WindowLayout[16].enabled = 1;
}

TEST_F(WindowCommandTest, EachCommandsResultGateAndRecords) {
    // Builds a `before` that acts as if a window of this kind had been hidden. The rectangle 1 to
    // 6 is made up so that a copied record can be told from one laid out afresh, and effect 17 is
    // shown so that its clearing can be seen.
    auto keep = [](int32_t param) {
        return [param] {
            g_KeptWindowStyle = EffectRecord{1, 2, 3, 4, 5, 6, 0, param, 0, 0};
            g_WindowModeFlag = 1;
            g_Effects[17].kind = kKindShown;
        };
    };
    // Entries 2 to 5 change with the style. Entry 6 must be enabled either way, which also proves
    // that a layout is in place.
    auto quickButtonsEnabled = [](int32_t enabled) {
        for (int index = 2; index <= 5; ++index) EXPECT_EQ(g_WindowLayout[index].enabled, enabled) << index;
        EXPECT_EQ(g_WindowLayout[6].enabled, 1);
    };
    auto quickSaveNotice = [] {
        ExpectRect(g_Effects[25], {670, 479, 0, 270, 128, 22});
        EXPECT_EQ(g_Effects[25].kind, kKindShown);
    };
    // The result does not tell whether a fade was started: SetWindow returns 1 with the gate
    // closed, and LoadNameTemplate returns 0 with it open. That is why result, gate and active
    // effect are separate columns.
    const CommandCase cases[] = {
        {"a name plate at once on the 800-wide screen",
         [] { g_EffectStartTime = platform::TimeGetTime(); },
         "SetNameWindow",
         {7, 0},
         1,
         1,
         0,
         [] {
             // Name 7 is column 7 mod 5 = 2 and row 7 / 5 = 1 of 136 x 34 cells.
             ExpectRect(g_Effects[8], {9, 435, 2 * 136, 1 * 34, 136, 34});
             EXPECT_EQ(g_Effects[8].kind, kKindShown);
             EXPECT_EQ(g_Effects[8].level, 255);
             EXPECT_EQ(g_Effects[8].rate, 255);
             EXPECT_EQ(g_Effects[8].param, 7);
             EXPECT_EQ(g_Backlog[0].nameWindow, 7);
             // The start time was set before the command and must be zero again, since a plate
             // shown at once leaves nothing to time.
             EXPECT_EQ(g_EffectStartTime, 0u);
         }},
        {"the layout's name position places the plate",
         [] { g_WindowLayout[16] = WindowButton{100, 200, 256, 40, 0, 0, 0, 0, 1, 0, 0, 0}; },
         "SetNameWindow",
         {3, 0},
         1,
         1,
         0,
         [] {
             // The enabled entry supplies just the position. Its size of 256 x 40 is ignored in
             // favour of the 136 x 34 cell, and name 3 is column 3 of row 0.
             ExpectRect(g_Effects[8], {100, 200, 3 * 136, 0, 136, 34});
         }},
        {"a name plate fading in",
         nullptr,
         "SetNameWindow",
         {12, 2},
         0,
         0,
         8,
         [] {
             // Speed 2 stands for rate 2800. Across the rows, speed 1 gives 1593, speed 3 gives
             // 4500, and a larger one 6200.
             EXPECT_EQ(g_Effects[8].kind, kKindFadeIn);
             EXPECT_EQ(g_Effects[8].level, 0);
             EXPECT_EQ(g_Effects[8].rate, 2800);
             EXPECT_EQ(g_EffectStartTime, platform::TimeGetTime());
         }},
        {"a negative name is refused",
         TakeSnapshot,
         "SetNameWindow",
         {-1, 0},
         1,
         1,
         0,
         [] {
             // A refused name still returns 1 with the gate open, so the script goes on. The
             // backlog is not part of the snapshot and is checked by itself.
             ExpectNothingChanged();
             EXPECT_EQ(g_Backlog[0].nameWindow, 0);
         }},
        {"a name past the cells a record holds is refused",
         TakeSnapshot,
         "SetNameWindow",
         {2147483647, 0},
         1,
         1,
         0,
         ExpectNothingChanged},
        {"erase the plate at once",
         [] {
             // The plate is shown and recorded in the backlog beforehand, because erasing has to
             // undo both.
             g_Effects[8] = EffectRecord{9, 435, 0, 0, 136, 34, 255, 7, kKindShown, 255};
             g_Backlog[0].nameWindow = 7;
         },
         "EraseNameWindow",
         {0},
         1,
         1,
         0,
         [] {
             EXPECT_EQ(g_Effects[8].kind, 0);
             EXPECT_EQ(g_Effects[8].level, 0);
             EXPECT_EQ(g_Effects[8].param, 0);
             EXPECT_EQ(g_Backlog[0].nameWindow, 0);
         }},
        {"erase the plate at speed 3",
         nullptr,
         "EraseNameWindow",
         {3},
         0,
         0,
         8,
         [] {
             // No plate was shown before, yet the fade-out starts and takes its level from 255,
             // not from what the record held.
             EXPECT_EQ(g_Effects[8].kind, kKindFadeOut);
             EXPECT_EQ(g_Effects[8].level, 255);
             EXPECT_EQ(g_Effects[8].rate, 4500);
         }},
        {"any speed past 3 erases at 6200",
         nullptr,
         "EraseNameWindow",
         {9},
         0,
         0,
         8,
         [] { EXPECT_EQ(g_Effects[8].rate, 6200); }},
        {"the name template",
         nullptr,
         "LoadNameTemplate",
         {2},
         0,
         1,
         0,
         [] {
             EXPECT_EQ(g_NameTemplateOn, 1);
             // Picture 2 is grey 40 + 50 * 2 = 140. Colour and alpha go into separate planes.
             EXPECT_TRUE(PlaneIs(g_NameTemplateImage, PictureGrey(2)));
             EXPECT_TRUE(PlaneIs(g_NameTemplateMask, kPictureAlpha));
         }},
        {"the name system on",
         nullptr,
         "SetNameSystem",
         {1, 256, 32, 10, 435},
         1,
         1,
         0,
         [] {
             EXPECT_EQ(g_NamePlateOn, 1);
             EXPECT_STREQ(g_NamePlatePath, "names.odn");
         },
         "names.odn"},
        {"and off",
         [] { g_NamePlateOn = 1; },
         "SetNameSystem",
         {0, 256, 32, 10, 435},
         1,
         1,
         0,
         [] { EXPECT_EQ(g_NamePlateOn, 0); },
         "names.odn"},
        {"the name position",
         nullptr,
         "SetNamePosition",
         {40, 400},
         0,
         1,
         0,
         [] {
             EXPECT_EQ(g_Effects[8].x, 40);
             EXPECT_EQ(g_Effects[8].y, 400);
             EXPECT_EQ(g_WindowLayout[16].x, 40);
             EXPECT_EQ(g_WindowLayout[16].y, 400);
             // The position is stored in the plate and in the layout, but the entry is not
             // switched on by it.
             EXPECT_EQ(g_WindowLayout[16].enabled, 0);
         }},
        {"style 1 at once",
         [] {
             // Leftovers of an earlier window: the command must clear effect 17 and the saved
             // geometry, reset level 99 and turn off button 12.
             g_Effects[17] = EffectRecord{1, 2, 3, 4, 5, 6, 7, 8, 1, 10};
             g_Effects[16].level = 99;
             g_SavedWindowGeometry.kind = 1;
             g_WindowLayout[12].enabled = 1;
             g_WindowLayout[16].enabled = 1;
         },
         "SetWindow",
         {0, 1, 0},
         1,
         1,
         0,
         [] {
             // On the wide screen the ornament lands at 552 + 114 = 666 and 353 + 102 = 455.
             ExpectRect(g_Effects[16], {552 + kWideX, 353 + kWideY, 28, 183, 80, 24});
             EXPECT_EQ(g_Effects[16].param, 1);
             EXPECT_EQ(g_Effects[16].kind, kKindShown);
             // The ornament is marked as shown by its kind while its level is 0, so the level
             // alone does not tell whether it is visible.
             EXPECT_EQ(g_Effects[16].level, 0);
             const EffectRecord cleared{};
             EXPECT_TRUE(SameRecords(&g_Effects[17], &cleared, sizeof cleared));
             EXPECT_EQ(g_SavedWindowGeometry.kind, 0);
             EXPECT_EQ(g_Effects[5].kind, kKindShown);
             EXPECT_EQ(g_Effects[5].level, 255);
             EXPECT_EQ(g_Effects[7].height, 24);
             // The default buttons: save as laid out, the log button cleared, the name position kept.
             const WindowButton& save = g_WindowLayout[2];
             EXPECT_EQ(save.x, 492);
             EXPECT_EQ(save.y, 574);
             EXPECT_EQ(save.srcY, 172);
             EXPECT_EQ(save.hoverSrcY, 194);
             EXPECT_EQ(save.enabled, 1);
             EXPECT_EQ(g_WindowLayout[13].enabled, 1);
             EXPECT_EQ(g_WindowLayout[12].enabled, 0);
             EXPECT_EQ(g_WindowLayout[16].enabled, 1);
         }},
        {"style 2",
         nullptr,
         "SetWindow",
         {0, 2, 0},
         1,
         1,
         0,
         [] {
             ExpectRect(g_Effects[16], {524 + kWideX, 353 + kWideY, 0, 183, 112, 24});
             EXPECT_EQ(g_Effects[16].param, 2);
         }},
        {"style 3 in the window mode",
         [] { g_WindowModeFlag = 1; },
         "SetWindow",
         {0, 3, 0},
         1,
         1,
         0,
         [] {
             ExpectRect(g_Effects[16], {552 + kWideX, 353 + kWideY, 28, 183, 80, 24});
             // The stored value is not the style number here: style 3 is kept as 4 and style 4 as
             // 8. ShowMessageWindow is later given these stored values.
             EXPECT_EQ(g_Effects[16].param, 4);
             // Styles 3 and 4 place a second piece, the toggle, in the saved geometry. For style 3
             // it lies at 524 + 114 = 638.
             ExpectRect(g_SavedWindowGeometry, {524 + kWideX, 353 + kWideY, 378, 183, 24, 24});
             EXPECT_EQ(g_SavedWindowGeometry.kind, kKindShown);
             EXPECT_EQ(g_SavedWindowGeometry.rate, 30);
         }},
        {"style 4 without the window mode",
         [] { g_SavedWindowGeometry.rate = 7; },
         "SetWindow",
         {0, 4, 0},
         1,
         1,
         0,
         [] {
             ExpectRect(g_Effects[16], {524 + kWideX, 353 + kWideY, 0, 183, 112, 24});
             EXPECT_EQ(g_Effects[16].param, 8);
             EXPECT_EQ(g_SavedWindowGeometry.x, 496 + kWideX);
             // The toggle's position is written without the window mode too, but its rate is not:
             // the 7 set beforehand is still there.
             EXPECT_EQ(g_SavedWindowGeometry.rate, 7);
         }},
        {"style 10",
         nullptr,
         "SetWindow",
         {0, 10, 0},
         1,
         1,
         0,
         [&] {
             EXPECT_EQ(g_Effects[16].param, 10);
             EXPECT_EQ(g_Effects[16].kind, kKindShown);
             quickSaveNotice();
             quickButtonsEnabled(1);
         }},
        {"style 10 in mode 1 is style 11",
         [] { g_GameMode = kModeMessageAll; },
         "SetWindow",
         {0, 10, 0},
         1,
         1,
         0,
         [&] {
             // The mode turns the requested 10 into a stored 11. The notice is the same, but
             // buttons 2 to 5 are off.
             EXPECT_EQ(g_Effects[16].param, 11);
             quickSaveNotice();
             quickButtonsEnabled(0);
         }},
        {"style 20",
         nullptr,
         "SetWindow",
         {0, 20, 7},
         1,
         1,
         0,
         [&] {
             EXPECT_EQ(g_Effects[16].param, 20);
             ExpectRect(g_Effects[18], {416, 576, 469, 174, 72, 18});
             // The third argument ends up in two places, the notice's param and the window's srcX.
             EXPECT_EQ(g_Effects[18].param, 7);
             EXPECT_EQ(g_Effects[18].kind, kKindShown);
             EXPECT_EQ(g_Effects[5].srcX, 7);
             quickSaveNotice();
         }},
        {"a style of no table writes no ornament",
         [] { g_Effects[16] = EffectRecord{5, 6, 0, 0, 0, 0, 9, 3, kKindShown, 0}; },
         "SetWindow",
         {0, 5, 0},
         1,
         1,
         0,
         [] {
             // The old rectangle stays because style 5 has no table to replace it. Param and level
             // are cleared all the same, and the window itself still opens.
             EXPECT_EQ(g_Effects[16].x, 5);
             EXPECT_EQ(g_Effects[16].param, 0);
             EXPECT_EQ(g_Effects[16].level, 0);
             EXPECT_EQ(g_Effects[5].kind, kKindShown);
         }},
        {"a window fading in",
         nullptr,
         "SetWindow",
         {2, 1, 0},
         1,
         0,
         5,
         [] {
             // While the window fades in the gate is closed, yet the result is 1, unlike
             // SetNameWindow, which returns 0 for a fade.
             EXPECT_EQ(g_Effects[5].kind, kKindFadeIn);
             EXPECT_EQ(g_Effects[5].rate, 2800);
             EXPECT_EQ(g_Effects[5].level, 0);
         }},
        {"a window open already is left as it is",
         [] {
             g_Effects[5].kind = kKindShown;
             g_Effects[5].level = 255;
             g_Effects[16] = EffectRecord{1, 2, 3, 4, 5, 6, 7, 1, kKindShown, 0};
             g_SavedWindowGeometry.kind = 1;
             // The snapshot comes after the open window has been set up, or the setup itself would
             // count as a change.
             TakeSnapshot();
         },
         "SetWindow",
         {2, 10, 3},
         1,
         1,
         0,
         [] {
             ExpectNothingChanged();
             // The saved geometry lies outside the snapshot. A SetWindow that went ahead would
             // have cleared its kind, as style 1 does.
             EXPECT_EQ(g_SavedWindowGeometry.kind, 1);
         }},
        {"hide at once",
         OpenEverything,
         "HideMessageWindow",
         {0},
         1,
         1,
         0,
         [] {
             // The ornament is saved before effect 16 is cleared; this record is what
             // ShowMessageWindow brings the window back from.
             EXPECT_EQ(g_KeptWindowStyle.param, 1);
             EXPECT_EQ(g_KeptWindowStyle.kind, kKindShown);
             EXPECT_EQ(g_Effects[5].kind, 0);
             EXPECT_EQ(g_Effects[5].level, 0);
             for (int index : {6, 8, 16, 25}) EXPECT_EQ(g_Effects[index].kind, 0) << index;
             EXPECT_EQ(g_WindowPictureRecord.kind, 0);
             EXPECT_EQ(g_WindowPictureRecord.param, 0);
             // Hiding leaves the buttons enabled, whereas the two erase commands turn them off.
             EXPECT_EQ(g_WindowLayout[2].enabled, 1);
         }},
        {"hide at speed 2",
         OpenEverything,
         "HideMessageWindow",
         {2},
         0,
         0,
         1,
         [] {
             EXPECT_EQ(g_Effects[5].kind, kKindFadeOut);
             // This fade runs as effect 1 and takes its rate from the character effect parameters,
             // not from the window's own record.
             EXPECT_EQ(g_CharEffectParams.windowFadeRate, 2800);
             // Ornament and notices vanish at the start of the fade instead of fading with the
             // window.
             for (int index : {16, 18, 25, 26}) EXPECT_EQ(g_Effects[index].kind, 0) << index;
             // The text and the plate fade with the window.
             EXPECT_EQ(g_Effects[8].kind, kKindShown);
             EXPECT_EQ(g_WindowPictureRecord.kind, 1);
             // The param is cleared at the start, but the record's kind stays set until the fade
             // ends, so the picture is still there to be faded.
             EXPECT_EQ(g_WindowPictureRecord.param, 0);
         }},
        {"show style 1 again",
         keep(1),
         "ShowMessageWindow",
         {0, 0},
         1,
         1,
         0,
         [] {
             // The kept record comes back byte for byte; nothing in it is laid out again.
             EXPECT_TRUE(SameRecords(&g_Effects[16], &g_KeptWindowStyle, sizeof(EffectRecord)));
             EXPECT_EQ(g_Effects[17].kind, 0);
             // Style 1 has no toggle, so none appears even though the window mode is on.
             EXPECT_EQ(g_SavedWindowGeometry.kind, 0);
             EXPECT_EQ(g_Effects[5].kind, kKindShown);
             EXPECT_EQ(g_Effects[5].level, 255);
             EXPECT_EQ(g_Effects[7].height, 24);
         }},
        {"show style 3 again: its toggle",
         keep(4),
         "ShowMessageWindow",
         {0, 0},
         1,
         1,
         0,
         [] {
             ExpectRect(g_SavedWindowGeometry, {524 + kWideX, 353 + kWideY, 378, 183, 24, 24});
             EXPECT_EQ(g_SavedWindowGeometry.rate, 30);
             // The x of 1 is the made-up value from `keep`: the ornament is copied as it was kept,
             // while the toggle above is placed afresh.
             EXPECT_EQ(g_Effects[16].x, 1);
             EXPECT_EQ(g_Effects[16].kind, 0);
         }},
        {"show style 4 again",
         keep(8),
         "ShowMessageWindow",
         {0, 0},
         1,
         1,
         0,
         [] { EXPECT_EQ(g_SavedWindowGeometry.x, 496 + kWideX); }},
        {"show style 10 again",
         keep(10),
         "ShowMessageWindow",
         {0, 0},
         1,
         1,
         0,
         [&] {
             quickSaveNotice();
             // The kept record had kind 0, so for this style the command marks the ornament as
             // shown itself.
             EXPECT_EQ(g_Effects[16].kind, kKindShown);
         }},
        {"show style 11 again: the notice is not set again",
         [&] {
             keep(11)();
             // `keep` sets up no buttons, so the default layout is added here. Otherwise entries 2
             // to 5 would be off whatever the command did, and entry 6 would not be on.
             SetDefaultWindowLayout();
         },
         "ShowMessageWindow",
         {0, 0},
         1,
         1,
         0,
         [&] {
             EXPECT_EQ(g_Effects[25].kind, 0);
             EXPECT_EQ(g_Effects[16].kind, kKindShown);
             quickButtonsEnabled(0);
         }},
        {"show style 20 again with its value",
         keep(20),
         "ShowMessageWindow",
         {0, 9},
         1,
         1,
         0,
         [&] {
             // The value comes from the command's second argument and goes to the same two places
             // as with SetWindow.
             EXPECT_EQ(g_Effects[18].param, 9);
             EXPECT_EQ(g_Effects[5].srcX, 9);
             EXPECT_EQ(g_Effects[16].kind, kKindShown);
             quickSaveNotice();
         }},
        {"show at speed 3",
         keep(1),
         "ShowMessageWindow",
         {3, 0},
         0,
         0,
         5,
         [] {
             EXPECT_EQ(g_Effects[5].kind, kKindFadeIn);
             EXPECT_EQ(g_Effects[5].rate, 4500);
         }},
        {"a window part",
         nullptr,
         "SetWindowParts",
         {10, 20, 30, 40, 50, 60, 47},
         0,
         1,
         0,
         [] {
             // The last argument picks the object and the first six fill it. Index 47 is the
             // highest one accepted.
             const PartRecord& part = g_MenuObjects[47];
             EXPECT_EQ(part.x, 10);
             EXPECT_EQ(part.y, 20);
             EXPECT_EQ(part.width, 30);
             EXPECT_EQ(part.height, 40);
             EXPECT_EQ(part.srcX, 50);
             EXPECT_EQ(part.srcY, 60);
             EXPECT_EQ(part.kind, 1);
         }},
        {"a part past the 48 objects is refused",
         nullptr,
         "SetWindowParts",
         {10, 20, 30, 40, 50, 60, 48},
         0,
         1,
         0,
         [] {
             // The refusal cannot be seen in the result, which is 0 as for a valid part, so all
             // objects are checked for a stray write.
             for (const PartRecord& part : g_MenuObjects) EXPECT_EQ(part.kind, 0);
         }},
        {"and so is a negative one",
         nullptr,
         "SetWindowParts",
         {10, 20, 30, 40, 50, 60, -1},
         0,
         1,
         0,
         [] {
             for (const PartRecord& part : g_MenuObjects) EXPECT_EQ(part.kind, 0);
         }},
        {"the window colour where none was chosen",
         [] { RestoreWindowColor(0, 0, 0, 0); },
         "SetWindowColor",
         {10, 20, 30, 200},
         1,
         1,
         0,
         [] {
             EXPECT_EQ(GetWindowColorR(), 10);
             EXPECT_EQ(GetWindowColorG(), 20);
             EXPECT_EQ(GetWindowColorB(), 30);
             EXPECT_EQ(GetWindowColorA(), 200);
         }},
        {"a window menu",
         [] {
             // An object and an item of an older menu, which must be gone once the new menu is
             // set.
             g_MenuObjects[3].kind = 1;
             g_MenuItems[40].kind = 2;
         },
         "SetWindowOption",
         {12},
         1,
         1,
         0,
         [] {
             EXPECT_EQ(g_MenuObjects[3].kind, 0);
             EXPECT_EQ(g_MenuItems[40].kind, 0);
             EXPECT_EQ(g_Effects[21].kind, 1);
             // The menu's number is kept in the window's own record; effect 21 just marks that a
             // menu is on.
             EXPECT_EQ(g_Effects[5].param, 12);
         }},
        {"the window menu off",
         [] { g_Effects[21].kind = 1; },
         "EraseWindowOption",
         {},
         1,
         1,
         0,
         [] { EXPECT_EQ(g_Effects[21].kind, 0); }},
        {"a window picture at once",
         [] { g_WindowLayout[4].enabled = 1; },
         "SetWindowEx",
         {3, 4, 0},
         1,
         1,
         0,
         [] {
             EXPECT_EQ(g_WindowPictureRecord.kind, 1);
             EXPECT_EQ(g_WindowPictureRecord.param, 4);
             // For a window picture the rate field holds the picture number, here 3, and not a
             // fade speed. ChangeWindow reads and writes it in the same sense.
             EXPECT_EQ(g_WindowPictureRecord.rate, 3);
             // The rectangle is compared with layout entry 0 as the command left it, so this
             // checks that the two agree rather than fixed coordinates.
             const WindowButton& window = g_WindowLayout[0];
             ExpectRect(g_WindowPictureRecord,
                        {window.x, window.y, window.srcX, window.srcY, window.width, window.height});
             // Picture 3 is grey 40 + 50 * 3 = 190, well away from the fill value.
             EXPECT_TRUE(PlaneIs(g_WindowImage, PictureGrey(3)));
             EXPECT_TRUE(PlaneIs(g_WindowMask, kPictureAlpha));
             EXPECT_EQ(g_Effects[16].kind, kKindShown);
             // A picture window has no numbered style; its ornament record carries 255 instead.
             EXPECT_EQ(g_Effects[16].param, 255);
             EXPECT_EQ(g_Effects[5].kind, kKindShown);
             EXPECT_EQ(g_Effects[5].level, 255);
             // A new layout replaces the old one.
             EXPECT_EQ(g_WindowLayout[4].enabled, 0);
         }},
        {"a window picture fading in",
         nullptr,
         "SetWindowEx",
         {3, 4, 2},
         1,
         0,
         5,
         [] {
             EXPECT_EQ(g_Effects[5].kind, kKindFadeIn);
             EXPECT_EQ(g_Effects[5].rate, 2800);
         }},
        {"a window picture before any picture planes exist: the layout makes them",
         [] { g_WindowImage = g_WindowMask = nullptr; },
         "SetWindowEx",
         {3, 4, 0},
         1,
         1,
         0,
         [] {
             EXPECT_EQ(g_WindowPictureRecord.kind, 1);
             EXPECT_EQ(g_Effects[5].kind, kKindShown);
             // An assertion, because PlaneIs reads through the pointer on the next line.
             ASSERT_NE(g_WindowImage, nullptr);
             EXPECT_TRUE(PlaneIs(g_WindowImage, PictureGrey(3)));
             EXPECT_TRUE(PlaneIs(g_WindowMask, kPictureAlpha));
         }},
        {"change without a window picture",
         [] {
             // A value other than the command's x of 10, so a rectangle written by mistake would
             // show up in the snapshot.
             g_WindowLayout[0].x = 33;
             TakeSnapshot();
         },
         "ChangeWindow",
         {2, 10, 20, 300, 100, 5, 1},
         1,
         1,
         0,
         [] {
             ExpectNothingChanged();
             EXPECT_EQ(g_WindowPictureRecord.kind, 0);
         }},
        {"change the rectangle, keep the picture",
         [] {
             // Kind 2 has to come back as 1, and the rate of 3 is the number of the picture that
             // must be kept.
             g_WindowPictureRecord.kind = 2;
             g_WindowPictureRecord.rate = 3;
         },
         "ChangeWindow",
         {0, 10, 20, 300, 100, 5, 1},
         0,
         1,
         0,
         [] {
             const WindowButton& window = g_WindowLayout[0];
             EXPECT_EQ(window.x, 10);
             EXPECT_EQ(window.y, 20);
             EXPECT_EQ(window.width, 300);
             EXPECT_EQ(window.height, 100);
             EXPECT_EQ(window.srcX, 5);
             // The last argument counts from 1: 1 gives srcY 0 here, and 41 gives 40 in the next
             // row.
             EXPECT_EQ(window.srcY, 0);
             ExpectRect(g_WindowPictureRecord, {10, 20, 5, 0, 300, 100});
             EXPECT_EQ(g_WindowPictureRecord.kind, 1);
             EXPECT_EQ(g_WindowPictureRecord.rate, 3);
             // A picture argument of 0 means no load at all, so the plane still holds its fill
             // value.
             EXPECT_TRUE(PlaneIs(g_WindowImage, kUntouched));
         }},
        {"change the picture",
         [] { g_WindowPictureRecord.kind = 1; },
         "ChangeWindow",
         {2, 10, 20, 300, 100, 5, 41},
         0,
         1,
         0,
         [] {
             // A picture argument above 0 is loaded and also recorded as the current number.
             EXPECT_EQ(g_WindowPictureRecord.rate, 2);
             EXPECT_EQ(g_WindowPictureRecord.srcY, 40);
             EXPECT_TRUE(PlaneIs(g_WindowImage, PictureGrey(2)));
         }},
        {"erase without a window", TakeSnapshot, "EraseWindow", {0}, 1, 1, 0, ExpectNothingChanged},
        {"erase the window at once",
         OpenEverything,
         "EraseWindow",
         {0},
         1,
         1,
         0,
         [] {
             EXPECT_EQ(g_Effects[5].kind, 0);
             EXPECT_EQ(g_Effects[5].level, 0);
             for (int index : {16, 18, 25, 26}) EXPECT_EQ(g_Effects[index].kind, 0) << index;
             EXPECT_EQ(g_WindowPictureRecord.kind, 0);
             EXPECT_EQ(g_WindowPictureRecord.param, 0);
             EXPECT_EQ(g_SavedWindowGeometry.kind, 0);
             // The text origin is given up along with the window, so text placed later does not
             // use the old one.
             EXPECT_EQ(g_FontPosition.set, 0);
             // The buttons go; the name position and the plate stay.
             for (int index = 0; index < 16; ++index) EXPECT_EQ(g_WindowLayout[index].enabled, 0) << index;
             EXPECT_EQ(g_WindowLayout[16].enabled, 1);
             EXPECT_EQ(g_Effects[8].kind, kKindShown);
         }},
        {"erase the window at speed 1",
         OpenEverything,
         "EraseWindow",
         {1},
         0,
         0,
         5,
         [] {
             EXPECT_EQ(g_Effects[5].kind, kKindFadeOut);
             EXPECT_EQ(g_Effects[5].rate, 1593);
             for (int index : {16, 18, 25, 26}) EXPECT_EQ(g_Effects[index].kind, 0) << index;
             // At a speed, the picture's kind and the buttons wait for the end of the fade, while
             // ornament, notices, param and text origin go at once.
             EXPECT_EQ(g_WindowPictureRecord.kind, 1);
             EXPECT_EQ(g_WindowPictureRecord.param, 0);
             EXPECT_EQ(g_FontPosition.set, 0);
             EXPECT_EQ(g_WindowLayout[2].enabled, 1);
         }},
        {"erase the message window without a window",
         TakeSnapshot,
         "EraseMessageWindow",
         {2},
         1,
         1,
         0,
         ExpectNothingChanged},
        {"erase the message window at once",
         OpenEverything,
         "EraseMessageWindow",
         {0},
         1,
         1,
         0,
         [] {
             // Here the name plate goes together with the window, which EraseWindow leaves
             // standing.
             for (int index : {5, 8}) {
                 EXPECT_EQ(g_Effects[index].kind, 0) << index;
                 EXPECT_EQ(g_Effects[index].level, 0) << index;
             }
             for (int index : {6, 16, 25}) EXPECT_EQ(g_Effects[index].kind, 0) << index;
             EXPECT_EQ(g_WindowPictureRecord.kind, 0);
             EXPECT_EQ(g_WindowPictureRecord.param, 0);
             EXPECT_EQ(g_WindowLayout[2].enabled, 0);
             EXPECT_EQ(g_FontPosition.set, 0);
         }},
        {"erase the message window at a speed while skipping",
         [] {
             OpenEverything();
             // Skipping overrides the speed: the argument is still 2, but the window is gone at
             // once and the gate stays open.
             g_SkipActive = 1;
         },
         "EraseMessageWindow",
         {2},
         1,
         1,
         0,
         [] {
             EXPECT_EQ(g_Effects[5].kind, 0);
             EXPECT_EQ(g_Effects[8].kind, 0);
             EXPECT_EQ(g_WindowPictureRecord.kind, 0);
         }},
        {"with effects off",
         [] {
             OpenEverything();
             // Switching effects off has the same outcome as skipping.
             g_EffectsOff = 1;
         },
         "EraseMessageWindow",
         {2},
         1,
         1,
         0,
         [] { EXPECT_EQ(g_Effects[5].kind, 0); }},
        {"erase the message window at speed 2",
         OpenEverything,
         "EraseMessageWindow",
         {2},
         0,
         0,
         1,
         [] {
             EXPECT_EQ(g_Effects[5].kind, kKindFadeOut);
             // As with HideMessageWindow, the fade runs as effect 1 with its rate in the character
             // effect parameters.
             EXPECT_EQ(g_CharEffectParams.windowFadeRate, 2800);
             for (int index : {16, 18, 25, 26}) EXPECT_EQ(g_Effects[index].kind, 0) << index;
             EXPECT_EQ(g_Effects[8].kind, kKindShown);
             EXPECT_EQ(g_WindowPictureRecord.param, 0);
             EXPECT_EQ(g_FontPosition.set, 0);
         }},
        {"the text origin",
         nullptr,
         "SetFontPosition",
         {60, 40},
         0,
         1,
         0,
         [] {
             // The line 40 rows above the bottom: 600 - 24 - 40.
             const int32_t y = 600 - 24 - 40;
             // The origin is written to three places that must agree: the text's effect record,
             // the font position and layout entry 15. With a font height of 24, y is 536 in all of
             // them.
             EXPECT_EQ(g_Effects[6].x, 60);
             EXPECT_EQ(g_Effects[6].y, y);
             EXPECT_EQ(g_FontPosition.set, 1);
             EXPECT_EQ(g_FontPosition.x, 60);
             EXPECT_EQ(g_FontPosition.y, y);
             EXPECT_EQ(g_WindowLayout[15].x, 60);
             EXPECT_EQ(g_WindowLayout[15].y, y);
             EXPECT_EQ(g_WindowLayout[15].enabled, 1);
         }},
    };
    for (const CommandCase& c : cases) {
        // The rows share one fixture, so without this reset a row would start from the window its
        // predecessor left.
        ResetState();
        if (c.before) c.before();
        EXPECT_EQ(Run(c.name, c.args, c.text), c.result) << c.what;
        EXPECT_EQ(g_ScriptRunnable, c.gate) << c.what;
        EXPECT_EQ(g_ActiveEffect, c.active) << c.what;
        // The command must have given the state lock back on its way out, on the refused paths
        // too.
        EXPECT_FALSE(StateLockHeldHere()) << c.what;
        if (c.after) {
            SCOPED_TRACE(c.what);
            c.after();
        }
    }
}

TEST_F(WindowCommandTest, HidingThenShowingRestoresStyleOneAtOnce) {
    ASSERT_EQ(Run("SetWindow", {0, 1, 0}), 1);
    // Copied before hiding, because HideMessageWindow clears effect 16.
    const EffectRecord ornament = g_Effects[16];
    ASSERT_EQ(ornament.param, 1);
    ASSERT_EQ(Run("HideMessageWindow", {0}), 1);
    EXPECT_EQ(g_Effects[16].kind, 0);
    EXPECT_EQ(g_Effects[5].kind, 0);
    ASSERT_EQ(Run("ShowMessageWindow", {0, 0}), 1);
    EXPECT_TRUE(SameRecords(&g_Effects[16], &ornament, sizeof ornament));
    EXPECT_EQ(g_Effects[5].kind, kKindShown);
    EXPECT_EQ(g_Effects[5].level, 255);
    EXPECT_EQ(g_ScriptRunnable, 1);
    EXPECT_FALSE(StateLockHeldHere());
}

// The plate's fade starts when the command runs, not when the last timed effect did.
TEST_F(WindowCommandTest, ANamePlateFadesInOnItsOwnClock) {
    g_EffectStartTime = 0;
    // The clock runs on to 5000 while the start time stays 0. A fade measured from that old start
    // would have 5033 ms behind it at its first step, giving a level of 1409, and would be over at
    // once.
    platform::headless::AdvanceClock(5000);
    ASSERT_EQ(Run("SetNameWindow", {7, 2}), 0);
    platform::headless::AdvanceClock(33);
    StepActiveEffect();
    EXPECT_EQ(g_Effects[8].kind, kKindFadeIn);
    // 33 * 2800 / 10000 is 9 after truncation: one frame's worth and no more.
    EXPECT_EQ(g_Effects[8].level, 33 * 2800 / 10000);
    // The 1 is the step already made above, which brings the total to the 28 frames that rate 2800
    // needs.
    const int frames = 1 + StepToEnd();
    EXPECT_EQ(frames, FramesToEnd(2800));
    EXPECT_EQ(g_Effects[8].kind, kKindShown);
    EXPECT_EQ(g_Effects[8].level, 255);
    EXPECT_EQ(g_ScriptRunnable, 1);
}

// Every timed window command ends as the effect engine steps it, with the gate open again.
TEST_F(WindowCommandTest, EachFadeEndsWithTheGateOpen) {
    struct Case {
        const char* what;
        std::function<void()> before;
        const char* name;
        std::vector<int32_t> args;
        std::function<void()> after;
    } cases[] = {
        {"a name plate fades out",
         [] { g_Effects[8] = EffectRecord{9, 435, 0, 0, 136, 34, 255, 7, 1, 255}; },
         "EraseNameWindow",
         {2},
         [] {
             EXPECT_EQ(g_Effects[8].kind, 0);
             EXPECT_EQ(g_Effects[8].level, 0);
         }},
        {"a style window fades in",
         nullptr,
         "SetWindow",
         {2, 1, 0},
         [] {
             EXPECT_EQ(g_Effects[5].kind, kKindShown);
             EXPECT_EQ(g_Effects[5].level, 255);
         }},
        {"a picture window fades in",
         nullptr,
         "SetWindowEx",
         {3, 4, 2},
         [] { EXPECT_EQ(g_Effects[5].kind, kKindShown); }},
        {"a window shown again fades in",
         [] { g_KeptWindowStyle.param = 1; },
         "ShowMessageWindow",
         {2, 0},
         [] { EXPECT_EQ(g_Effects[5].kind, kKindShown); }},
        {"a hidden window takes its text and plate along",
         OpenEverything,
         "HideMessageWindow",
         {2},
         [] {
             // By the end of the fade the text and plate are gone as well, though effect 1 was the
             // one being stepped.
             for (int index : {5, 6, 8}) EXPECT_EQ(g_Effects[index].kind, 0) << index;
             EXPECT_EQ(g_Effects[8].param, 0);
             EXPECT_EQ(g_WindowPictureRecord.kind, 0);
         }},
        {"an erased message window too",
         OpenEverything,
         "EraseMessageWindow",
         {2},
         [] {
             for (int index : {5, 6, 8}) EXPECT_EQ(g_Effects[index].level, 0) << index;
             // The plate's entry in the backlog is cleared by the time the fade ends, so the
             // message no longer names a plate.
             EXPECT_EQ(g_Backlog[0].nameWindow, 0);
         }},
        {"an erased window leaves no layout",
         OpenEverything,
         "EraseWindow",
         {2},
         [] {
             EXPECT_EQ(g_Effects[5].kind, 0);
             EXPECT_EQ(g_WindowPictureRecord.kind, 0);
             EXPECT_EQ(g_SavedWindowGeometry.kind, 0);
             // When the command starts, the buttons are still enabled; they are turned off as the
             // fade finishes.
             EXPECT_EQ(g_WindowLayout[2].enabled, 0);
         }},
    };
    for (const Case& c : cases) {
        ResetState();
        if (c.before) c.before();
        // The result is not checked here because it differs between these commands: a fading
        // SetWindow returns 1, a fading HideMessageWindow 0.
        Run(c.name, c.args);
        // If no fade had started, there would be nothing to step, so the row stops here with its
        // own message instead of a wrong frame count.
        ASSERT_EQ(g_ScriptRunnable, 0) << c.what;
        // All rows use speed 2, which is rate 2800, so one expected count of 28 frames serves them
        // all.
        EXPECT_EQ(StepToEnd(), FramesToEnd(2800)) << c.what;
        EXPECT_EQ(g_ScriptRunnable, 1) << c.what;
        EXPECT_FALSE(StateLockHeldHere()) << c.what;
        SCOPED_TRACE(c.what);
        c.after();
    }
}

} // namespace
