/*
 * Throw the exceptions behind the inline checks in FloatChecks.h; neither function returns.
 */
#include "maths/FloatChecks.h"

#include "foundation/Exceptions.h"

namespace merivo::internal {

void RaiseDivideByZero() { throw EFloatingPointDivideByZero(); }
void RaiseInvalidOperation() { throw EInvalidFloatingPointOperation(); }

}  // namespace merivo::internal
