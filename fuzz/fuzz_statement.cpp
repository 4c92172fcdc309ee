// Fuzz target: a script text from any bytes, read by every statement reader and walked by the cursor movers.
#include "common/types.h"
#include "script/flags.h"
#include "script/save_state.h"
#include "script/script_text.h"
#include "script/statement.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz_statement: %s\n", what);
    std::abort();
}

// Operands for the movers, taken from the input's last bytes backwards: the head, where an index lives, is
// left to the text.
class Operands {
public:
    Operands(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return size_ == 0 ? uint8_t(0) : data_[size_ - 1 - next_++ % size_]; }
    int32_t Small() { return int8_t(Byte()); }
    int32_t Any() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
        return int32_t(v);
    }
    // Mostly small and negative counts, now and then any 32-bit one.
    int32_t Count() { return (Byte() & 7) == 0 ? Any() : Small(); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t next_ = 0;
};

void CheckArguments(const CommandArguments& args, const StatementRules& rules) {
    Require(std::memchr(args.name, 0, rules.nameLimit + 1) != nullptr, "the name runs past the reader's limit");
    for (int i = 0; i < kArgStringSlots; ++i) {
        Require(std::memchr(args.s[i], 0, kArgStringSize) != nullptr, "a string is not terminated within its slot");
        if (i >= rules.stringSlots) Require(args.s[i][0] == 0, "a string slot the reader does not use was filled");
    }
}

// Every statement of the text from its start, by one reader's rules.
void ReadEveryStatement(const StatementRules& rules) {
    const size_t size = ScriptTextOf(kSysText).bytes.size();
    ScriptCursor at{kSysText, 0};
    CommandArguments args;
    for (size_t n = 0; n <= size; ++n) {
        // A NUL left from the last statement must not stand in for one the reader forgot.
        std::memset(&args, 0xA5, sizeof args);
        const ScriptCursor before = at;
        if (!ReadStatement(at, rules, &args)) {
            Require(at.text == before.text && at.offset == before.offset, "a failed read moved the cursor");
            return;
        }
        Require(at.offset < size && ScriptByteAt(at) == ';', "a read did not stop on its semicolon");
        // Else the interpreter would read the same statement for ever.
        Require(at.offset > before.offset, "a read did not move the cursor forward");
        CheckArguments(args, rules);
    }
}

void CheckCursor() {
    Require(g_ScriptCursor.text == kSysText || g_ScriptCursor.text == kAdvText, "the cursor names no text");
    Require(g_ScriptCursor.offset <= ScriptTextOf(g_ScriptCursor.text).bytes.size(),
            "the cursor lies past the end of its text");
    Require(std::memchr(g_SaveTitle, 0, sizeof g_SaveTitle) != nullptr, "g_SaveTitle is not terminated");
}

void RequireUnmoved(const ScriptCursor& before, const char* what) {
    Require(g_ScriptCursor.text == before.text && g_ScriptCursor.offset == before.offset, what);
}

void MoveTheCursor(Operands& ops) {
    SelectScriptText(ops.Byte() & 1);
    for (int step = 0; step < 8; ++step) {
        const ScriptCursor before = g_ScriptCursor;
        switch (ops.Byte() % 6) {
        case 0:
            if (!JumpToScript(ops.Count())) RequireUnmoved(before, "a refused JumpToScript moved the cursor");
            break;
        case 1:
            if (!SkipScriptCommands(ops.Count()))
                RequireUnmoved(before, "a refused SkipScriptCommands moved the cursor");
            break;
        case 2: {
            const uint8_t ch = ops.Byte();
            if (!SkipToNthChar(ch, ops.Count())) RequireUnmoved(before, "a refused SkipToNthChar moved the cursor");
            break;
        }
        case 3: FindCheckpoint(ops.Small()); break;
        case 4: FastForwardToEndSkip(); break;
        case 5: SelectScriptText(ops.Byte() & 1); break;
        }
        CheckCursor();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each input starts from the same state, so a finding replays from its file alone.
    std::memset(g_Flags, 0, sizeof g_Flags);
    std::memset(g_SaveTitle, 0, sizeof g_SaveTitle);
    g_SavedScriptCursor = SavedScriptCursor{};
    // Fresh vectors of exactly the input's size: a read past the end lands in ASan's red zone, not in capacity.
    g_SysScriptText.bytes = std::vector<uint8_t>(data, data + size);
    g_AdvScriptText.bytes = std::vector<uint8_t>(data, data + size);

    for (const StatementRules* rules : {&kAdvReader, &kSkipReader, &kCheckpointReader, &kFastForwardReader})
        ReadEveryStatement(*rules);

    Operands ops(data, size);
    MoveTheCursor(ops);
    return 0;
}
