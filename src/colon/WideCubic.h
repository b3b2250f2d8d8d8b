#pragma once
// A cubic curve whose single-precision coefficients are widened once for
// many points: each point is worked out in exactly the operations of
// EvaluateCubic, so it is bit for bit the same, without converting twelve
// coefficients again for every point. The colon's walk along its centre line
// and the endoscope coupling's samples evaluate hundreds per step.
//
// X and Y share the two lanes of one register (colon/internal/ContactLanes.h).

#include "colon/internal/ContactLanes.h"
#include "maths/Curves.h"

namespace merivo {

class TWideCubic {
 public:
  TWideCubic() = default;
  explicit TWideCubic(const TCubicCurve& Curve)
      : AXY(internal::Pair(Curve.A.X, Curve.A.Y)),
        BXY(internal::Pair(Curve.B.X, Curve.B.Y)),
        CXY(internal::Pair(Curve.C.X, Curve.C.Y)),
        DXY(internal::Pair(Curve.D.X, Curve.D.Y)),
        AZ(Curve.A.Z),
        BZ(Curve.B.Z),
        CZ(Curve.C.Z),
        DZ(Curve.D.Z) {}

  // T1 = t, T2 = t * t, T3 = T2 * t, as EvaluateCubic forms them.
  TVector3D At(double T1, double T2, double T3) const {
    using internal::Splat;
    const internal::TFloatPair xy =
        internal::RoundToFloats(AXY * Splat(T3) + BXY * Splat(T2) + CXY * Splat(T1) + DXY);
    return {xy[0], xy[1], static_cast<float>(AZ * T3 + BZ * T2 + CZ * T1 + DZ)};
  }
  // The points at two parameters side by side in memory (T1[0] and T1[1],
  // and their powers): as At gives them, with the two Z sharing the lanes.
  void AtTwo(const double* T1, const double* T2, const double* T3, TVector3D* Points) const {
    using internal::Splat;
    const internal::TDoublePair t1 = internal::LoadPair(T1), t2 = internal::LoadPair(T2), t3 = internal::LoadPair(T3);
    const internal::TFloatPair z =
        internal::RoundToFloats(Splat(AZ) * t3 + Splat(BZ) * t2 + Splat(CZ) * t1 + Splat(DZ));
    const internal::TFloatPair xy0 =
        internal::RoundToFloats(AXY * Splat(t3[0]) + BXY * Splat(t2[0]) + CXY * Splat(t1[0]) + DXY);
    const internal::TFloatPair xy1 =
        internal::RoundToFloats(AXY * Splat(t3[1]) + BXY * Splat(t2[1]) + CXY * Splat(t1[1]) + DXY);
    Points[0] = {xy0[0], xy0[1], z[0]};
    Points[1] = {xy1[0], xy1[1], z[1]};
  }
  TVector3D At(double T) const {
    const double t2 = T * T;
    return At(T, t2, t2 * T);
  }

 private:
  internal::TDoublePair AXY{}, BXY{}, CXY{}, DXY{};
  double AZ = 0.0, BZ = 0.0, CZ = 0.0, DZ = 0.0;
};

// Two points of a curve, one in each lane: X holds the first point's X and
// the second's, and so on.
struct TPointLanes {
  internal::TFloatPair X, Y, Z;
};

// A cubic curve evaluated at two parameters at once, each lane in exactly
// the operations of EvaluateCubic. Every coefficient stands widened in both
// lanes, so a coordinate of two points costs three products and three sums;
// worth it where the curve serves several pairs of points.
class TCubicLanes {
 public:
  TCubicLanes() = default;
  explicit TCubicLanes(const TCubicCurve& Curve)
      : A{Widened(Curve.A.X), Widened(Curve.A.Y), Widened(Curve.A.Z)},
        B{Widened(Curve.B.X), Widened(Curve.B.Y), Widened(Curve.B.Z)},
        C{Widened(Curve.C.X), Widened(Curve.C.Y), Widened(Curve.C.Z)},
        D{Widened(Curve.D.X), Widened(Curve.D.Y), Widened(Curve.D.Z)} {}

  // T1 = t, T2 = t * t, T3 = T2 * t in each lane, as EvaluateCubic forms them.
  TPointLanes At(internal::TDoublePair T1, internal::TDoublePair T2, internal::TDoublePair T3) const {
    return {Coordinate(0, T1, T2, T3), Coordinate(1, T1, T2, T3), Coordinate(2, T1, T2, T3)};
  }
  // Lane 0 on First's curve and lane 1 on Second's.
  static TPointLanes At(const TCubicLanes& First, const TCubicLanes& Second, internal::TDoublePair T1,
                        internal::TDoublePair T2, internal::TDoublePair T3) {
    const auto coordinate = [&](int Axis) {
      return Cubic(FirstThenSecond(First.A[Axis], Second.A[Axis]), FirstThenSecond(First.B[Axis], Second.B[Axis]),
                   FirstThenSecond(First.C[Axis], Second.C[Axis]), FirstThenSecond(First.D[Axis], Second.D[Axis]),
                   T1, T2, T3);
    };
    return {coordinate(0), coordinate(1), coordinate(2)};
  }

 private:
  static internal::TDoublePair Widened(float Value) { return internal::Splat(Value); }
  internal::TFloatPair Coordinate(int Axis, internal::TDoublePair T1, internal::TDoublePair T2,
                                  internal::TDoublePair T3) const {
    return Cubic(A[Axis], B[Axis], C[Axis], D[Axis], T1, T2, T3);
  }
  static internal::TFloatPair Cubic(internal::TDoublePair A, internal::TDoublePair B, internal::TDoublePair C,
                                    internal::TDoublePair D, internal::TDoublePair T1, internal::TDoublePair T2,
                                    internal::TDoublePair T3) {
    return internal::RoundToFloats(A * T3 + B * T2 + C * T1 + D);
  }
  static internal::TDoublePair FirstThenSecond(internal::TDoublePair First, internal::TDoublePair Second) {
    return __builtin_shufflevector(First, Second, 0, 3);
  }

  internal::TDoublePair A[3]{}, B[3]{}, C[3]{}, D[3]{};
};

}  // namespace merivo
