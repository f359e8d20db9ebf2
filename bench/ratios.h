#ifndef BENCH_RATIOS_H
#define BENCH_RATIOS_H

// A benchmark program's main that prints, after the usual report, how each measured benchmark
// compares with its baseline from the same run. Repetition i of the measured benchmark is paired with
// repetition i of its baseline, and the median of those paired ratios is printed with their min-max
// spread. Unless the command line says otherwise, the program runs 5 repetitions with random
// interleaving, so that each pair is taken close together in time and a change of the machine's load
// falls on both sides of it.
//
//   WM_BENCHMARK_MAIN_WITH_RATIOS({"PNG decode, CCImage / libpng", "BM_DecodePNG_CCImage",
//                                  "BM_DecodePNG_libpng", bench::Ratio::kCpuTime})

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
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

// The median and the min-max spread of a set of figures (empty: all zero).
struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
};

inline Spread spreadOf(std::vector<double> values) {
    Spread s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.min = values.front();
    s.max = values.back();
    return s;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            // Times in seconds, whatever unit the benchmark reports in.
            const double scale = 1.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // A benchmark with arguments is named with them ("BM_Read/64"), each argument set apart.
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            const long index = run.repetition_index < 0 ? 0 : static_cast<long>(run.repetition_index);
            times_[name][index] = Times{run.GetAdjustedCPUTime() * scale, run.GetAdjustedRealTime() * scale};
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
            const bool cpu = ratio.kind == Ratio::kCpuTime;
            std::vector<double> ratios, as, bs;
            for (const auto& [index, m] : measured->second) {
                const auto b = baseline->second.find(index);
                if (b == baseline->second.end())
                    continue;
                const double a = cpu ? m.cpu : m.real;
                const double base = cpu ? b->second.cpu : b->second.real;
                if (a <= 0 || base <= 0)
                    continue;
                ratios.push_back(ratio.kind == Ratio::kRealRate ? base / a : a / base);
                as.push_back(a);
                bs.push_back(base);
            }
            if (ratios.empty())
                continue;
            if (!header) {
                std::printf("\nRatios (same run; median of paired repetitions [min-max], n pairs):\n");
                header = true;
            }
            const char* unit = ratio.kind == Ratio::kCpuTime    ? "x the baseline's CPU time"
                               : ratio.kind == Ratio::kRealTime ? "x the baseline's time"
                                                                : "x the baseline's rate";
            const Spread r = spreadOf(ratios);
            std::printf("  %-58s %6.2f %s [%.2f-%.2f], n=%zu (medians %s against %s)\n", ratio.label,
                        r.median, unit, r.min, r.max, ratios.size(), duration(spreadOf(as).median).c_str(),
                        duration(spreadOf(bs).median).c_str());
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
    // Per benchmark, its figures by repetition index.
    std::map<std::string, std::map<long, Times>> times_;
};

inline int runWithRatios(int argc, char** argv, std::initializer_list<Ratio> ratios) {
    // Pairs need repetitions, and interleaving puts each pair close together in time; a command line
    // that sets either wins.
    std::vector<char*> args(argv, argv + argc);
    auto given = [&](const char* flag) {
        for (int i = 1; i < argc; ++i)
            if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
                return true;
        return false;
    };
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (!given("--benchmark_repetitions"))
        args.push_back(repetitions);
    if (!given("--benchmark_enable_random_interleaving"))
        args.push_back(interleave);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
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
