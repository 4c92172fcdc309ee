// Records shared by every subsystem: effect records, script statements and the frame geometry.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>

constexpr int32_t kFrameWidth = 800;
constexpr int32_t kFrameHeight = 600;
constexpr size_t kFrameBytes = size_t(kFrameWidth) * kFrameHeight * 3;
// A layer: 800 x 600 pixels of blue, green, red, rows bottom-up, plus 8 spare bytes for the kernels' last step.
constexpr size_t kLayerBytes = kFrameBytes + 8;

// Record arithmetic is done in 64 bits; a result that leaves the 32-bit field stops at its end.
constexpr int32_t Saturate32(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// Whether a click rectangle (both edges inside) holds any point of the frame: a menu made only of ones that do
// not could never be left.
constexpr bool ReachesFrame(int64_t x, int64_t y, int64_t width, int64_t height) {
    return width >= 0 && height >= 0 && x < kFrameWidth && y < kFrameHeight && x + width >= 0 && y + height >= 0;
}

// One timed-change record; the first six fields change role by record.
struct EffectRecord {
    int32_t x;
    int32_t y;
    int32_t srcX;
    int32_t srcY;
    int32_t width;
    int32_t height;
    int32_t level;
    int32_t param;
    int32_t kind;
    int32_t rate;
};
static_assert(sizeof(EffectRecord) == 40);

// The statements a skip run or a fast-forward reads at most in one go (a script that loops without an end). A fuzz
// build lowers it, so that an input without an end costs little; the engine's own bound is 100,000.
#ifdef ADVENGINE_FUZZ_STATEMENT_BOUND
constexpr int kStatementRunBound = ADVENGINE_FUZZ_STATEMENT_BOUND;
#else
constexpr int kStatementRunBound = 100000;
#endif

constexpr int kArgIntSlots = 10;
constexpr int kArgStringSlots = 6;
constexpr size_t kArgStringSize = 200;
// The skip reader keeps longer names than the normal one, so the field is sized for it.
constexpr size_t kArgNameSize = 320;
constexpr size_t kAdvNameLimit = 63;
constexpr size_t kSkipNameLimit = 319;

// One parsed statement: name, ten integers and six strings, all cleared before each statement.
struct CommandArguments {
    char name[kArgNameSize];
    int32_t a[kArgIntSlots];
    char s[kArgStringSlots][kArgStringSize];
};

// Step results of the normal interpreter.
constexpr int32_t kCommandStop = 0;
constexpr int32_t kCommandContinue = 1;
constexpr int32_t kCommandLeaveSkip = 2;
constexpr int32_t kCommandPageEnd = 3;
