/*
 * Defines the shared wipe kind, which is zero at program start.
 */
#include "script/cmd_background.h"

int32_t g_WipeKind;
