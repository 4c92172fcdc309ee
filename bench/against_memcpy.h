// What the benchmarks share: the memcpy of the bytes a step reads, the table that compares a step with it, and
// the times per call the other tables print.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Baseline: moving `bytes` bytes once.
inline void CopyTheBytesRead(benchmark::State& state, size_t bytes) {
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}

// Keeps the best time of the step (named `step`) and of the baseline (any other run).
class AgainstMemcpyReporter : public benchmark::ConsoleReporter {
public:
    explicit AgainstMemcpyReporter(std::string step) : step_(std::move(step)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type == Run::RT_Aggregate) continue;
            const double time = run.GetAdjustedRealTime();
            double& best = run.run_name.str() == step_ ? step : copy;
            if (best == 0.0 || time < best) best = time;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The two lines of the table: the baseline, then the step as a multiple of it.
    void PrintTable(const char* stepLabel) const {
        std::printf("%-26s %12s %12s\n", "", "time (us)", "x memcpy");
        std::printf("%-26s %12.1f\n", "memcpy of the bytes read", copy);
        std::printf("%-26s %12.1f %12.2f\n", stepLabel, step, copy > 0.0 ? step / copy : 0.0);
    }
    double step = 0.0, copy = 0.0;

private:
    std::string step_;
};

// Keeps each benchmark's time per call for the tables: the median when repeated, else the best run.
class TimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const double time = run.GetAdjustedRealTime();
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") median_[name] = time;
            } else if (auto [at, fresh] = best_.emplace(name, time); !fresh && time < at->second) {
                at->second = time;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Time(const std::string& name) const {
        if (auto at = median_.find(name); at != median_.end()) return at->second;
        auto at = best_.find(name);
        return at == best_.end() ? 0.0 : at->second;
    }

private:
    std::map<std::string, double> best_, median_;
};
