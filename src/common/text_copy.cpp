/*
 * Copies or appends NUL-terminated text into a field of size bytes, the NUL included; a field of
 * size 0 is left untouched.
 */
#include "common/text_copy.h"

#include <cstdint>
#include <cstring>

void CopyTextBounded(char* dst, size_t size, const char* src) {
    if (size == 0) return;
    size_t i = 0;
    for (; i + 1 < size && src[i] != 0; ++i) dst[i] = src[i];
    dst[i] = 0;
}

void AppendTextBounded(char* dst, size_t size, const char* src) {
    size_t used = 0;
    while (used < size && dst[used] != 0) ++used;
    if (used >= size) {
        // No terminator inside the field: treat the field as full.
        if (size > 0) dst[size - 1] = 0;
        return;
    }
    CopyTextBounded(dst + used, size - used, src);
}

void CopySjisBounded(char* dst, size_t size, const char* src) {
    if (size == 0) return;
    size_t length = 0;
    while (src[length] != 0) {
        const uint8_t lead = uint8_t(src[length]);
        const size_t step =
            ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) && src[length + 1] != 0 ? 2 : 1;
        // One byte is kept for the NUL. With size 4 and two two-byte characters, the second would
        // need 4 bytes where 3 are free, so only the first is copied.
        if (length + step > size - 1) break;
        length += step;
    }
    std::memcpy(dst, src, length);
    dst[length] = 0;
}
