#pragma once
// A console reporter that also keeps each benchmark's time (one run, or the
// median of repetitions) so that a program can print ratios after the table.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  enum class Clock { Cpu, Real };
  explicit RatioReporter(Clock clock) : clock_(clock) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
        times_[r.run_name.function_name] = clock_ == Clock::Cpu ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }

  /// Prints "a / b = N.Nx", followed by `note` when given; nothing when either is missing.
  void PrintRatio(const std::string& a, const std::string& b, const char* note = "") const {
    auto ta = times_.find(a), tb = times_.find(b);
    if (ta == times_.end() || tb == times_.end() || tb->second <= 0) return;
    std::printf("%-16s / %-16s = %6.2fx%s\n", a.c_str(), b.c_str(), ta->second / tb->second, note);
  }

 private:
  Clock clock_;
  std::map<std::string, double> times_;
};

}  // namespace bench
