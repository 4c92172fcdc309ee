// The real window's dialogs: nothing on this host sends the command that opens one, so none is shown; a dialog
// asked for ends at once as Cancel.
#include "platform/dialogs.h"

namespace platform {

int32_t RunModalDialog(WindowHandle, const DialogTemplate&, DialogProcedure) { return kDlgIdCancel; }
void EndDialog(DialogHandle, int32_t) {}
void SetDialogItemText(DialogHandle, int32_t, const char*) {}
void CheckDialogButton(DialogHandle, int32_t, bool) {}
bool IsDialogButtonChecked(DialogHandle, int32_t) { return false; }
void SetSliderRange(DialogHandle, int32_t, int32_t, int32_t) {}
void SetSliderPosition(DialogHandle, int32_t, int32_t) {}
int32_t GetSliderPosition(DialogHandle, int32_t) { return 0; }

} // namespace platform
