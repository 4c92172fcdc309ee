// Writers of the indexed archives (.odn): the 16-byte index records, its terminator, and the scrambled forms.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Offsets count from the end of the index (script and screen archives, Data00/Data07) or from byte 0 of the file.
enum class OffsetBase : uint8_t { IndexEnd, FileStart };

// Index: one record per entry, one record holding the end of the last entry, then the "ffffffff" terminator;
// then the entries back to back.
Bytes BuildIndexedArchive(const std::vector<Bytes>& entries, OffsetBase base);

// XOR with the script-archive key of each byte's offset (its own inverse).
void ScrambleScriptArchive(Bytes* bytes);

// A script archive from Shift-JIS script texts: indexed (relative offsets) and scrambled.
Bytes BuildScriptArchive(const std::vector<std::string>& scripts);

bool WriteBytesToFile(const std::string& path, const Bytes& bytes);
bool ReadFileBytes(const std::string& path, Bytes* bytes);
