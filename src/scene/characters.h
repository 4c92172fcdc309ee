// Character layers with their blinking parts.
#pragma once

bool FreeCharacterLayers();
// Draws the character layers into the frame; false when none is in use (the classic slots are drawn instead).
bool ComposeCharacterLayers();
// Copies the change slot's body and parts pictures over those of slot 0, 1 or (any other value) 2.
bool CopyChangeSlotToSlot(int32_t slot);
// Restarts the blink animation of a slot at a random interval.
bool ResetSlotAnimation(int32_t slot);
// Starts slot 0's parts animation once its body is shown; false without character layers.
bool StartSlotZeroAnimation();
