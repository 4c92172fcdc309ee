/*
 * Builds one buffer from two length-prefixed masked strings, two plain bytes and a block of
 * interleaved labels.
 */
#include "lib/system_ini_writer.h"

#include "archive/file_keys.h"

#include <cstdio>

namespace {
void AppendScrambled(Bytes* out, const std::string& text) {
    char length[5];
    // The fifth char holds the terminator, which isn't copied.
    std::snprintf(length, sizeof length, "%04u", unsigned(text.size() % 10000));
    out->insert(out->end(), length, length + 4);
    for (char c : text) out->push_back(uint8_t(uint8_t(c) ^ kSystemIniKey));
}
} // namespace

Bytes BuildSystemIni(const SystemIniFields& fields) {
    Bytes out;
    AppendScrambled(&out, fields.string1);
    AppendScrambled(&out, fields.title);
    out.push_back(fields.sizeByte);
    out.push_back(fields.digit);
    // Labels "AB", "C" and "" give A, C, 0, B, 0, 0, then zeros up to 144 bytes.
    for (size_t k = 0; k < 48; ++k)
        for (const std::string& label : fields.labels) out.push_back(k < label.size() ? uint8_t(label[k]) : 0);
    return out;
}
