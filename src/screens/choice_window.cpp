/*
 * Lays out, draws and answers the choice screen from tables indexed by answer number.
 * LoadSelectWindowScript empties most of them, reads the picture and lets the script's commands
 * fill in panels, click areas and text origins. MarkChoiceRead and SetChoiceText change the same
 * tables, so they must follow the load, which would wipe their work. A mouse move picks the
 * roll-over panel that the next ComposeSelectScreen draws, and a click on an answer moves the
 * script on and returns the game to message mode.
 */
#include "screens/choice_window.h"

#include "archive/image_archive.h"
#include "archive/screen_script.h"
#include "common/effect_records.h"
#include "common/state.h"
#include "common/text_copy.h"
#include "media/sound_engine.h"
#include "render/blend.h"
#include "render/blit.h"
#include "render/layers.h"
#include "scene/adv_compositor.h"
#include "scene/choice_state.h"
#include "scene/text_layout.h"
#include "screens/window_button_input.h"
#include "script/script_text.h"

#include <algorithm>
#include <cstring>
#include <iterator>

ChoiceWindowRecord g_ChoicePanels[kChoiceSlots];
ChoiceWindowRecord g_ChoiceRollPanels[kChoiceSlots];
ChoiceWindowRecord g_ChoiceReadPanels[kChoiceSlots];
ChoiceWindowRecord g_ChoiceTextOrigins[kChoiceSlots];
MouseAreaGroup g_ChoiceAreas[kChoiceSlots];
ChoiceWindowRecord g_ChoiceRollOver;
char g_ChoiceTexts[kChoiceSlots][kChoiceTextBytes];
uint8_t* g_ChoicePanelImage = nullptr;
uint8_t* g_ChoicePanelMask = nullptr;
uint8_t* g_ChoiceTextColour = nullptr;

namespace {

constexpr int32_t kGlyphCell = 32;
// The pen advances less than a cell's 32 pixels, so neighbouring cells overlap by 8 columns on the
// screen.
constexpr int32_t kGlyphPitchX = 24;
constexpr int32_t kLinePitch = 32;
// One glyph cell of three-byte pixels: 32 x 32 x 3. DrawGlyph indexes it by row and column inside
// the cell, so it has to grow with kGlyphCell.
constexpr size_t kColourBlockBytes = 3072;

// The window buttons keep working over the choice window, in its own order.
constexpr WindowButtonRow kSelectHoverRows[] = {
    {WindowButtonId::Voice, kNeedsVoiceAtCursor, 0, true},
    {WindowButtonId::Erase, 0, 0, true},
    {WindowButtonId::QuickSave, 0, 0, false},
    {WindowButtonId::QuickLoad, 0, 0, false},
    {WindowButtonId::Auto, 0, 0, false},
    {WindowButtonId::Skip, 0, 0, false},
    {WindowButtonId::Save, 0, 0, false},
    {WindowButtonId::Load, 0, 0, false},
    {WindowButtonId::Option, 0, 0, false},
    {WindowButtonId::Exit, 0, 0, false},
    {WindowButtonId::Chart, 0, 0, false},
    {WindowButtonId::SideMenuLock, 0, 0, false},
};
// QLOAD without a quick save is not hit, so the answers are tested under it.
constexpr WindowButtonRow kSelectClickRows[] = {
    {WindowButtonId::QuickSave, kNeedsQuickButtons, 0, false},
    {WindowButtonId::QuickLoad, kNeedsQuickButtons | kNeedsQuickSave, 0, false},
    {WindowButtonId::Erase, kNeedsButtonsActive, 0, false},
    {WindowButtonId::Skip, kNeedsButtonsActive, 0, false},
    {WindowButtonId::Auto, kNeedsButtonsActive, 0, false},
    {WindowButtonId::Option, 0, 0, false},
    {WindowButtonId::Save, 0, 0, false},
    {WindowButtonId::Load, 0, 0, false},
    {WindowButtonId::Exit, 0, 0, false},
    {WindowButtonId::Voice, kNeedsButtonsActive | kNeedsVoiceAtCursor, 0, false},
    {WindowButtonId::Chart, 0, 0, false},
    {WindowButtonId::SideMenuLock, 0, 0, false},
};
constexpr WindowButtonRules kSelectRules{kChoiceChartFadeRate, false, false};

// A negative script number arrives as a huge unsigned value and fails just as 5 does, so this one
// test guards the table index. 0 passes.
bool AnswerNumber(uint32_t n) { return n < uint32_t(kChoiceSlots); }

int32_t Value(const ScreenScriptStatement& s, int i) { return int32_t(s.a[i]); }

// Operand 0 picks the answer, and 1 to 6 give place, size and source corner. The record is
// replaced whole, so the last command for an answer wins.
void SetPanel(ChoiceWindowRecord* table, const ScreenScriptStatement& s, int32_t roll) {
    if (!AnswerNumber(s.a[0])) return;
    table[s.a[0]] =
        ChoiceWindowRecord{Value(s, 1), Value(s, 2), Value(s, 3), Value(s, 4), Value(s, 5), Value(s, 6), 1, roll};
}

void OnSelectWindow(ScreenScriptRun&, const ScreenScriptStatement& s) { SetPanel(g_ChoicePanels, s, 0); }
void OnRollWindow(ScreenScriptRun&, const ScreenScriptStatement& s) { SetPanel(g_ChoiceRollPanels, s, 1); }
void OnReadedWindow(ScreenScriptRun&, const ScreenScriptStatement& s) { SetPanel(g_ChoiceReadPanels, s, 0); }

void OnMouseArea(ScreenScriptRun&, const ScreenScriptStatement& s) {
    if (!AnswerNumber(s.a[4])) return;
    // Takes the first free slot, which relies on the load having zeroed the used marks. Once all
    // 16 are taken, further areas for that answer are dropped.
    for (MouseArea& area : g_ChoiceAreas[s.a[4]].areas) {
        if (area.used != 0) continue;
        area = MouseArea{1, Value(s, 0), Value(s, 1), Value(s, 2), Value(s, 3)};
        return;
    }
}

void OnSelectFont(ScreenScriptRun&, const ScreenScriptStatement& s) {
    if (!AnswerNumber(s.a[0])) return;
    g_ChoiceTextOrigins[s.a[0]].x = Value(s, 1);
    g_ChoiceTextOrigins[s.a[0]].y = Value(s, 2);
}

constexpr ScreenScriptCommand kSelectWindowScript[] = {
    {"SetSelectWindow", OnSelectWindow}, {"SetRollWindow", OnRollWindow}, {"SetReadedWindow", OnReadedWindow},
    {"SetMouseArea", OnMouseArea},       {"SetSelectFont", OnSelectFont},
};

void AllocatePlanes() {
    // The three blocks are allocated together, so the first pointer answers for all of them. The
    // empty parentheses zero the memory, which is what makes the glyph colour black.
    if (g_ChoicePanelImage != nullptr) return;
    g_ChoicePanelImage = new uint8_t[kFrameBytes]();
    g_ChoicePanelMask = new uint8_t[kFrameBytes]();
    g_ChoiceTextColour = new uint8_t[kColourBlockBytes]();
}

// Both edges belong to an area.
bool Inside(const MouseArea& a, int32_t x, int32_t y) {
    // An area at x 100 with width 50 holds 100 to 150, which is 51 columns. The sums are made in
    // 64 bits because script numbers could overflow int32.
    return a.used != 0 && x >= a.x && x <= int64_t(a.x) + a.width && y >= a.y && y <= int64_t(a.y) + a.height;
}

// The answer (1 to 4) whose areas, in the order they were defined, first hold the point; 0 for none.
int32_t AnswerAt(int32_t x, int32_t y) {
    // Starts at 1, so areas given to answer 0 are never hit. Where areas of two answers overlap,
    // the lower number wins.
    for (int32_t n = 1; n <= kChoiceAnswers; ++n)
        for (const MouseArea& area : g_ChoiceAreas[n].areas)
            if (Inside(area, x, y)) return n;
    return 0;
}

void DrawPanel(const ChoiceWindowRecord& panel) {
    // A read panel that the script never defined has height 0, so an answer marked read without
    // one is skipped here.
    if (g_ChoicePanelImage == nullptr || panel.height <= 0) return;
    BlitRect(FrameTarget(g_FrameBuffer), LayerSource(g_ChoicePanelImage, g_ChoicePanelMask), panel.x, panel.y,
             panel.width, panel.height, panel.srcX, panel.srcY, 255, 0);
}

// Rows 1 to 31 of coverage cell `cell` of layout line `line` onto screen rows top to top + 30, black.
void DrawGlyph(int32_t line, int32_t cell, int64_t left, int64_t top) {
    // Clips the cell's columns to the frame: with left at -10, from is 10 and to is 32, so the ten
    // columns off the screen are neither read nor written.
    const int64_t from = std::max<int64_t>(0, -left), to = std::min<int64_t>(kGlyphCell, kFrameWidth - left);
    if (to <= from) return;
    for (int32_t r = 1; r < kGlyphCell; ++r) {
        const int64_t row = top + r - 1;
        if (row < 0 || row >= kFrameHeight) continue;
        const size_t coverage =
            (size_t(line * kLinePitch + r) * kGlyphMaskWidth + size_t(cell * kGlyphCell + from)) * 3;
        // Frame memory runs from the bottom line up, so screen row 0 is the last row in the
        // buffer.
        uint8_t* target = g_FrameBuffer + (size_t(kFrameHeight - 1 - row) * kFrameWidth + size_t(left + from)) * 3;
        BlendRun(target, g_ChoiceTextColour + (size_t(r) * kGlyphCell + size_t(from)) * 3, g_ScratchLayer + coverage,
                 int32_t((to - from) * 3), 255, BlitBlend::Masked);
    }
}

// Two bytes a glyph; "/n" moves the pen to the next line and its cell is drawn there, so the glyph the layout put
// in that cell (the one after the markup) starts the line.
void DrawAnswerText(int32_t n) {
    const char* text = g_ChoiceTexts[n];
    // A text of 99 bytes gives 49 glyphs and its odd last byte is ignored. The limit keeps the
    // cell index inside one layout line.
    const int32_t glyphs = std::min<int32_t>(int32_t(std::strlen(text) / 2), kTextCellsPerLine);
    const ChoiceWindowRecord& origin = g_ChoiceTextOrigins[n];
    int64_t line = 0, column = 0;
    for (int32_t j = 0; j < glyphs; ++j) {
        if (text[2 * j] == '/' && text[2 * j + 1] == 'n') {
            ++line;
            column = 0;
        }
        DrawGlyph(n - 1, j, origin.x + kGlyphPitchX * column, origin.y + kLinePitch * line);
        ++column;
    }
}

} // namespace

bool LoadSelectWindowScript(int32_t entry, int32_t picture) {
    // Zero bytes mean an undefined panel, a free area and an empty text, which is the state the
    // script commands build on.
    std::memset(g_ChoicePanels, 0, sizeof g_ChoicePanels);
    std::memset(g_ChoiceReadPanels, 0, sizeof g_ChoiceReadPanels);
    std::memset(g_ChoiceAreas, 0, sizeof g_ChoiceAreas);
    std::memset(g_ChoiceTextOrigins, 0, sizeof g_ChoiceTextOrigins);
    std::memset(g_ChoiceTexts, 0, sizeof g_ChoiceTexts);
    g_ChoiceRollOver = ChoiceWindowRecord{};
    AllocatePlanes();
    ReadPictureWithAlpha(picture, g_ChoicePanelImage, g_ChoicePanelMask, kFrameWidth, kFrameHeight);
    ScreenScript script;
    // On this failure the tables are already empty, so no answer has a panel or an area that can
    // be clicked.
    if (!OpenScreenScript(entry, &script)) return false;
    RunScreenScript(script, kScreenScriptSlots, kSelectWindowScript, std::size(kSelectWindowScript));
    return true;
}

bool MarkChoiceRead(int32_t bank, int32_t index, int32_t n) {
    if (n < 1 || n > kChoiceAnswers || !ChoiceFlagSet(bank, index)) return true;
    ChoiceWindowRecord& panel = g_ChoicePanels[n];
    if (panel.active == 0) return true;
    const ChoiceWindowRecord& read = g_ChoiceReadPanels[n];
    // Only place and source change. The panel stays defined, and its click areas and text origin
    // are not moved with it.
    panel = ChoiceWindowRecord{read.x, read.y, read.width, read.height, read.srcX, read.srcY, panel.active, panel.roll};
    return true;
}

bool SetChoiceText(const char* text, int32_t n) {
    if (n < 0 || n >= kChoiceSlots) return false;
    CopyText100(g_ChoiceTexts[n], text);
    return true;
}

bool ComposeSelectScreen() {
    ComposeAdvFrame();
    if (g_FrameBuffer == nullptr) return true;
    // The order is the stacking: the roll-over covers the plain panel, and the texts follow so
    // that neither hides them.
    for (int32_t n = 1; n <= kChoiceAnswers; ++n)
        if (g_ChoicePanels[n].active != 0) DrawPanel(g_ChoicePanels[n]);
    if (g_ChoiceRollOver.active != 0) DrawPanel(g_ChoiceRollOver);
    if (g_ScratchLayer != nullptr && g_ChoiceTextColour != nullptr)
        for (int32_t n = 1; n <= kChoiceAnswers; ++n) DrawAnswerText(n);
    const EffectRecord& highlight = g_Effects[17];
    if (highlight.kind != 0)
        BlitRect(FrameTarget(g_FrameBuffer), LayerSource(g_PartsImage, g_PartsMask), highlight.x, highlight.y,
                 highlight.width, highlight.height, highlight.srcX, highlight.srcY, 255, 0);
    return true;
}

bool SelectMouseMove(int32_t x, int32_t y) {
    // The buttons react only while record 16 is shown; the answers below are tested either way.
    if (g_Effects[16].kind != 0) HoverWindowButtons(kSelectHoverRows, std::size(kSelectHoverRows), x, y);
    const int32_t n = AnswerAt(x, y);
    if (n == 0) {
        g_ChoiceRollOver.active = 0;
        return true;
    }
    g_ChoiceRollOver = g_ChoiceRollPanels[n];
    // Set after the copy because a roll panel that was never defined carries 0 here; its height is
    // 0 as well, so nothing is drawn for it.
    g_ChoiceRollOver.active = 1;
    // Replaces the constant 1 that SetPanel stored with the answer number.
    g_ChoiceRollOver.roll = n;
    return true;
}

bool SelectClick(int32_t x, int32_t y) {
    // Buttons are tested before answers, so a click that a button takes does not also choose an
    // answer lying under it.
    if (ClickWindowButtons(kSelectClickRows, std::size(kSelectClickRows), kSelectRules, kModeSelectWindow, x, y))
        return true;
    const int32_t n = AnswerAt(x, y);
    if (n == 0) return true;
    PlaySound(kSystemSoundDecide, 9);
    // Answer 3 asks for the third '#', so the marks in the script have to stand in answer order.
    SkipToNthChar('#', n);
    g_GameMode = kModeMessage;
    g_ScriptRunnable = 1;
    return true;
}
