#pragma once
// Every allocation the benchmark program makes is counted, so that each
// benchmark can report how many its operation makes: the counter "allocs",
// per iteration. A simulation update, a frame blend and a mesh rebuild of
// unchanged size must read 0.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "AllocationCounting.h"

namespace merivo::bench {

using test_support::AllocationsSoFar;

// Counts from its creation (just before the timed loop) and reports when it
// goes (just after it).
class TAllocationReport {
 public:
  explicit TAllocationReport(benchmark::State& State) : State(State), Start(AllocationsSoFar()) {}
  ~TAllocationReport() {
    State.counters["allocs"] =
        benchmark::Counter(static_cast<double>(AllocationsSoFar() - Start), benchmark::Counter::kAvgIterations);
  }
  TAllocationReport(const TAllocationReport&) = delete;
  TAllocationReport& operator=(const TAllocationReport&) = delete;

 private:
  benchmark::State& State;
  int64_t Start;
};

}  // namespace merivo::bench
