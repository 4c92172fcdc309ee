// Mouse input of the screens laid out by menu scripts, the picture viewer and the temporary-movie menus: their
// handlers in the mode table.
#pragma once

// Modes 2, 3, 4, 12 to 17, 30, 32, 40 and 41 into the mode table, each run under the state lock.
void RegisterMenuMouseModes();
