// A skip run over a long page of cheap statements, as the logic frame drives it, beside a plain ';' scan.
#include "commands/interpreter.h"
#include "commands/skip_executor.h"
#include "common/state.h"
#include "common/state_lock.h"
#include "script/flags.h"
#include "script/script_text.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

// Flag and counter commands, voices and effects, erasing commands, unknown names and markers; no picture or text.
std::string MakeScript(int statements, bool endsWithMoveAll) {
    static const char* const kCycle[] = {
        "%SetFlag(12);",        "%AddCount(3,1);", "%SetCV(4,1,0);",  "%SetSE(2,0);",       "%EraseMessage(0);",
        "%NoSuchCommand(1,2);", "%CP_Start(3);",   "%EraseFlag(12);", "%SetLCount(1,300);", "%EraseCharaAll(0,0);",
    };
    std::string text;
    const int body = endsWithMoveAll ? statements - 1 : statements;
    for (int i = 0; i < body; ++i) {
        text += kCycle[i % 10];
        text += "\r\n";
    }
    if (endsWithMoveAll) text += "%MoveAll(1);\r\n";
    return text;
}

// One frame's run: the lock over it, skip mode cleared, the statement budget.
int RunOneFrame() {
    StateLockGuard hold;
    g_SkipActive = 0;
    int run = 0;
    while (run < kSkipRunStatementLimit) {
        ++run;
        if (ExecuteSkipCommand() == kSkipStop) break;
    }
    return run;
}

void Prepare(const std::string& text) {
    CreateStateLock();
    g_SysScriptText.bytes.assign(text.begin(), text.end());
    SelectScriptText(kSysText);
}

void BM_SkipRunToMoveAll(benchmark::State& state) {
    const std::string text = MakeScript(50000, true);
    Prepare(text);
    int64_t statements = 0;
    for (auto _ : state) {
        g_ScriptCursor = ScriptCursor{kSysText, 0};
        statements += RunOneFrame();
    }
    state.counters["statements/s"] = benchmark::Counter(double(statements), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SkipRunToMoveAll)->Unit(benchmark::kMillisecond);

// The worst frame: a script without a stop runs the whole budget.
void BM_SkipRunWholeBudget(benchmark::State& state) {
    const std::string text = MakeScript(kSkipRunStatementLimit + 10, false);
    Prepare(text);
    for (auto _ : state) {
        g_ScriptCursor = ScriptCursor{kSysText, 0};
        benchmark::DoNotOptimize(RunOneFrame());
    }
}
BENCHMARK(BM_SkipRunWholeBudget)->Unit(benchmark::kMillisecond);

// Baseline: find every ';' of the 50,000-statement text.
void BM_ScanSemicolons(benchmark::State& state) {
    const std::string text = MakeScript(50000, true);
    for (auto _ : state) {
        int count = 0;
        const char* end = text.data() + text.size();
        for (const char* p = text.data();
             (p = static_cast<const char*>(std::memchr(p, ';', size_t(end - p)))) != nullptr; ++p)
            ++count;
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_ScanSemicolons)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
