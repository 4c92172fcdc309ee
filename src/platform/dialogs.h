// Modal dialogs over the main window: a template of controls and a procedure that handles their messages.
#pragma once
#include "platform/window.h"

#include <cstdint>

namespace platform {

using DialogHandle = uintptr_t;

// wParam: the control's id for command and scroll messages.
enum DialogMessage : uint32_t { kDlgInit = 1, kDlgCommand, kDlgHScroll, kDlgDestroy };
constexpr int32_t kDlgIdOk = 1;
constexpr int32_t kDlgIdCancel = 2;

enum class ControlKind : uint8_t { PushButton, CheckBox, Slider, GroupBox, Label };

struct DialogControl {
    int32_t id; // -1 for a static control
    ControlKind kind;
    const char* caption; // Shift-JIS
};

struct DialogTemplate {
    int32_t id;
    const char* caption; // Shift-JIS
    const DialogControl* controls;
    int32_t count;
};

using DialogProcedure = int32_t (*)(DialogHandle dialog, uint32_t message, uint32_t wParam, int32_t lParam);

// Runs on the calling thread until the procedure ends the dialog (after the destroy message); the result it ended
// with. A check box's click toggles its mark before the command reaches the procedure.
int32_t RunModalDialog(WindowHandle owner, const DialogTemplate& dialogTemplate, DialogProcedure procedure);
void EndDialog(DialogHandle dialog, int32_t result);
void SetDialogItemText(DialogHandle dialog, int32_t id, const char* text);
void CheckDialogButton(DialogHandle dialog, int32_t id, bool checked);
bool IsDialogButtonChecked(DialogHandle dialog, int32_t id);
void SetSliderRange(DialogHandle dialog, int32_t id, int32_t low, int32_t high);
void SetSliderPosition(DialogHandle dialog, int32_t id, int32_t position);
int32_t GetSliderPosition(DialogHandle dialog, int32_t id);

} // namespace platform
