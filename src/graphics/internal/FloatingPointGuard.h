#pragma once
// Switches the floating-point failure checks off around library calls that
// may divide by zero on purpose (shader compilers, drivers), and on again,
// with the pending flags cleared, however the scope is left.

#include "foundation/FloatingPointExceptions.h"

namespace merivo::internal {

class TFloatingPointGuard {
 public:
  TFloatingPointGuard() { DisableFloatingPointExceptions(); }
  ~TFloatingPointGuard() { EnableFloatingPointExceptions(); }
  TFloatingPointGuard(const TFloatingPointGuard&) = delete;
  TFloatingPointGuard& operator=(const TFloatingPointGuard&) = delete;
};

}  // namespace merivo::internal
