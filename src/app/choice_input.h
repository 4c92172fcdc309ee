// Mouse input of the choices put up in the scene: the answers of modes 9 to 11 and 33 to 35, the single button of
// 28 and 29, the message-window buttons around them, and the choice window of mode 63.
#pragma once
#include <cstdint>

// Modes 9 to 11, 28, 29, 33 to 35 and 63 into the mode table (63 under the state lock).
void RegisterChoiceMouseModes();
