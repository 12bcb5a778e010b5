#pragma once

// A main() for benchmark programs that compare a hot path with its floor:
// after the usual report it prints "<name>: <ratio>x" for each declared pair
// (the path's time per iteration over the floor's).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Time(const std::string& name) const {
    auto it = times_.find(name);
    return it == times_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, double> times_;
};

// Apply(bench::Counted): with PALVRENCO_BENCH_ITERATIONS=N in the environment
// the benchmark runs exactly N iterations, so that two runs under callgrind
// with different N give the instructions of one iteration by their
// difference (bench/instructions.sh), free of the program's set-up.
inline void Counted(benchmark::internal::Benchmark* b) {
  if (const char* n = std::getenv("PALVRENCO_BENCH_ITERATIONS")) b->Iterations(std::atoll(n));
}

using RatioPairs = std::vector<std::pair<std::string, std::string>>;

// pairs: {path benchmark name, floor benchmark name}
inline void PrintRatios(const RatioReporter& reporter, const RatioPairs& pairs) {
  for (const auto& [path, floor] : pairs) {
    const double a = reporter.Time(path), b = reporter.Time(floor);
    if (a > 0 && b > 0) std::printf("%s vs %s: %.2fx\n", path.c_str(), floor.c_str(), a / b);
  }
}

inline int RunWithRatios(int argc, char** argv, const RatioPairs& pairs) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter, pairs);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
