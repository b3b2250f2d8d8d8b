#pragma once
// Every allocation of this test program is counted (AllocationCounting.cpp
// replaces the global operator new), for the tests that hold hot paths to
// allocating nothing.

#include <cstdint>

namespace merivo::testing {

int64_t AllocationsSoFar();

template <class TOperation>
int64_t AllocationsOf(TOperation Operation) {
  const int64_t before = AllocationsSoFar();
  Operation();
  return AllocationsSoFar() - before;
}

}  // namespace merivo::testing
