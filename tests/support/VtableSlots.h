#pragma once
// The vtable position of a virtual member function, read from its member
// pointer (Itanium C++ ABI: one plus the byte offset). Interfaces shared
// with programs built apart keep their slots; the tests hold them to it.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

namespace merivo::testing {

template <class Member>
int SlotOf(Member member) {
  struct {
    uintptr_t Pointer;
    ptrdiff_t Adjustment;
  } representation;
  static_assert(sizeof(Member) == sizeof representation);
  std::memcpy(&representation, &member, sizeof representation);
  EXPECT_EQ(1u, representation.Pointer % sizeof(void*)) << "not a virtual function";
  return static_cast<int>((representation.Pointer - 1) / sizeof(void*));
}

}  // namespace merivo::testing
