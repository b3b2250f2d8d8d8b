#pragma once
// Counts every allocation of the test program, for the tests that hold hot
// paths to allocating nothing.

#include <atomic>
#include <cstdint>

namespace merivo::endoscope_test {

extern std::atomic<int64_t> AllocationCount;

// Allocations made while the scope lives.
class TAllocationWatch {
 public:
  TAllocationWatch() : Start(AllocationCount.load()) {}
  int64_t Count() const { return AllocationCount.load() - Start; }

 private:
  int64_t Start;
};

}  // namespace merivo::endoscope_test
