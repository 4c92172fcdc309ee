// The full message log: opening by mode and click wait, the panels and their ring, the scroll limits, the voice
// buttons and highlights, the names' width, unsafe records, and frames of the log by its geometry.
#include "app/menu_commands.h"
#include "archive/system_ini.h"
#include "lib/archive_writer.h"
#include "lib/picture.h"
#include "media/sound_engine.h"
#include "media/volumes.h"
#include "platform/files.h"
#include "scene/adv_compositor_fixture.h"
#include "scene/menu_state.h"
#include "scene/mouse_modes.h"
#include "screens/full_log.h"
#include "support/box_glyphs.h"
#include "support/fixtures.h"

#include <climits>
#include <random>
#include <string>

namespace {

using namespace compositor_test;
using fixtures::Kana;
// Record r: r % 7 + 3 characters, name r % 5 (every fifth without), a voice on every third.
int32_t CellsOf(int32_t r) { return r % 7 + 3; }

// Replaces the whole record, so nothing of an earlier message stays. A text as long as the field
// is cut to fit and then has no closing zero, so readers must bound their length. The colour
// depends on r (record 1 gets 11, 101, 199), which lets a panel be traced to its record.
void PutMessage(int32_t r, const std::string& text, int32_t name = 0, int32_t voice = 0, int32_t character = 0) {
    BacklogRecord& record = g_Backlog[r];
    record = BacklogRecord{};
    std::memcpy(record.text, text.data(), std::min(text.size(), sizeof record.text));
    record.textColor[0] = uint8_t(10 + r);
    record.textColor[1] = uint8_t(100 + r);
    record.textColor[2] = uint8_t(200 - r);
    record.nameWindow = name;
    record.voiceNumber = voice;
    record.voiceCharacter = character;
}

// Fills records 1 to count and leaves record 0 and those above count alone. Record 3, for example,
// has 6 characters, name 3 and voice 3; record 64 has 4 characters, name 4 and no voice.
void History(int32_t count) {
    for (int32_t r = 1; r <= count; ++r) PutMessage(r, Kana(CellsOf(r), r), r % 5, r % 3 == 0 ? r : 0, 3);
}

// FullLogClick is called directly here, so the caller takes the state lock. HandleLeftClick is
// called without it in the mode sixty test.
void Click(int32_t x, int32_t y) {
    StateLockGuard hold;
    FullLogClick(x, y);
}
void ClickOlder() { Click(760, 40); }
void ClickNewer() { Click(760, 540); }

// The panel at screen place k (0 the lowest).
const FullLogPanel& Shown(int k) { return g_FullLog.panels[(g_FullLog.head + k) % 4]; }

// Sets the log up once per test with a frame picture of its own and a shown message waiting for a
// click. The current folder belongs to the whole process, so it is remembered and put back.
class FullLog : public CompositorTest {
protected:
    void SetUp() override {
        CompositorTest::SetUp();
        previous_ = platform::GetCurrentFolder();
        ASSERT_TRUE(platform::SetCurrentFolder(folder_.path()));
        ::Picture frame = MakePicture(800, 600, Rgb{40, 80, 120}, 160);
        ::DrawRect(&frame, 736, 21, 62, 42, Rgb{250, 250, 250}, 255, 0);
        // The frame is the picture at index 1, after a small blank one. Its bright rectangle lies
        // around the older arrow.
        folder_.Write("data01.odn",
                      BuildIndexedArchive({PackRunLength4(MakePicture(8, 8, Rgb{}, 0)), PackRunLength4(frame)},
                                          OffsetBase::FileStart));
        // The voices' archive is there but the channel is off: a voice asked for is remembered, never decoded.
        folder_.Write("snd/data03.odn", Bytes{});
        g_SoundSettings = SoundSettings{};
        g_SoundSettings.currentBgm = 1;
        g_ScreenWidth = 800;
        // An earlier test may have left the log set up, so it is freed before the new set-up.
        FreeFullLogScreen();
        ASSERT_TRUE(InitFullLogScreen(1));
        ASSERT_TRUE(HasFullLogScreen());
        // Taking the message boxes also empties the list, so a later check sees only what the test
        // itself caused.
        ASSERT_TRUE(platform::headless::TakeMessageBoxes().empty());
        g_Effects[6].kind = kKindShown;
        g_ClickWait = 1;
        g_LastVoice = LastVoice{-1, -1};
    }
    void TearDown() override {
        // The screen is freed and the old folder made current again here, while folder_ still
        // exists. As a member it is destroyed only after TearDown.
        FreeFullLogScreen();
        platform::SetCurrentFolder(previous_);
        CompositorTest::TearDown();
    }
    // In mode 0 the log opens only while the click wait is set, so this relies on the 1 from
    // SetUp. It can be called with the log already open, since it sets the mode itself, and it
    // starts again from position 1.
    void Open() {
        g_GameMode = 0;
        ASSERT_TRUE(EnterFullLogScreen());
        ASSERT_EQ(g_GameMode, kModeFullLog);
    }
    fixtures::TempFolder folder_;
    std::string previous_;
    // With box glyphs the text's mask can be worked out by BoxGlyphPlane, so panels are compared
    // byte by byte without a real font.
    fixtures::UsingBoxGlyphs glyphs_;
};

// A panel as it must be when it shows record r: an empty record leaves it empty.
void ExpectPanelShows(const FullLogPanel& panel, int32_t r) {
    const BacklogRecord& record = g_Backlog[r];
    if (record.text[0] == 0) {
        EXPECT_EQ(panel.cells, 0);
        EXPECT_EQ(panel.name, 0);
        EXPECT_EQ(panel.voice, 0);
        return;
    }
    // Each character takes two bytes, and a panel keeps 3 lines of 26, which gives the limit of
    // 78. Kana(100) is 200 bytes and gives 78 cells. This count holds only for texts without a /r
    // break, since a break makes the panel count differently, as the last test shows.
    EXPECT_EQ(panel.cells, std::min(int32_t(strnlen(record.text, sizeof record.text) / 2), 78));
    EXPECT_EQ(panel.name, record.nameWindow);
    EXPECT_EQ(panel.voice, record.voiceNumber);
    EXPECT_EQ(panel.voiceCharacter, record.voiceCharacter);
    const std::vector<uint8_t> mask = fixtures::BoxGlyphPlane(record.text);
    EXPECT_EQ(std::memcmp(panel.mask, mask.data(), mask.size()), 0) << "record " << r << "'s text";
    // A panel's colour plane is 880 by 160 pixels of 3 bytes, 422400 in all, so 422397 is the
    // first byte of its last pixel. The two ends stand for a plane filled with one colour.
    EXPECT_TRUE(panel.colour[0] == record.textColor[0] && panel.colour[1] == record.textColor[1] &&
                panel.colour[2] == record.textColor[2] && panel.colour[422397] == record.textColor[0])
        << "record " << r << "'s colour";
}

TEST_F(FullLog, OpensByModeAndClickWait) {
    // The result and the opening are separate answers. In mode 0 with a click wait of 0 the call
    // returns true and yet opens nothing, so only the game mode tells whether the log is open.
    // Modes 6, 9, 10, 28 and 63 open without a click wait.
    struct Case {
        const char* what;
        int32_t mode, clickWait;
        bool result, opens;
    } cases[] = {
        {"a waiting message", 0, 1, true, true},
        {"mode 1, waiting", 1, 2, true, true},
        {"mode 0 while the text is still revealed", 0, 0, true, false},
        {"the history view", 6, 0, true, true},
        {"a choice", 9, 0, true, true},
        {"a choice of three", 10, 0, true, true},
        {"the single button", 28, 0, true, true},
        {"the choice window", 63, 0, true, true},
        {"a choice of four is not a mode the log opens in", 11, 0, false, false},
        {"the picture viewer", 12, 1, false, false},
        {"the option screen", 50, 1, false, false},
    };
    History(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_GameMode = c.mode;
        g_ClickWait = c.clickWait;
        EXPECT_EQ(EnterFullLogScreen(), c.result);
        EXPECT_EQ(g_GameMode, c.opens ? kModeFullLog : c.mode);
        if (!c.opens) continue;
        EXPECT_EQ(g_FullLog.returnMode, c.mode);
        EXPECT_EQ(g_FullLog.position, 1);
        EXPECT_EQ(g_FullLog.head, 0);
        LeaveFullLogScreen();
        EXPECT_EQ(g_GameMode, c.mode) << "a right click goes back";
    }
    // The click wait is still 1 from the last case and the mode is 0, which would open a log that
    // is set up. Only the freed screen keeps it closed here.
    FreeFullLogScreen();
    g_GameMode = 0;
    EXPECT_TRUE(EnterFullLogScreen()) << "not set up: nothing";
    EXPECT_EQ(g_GameMode, 0);
}

TEST_F(FullLog, OpeningKeepsTheComposedSceneAndFillsThePanelsFromRecordsOneToFour) {
    History(3);
    g_Effects[1].kind = kKindShown;
    g_Effects[1].level = 255;
    // The expected saved screen is built from the frame as it was before opening, with the
    // background at full level over it, because opening composes the scene before keeping it.
    Frame scene = Snapshot(g_FrameBuffer);
    CrossFadeAll(scene, g_BackgroundLayer, 255);
    Open();
    EXPECT_TRUE(SameBytes(scene, g_FullLog.savedScreen));
    for (int k = 0; k < 4; ++k) ExpectPanelShows(Shown(k), k + 1);
    // A step older needs a message in record position + 4, here record 5, to fill the panel that
    // comes free. With three messages that record is empty.
    ClickOlder();
    EXPECT_EQ(g_FullLog.position, 1) << "three messages: the older arrow does nothing";
    ClickNewer();
    EXPECT_EQ(g_FullLog.position, 1) << "nor does the newer one at position 1";
}

TEST_F(FullLog, TheRingAfterRandomArrowClicksIsTheRingBuiltAfresh) {
    History(64);
    PutMessage(2, Kana(100, 2)); // four lines: the panel keeps three
    // An empty record stops the older arrow only when it is the next one to come in. The first
    // step looks at record 5, so this gap is already past and the walk can go on.
    PutMessage(3, "");           // an empty record among the first four: its panel stays empty wherever it is shown
    Open();
    // The seed is fixed and the generator's sequence is set by the standard, so every run makes
    // the same walk. With three older clicks to one newer, 160 clicks drift by about 80, more than
    // the 58 steps from position 1 to 59.
    std::mt19937 random(21);
    int32_t furthest = 1;
    for (int click = 0; click < 160; ++click) {
        SCOPED_TRACE("click " + std::to_string(click));
        // More older than newer, so the walk reaches the end of the history.
        if (random() % 4 < 3)
            ClickOlder();
        else
            ClickNewer();
        ASSERT_GE(g_FullLog.position, 1);
        ASSERT_LE(g_FullLog.position, 59);
        // After each click all four panels must equal what a fresh fill from this position would
        // give. This finds a refill of the wrong panel even when the position is right.
        for (int k = 0; k < 4; ++k) ExpectPanelShows(Shown(k), g_FullLog.position + k);
        // ExpectPanelShows only records failures, so the walk is stopped here before one bad step
        // fills the output with those that follow from it.
        if (HasFailure()) return;
        furthest = std::max(furthest, g_FullLog.position);
    }
    EXPECT_EQ(furthest, 59) << "the walk reaches the end of the range";
}

TEST_F(FullLog, ScrollLimits) {
    // With seven messages position 4 shows records 4 to 7, and record 8 is empty, so the arrow
    // stops. In a full history the stop is the fixed limit of 59, although record 63 has text. In
    // the last case 1 + 10 - 4 gives 7.
    struct Case {
        const char* what;
        int32_t history, emptyRecord, olderClicks, newerClicks, position;
    } cases[] = {
        {"a full history stops at position 59 (records 59 to 62)", 64, 0, 70, 0, 59},
        {"seven messages: position 4 shows the last four", 7, 0, 10, 0, 4},
        {"the first empty record stops the older arrow", 64, 8, 10, 0, 4},
        {"the newer arrow stops at position 1", 64, 0, 3, 5, 1},
        {"each arrow moves one message", 64, 0, 10, 4, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All records are emptied first, or the 64 messages of the case before would still stand
        // after the seven of this one.
        for (BacklogRecord& record : g_Backlog) record = BacklogRecord{};
        History(c.history);
        if (c.emptyRecord != 0) PutMessage(c.emptyRecord, "");
        Open();
        for (int i = 0; i < c.olderClicks; ++i) ClickOlder();
        for (int i = 0; i < c.newerClicks; ++i) ClickNewer();
        EXPECT_EQ(g_FullLog.position, c.position);
    }
}

TEST_F(FullLog, TheOlderArrowRefillsTheNewestPanelWithRecordFive) {
    History(6);
    Open();
    // The mask's address is kept to show that a step reuses the panel's own plane. Only the head
    // moves and one panel is filled again, so no planes are moved or swapped.
    uint8_t* const newest = g_FullLog.panels[0].mask;
    ClickOlder();
    EXPECT_EQ(g_FullLog.head, 1);
    EXPECT_EQ(g_FullLog.panels[0].mask, newest);
    // With the head at 1, screen place 3 is panel (1 + 3) % 4 = 0. The panel that showed record 1
    // at the bottom now shows record 5 at the top.
    EXPECT_EQ(&Shown(3), &g_FullLog.panels[0]) << "now at the top";
    ExpectPanelShows(g_FullLog.panels[0], 5);
}

TEST_F(FullLog, TheBacklogCommandsWhileTheLogIsSetUp) {
    History(6);
    g_ClickWait = 1;
    g_GameMode = 0;
    HandleMenuCommand(0, 40001);
    ASSERT_EQ(g_GameMode, kModeFullLog) << "back opens the log instead of the window's history";
    // The message window has a history cursor of its own, and it must stay at 0 while the log
    // takes over the command.
    EXPECT_EQ(GetBacklogCursor(), 0);
    HandleMenuCommand(0, 40001);
    EXPECT_EQ(g_FullLog.position, 2) << "then clicks its older arrow at (740, 30)";
    HandleMenuCommand(0, 40002);
    EXPECT_EQ(g_FullLog.position, 2) << "forward does nothing here";
    EXPECT_EQ(g_GameMode, kModeFullLog);
    // The mode is set by hand to one the log does not open in, so the command must leave it as it
    // is.
    g_GameMode = 12;
    HandleMenuCommand(0, 40001);
    EXPECT_EQ(g_GameMode, 12) << "the picture viewer opens no log";
}

TEST_F(FullLog, VoiceButtonsPlayAndLightOnlyWithAVoice) {
    History(4); // record 3 has voice 3
    Open();
    // Panel 2's button is drawn at 710,160. It answers from 711,160 to 733,180 with both ends
    // included, and its highlight starts one pixel higher, at 159. The arrows' outer corners are
    // tested the same way: 798 is still inside and 799 is not.
    struct Case {
        const char* what;
        int32_t x, y;
        int32_t voice;      // asked for, -1 none
        int32_t litX, litY; // the highlight's destination, -1 off
        int32_t srcX;
    } cases[] = {
        {"record 3's button (panel 2) at its top-left", 711, 452 - 292, 3, 710, 451 - 292, 206},
        {"at its bottom-right", 733, 472 - 292, 3, 710, 451 - 292, 206},
        {"just below it", 733, 473 - 292, -1, -1, -1, 0},
        {"left of it", 710, 460 - 292, -1, -1, -1, 0},
        {"record 1's button: no voice", 720, 460, -1, -1, -1, 0},
        {"the older arrow's corner", 736, 21, -1, 735, 20, 428},
        {"the newer arrow's far corner", 798, 578, -1, 735, 515, 492},
        {"off the arrows", 799, 578, -1, -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_LastVoice = LastVoice{-1, -1};
        {
            // The guard has a block of its own so that the lock is released before Click, which
            // takes it again.
            StateLockGuard hold;
            FullLogMouseMove(c.x, c.y);
        }
        const FullLogHighlight& lit = g_FullLog.highlight;
        EXPECT_EQ(lit.on != 0, c.litX >= 0);
        if (c.litX >= 0) {
            EXPECT_EQ(lit.x, c.litX);
            EXPECT_EQ(lit.y, c.litY);
            EXPECT_EQ(lit.srcX, c.srcX);
        }
        if (c.litX == 710) {
            // The lit button has the plain button's column in the parts picture, 206, but row 272
            // where the plain one has 247.
            EXPECT_EQ(lit.srcY, 272);
            EXPECT_EQ(lit.width, 24);
            EXPECT_EQ(lit.height, 22);
        }
        // Only the voice buttons are clicked here: the arrows would scroll.
        if (c.srcX == 428 || c.srcX == 492) continue;
        Click(c.x, c.y);
        // A button without a voice must leave the -1 set at the start of the case, so silence
        // differs from asking for voice 0.
        EXPECT_EQ(g_LastVoice.id, c.voice);
        if (c.voice >= 0) {
            EXPECT_EQ(g_LastVoice.character, 3);
        }
        EXPECT_EQ(g_FullLog.position, 1);
    }
    // The voices' archive is an empty file, so any try to read it could end in a message box. None
    // may appear.
    EXPECT_TRUE(platform::headless::TakeMessageBoxes().empty());
}

TEST_F(FullLog, ModeSixtyTakesTheMouseUnderTheLock) {
    History(6);
    Open();
    // No guard is held here, because the handlers take the lock themselves. The right click ends
    // in mode 0, the mode that Open started from.
    ASSERT_TRUE(HandleLeftClick(760, 40));
    EXPECT_EQ(g_FullLog.position, 2);
    ASSERT_TRUE(HandleRightClick(400, 300));
    EXPECT_EQ(g_GameMode, 0);
}

// The log by its geometry: the saved scene, the frame picture over it, then per panel k (0 the lowest) its cells
// with their glyphs' corners at (10 + 24 c, 476 - 146 k + 32 L) and shadows one pixel right and lower, its name
// block of the template at (1, 442 - 146 k), its voice button at (710, 452 - 146 k); the highlight last.
struct PanelPicture {
    std::vector<uint8_t> mask; // empty: no text
    uint8_t blue, green, red;
    int32_t cells, name, nameWidth, voice;
};

// Copies one cell of 32 rows. Frame rows are stored from the bottom up, so screen row top + i is
// row 599 - (top + i), while the mask is read forward by its own width of 880 pixels.
void GlyphBlock(Frame& f, int32_t left, int32_t top, const uint8_t* colour, const uint8_t* mask, int32_t pixels) {
    for (int32_t i = 0; i < 32; ++i)
        GlyphRow(f, 599 - (top + i), left, colour, mask + size_t(i) * 880 * 3, pixels, 255);
}

// Builds the expected frame apart from the log's own drawing, in the order that decides what
// covers what. The highlight is passed in as the log has it, so its place is checked by the voice
// button test and not by this one.
Frame ExpectedLog(const Frame& before, const PanelPicture (&panels)[4], bool shadow, const FullLogHighlight& lit) {
    Frame f = before;
    CrossFadeAll(f, g_FullLog.savedScreen, 255);
    MaskedAll(f, g_FullLog.pictureColour, g_FullLog.pictureMask, 255);
    const compositor_test::Picture parts = LayerPicture(g_PartsImage, g_PartsMask);
    const compositor_test::Picture names = LayerPicture(g_NameTemplateImage, g_NameTemplateMask);
    const uint8_t* shadowColour = g_PartsImage + PixelAt(800, 600, 736, 31);
    for (int k = 0; k < 4; ++k) {
        const PanelPicture& p = panels[k];
        // One row of plain colour, 64 pixels long, enough for the widest cell.
        std::vector<uint8_t> colour(64 * 3);
        for (size_t i = 0; i < colour.size(); i += 3)
            colour[i] = p.blue, colour[i + 1] = p.green, colour[i + 2] = p.red;
        for (int32_t j = 0; j < p.cells; ++j) {
            // Cells are 32 pixels apart in the canvas but only 24 on the screen, so neighbours
            // overlap by 8. The last column is drawn 64 wide. For cell 27 of panel 1 the column
            // and line are both 1, which puts it at left 34 and top 476 - 146 + 32 = 362.
            const int32_t c = j % 26, line = j / 26, pixels = c == 25 ? 64 : 32;
            const uint8_t* block = CanvasPixel(p.mask.data(), 32 * line, 32 * c);
            const int32_t left = 10 + 24 * c, top = 476 - 146 * k + 32 * line;
            // The shadow goes just before its own glyph, cell by cell. Drawing all the shadows
            // first would give other bytes where a cell's shadow reaches into the overlap with the
            // cell before.
            if (shadow) GlyphBlock(f, left + 1, top + 1, shadowColour, block, pixels);
            GlyphBlock(f, left, top, colour.data(), block, pixels);
        }
        if (p.name > 0) {
            // Names stand three to a row in the template, 256 wide and 32 apart, starting at the
            // second row. Name 5 gives m = 4, so its block is at 256,64.
            const int32_t m = p.name - 1;
            Rect(f, names, 1, 442 - 146 * k, p.nameWidth, 34, 256 * (m % 3), 32 * (m / 3 + 1), 255, 0);
        }
        if (p.voice != 0) Rect(f, parts, 710, 452 - 146 * k, 24, 22, 206, 247, 255, 0);
    }
    if (lit.on != 0) Rect(f, parts, lit.x, lit.y, lit.width, lit.height, lit.srcX, lit.srcY, 255, 0);
    return f;
}

TEST_F(FullLog, FrameOfThreeRecordsWithNamesAVoiceButtonTheOlderHighlightAndTheShadow) {
    // 30 characters make a full line of 26 and one of 4, so both the wrap and the second line's
    // offset are drawn.
    PutMessage(1, Kana(30, 1), 2, 0, 3); // two lines
    PutMessage(2, Kana(5, 2), 0, 7, 3);
    PutMessage(3, Kana(26, 3), 5, 0, 3); // the wide last column
    g_Effects[8].width = 136;
    Open();
    // Patterns replace the flat frame picture after opening, so that a shifted row or a wrong mask
    // value shows in the comparison.
    Pattern(g_FullLog.pictureColour, kFrameBytes, 70);
    MaskPattern(g_FullLog.pictureMask, kFrameBytes, 71);
    {
        StateLockGuard hold;
        FullLogMouseMove(750, 40);
    }
    g_FontShadow = 1;
    platform::headless::SetKeyDown(platform::Key::Ctrl, true); // held Ctrl drops no shadow here
    PanelPicture panels[4] = {};
    for (int k = 0; k < 3; ++k) {
        const BacklogRecord& r = g_Backlog[k + 1];
        panels[k] = PanelPicture{fixtures::BoxGlyphPlane(r.text),
                                 r.textColor[0],
                                 r.textColor[1],
                                 r.textColor[2],
                                 int32_t(std::strlen(r.text) / 2),
                                 r.nameWindow,
                                 136,
                                 r.voiceNumber};
    }
    panels[3].mask.assign(size_t(880) * 160 * 3, 0);
    // The expected frame starts from the frame buffer as it stands, so it must be built before the
    // log composes over it.
    const Frame expected = ExpectedLog(Snapshot(g_FrameBuffer), panels, true, g_FullLog.highlight);
    {
        StateLockGuard hold;
        ASSERT_TRUE(ComposeFullLogScreen());
    }
    EXPECT_TRUE(SameFrame(expected, g_FrameBuffer));
}

TEST_F(FullLog, NamesTakeTheTemplateWidthOrTheNameRecordsAndStayInsideTheTemplate) {
    // Name 52 gives source row 32 * 18 = 576, still within the template's 600 rows. Name 61 gives
    // 672, outside it. Zero and negative names draw nothing, and the width comes from the layout
    // when its name position is enabled.
    struct Case {
        const char* what;
        bool namePosition;
        int32_t recordWidth, name, width;
    } cases[] = {
        {"the layout's name position: 256", true, 136, 4, 256},
        {"else the name record's width", false, 136, 4, 136},
        {"the last name row inside the template", false, 136, 52, 136},
        {"a name past the template draws nothing", false, 136, 61, 136},
        {"no name", false, 136, 0, 136},
        {"a negative name", false, 136, -4, 136},
        {"the largest name", true, 136, INT32_MAX, 256},
        {"the smallest name", true, 136, INT32_MIN, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (BacklogRecord& record : g_Backlog) record = BacklogRecord{};
        PutMessage(1, Kana(3, 1), c.name);
        g_WindowLayout[16].enabled = c.namePosition ? 1 : 0;
        g_Effects[8].width = c.recordWidth;
        Open();
        PanelPicture panels[4] = {};
        // The colours 11, 101 and 199 are what PutMessage gives record 1. Names above 61 are
        // passed as 0, since INT32_MAX would overflow the row arithmetic in ExpectedLog, and the
        // expected picture is the same: no name.
        panels[0] = PanelPicture{
            fixtures::BoxGlyphPlane(g_Backlog[1].text), 11, 101, 199, 3, c.name > 61 ? 0 : c.name, c.width, 0};
        const Frame expected = ExpectedLog(Snapshot(g_FrameBuffer), panels, false, FullLogHighlight{});
        {
            StateLockGuard hold;
            ComposeFullLogScreen();
        }
        EXPECT_TRUE(SameFrame(expected, g_FrameBuffer));
        // Leaves the log so that the next case starts from a closed one, with its own name and
        // width.
        LeaveFullLogScreen();
    }
}

TEST_F(FullLog, ASixLineTextKeepsThreeLinesAndStaysInItsPlanes) {
    std::string six;
    // The breaks are the two characters / and r inside the text, not a control character. None
    // follows the sixth line.
    for (int line = 0; line < 6; ++line) six += Kana(3, line) + (line < 5 ? "/r" : "");
    // The names and one voice take values at the ends of the int32 range, with each record
    // different, so composing meets them together with the overlong text.
    for (int r = 1; r <= 4; ++r) PutMessage(r, six, r == 1 ? INT32_MAX : INT32_MIN + r, r == 2 ? INT32_MIN : 0, r);
    Open();
    // Three lines of 3 characters would be 9 cells, but a break fills its line up to 26, so the
    // three lines kept count as 78.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Shown(k).cells, 78);
    StateLockGuard hold;
    EXPECT_TRUE(ComposeFullLogScreen());
}

} // namespace
