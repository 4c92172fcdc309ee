/*
 * Storage for the state shared by the message window commands.
 */
#include "script/cmd_window.h"

EffectRecord g_SavedWindowGeometry;
uint8_t g_NameTemplateOn;
CharEffectParams g_CharEffectParams;
EffectRecord g_WindowPictureRecord;
FontPosition g_FontPosition;
EffectRecord g_KeptWindowStyle;
