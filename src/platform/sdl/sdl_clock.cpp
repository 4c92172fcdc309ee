// Clock and sleep over SDL's millisecond ticks.
#include "platform/clock.h"
#include "platform/posix/posix.h"

#include <SDL.h>

namespace platform {

uint32_t TimeGetTime() { return 0x10000000u + SDL_GetTicks(); }
void Sleep(uint32_t ms) { SDL_Delay(ms); }
int64_t CalendarTimeSeconds() { return posix::HostCalendarSeconds(); }
LocalTime GetLocalTime() { return posix::HostLocalTime(); }

} // namespace platform
