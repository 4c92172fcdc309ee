// The 16-byte index records of the script and image archives: 8 hex digits read by the archives' own rule.
#pragma once
#include <cstdint>

constexpr uint32_t kIndexRecordSize = 16;
constexpr uint32_t kIndexTerminator = 0xFFFFFFFFu;

// Digit value = code - 48, a further 39 less from 'a' up; upper-case letters read wrong, as stored games expect.
inline uint32_t ReadIndexDigits(const uint8_t* digits) {
    uint32_t v = 0;
    for (int i = 0; i < 8; ++i) {
        uint32_t d = uint32_t(digits[i]) - 48u;
        if (digits[i] >= 97) d -= 39u;
        v = v * 16u + d;
    }
    return v;
}
