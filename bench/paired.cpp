// paired.cpp - runs a ratio table's benchmarks in pairs of back-to-back runs and prints the
// medians; leaves the iterations, the timing and the counters to Google Benchmark.
#include "paired.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

namespace pocket::bench {
namespace {

constexpr const char* kDefaultMinTime = "--benchmark_min_time=0.2";

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A benchmark's name as a pattern that matches it alone.
std::string exactly(std::string_view name) {
    std::string pattern = "^";
    for (char c : name) {
        if (std::string_view(".^$|()[]{}*+?\\").find(c) != std::string_view::npos) {
            pattern.push_back('\\');
        }
        pattern.push_back(c);
    }
    return pattern + "$";
}

// The benchmarks a --benchmark_filter keeps: all for none, "." or "all"; a leading '-' keeps
// those it does not match, as Google Benchmark reads it.
class Selection {
  public:
    explicit Selection(std::string filter) {
        if (filter.empty() || filter == "." || filter == "all") {
            return;
        }
        inverted_ = filter.front() == '-';
        pattern_.emplace(inverted_ ? filter.substr(1) : filter);
    }
    bool keeps(const std::string& name) const {
        return !pattern_ || std::regex_search(name, *pattern_) != inverted_;
    }

  private:
    std::optional<std::regex> pattern_;
    bool inverted_ = false;
};

// What one run of one benchmark measured: seconds per iteration (one for each repetition), its
// counters, or why it could not run.
struct Measured {
    std::vector<double> seconds;
    std::map<std::string, double> counters;
    std::string error;
};

// Collects what each run measured; shows the host's description once, before the first run.
class Collector : public benchmark::BenchmarkReporter {
  public:
    bool ReportContext(const Context& context) override {
        if (!contextShown_) {
            PrintBasicContext(&GetErrorStream(), context);
            contextShown_ = true;
        }
        return true;
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            Measured& m = last_[run.benchmark_name()];
            if (run.error_occurred) {
                m.error = run.error_message;
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                // Manual time, where a benchmark keeps it, is reported here too.
                m.seconds.push_back(run.real_accumulated_time /
                                    static_cast<double>(run.iterations));
                for (const auto& [name, counter] : run.counters) {
                    m.counters[name] = counter.value;
                }
            }
        }
    }
    // One run of the benchmark of this full name.
    Measured measure(const std::string& name) {
        last_.clear();
        benchmark::RunSpecifiedBenchmarks(this, exactly(name));
        auto it = last_.find(name);
        if (it == last_.end()) {
            return Measured{{}, {}, "there is no benchmark of this name"};
        }
        if (it->second.error.empty() && it->second.seconds.empty()) {
            it->second.error = "it measured nothing";
        }
        return it->second;
    }

  private:
    bool contextShown_ = false;
    std::map<std::string, Measured> last_;
};

int pairsWanted(int fallback) {
    const char* given = std::getenv("BENCH_PAIRS");
    const int n = given != nullptr ? std::atoi(given) : 0;
    return n > 0 ? n : fallback;
}

// Every run's median time per iteration, by benchmark; what stopped the ones that could not run.
struct Results {
    std::map<std::string, std::vector<double>> seconds;
    std::map<std::string, std::map<std::string, double>> counters; // as their latest run left them
    std::map<std::string, std::string> failed;

    std::optional<double> run(Collector& collector, const std::string& name) {
        if (failed.contains(name)) {
            return std::nullopt; // once is enough to know
        }
        Measured m = collector.measure(name);
        if (!m.error.empty()) {
            failed.emplace(name, m.error);
            return std::nullopt;
        }
        const double s = median(m.seconds);
        seconds[name].push_back(s);
        counters[name] = m.counters;
        return s;
    }

    void printTimes() const {
        std::printf("\nTimes per iteration (real; the median of each benchmark's runs):\n");
        for (const auto& [name, runs] : seconds) {
            std::printf("  %-56s %10.1f us  (%zu runs)", name.c_str(), median(runs) * 1e6,
                        runs.size());
            for (const auto& [counter, value] : counters.at(name)) {
                std::printf("  %s=%g", counter.c_str(), value);
            }
            std::printf("\n");
        }
    }
};

} // namespace

int runPaired(int argc, char** argv, const Table& table) {
    // The default run length first, so that one given on the command line wins.
    std::vector<char*> args(argv, argv + argc);
    std::string minTime = kDefaultMinTime;
    args.insert(args.begin() + (argc > 0 ? 1 : 0), minTime.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 2;
    }
    const Selection selection(benchmark::GetBenchmarkFilter());
    std::vector<Ratio> ratios;
    std::copy_if(
        table.ratios.begin(), table.ratios.end(), std::back_inserter(ratios),
        [&](const Ratio& r) { return selection.keeps(r.first) || selection.keeps(r.second); });
    std::vector<std::string> alone;
    std::copy_if(table.timedOnly.begin(), table.timedOnly.end(), std::back_inserter(alone),
                 [&](const std::string& name) { return selection.keeps(name); });

    const int pairs = pairsWanted(table.pairs);
    Collector collector;
    Results results;
    std::vector<std::vector<double>> pairRatios(ratios.size());
    for (int round = 0; round < pairs; ++round) {
        std::fprintf(stderr, "bench: round %d of %d\n", round + 1, pairs);
        for (size_t i = 0; i < ratios.size(); ++i) {
            // Each side goes first in every other pair: neither always finds the host warmed up.
            const bool firstFirst = (static_cast<size_t>(round) + i) % 2 == 0;
            std::optional<double> a;
            std::optional<double> b;
            if (firstFirst) {
                a = results.run(collector, ratios[i].first);
                b = results.run(collector, ratios[i].second);
            } else {
                b = results.run(collector, ratios[i].second);
                a = results.run(collector, ratios[i].first);
            }
            if (a && b && *b > 0) {
                pairRatios[i].push_back(*a / *b);
            }
        }
        for (const std::string& name : alone) {
            results.run(collector, name);
        }
    }
    benchmark::Shutdown();

    results.printTimes();
    std::printf("\nRatios (time of the first over the second: the median of the ratios of %d "
                "pairs of runs back to back; lowest and highest pair):\n",
                pairs);
    for (size_t i = 0; i < ratios.size(); ++i) {
        const std::vector<double>& r = pairRatios[i];
        if (r.empty()) {
            std::printf("%-58s not measured  (%s)\n", ratios[i].what.c_str(),
                        ratios[i].goal.c_str());
            continue;
        }
        std::printf("%-58s %6.2f  (%s; pairs %.2f-%.2f)\n", ratios[i].what.c_str(), median(r),
                    ratios[i].goal.c_str(), *std::min_element(r.begin(), r.end()),
                    *std::max_element(r.begin(), r.end()));
    }
    std::fflush(stdout);
    // A benchmark that could not run measured nothing: the run fails, naming it and why.
    for (const auto& [name, why] : results.failed) {
        std::fprintf(stderr, "bench: %s did not run: %s\n", name.c_str(), why.c_str());
    }
    return results.failed.empty() ? 0 : 1;
}

} // namespace pocket::bench
