// The speaker's name plate over the message window.
#pragma once
#include <cstdint>

// The name-plate system is on: the compositor draws the plate instead of the name window.
extern uint8_t g_NamePlateOn;

bool FreeNamePlates();
// The base plate and the speaker's name over the frame at `alpha`.
bool DrawNamePlate(uint8_t* frame, int32_t alpha);
