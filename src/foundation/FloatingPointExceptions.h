#pragma once
// Whether invalid operations and divisions by zero count as failures.
//
// The processor's traps stay off: the graphics libraries divide by zero on
// purpose. Instead one process-wide switch says whether these two failures
// are raised, and the code where they can happen checks explicitly, or asks
// the floating-point environment's sticky flags through
// CheckFloatingPointExceptions. The switch is on from the start, as the
// system expects; the graphics layer refuses to run while it is off.

namespace merivo {

// Switches on and clears the pending invalid-operation and divide-by-zero
// flags, so that only what happens from now on is reported.
void EnableFloatingPointExceptions();
void DisableFloatingPointExceptions();
bool FloatingPointExceptionsEnabled();

// While the switch is on: raises EInvalidFloatingPointOperation or
// EFloatingPointDivideByZero when an operation since the last check set the
// flag, and clears both flags. While it is off: clears them only.
void CheckFloatingPointExceptions();

}  // namespace merivo
