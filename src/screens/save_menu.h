// The save and load menu screens.
#pragma once

bool FreeSaveSystemBuffers();
bool DrawSaveMenu();
