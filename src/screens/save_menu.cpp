#include "screens/save_menu.h"

// Stub until the save-menu issue: the menu's buffers are never allocated.
bool FreeSaveSystemBuffers() { return true; }

// Stub until the save-menu issue: the frame keeps what it holds.
bool DrawSaveMenu() { return true; }
