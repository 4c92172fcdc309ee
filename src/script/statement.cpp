#include "script/statement.h"

#include <algorithm>
#include <cstring>

namespace {

bool ReadInto(ScriptCursor& at, const StatementRules& rules, CommandArguments* args) {
    const std::vector<uint8_t>& bytes = ScriptTextOf(at.text).bytes;
    const size_t end = bytes.size();
    size_t p = at.offset;
    while (p < end && bytes[p] != '%') ++p;
    if (p >= end) return false;
    ++p;

    size_t nameLength = 0;
    for (; p < end && bytes[p] != '('; ++p)
        if (nameLength < rules.nameLimit) args->name[nameLength++] = char(bytes[p]);
    if (p >= end) return false;

    // Arithmetic in unsigned so that overlong digit runs wrap instead of overflowing.
    uint32_t slots[kArgIntSlots] = {};
    int slot = 0;
    bool negative = false;
    int nextString = 0;
    while (p < end && bytes[p] != ';') {
        uint8_t c = bytes[p];
        if (c >= '0' && c <= '9') {
            if (slot < kArgIntSlots) slots[slot] = slots[slot] * 10u + uint32_t(c - '0');
        } else if (c == ',') {
            if (slot < kArgIntSlots && negative) slots[slot] = 0u - slots[slot];
            ++slot;
            negative = false;
        } else if (c == '-' && rules.signRule) {
            ++slot;
            negative = true;
        } else if (c == '"' && rules.quotedText) {
            char* target = nextString < rules.stringSlots ? args->s[nextString] : nullptr;
            size_t length = 0;
            for (++p; p < end && bytes[p] != '"'; ++p)
                if (target != nullptr && length + 1 < kArgStringSize) target[length++] = char(bytes[p]);
            if (p >= end) return false;
            ++nextString;
            // The byte after the closing quote is passed over unread.
            ++p;
            if (p >= end) return false;
        }
        if (slot > kArgIntSlots) slot = kArgIntSlots; // surplus slots are dropped, their bytes still read
        ++p;
    }
    if (p >= end) return false;
    for (int i = 0; i < kArgIntSlots; ++i) args->a[i] = int32_t(slots[i]);
    at.offset = uint32_t(p);
    return true;
}

} // namespace

bool ReadStatement(ScriptCursor& at, const StatementRules& rules, CommandArguments* args) {
    std::memset(args, 0, sizeof *args);
    if (ReadInto(at, rules, args)) return true;
    std::memset(args, 0, sizeof *args);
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
