// The random ambient sound slots of the temporary-movie scenes.
#pragma once
#include <cstdint>

bool ReleaseAmbientSlot(int32_t slot);
// The slot's play position; 0 when it holds no buffer.
uint32_t GetAmbientSlotPosition(int32_t slot);
bool ClearAmbientSlotBusy(int32_t slot);
// Restarts every slot that has stopped playing, once per logic frame of a temporary-movie scene.
bool ServiceAmbientSlots();
// Pauses (0) or resumes (1) the slots while a screen covers the movie scene.
bool PauseResumeAmbientSlots(int32_t resume);
// Starts again every slot a screen over the movie scene stopped.
bool RestartAmbientSlots();
// Stops every slot's sound where it stands.
bool StopAllAmbientSlots();
// A slot's volume in hundredths of a decibel.
bool SetAmbientSlotVolume(int32_t slot, int32_t volume);
