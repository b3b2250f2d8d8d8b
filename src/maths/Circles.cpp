#include "maths/Circles.h"

#include <cmath>

#include "foundation/Exceptions.h"
#include "maths/Angles.h"

namespace merivo {

namespace {

// The angle is rounded to single before its sine and cosine are taken, so
// that point 0 is exactly (0, 1) and every ring of N starts alike.
double CircleAngle(int32_t I, int32_t N) { return static_cast<float>(2.0 * Pi * I / N); }

template <typename Point, typename MakePoint>
void FillUnitCircle(int32_t N, std::span<Point> Points, MakePoint make) {
  if (N < 1) return;
  if (Points.size() < static_cast<size_t>(N)) throw E_ORV_InvalidArg("Too few points for the circle");
  for (int32_t i = 0; i < N; ++i) {
    const double angle = CircleAngle(i, N);
    Points[i] = make(-std::sin(angle), std::cos(angle));
  }
}

}  // namespace

TVector2D UnitCirclePoint2D(int32_t I, int32_t N) {
  const double angle = CircleAngle(I, N);
  return MakeVector2D(-std::sin(angle), std::cos(angle));
}

void UnitCircle2D(int32_t N, std::span<TVector2D> Points) {
  FillUnitCircle(N, Points, [](double x, double y) { return MakeVector2D(x, y); });
}

void UnitCircle3D(int32_t N, std::span<TVector3D> Points) {
  FillUnitCircle(N, Points, [](double x, double y) { return internal::Round3(x, y, 0.0); });
}

}  // namespace merivo
