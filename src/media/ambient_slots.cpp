#include "media/ambient_slots.h"

// Stub until the ambient-sound issue: no slot ever holds a sound.
bool ReleaseAmbientSlot(int32_t) { return true; }
// Stub until the ambient-sound issue: no slot holds a buffer, so a wait for one ends at once.
uint32_t GetAmbientSlotPosition(int32_t) { return 0; }
// Stub until the ambient-sound issue: no slot is ever busy.
bool ClearAmbientSlotBusy(int32_t) { return true; }
// Stub until the ambient-sound issue: no slot ever holds a sound, so none is restarted.
bool ServiceAmbientSlots() { return true; }
// Stub until the ambient-sound issue: no slot ever holds a sound, so none is paused or resumed.
bool PauseResumeAmbientSlots(int32_t) { return true; }
// Stub until the ambient-sound issue: no slot ever holds a sound, so none starts again.
bool RestartAmbientSlots() { return true; }
// Stub until the ambient-sound issue: no slot ever holds a sound, so none is stopped.
bool StopAllAmbientSlots() { return true; }

// Stub until the ambient issue: no slot plays yet.
bool SetAmbientSlotVolume(int32_t, int32_t) { return true; }
