#include "scene/text_layout.h"

int32_t g_WaitMarks[kWaitMarkCount];
char g_TextGridCopy[kTextGridCopyBytes];
