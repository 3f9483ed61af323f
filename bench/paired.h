// paired.h - the ratios `make bench` prints, each measured in pairs: the two benchmarks of a ratio
// run back to back, taking turns at going first, round after round, and the ratio is the median of
// the pairs' own ratios, so that a disk burst or a busy neighbour lands on both sides of a pair or
// moves one pair of many. Leaves out the measuring itself, which is Google Benchmark's.
#pragma once

#include <string>
#include <vector>

namespace pocket::bench {

// One line of the ratio table: the time per iteration of `first` over that of `second`, each
// named as Google Benchmark reports it ("BM_Keystroke/0/0/real_time").
struct Ratio {
    std::string what; // what the line says: "paste to durable hive / bare write"
    std::string first;
    std::string second;
    std::string goal; // printed beside the figure: "goal: at most 1.3"
};

struct Table {
    std::vector<Ratio> ratios;
    std::vector<std::string> timedOnly; // benchmarks in no ratio, printed with their times
    int pairs = 7; // unless $BENCH_PAIRS says; more where the sides are short and the disk noisy
};

// Runs the table's benchmarks in pairs (table.pairs rounds, or $BENCH_PAIRS; each run lasting
// --benchmark_min_time, 0.2 s unless given; a --benchmark_filter keeps the ratios with a side it
// matches), prints each benchmark's median time per iteration and then the ratios, and returns
// the exit code: 1 when a benchmark could not run (each named on stderr with why), 2 for an
// argument Google Benchmark does not know.
int runPaired(int argc, char** argv, const Table& table);

} // namespace pocket::bench
