#include "common/text_copy.h"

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
