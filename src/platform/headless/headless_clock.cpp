// The virtual clock: it moves only when the main thread sleeps (or a test says so).
#include "platform/clock.h"
#include "platform/headless/headless_state.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace platform {

namespace headless {
std::atomic<uint32_t> g_VirtualNow{0x10000000u};
std::atomic<bool> g_RealTime{false};

void SetRealTime(bool real) { g_RealTime = real; }

namespace {
uint32_t RealNow() {
    static const auto start = std::chrono::steady_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return 0x10000000u + uint32_t(ms.count());
}
} // namespace

void AdvanceClock(uint32_t ms) { g_VirtualNow.fetch_add(ms); }
void SetClock(uint32_t now) { g_VirtualNow.store(now); }
} // namespace headless

uint32_t TimeGetTime() { return headless::g_RealTime ? headless::RealNow() : headless::g_VirtualNow.load(); }

void Sleep(uint32_t ms) {
    if (headless::g_RealTime) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    headless::BackendState& state = headless::State();
    headless::g_VirtualNow.fetch_add(ms);
    std::lock_guard<std::mutex> hold(state.mutex);
    // The waits of an idle loop (an inactive window) still mark frame slots, so input keeps its timing; a message
    // handler's sleep (the activation's pause) only makes the frame before it longer.
    if (!state.frameOpen && state.idleWait) {
        state.idleMs += ms;
        while (state.idleMs >= 33) {
            state.idleMs -= 33;
            ++state.nextFrame;
            state.eventsApplied = false;
        }
    }
}

bool headless::ParseLocalTime(const std::string& text, LocalTime* out) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d%n", &y, &mo, &d, &h, &mi, &s, &used) != 6 ||
        size_t(used) != text.size())
        return false;
    // Every field within its range (the month before it picks its table row), so a stamp holds a real time.
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (y < 1601 || y > 30827 || mo < 1 || mo > 12) return false;
    if (d < 1 || d > kDays[mo - 1] - (mo == 2 && !leap ? 1 : 0)) return false;
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
    // Day of the week by Sakamoto's rule, so the stamp is consistent with the date.
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    int yy = mo < 3 ? y - 1 : y;
    int dow = (yy + yy / 4 - yy / 100 + yy / 400 + offsets[mo - 1] + d) % 7;
    *out = LocalTime{y, mo, dow, d, h, mi, s, 0};
    return true;
}

// The engine seeds its generator from this, so it is the run's seed: every run with one seed is the same run.
int64_t CalendarTimeSeconds() { return int64_t(headless::State().options.seed); }

LocalTime GetLocalTime() {
    LocalTime t{2000, 1, 6, 1, 0, 0, 0, 0};
    headless::ParseLocalTime(headless::State().options.localTime, &t);
    return t;
}

} // namespace platform
