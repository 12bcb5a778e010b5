#pragma once

// A main() for benchmark programs with growth rows beside their ratio pairs.
// A growth row is one benchmark registered at several sizes n (its argument,
// "BM_X/1000"); after the usual report it prints the cost at each n, per
// item when each iteration works on n items, and how that cost grew from the
// smallest n to the largest: about 1x is linear (or, per operation,
// independent of n); 10x over a hundredfold n is quadratic.
//
// Growth benchmarks keep the default time unit (nanoseconds).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "BenchRatio.h"

namespace bench {

constexpr long kGrowthSizes[] = {1000, 10000, 100000};

inline void GrowthSizes(benchmark::internal::Benchmark* b) {
  for (long n : kGrowthSizes) b->Arg(n);
}

struct GrowthRow {
  std::string name;     // the benchmark's name without its argument
  bool perItem = true;  // an iteration works on n items (else: one operation at size n)
};

inline void PrintCost(double ns) {
  if (ns >= 1e6) {
    std::printf("%.2f ms", ns / 1e6);
  } else if (ns >= 1e3) {
    std::printf("%.2f us", ns / 1e3);
  } else {
    std::printf("%.1f ns", ns);
  }
}

inline int RunWithRatiosAndGrowth(int argc, char** argv, const RatioPairs& pairs, const std::vector<GrowthRow>& rows) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter, pairs);
  for (const GrowthRow& row : rows) {
    double first = 0, last = 0;
    bool any = false;
    for (long n : kGrowthSizes) {
      const double total = reporter.Time(row.name + "/" + std::to_string(n));
      if (total <= 0) continue;
      const double cost = row.perItem ? total / static_cast<double>(n) : total;
      std::printf("%s%s n=%ld: ", any ? "," : row.name.c_str(), any ? "" : (row.perItem ? " per item," : " per operation,"),
                  n);
      PrintCost(cost);
      if (!any) first = cost;
      last = cost;
      any = true;
    }
    if (any) std::printf("; growth %.2fx\n", first > 0 ? last / first : 0.0);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
