#include "maths/Angles.h"

#include <cmath>

#include "maths/FloatChecks.h"

namespace merivo {

double WrapAngle(double X) {
  CheckFinite(X);
  const double turns = X / (2.0 * Pi) + 0.5;
  double fraction = turns - std::trunc(turns);  // keeps the sign of turns
  if (fraction < 0.0) fraction += 1.0;
  // A tiny negative fraction rounds up to exactly 1 when shifted; that is the
  // turn's start, not its end.
  if (fraction >= 1.0) fraction = 0.0;
  return (fraction - 0.5) * 2.0 * Pi;
}

}  // namespace merivo
