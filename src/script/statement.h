// The statement readers: one statement from the cursor into CommandArguments, by each reader's rules.
#pragma once
#include "common/types.h"
#include "script/script_text.h"

#include <cstddef>

// How a reader treats the argument bytes.
struct StatementRules {
    size_t nameLimit; // bytes of the name kept; the rest are read and dropped
    bool signRule;    // "-" opens a negative slot (else it is ignored)
    bool quotedText;  // a quoted text fills the next string slot (else quotes are ignored)
    int stringSlots;  // string slots in use
};

constexpr StatementRules kAdvReader{kAdvNameLimit, true, true, kArgStringSlots};
constexpr StatementRules kSkipReader{kSkipNameLimit, false, true, kArgStringSlots};
constexpr StatementRules kCheckpointReader{kSkipNameLimit, true, false, 0};
constexpr StatementRules kFastForwardReader{kSkipNameLimit, false, true, 4};
// The backward scans of a restored game: no sign, a quoted text into the first string.
constexpr StatementRules kRestoreReader{kSkipNameLimit, false, true, 1};

// Reads the statement at or after `at`, leaving `at` on its ";". False when the text ends before the statement
// is complete: `at` is then unchanged and the record cleared.
bool ReadStatement(ScriptCursor& at, const StatementRules& rules, CommandArguments* args);

// The nearest statement named `name` whose "%" lies at or before `from` (one at `from` counts), looked for back
// to the start of `from`'s text and read by `rules` into `args`; `found` is left on its "%". False when the start
// of the text comes first.
bool FindStatementBefore(const ScriptCursor& from, const char* name, const StatementRules& rules,
                         CommandArguments* args, ScriptCursor* found);
