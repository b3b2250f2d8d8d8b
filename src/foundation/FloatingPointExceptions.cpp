/*
 * Keeps the process-wide switch in an atomic flag and, when asked, turns the environment's sticky
 * invalid-operation and divide-by-zero flags into exceptions.
 */
#include "foundation/FloatingPointExceptions.h"

#include <atomic>
#include <cfenv>

#include "foundation/Exceptions.h"

namespace merivo {

namespace {
std::atomic<bool> exceptionsEnabled{true};
constexpr int kWatched = FE_INVALID | FE_DIVBYZERO;
}  // namespace

void EnableFloatingPointExceptions() {
  std::feclearexcept(kWatched);
  exceptionsEnabled = true;
}

void DisableFloatingPointExceptions() { exceptionsEnabled = false; }

bool FloatingPointExceptionsEnabled() { return exceptionsEnabled; }

void CheckFloatingPointExceptions() {
  const int raised = std::fetestexcept(kWatched);
  std::feclearexcept(kWatched);
  // The flags are cleared before the switch is tested, so a flag set while the switch is off is
  // never reported later.
  if (!exceptionsEnabled) return;
  if (raised & FE_INVALID) throw EInvalidFloatingPointOperation();
  if (raised & FE_DIVBYZERO) throw EFloatingPointDivideByZero();
}

}  // namespace merivo
