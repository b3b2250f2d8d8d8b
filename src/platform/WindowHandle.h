#pragma once
// A window as interfaces pass it: within one process the native id (WId)
// of a widget, 0 for none. Fixed at 64 bits so that it crosses processes
// unchanged.

#include <cstdint>

namespace merivo {

using HWND = uint64_t;

}  // namespace merivo
