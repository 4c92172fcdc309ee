// The command ids the main window accepts (backlog, auto, skip, options, save, load, title, quit, help).
#pragma once
#include "platform/window.h"

#include <cstdint>

// The slot a load waits on (and the other uses the Parts give it).
extern int32_t g_PendingLoadSlot;

bool HandleMenuCommand(platform::WindowHandle window, uint32_t id);
// Names the title menu item (Shift-JIS) and the script it returns to (g_TargetScript).
bool SetTitleMenuItemText(const char* text, int32_t script);
