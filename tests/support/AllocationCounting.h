#pragma once
// Every allocation of a program that links the allocation counter is counted
// (AllocationCounting.cpp replaces the global operator new), for the tests and
// benchmarks that hold hot paths to allocating nothing.

#include <cstdint>

namespace merivo::test_support {

int64_t AllocationsSoFar();

template <class TOperation>
int64_t AllocationsOf(TOperation Operation) {
  const int64_t before = AllocationsSoFar();
  Operation();
  return AllocationsSoFar() - before;
}

// Allocations made while the watch lives.
class TAllocationWatch {
 public:
  TAllocationWatch() : Start(AllocationsSoFar()) {}
  int64_t Count() const { return AllocationsSoFar() - Start; }

 private:
  int64_t Start;
};

}  // namespace merivo::test_support
