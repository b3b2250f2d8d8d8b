#include "AllocationCounting.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<int64_t> Allocations{0};

void* Allocate(std::size_t size) {
  Allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
}  // namespace

namespace merivo::test_support {
int64_t AllocationsSoFar() { return Allocations.load(std::memory_order_relaxed); }
}  // namespace merivo::test_support

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// The forms that do not throw are replaced as well: a library that allocates
// with one of them (LLVM in Mesa's software renderer does) frees with the
// plain delete above, and both sides must agree on the allocator.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  Allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

// Every throw allocates its exception here first, so a hot path that raises
// and catches inside is caught allocating too.
extern "C" void* __cxa_allocate_exception(std::size_t size) noexcept {
  using TAllocate = void* (*)(std::size_t);
  static const auto next = reinterpret_cast<TAllocate>(dlsym(RTLD_NEXT, "__cxa_allocate_exception"));
  Allocations.fetch_add(1, std::memory_order_relaxed);
  return next(size);
}
