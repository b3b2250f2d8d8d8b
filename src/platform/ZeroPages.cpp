/*
 * Maps private anonymous memory, which arrives zero-filled, and unmaps it with the same size; a
 * failed mapping throws.
 */
#include "platform/ZeroPages.h"

#include <sys/mman.h>

#include <new>

namespace merivo {

void* MapZeroPages(size_t Size) {
  void* memory = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  return memory;
}

void UnmapZeroPages(void* Memory, size_t Size) noexcept { munmap(Memory, Size); }

}  // namespace merivo
