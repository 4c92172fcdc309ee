/*
 * Lays entries end to end behind a text index of fixed-width records, and moves whole files to and
 * from memory. The script form builds the plain archive first, then XORs it all, index included.
 */
#include "lib/archive_writer.h"

#include "archive/file_keys.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {
void AppendRecord(Bytes* out, uint32_t number, uint32_t offset) {
    char record[17];
    // The modulo holds the number to eight digits, so the text and its NUL exactly fill 17 bytes;
    // the NUL is not stored.
    std::snprintf(record, sizeof record, "%08u%08x", number % 100000000u, offset);
    out->insert(out->end(), record, record + 16);
}
} // namespace

Bytes BuildIndexedArchive(const std::vector<Bytes>& entries, OffsetBase base) {
    // Two records beyond the entries: end and terminator. Entries of 5 and 3 bytes give a 64-byte
    // index and offsets 64, 69, 72 from the file start, or 0, 5, 8 from the index end.
    uint32_t indexSize = uint32_t(entries.size() + 2) * 16u;
    uint32_t start = base == OffsetBase::FileStart ? indexSize : 0u;
    Bytes out;
    uint32_t offset = start;
    for (size_t i = 0; i < entries.size(); ++i) {
        AppendRecord(&out, uint32_t(i), offset);
        offset += uint32_t(entries[i].size());
    }
    AppendRecord(&out, uint32_t(entries.size()), offset);
    const char terminator[] = "00000000ffffffff";
    out.insert(out.end(), terminator, terminator + 16);
    for (const Bytes& entry : entries) out.insert(out.end(), entry.begin(), entry.end());
    return out;
}

void ScrambleScriptArchive(Bytes* bytes) {
    for (size_t i = 0; i < bytes->size(); ++i) (*bytes)[i] ^= ScriptArchiveKey(uint32_t(i));
}

Bytes BuildScriptArchive(const std::vector<std::string>& scripts) {
    std::vector<Bytes> entries;
    for (const std::string& script : scripts) entries.emplace_back(script.begin(), script.end());
    Bytes archive = BuildIndexedArchive(entries, OffsetBase::IndexEnd);
    ScrambleScriptArchive(&archive);
    return archive;
}

bool WriteBytesToFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

bool ReadFileBytes(const std::string& path, Bytes* bytes) {
    std::ifstream in(path, std::ios::binary);
    // An unopened file leaves `bytes` untouched; an empty one clears it and succeeds.
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}
