#ifndef BENCH_RATIOS_H
#define BENCH_RATIOS_H

// A benchmark program's main that prints, after the usual report, how each measured benchmark
// compares with its baseline from the same run. With --benchmark_repetitions the fastest repetition
// of each is compared (the medians when only aggregates are reported): on a busy machine other work
// only ever adds time.
//
//   WM_BENCHMARK_MAIN_WITH_RATIOS({"PNG decode, CCImage / libpng", "BM_DecodePNG_CCImage",
//                                  "BM_DecodePNG_libpng", bench::Ratio::kCpuTime})

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Ratio {
    // kCpuTime / kRealTime: measured time over baseline time (lower is better).
    // kRealRate: baseline real time over measured real time, i.e. the measured rate as a fraction of
    // the baseline's (higher is better).
    enum Kind { kCpuTime, kRealTime, kRealRate };
    const char* label;
    const char* measured;
    const char* baseline;
    Kind kind;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.error_occurred)
                continue;
            // Times in seconds, whatever unit the benchmark reports in.
            const double scale = 1.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const Times times{run.GetAdjustedCPUTime() * scale, run.GetAdjustedRealTime() * scale};
            // A benchmark with arguments is named with them ("BM_Read/64"), each argument set apart.
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            if (run.run_type == Run::RT_Iteration) {
                const auto found = times_.find(name);
                if (found == times_.end()) {
                    times_[name] = times;
                } else {
                    found->second.cpu = std::min(found->second.cpu, times.cpu);
                    found->second.real = std::min(found->second.real, times.real);
                }
            } else if (run.aggregate_name == "median" && !times_.count(name)) {
                // Only the aggregates are reported (--benchmark_report_aggregates_only).
                times_[name] = times;
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        bool header = false;
        for (const Ratio& ratio : ratios_) {
            const auto measured = times_.find(ratio.measured);
            const auto baseline = times_.find(ratio.baseline);
            if (measured == times_.end() || baseline == times_.end())
                continue;
            if (!header) {
                std::printf("\nRatios (same run):\n");
                header = true;
            }
            double value = 0;
            const char* unit = "";
            switch (ratio.kind) {
            case Ratio::kCpuTime:
                value = measured->second.cpu / baseline->second.cpu;
                unit = "x the baseline's CPU time";
                break;
            case Ratio::kRealTime:
                value = measured->second.real / baseline->second.real;
                unit = "x the baseline's time";
                break;
            case Ratio::kRealRate:
                value = baseline->second.real / measured->second.real;
                unit = "x the baseline's rate";
                break;
            }
            const bool cpu = ratio.kind == Ratio::kCpuTime;
            const double a = cpu ? measured->second.cpu : measured->second.real;
            const double b = cpu ? baseline->second.cpu : baseline->second.real;
            std::printf("  %-58s %6.2f %s (%s against %s)\n", ratio.label, value, unit, duration(a).c_str(),
                        duration(b).c_str());
        }
        std::fflush(stdout);
    }

private:
    static std::string duration(double seconds) {
        char text[32];
        if (seconds >= 1e-3)
            std::snprintf(text, sizeof text, "%.3g ms", seconds * 1e3);
        else if (seconds >= 1e-6)
            std::snprintf(text, sizeof text, "%.3g us", seconds * 1e6);
        else
            std::snprintf(text, sizeof text, "%.3g ns", seconds * 1e9);
        return text;
    }

    struct Times {
        double cpu;
        double real;
    };
    std::vector<Ratio> ratios_;
    std::map<std::string, Times> times_;
};

inline int runWithRatios(int argc, char** argv, std::initializer_list<Ratio> ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter{std::vector<Ratio>(ratios)};
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench

#define WM_BENCHMARK_MAIN_WITH_RATIOS(...)                                                                   \
    int main(int argc, char** argv) {                                                                        \
        return bench::runWithRatios(argc, argv, {__VA_ARGS__});                                              \
    }

#endif
