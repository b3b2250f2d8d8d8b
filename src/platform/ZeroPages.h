#pragma once
// Large fixed arrays of which a program may use only a small part, in memory
// mapped straight from the kernel's zero pages: pages never touched cost
// neither time nor memory, and making and freeing one does not scale with
// its size (an allocator, and the address sanitizer's bookkeeping of heap
// blocks, would touch every page of it).

#include <cstddef>
#include <span>
#include <type_traits>

namespace merivo {

// Size bytes of zeros, at a page boundary; std::bad_alloc when the system
// has no room.
void* MapZeroPages(size_t Size);
void UnmapZeroPages(void* Memory, size_t Size) noexcept;

// Count values of T, all bits zero at first.
template <class T, size_t Count>
class TZeroPageArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  TZeroPageArray() : Items(static_cast<T*>(MapZeroPages(sizeof(T) * Count))) {}
  ~TZeroPageArray() { UnmapZeroPages(Items, sizeof(T) * Count); }
  TZeroPageArray(const TZeroPageArray&) = delete;
  TZeroPageArray& operator=(const TZeroPageArray&) = delete;

  std::span<T, Count> Span() const { return std::span<T, Count>(Items, Count); }

 private:
  T* Items;
};

}  // namespace merivo
