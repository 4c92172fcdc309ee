// Statement reading against a plain byte scan of the same text (the least any reader must do).
#include "lib/archive_writer.h"
#include "script/script_text.h"
#include "script/statement.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

std::string MakeScript(int statements) {
    std::string text;
    for (int i = 0; i < statements; ++i)
        text += "%SetMessage(\"text of a message line\",255,255,255);\r\n%SetBackGround(12,2);#\r\n";
    return text;
}

void BM_ReadStatements(benchmark::State& state) {
    std::string text = MakeScript(1000);
    g_SysScriptText.bytes.assign(text.begin(), text.end());
    CommandArguments args;
    for (auto _ : state) {
        ScriptCursor at{kSysText, 0};
        int count = 0;
        while (ReadStatement(at, kAdvReader, &args)) ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadStatements);

// Baseline: find every ';' of the same text.
void BM_ScanBytes(benchmark::State& state) {
    std::string text = MakeScript(1000);
    for (auto _ : state) {
        int count = 0;
        for (const char* p = text.data();
             (p = static_cast<const char*>(std::memchr(p, ';', size_t(text.data() + text.size() - p)))) != nullptr; ++p)
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ScanBytes);

} // namespace

BENCHMARK_MAIN();
