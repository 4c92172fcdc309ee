#include "app/backlog_paging.h"

#include "common/state.h"
#include "common/state_lock.h"
#include "common/types.h"
#include "media/sound_engine.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "render/layers.h"
#include "scene/effects.h"
#include "scene/menu_state.h"
#include "scene/name_plate.h"
#include "scene/text_layout.h"
#include "screens/full_log.h"
#include "screens/voice_replay.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// The history's own text colour, over which every older page is shown.
constexpr uint8_t kBacklogBlue = 115, kBacklogGreen = 232, kBacklogRed = 253;
// Three lines of 26 cells, as the window shows a message.
constexpr int32_t kShownCells = 78;
constexpr int32_t kNameGridColumns = 5;
constexpr int kTextRecord = 6, kMarkRecord = 7, kNameRecord = 8, kChoiceButtonsRecord = 22;
constexpr int kChoiceTextRecord = 66;

bool ModeIn(int32_t mode, std::initializer_list<int32_t> modes) {
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

// The choice window (63) counts as a choice: it sets the cursor to 1 and record 66 as every choice does.
bool IsChoiceMode(int32_t mode) { return ModeIn(mode, {9, 10, 11, 28, 33, 34, 35, kModeSelectWindow}); }

// A text choice keeps its answers in the window's text and never sets record 66: paging there would lose them.
bool IsTextChoice(int32_t mode) {
    return ModeIn(mode, {9, 10, 11, 33, 34, 35}) && g_Effects[kChoiceButtonsRecord].kind == 0;
}

int32_t ViewFloor() { return IsChoiceMode(g_PrevGameMode) ? 1 : 0; }

bool HasText(int32_t record) { return record >= 0 && record < kBacklogRecordCount && g_Backlog[record].text[0] != 0; }

// The layout works on a copy: it rewrites full-width spaces in place, and a record from a save may lack its NUL.
int32_t LayOutRecordText(const BacklogRecord& record, bool measured) {
    char text[sizeof record.text];
    std::memcpy(text, record.text, sizeof text);
    return measured ? RenderMessageTextMeasured(text, sizeof text, true, true)
                    : RenderMessageText(text, sizeof text, true);
}

void ShowAllCells(int32_t cells) {
    EffectRecord& text = g_Effects[kTextRecord];
    text.param = 0;
    text.level = 255;
    text.rate = cells;
}

void ShowRecordName(int32_t r) {
    const int32_t index = g_Backlog[r].nameWindow;
    if (g_NamePlateOn != 0) {
        SetNamePlate(index, 0);
        return;
    }
    EffectRecord& name = g_Effects[kNameRecord];
    name.srcX = Saturate32(int64_t(index % kNameGridColumns) * name.width);
    name.srcY = Saturate32(int64_t(index / kNameGridColumns) * name.height);
}

void ShowRecordText(int32_t r) {
    BacklogRecord& record = g_Backlog[r];
    if (record.measured == 0) return ShowAllCells(std::min(LayOutRecordText(record, false), kShownCells));
    // Shown as the current message again, the layout records its advances anew: the positions come back from them.
    const bool current = r == 0 && GetBacklogCursor() == 0;
    if (current) {
        std::memset(record.cellX, 0, sizeof record.cellX);
        std::memset(record.cellLine, 0, sizeof record.cellLine);
    }
    ShowAllCells(LayOutRecordText(record, true));
    if (current) BuildCharOffsets();
}

void ShowRecord(int32_t r) {
    ShowRecordName(r);
    ShowRecordText(r);
}

void CopyPartsPicture(uint8_t* to, const uint8_t* from) {
    if (to != nullptr && from != nullptr) std::memcpy(to, from, kFrameBytes);
}

void OpenView(int32_t mode) {
    FillGlyphPlaneColour(g_GlyphCanvas, kBacklogBlue, kBacklogGreen, kBacklogRed);
    // The parts picture is kept while the view is open and put back as it was on the way out.
    CopyPartsPicture(g_IncomingLayer, g_PartsImage);
    g_PrevGameMode = mode;
    g_GameMode = kModeBacklogView;
    g_SkipActive = 0;
}

void OpenFullLogInstead(int32_t mode) {
    if (mode == kModeFullLog) {
        StateLockGuard hold;
        FullLogClick(kFullLogOlderArrowX, kFullLogOlderArrowY);
    } else if (ModeIn(mode, {0, 1, 6, 9, 10, 12, 13, 28, kModeSelectWindow})) {
        EnterFullLogScreen();
    }
}

} // namespace

bool PageBacklogBack() {
    const int32_t mode = g_GameMode;
    if (platform::IsCtrlDown() || mode == kModeViewViewer || g_Effects[kTextRecord].kind == 0) return true;
    if (HasFullLogScreen()) {
        OpenFullLogInstead(mode);
        return true;
    }
    if (IsTextChoice(mode)) return true;
    const int32_t cursor = GetBacklogCursor();
    const bool waits = g_ClickWait > 0;
    if (cursor >= kBacklogCursorMax || !HasText(cursor + 1)) return true;
    if (waits ? !ModeIn(mode, {0, 1, 6, 9, 10, 28, kModeSelectWindow})
              : !ModeIn(mode, {6, 9, 10, 11, 28, 33, 34, 35, kModeSelectWindow}))
        return true;
    StateLockGuard hold;
    SetBacklogCursor(cursor + 1);
    // From a waiting message the view opens at record 1; under a choice (cursor 1) at record 2.
    if (GetBacklogCursor() == (waits ? 1 : 2)) {
        if (waits) g_Effects[kMarkRecord].param = int32_t(platform::TimeGetTime());
        OpenView(mode);
    }
    ShowRecord(GetBacklogCursor());
    g_AutoActive = 0;
    g_SkipActive = 0;
    return true;
}

bool PageBacklogForward() {
    if (g_GameMode != kModeBacklogView) return true;
    StateLockGuard hold;
    const int32_t floor = ViewFloor();
    if (GetBacklogCursor() > floor) {
        SetBacklogCursor(GetBacklogCursor() - 1);
        ShowRecord(GetBacklogCursor());
    }
    if (GetBacklogCursor() <= floor) LeaveBacklogView();
    return true;
}

bool LeaveBacklogView() {
    StateLockGuard hold;
    const bool afterChoice = IsChoiceMode(g_PrevGameMode);
    const BacklogRecord& floor = g_Backlog[afterChoice ? 1 : 0];
    FillGlyphPlaneColour(g_GlyphCanvas, floor.textColor[0], floor.textColor[1], floor.textColor[2]);
    if (afterChoice) {
        ShowRecordName(0);
        ShowAllCells(LayOutRecordText(g_Backlog[kChoiceTextRecord], false));
    } else {
        ShowRecord(0);
    }
    CopyPartsPicture(g_PartsImage, g_IncomingLayer);
    g_GameMode = g_PrevGameMode;
    SetBacklogCursor(afterChoice ? 1 : 0);
    return true;
}

bool ReplayCurrentVoice() {
    const BacklogRecord& shown = g_Backlog[std::clamp(GetBacklogCursor(), 0, kBacklogRecordCount - 1)];
    if (g_SystemLocked != 0 || shown.voiceNumber == 0) return true;
    return PlayVoiceAgain(kSoundCharVoice, shown.voiceCharacter, shown.voiceNumber);
}
