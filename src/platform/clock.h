// Clock and sleep: the 32-bit millisecond timer (virtual in the headless backend), calendar and local time.
#pragma once
#include <cstdint>

namespace platform {

// Milliseconds, 32 bits, starting at 0x10000000 so a start time of 0 reads as long ago; take differences wrap-safe.
uint32_t TimeGetTime();
void Sleep(uint32_t ms);

// The timer resolution the loops rely on is already 1 ms on both backends: nothing to raise or restore.
inline void TimeBeginPeriod() {}
inline void TimeEndPeriod() {}

int64_t CalendarTimeSeconds();

struct LocalTime {
    int year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};
LocalTime GetLocalTime();

} // namespace platform
