/*
 * Replaces the plain global new and delete so that each scalar or array new adds one to
 * AllocationCount, the array form going through the scalar one; memory comes from malloc and goes
 * back through free.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace merivo::endoscope_test {
std::atomic<int64_t> AllocationCount{0};
}

void* operator new(std::size_t size) {
  ++merivo::endoscope_test::AllocationCount;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
