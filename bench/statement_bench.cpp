// Statement reading against a plain byte scan of the same text (the least any reader must do).
#include "lib/archive_writer.h"
#include "script/script_text.h"
#include "script/statement.h"

#include "against_memcpy.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Compares the time ReadStatement needs to walk a generated script with that of a memchr hunt for
// ';' in the same text. Each round of the generator adds two commands, so both benchmarks, asking
// for 1000 rounds, work on 2000 semicolons. The reader takes its text from the global
// g_SysScriptText, the scan from its local string. main collects both times in one reporter and
// prints their ratio.
std::string MakeScript(int statements) {
    std::string text;
    for (int i = 0; i < statements; ++i)
        text += "%SetMessage(\"text of a message line\",255,255,255);\r\n%SetBackGround(12,2);#\r\n";
    return text;
}

void BM_ReadStatements(benchmark::State& state) {
    std::string text = MakeScript(1000);
    // Loaded before the loop, so the copy is not timed.
    g_SysScriptText.bytes.assign(text.begin(), text.end());
    CommandArguments args;
    for (auto _ : state) {
        // A fresh cursor per pass; ReadStatement moves it on until it returns false at the end.
        ScriptCursor at{kSysText, 0};
        int count = 0;
        while (ReadStatement(at, kAdvReader, &args)) ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// Baseline: find every ';' of the same text.
void BM_ScanBytes(benchmark::State& state) {
    std::string text = MakeScript(1000);
    for (auto _ : state) {
        int count = 0;
        // Stepping past each hit keeps memchr from finding it again; null ends the pass.
        for (const char* p = text.data();
             (p = static_cast<const char*>(std::memchr(p, ';', size_t(text.data() + text.size() - p)))) != nullptr; ++p)
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("BM_ReadStatements", BM_ReadStatements)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_ScanBytes", BM_ScanBytes)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double scan = reporter.Time("BM_ScanBytes"), read = reporter.Time("BM_ReadStatements");
    std::printf("\nThe same script text, time per pass; goal: within 6x of the scan (a ratio of 0: its baseline "
                "was not run)\n");
    std::printf("%-22s %12s %10s\n", "", "time (us)", "x scan");
    std::printf("%-22s %12.1f\n", "byte scan for ';'", scan);
    // With a scan of 10 us and a reader of 40 us this prints 4.00; the test avoids dividing by
    // zero when the scan was filtered out.
    std::printf("%-22s %12.1f %10.2f\n", "statement reader", read, scan > 0.0 ? read / scan : 0.0);
    benchmark::Shutdown();
    return 0;
}
