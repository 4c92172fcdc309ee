#include "commands/cmd_window.h"

#include "archive/image_archive.h"
#include "archive/system_files.h"
#include "archive/system_ini.h"
#include "common/backlog.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "common/text_copy.h"
#include "render/layers.h"
#include "scene/effects.h"
#include "scene/name_plate.h"
#include "scene/window_color.h"
#include "screens/menu_script.h"
#include "screens/option_screen.h"
#include "screens/window_buttons.h"

#include <cstring>
#include <limits>

namespace {

constexpr int kWindowRecord = 5;
constexpr int kTextRecord = 6;
constexpr int kMarkerRecord = 7;
constexpr int kNameRecord = 8;
constexpr int kOrnamentRecord = 16;
constexpr int kLayoutRectRecord = 17;
constexpr int kStripRecord = 18;
constexpr int kMenuRerunRecord = 21;
constexpr int kNoticeRecord = 25;
constexpr int kNoticeShownRecord = 26;

constexpr int kLayoutWindow = 0;
constexpr int kLayoutNamePosition = 16;

// Record 16's param for a window drawn from a picture instead of a built-in style.
constexpr int32_t kPictureWindowStyle = 255;
constexpr int32_t kNameColumns = 5;

EffectRecord& Record(int index) { return g_Effects[index]; }

// Sums of script values wrap instead of overflowing.
int32_t Wrap(int64_t value) { return int32_t(uint32_t(uint64_t(value))); }

void CloseGate() { g_ScriptRunnable = 0; }

// The styles are laid out for a 640-wide screen; the wider one moves the marked places right and down.
bool NarrowScreen() { return GetScreenWidth() == 640; }
int32_t StyleX(int32_t x) { return NarrowScreen() ? x : x + 114; }
int32_t StyleY(int32_t y) { return NarrowScreen() ? y : y + 102; }

// A timed change of one record: its kind, the speed's rate, the clock, the record named active, the gate shut.
void StartTimedEffect(int index, int32_t kind, int32_t speed) {
    EffectRecord& record = Record(index);
    record.kind = kind;
    record.rate = RateForSpeed(speed);
    StartEffectClock();
    g_ActiveEffect = index;
    CloseGate();
}

// The window, its text and the name plate fade out together: the engine steps it as effect 1 at the word's rate.
void StartWindowFadeOut(int32_t speed) {
    Record(kWindowRecord).kind = kKindFadeOut;
    g_CharEffectParams.windowFadeRate = RateForSpeed(speed);
    StartEffectClock();
    g_ActiveEffect = 1;
    CloseGate();
}

// The ornament, notices and flowchart strip go at once, also when the window itself fades.
void DropWindowExtras() {
    for (int index : {kOrnamentRecord, kNoticeRecord, kNoticeShownRecord, kStripRecord}) Record(index).kind = 0;
    g_WindowPictureRecord.param = 0;
}

void SetOrnament(int32_t x, int32_t srcX, int32_t width, int32_t style) {
    EffectRecord& ornament = Record(kOrnamentRecord);
    SetPlace(ornament, StyleX(x), StyleY(353), srcX, 183, width, 24);
    ornament.param = style;
    ornament.kind = kKindShown;
}

void SetModeToggle(int32_t x) {
    EffectRecord& toggle = g_SavedWindowGeometry;
    SetPlace(toggle, StyleX(x), StyleY(353), 378, 183, 24, 24);
    toggle.level = 0;
    toggle.kind = kKindShown;
    if (g_WindowModeFlag != 0) toggle.rate = 30;
}

void SetQuickSaveNotice() {
    EffectRecord& notice = Record(kNoticeRecord);
    SetPlace(notice, 670, 479, 0, 270, 128, 22);
    notice.kind = kKindShown;
}

void DisableQuickButtons() {
    for (int index = 2; index <= 5; ++index) g_WindowLayout[index].enabled = 0;
}

void SetFlowchartStrip(int32_t value) {
    EffectRecord& strip = Record(kStripRecord);
    SetPlace(strip, 416, 576, 469, 174, 72, 18);
    strip.param = value;
    strip.kind = kKindShown;
    Record(kWindowRecord).srcX = value;
}

void SetStyleOrnament(int32_t style) {
    switch (style) {
    case 1: SetOrnament(552, 28, 80, 1); break;
    case 2: SetOrnament(524, 0, 112, 2); break;
    case 3: SetOrnament(552, 28, 80, 4); break;
    case 4: SetOrnament(524, 0, 112, 8); break;
    case 10:
    case 11:
    case 20:
        Record(kOrnamentRecord).param = style;
        Record(kOrnamentRecord).kind = kKindShown;
        break;
    default: break;
    }
}

// The records a style lays out beside its ornament. Shown again, style 11 keeps the notice where it was.
void SetStyleRecords(int32_t style, int32_t value, bool shownAgain) {
    switch (style) {
    case 1:
    case 2: Record(kLayoutRectRecord) = EffectRecord{}; break;
    case 3: SetModeToggle(524); break;
    case 4: SetModeToggle(496); break;
    case 10: SetQuickSaveNotice(); break;
    case 11:
        if (!shownAgain) SetQuickSaveNotice();
        DisableQuickButtons();
        break;
    case 20:
        SetFlowchartStrip(value);
        SetQuickSaveNotice();
        break;
    default: break;
    }
}

// Record 16 keeps styles 3 and 4 as the ornament values 4 and 8; the others as themselves.
int32_t StyleOfOrnament(int32_t param) { return param == 4 ? 3 : param == 8 ? 4 : param; }

// The window opens at once or fades in; only the latter shuts the gate.
void OpenWindow(int32_t speed) {
    EffectRecord& window = Record(kWindowRecord);
    if (speed == 0) {
        window.kind = kKindShown;
        window.level = 255;
        return;
    }
    StartTimedEffect(kWindowRecord, kKindFadeIn, speed);
}

// The window picture planes exist once a layout has asked for them; until then there is nothing to read into.
void ReadWindowPicture(int32_t picture) {
    if (g_WindowImage == nullptr || g_WindowMask == nullptr) return;
    ReadPictureWithAlpha(picture, g_WindowImage, g_WindowMask, GetScreenWidth(), GetScreenHeight());
}

void TakeWindowRectangle(EffectRecord& record, const WindowButton& window) {
    SetPlace(record, window.x, window.y, window.srcX, window.srcY, window.width, window.height);
}

// The window, its text, plate and notices closed at once, with the layout and the script's text origin.
void CloseMessageWindowAtOnce() {
    for (int index : {kWindowRecord, kNameRecord}) {
        Record(index).kind = 0;
        Record(index).level = 0;
    }
    for (int index : {kTextRecord, kNoticeRecord, kOrnamentRecord}) Record(index).kind = 0;
    g_WindowPictureRecord.kind = 0;
    g_WindowPictureRecord.param = 0;
    ClearWindowLayout();
    g_FontPosition.set = 0;
}

} // namespace

int32_t Cmd_SetNameWindow(CommandArguments& args) {
    const int32_t name = args.a[0], speed = args.a[1];
    const bool narrow = NarrowScreen();
    const int32_t width = narrow ? 120 : 136, height = narrow ? 30 : 34;
    // A negative name would pick a cell outside the sheet; a huge one a row past what the record holds.
    if (name < 0 || int64_t(name / kNameColumns) * height > std::numeric_limits<int32_t>::max())
        return kCommandContinue;
    StateLockGuard hold;
    if (g_NamePlateOn != 0) SetNamePlate(name, 0);
    EffectRecord& plate = Record(kNameRecord);
    plate.kind = kKindFadeIn;
    plate.level = 0;
    plate.width = width;
    plate.height = height;
    const WindowButton& place = g_WindowLayout[kLayoutNamePosition];
    if (place.enabled != 0) {
        plate.x = place.x;
        plate.y = place.y;
    } else {
        plate.x = narrow ? 0 : 9;
        plate.y = narrow ? 345 : 435;
    }
    plate.srcX = name % kNameColumns * width;
    plate.srcY = name / kNameColumns * height;
    plate.param = name;
    g_Backlog[0].nameWindow = name;
    if (speed == 0) {
        EndEffectAtNextStep();
        plate.rate = 255;
        plate.level = 255;
        plate.kind = kKindShown;
        return kCommandContinue;
    }
    // The plate's fade has its own start, so it is not measured from whatever effect ran before it.
    StartTimedEffect(kNameRecord, kKindFadeIn, speed);
    return kCommandStop;
}

int32_t Cmd_EraseNameWindow(CommandArguments& args) {
    const int32_t speed = args.a[0];
    StateLockGuard hold;
    EffectRecord& plate = Record(kNameRecord);
    plate.kind = kKindFadeOut;
    plate.level = 255;
    plate.param = 0;
    g_Backlog[0].nameWindow = 0;
    if (speed == 0) {
        plate.kind = 0;
        plate.level = 0;
        return kCommandContinue;
    }
    StartTimedEffect(kNameRecord, kKindFadeOut, speed);
    return kCommandStop;
}

int32_t Cmd_LoadNameTemplate(CommandArguments& args) {
    const int32_t picture = args.a[0];
    StateLockGuard hold;
    if (g_NameTemplateImage != nullptr && g_NameTemplateMask != nullptr)
        ReadPictureWithAlpha(picture, g_NameTemplateImage, g_NameTemplateMask, kFrameWidth, kFrameHeight);
    g_NameTemplateOn = 1;
    return kCommandStop;
}

int32_t Cmd_SetNameSystem(CommandArguments& args) {
    const int32_t on = args.a[0], width = args.a[1], height = args.a[2], x = args.a[3], y = args.a[4];
    StateLockGuard hold;
    g_NamePlateOn = on != 0 ? 1 : 0;
    CopyTextBounded(g_NamePlatePath, sizeof g_NamePlatePath, args.s[0]);
    // The plates are set up as the switch says: a script that turns them off reads no plate archive.
    InitNamePlates(g_NamePlateOn, width, height, x, y);
    return kCommandContinue;
}

int32_t Cmd_SetNamePosition(CommandArguments& args) {
    const int32_t x = args.a[0], y = args.a[1];
    StateLockGuard hold;
    Record(kNameRecord).x = x;
    Record(kNameRecord).y = y;
    WindowButton& place = g_WindowLayout[kLayoutNamePosition];
    place.x = x;
    place.y = y;
    return kCommandStop;
}

int32_t Cmd_SetWindow(CommandArguments& args) {
    const int32_t speed = args.a[0], value = args.a[2];
    int32_t style = args.a[1];
    StateLockGuard hold;
    ApplyWindowColor();
    EffectRecord& window = Record(kWindowRecord);
    if (window.kind != 0) return kCommandContinue;
    Record(kOrnamentRecord).level = 0;
    Record(kOrnamentRecord).param = 0;
    g_SavedWindowGeometry.kind = 0;
    window.level = 0;
    // Style 10's quick-save buttons have no use while the whole page is shown at once.
    if (style == 10 && g_GameMode == kModeMessageAll) style = 11;
    SetDefaultWindowLayout();
    SetStyleOrnament(style);
    SetStyleRecords(style, value, false);
    Record(kMarkerRecord).height = 24;
    OpenWindow(speed);
    return kCommandContinue;
}

int32_t Cmd_HideMessageWindow(CommandArguments& args) {
    const int32_t speed = args.a[0];
    StateLockGuard hold;
    g_KeptWindowStyle = Record(kOrnamentRecord);
    if (speed == 0) {
        Record(kWindowRecord).kind = 0;
        Record(kWindowRecord).level = 0;
        for (int index : {kNameRecord, kTextRecord, kNoticeRecord, kOrnamentRecord}) Record(index).kind = 0;
        g_WindowPictureRecord.kind = 0;
        g_WindowPictureRecord.param = 0;
        return kCommandContinue;
    }
    StartWindowFadeOut(speed);
    DropWindowExtras();
    return kCommandStop;
}

int32_t Cmd_ShowMessageWindow(CommandArguments& args) {
    const int32_t speed = args.a[0], value = args.a[1];
    StateLockGuard hold;
    EffectRecord& ornament = Record(kOrnamentRecord);
    ornament = g_KeptWindowStyle;
    ApplyWindowColor();
    const int32_t style = StyleOfOrnament(ornament.param);
    SetStyleRecords(style, value, true);
    if (style == 10 || style == 11 || style == 20) ornament.kind = kKindShown;
    Record(kMarkerRecord).height = 24;
    OpenWindow(speed);
    return speed == 0 ? kCommandContinue : kCommandStop;
}

int32_t Cmd_SetWindowParts(CommandArguments& args) {
    const int32_t index = args.a[6];
    if (index < 0 || index >= kMenuItemCount) return kCommandStop;
    StateLockGuard hold;
    PartRecord& part = g_MenuObjects[index];
    part.x = args.a[0];
    part.y = args.a[1];
    part.width = args.a[2];
    part.height = args.a[3];
    part.srcX = args.a[4];
    part.srcY = args.a[5];
    part.kind = 1;
    return kCommandStop;
}

int32_t Cmd_SetWindowColor(CommandArguments& args) {
    SetDefaultWindowColor(args.a[0], args.a[1], args.a[2], args.a[3]);
    return kCommandContinue;
}

int32_t Cmd_SetWindowOption(CommandArguments& args) {
    const int32_t menu = args.a[0];
    StateLockGuard hold;
    std::memset(g_MenuObjects, 0, sizeof g_MenuObjects);
    std::memset(g_MenuItems, 0, sizeof g_MenuItems);
    RunMenuScript(menu, 0);
    // The window runs the menu again whenever it is drawn anew.
    Record(kMenuRerunRecord).kind = 1;
    Record(kWindowRecord).param = menu;
    return kCommandContinue;
}

int32_t Cmd_EraseWindowOption(CommandArguments&) {
    StateLockGuard hold;
    Record(kMenuRerunRecord).kind = 0;
    return kCommandContinue;
}

int32_t Cmd_SetWindowEx(CommandArguments& args) {
    const int32_t picture = args.a[0], layout = args.a[1], speed = args.a[2];
    StateLockGuard hold;
    g_WindowPictureRecord.kind = 1;
    g_WindowPictureRecord.param = layout;
    g_WindowPictureRecord.rate = picture;
    LoadWindowLayoutScript(layout);
    ReadWindowPicture(picture);
    ApplyWindowColor();
    Record(kOrnamentRecord).kind = kKindShown;
    Record(kOrnamentRecord).param = kPictureWindowStyle;
    TakeWindowRectangle(g_WindowPictureRecord, g_WindowLayout[kLayoutWindow]);
    OpenWindow(speed);
    return kCommandContinue;
}

int32_t Cmd_ChangeWindow(CommandArguments& args) {
    const int32_t picture = args.a[0];
    StateLockGuard hold;
    if (g_WindowPictureRecord.kind == 0) return kCommandContinue;
    g_WindowPictureRecord.kind = 1;
    if (picture != 0) {
        g_WindowPictureRecord.rate = picture;
        ReadWindowPicture(picture);
        ApplyWindowColor();
    }
    // The script counts the source row from 1.
    WindowButton& window = g_WindowLayout[kLayoutWindow];
    window.x = args.a[1];
    window.y = args.a[2];
    window.width = args.a[3];
    window.height = args.a[4];
    window.srcX = args.a[5];
    window.srcY = Wrap(int64_t(args.a[6]) - 1);
    TakeWindowRectangle(g_WindowPictureRecord, window);
    return kCommandStop;
}

int32_t Cmd_EraseWindow(CommandArguments& args) {
    const int32_t speed = args.a[0];
    StateLockGuard hold;
    EffectRecord& window = Record(kWindowRecord);
    if (window.kind == 0) return kCommandContinue;
    if (speed == 0) {
        window.kind = 0;
        window.level = 0;
        DropWindowExtras();
        g_WindowPictureRecord.kind = 0;
        ClearWindowLayout();
        g_SavedWindowGeometry.kind = 0;
        g_FontPosition.set = 0;
        return kCommandContinue;
    }
    // The engine clears the layout and the picture at the end of the fade.
    StartTimedEffect(kWindowRecord, kKindFadeOut, speed);
    DropWindowExtras();
    g_FontPosition.set = 0;
    return kCommandStop;
}

int32_t Cmd_EraseMessageWindow(CommandArguments& args) {
    const int32_t speed = args.a[0];
    StateLockGuard hold;
    if (Record(kWindowRecord).kind == 0) return kCommandContinue;
    if (speed == 0 || g_SkipActive != 0 || g_EffectsOff != 0) {
        CloseMessageWindowAtOnce();
        return kCommandContinue;
    }
    StartWindowFadeOut(speed);
    DropWindowExtras();
    g_FontPosition.set = 0;
    return kCommandStop;
}

int32_t Cmd_SetFontPosition(CommandArguments& args) {
    StateLockGuard hold;
    SetFontPosition(args.a[0], args.a[1]);
    return kCommandStop;
}
