#include "script/statement.h"

#include <algorithm>
#include <cstring>

namespace {

// The whole record to zero through the library's memset, which stores as wide as the processor allows: with the
// size known here the compiler would inline the string store instruction, whose start-up costs more than the
// stores of a record this size.
#if defined(__clang__)
[[gnu::noinline]]
#else
[[gnu::noipa]]
#endif
void ZeroBytes(void* bytes, size_t count) {
    std::memset(bytes, 0, count);
}

void ClearRecord(CommandArguments* args) { ZeroBytes(args, sizeof *args); }

// The first `wanted` byte at or after `p`, or `end`.
size_t Find(const std::vector<uint8_t>& bytes, size_t p, size_t end, uint8_t wanted) {
    if (p >= end) return end;
    const void* found = std::memchr(bytes.data() + p, wanted, end - p);
    return found != nullptr ? size_t(static_cast<const uint8_t*>(found) - bytes.data()) : end;
}

bool ReadInto(ScriptCursor& at, const StatementRules& rules, CommandArguments* args) {
    const std::vector<uint8_t>& bytes = ScriptTextOf(at.text).bytes;
    const size_t end = bytes.size();
    size_t p = Find(bytes, at.offset, end, '%');
    if (p >= end) return false;
    ++p;

    const size_t open = Find(bytes, p, end, '(');
    if (open >= end) return false;
    std::memcpy(args->name, bytes.data() + p, std::min({open - p, rules.nameLimit, kArgNameSize - 1}));
    p = open;

    // Arithmetic in unsigned so that overlong digit runs wrap instead of overflowing. The slot being read stays in
    // a register; slots only move forward, so each starts at 0, and the record was cleared before the read.
    int slot = 0;
    uint32_t value = 0;
    auto keep = [&] {
        if (slot < kArgIntSlots) args->a[slot] = int32_t(value);
        value = 0;
    };
    bool negative = false;
    int nextString = 0;
    const uint8_t* const base = bytes.data();
    const uint8_t* const stop = base + end;
    const uint8_t* q = base + p;
    while (q < stop && *q != ';') {
        uint8_t c = *q;
        if (uint8_t(c - '0') <= 9) {
            // A run of digits at once: the loop's other tests would only mispredict inside it.
            do {
                value = value * 10u + uint32_t(c - '0');
                ++q;
            } while (q < stop && uint8_t((c = *q) - '0') <= 9);
            continue;
        }
        if (c == ',') {
            if (negative) value = 0u - value;
            keep();
            ++slot;
            negative = false;
        } else if (c == '-' && rules.signRule) {
            keep();
            ++slot;
            negative = true;
        } else if (c == '"' && rules.quotedText) {
            const size_t open = size_t(q - base);
            const size_t close = Find(bytes, open + 1, end, '"');
            if (close >= end) return false;
            if (nextString < rules.stringSlots)
                std::memcpy(args->s[nextString], base + open + 1, std::min(close - open - 1, kArgStringSize - 1));
            ++nextString;
            // The byte after the closing quote is passed over unread.
            q = base + close + 1;
            if (q >= stop) return false;
        }
        if (slot > kArgIntSlots) slot = kArgIntSlots; // surplus slots are dropped, their bytes still read
        ++q;
    }
    if (q >= stop) return false;
    keep();
    at.offset = uint32_t(q - base);
    return true;
}

} // namespace

bool ReadStatement(ScriptCursor& at, const StatementRules& rules, CommandArguments* args) {
    ClearRecord(args);
    if (ReadInto(at, rules, args)) return true;
    ClearRecord(args);
    return false;
}

bool FindStatementBefore(const ScriptCursor& from, const char* name, const StatementRules& rules,
                         CommandArguments* args, ScriptCursor* found) {
    const std::vector<uint8_t>& bytes = ScriptTextOf(from.text).bytes;
    if (bytes.empty()) return false;
    for (int64_t p = std::min<int64_t>(from.offset, int64_t(bytes.size()) - 1); p >= 0; --p) {
        if (bytes[size_t(p)] != '%') continue;
        ScriptCursor at{from.text, uint32_t(p)};
        if (ReadStatement(at, rules, args) && std::strcmp(args->name, name) == 0) {
            *found = ScriptCursor{from.text, uint32_t(p)};
            return true;
        }
    }
    std::memset(args, 0, sizeof *args);
    return false;
}
