// Calendar and local time from the C library (the headless backend has its own).
#include "platform/posix/posix.h"
#include "platform/clock.h"

#include <ctime>
#include <sys/time.h>

namespace platform::posix {

int64_t HostCalendarSeconds() { return int64_t(std::time(nullptr)); }

LocalTime HostLocalTime() {
    timeval now{};
    gettimeofday(&now, nullptr);
    std::tm parts{};
    time_t seconds = now.tv_sec;
    localtime_r(&seconds, &parts);
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_wday, parts.tm_mday,
                     parts.tm_hour,        parts.tm_min,     parts.tm_sec,  int(now.tv_usec / 1000)};
}

} // namespace platform::posix
