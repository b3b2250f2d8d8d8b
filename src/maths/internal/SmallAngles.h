#pragma once
// Short series for the arc tangent and arc cosine of small angles, for the
// simulation's hot paths. They do not replace the maths library: a caller uses it only to
// prove that the single-precision values it stores would come out the same
// with the library's function, and falls back to the library where the
// proof does not hold. So every result stays what the library gives,
// whichever library the program runs on.
//
// The proof assumes only that the library's function lies within 2^10 units
// in the last place of the true value, far more than any library documents.
// The bounds say how far the library's value can lie from the series' value;
// the series' own error is kept below 2^-47 relative (a few roundings of
// double and a truncation), so the bounds are the library's allowance
// (2^-42 relative) with a factor of more than seven to spare.

#include <cmath>
#include <cstring>
#include <type_traits>

namespace merivo::internal {

// An interval that holds the library's value of an angle.
struct TAngleBounds {
  double Lo, Hi;
};

// Relative half-width of the angle intervals: the library's 2^-42 plus the
// series' 2^-47, times more than seven.
inline constexpr double kAngleBoundsSlack = 0x1p-39;

// The interval [A(1 - slack), A(1 + slack)] around a non-negative series
// value A, widened by the smallest normal double so that an angle of zero
// (where a relative error means nothing) still gets an interval of its own.
// The roundings of the two ends (half a unit of A) are far inside the slack.
inline TAngleBounds AroundSeriesValue(double A, double Slack) {
  const double halfWidth = A * Slack + 0x1p-1022;
  return {A - halfWidth, A + halfWidth};
}

// Relative half-width of the arc cosine's intervals: its shorter series
// misses by up to 2^-41, so the library's 2^-42 and the series' 2^-41 times
// more than nine.
inline constexpr double kArcCosineSlack = 0x1p-37;

// Bounds on std::acos(C) for 15/16 <= C <= 1 (angles up to 0.357); false
// elsewhere (and for NaN). Slack other than the default is for tests.
//
// acos(C) = 2 asin(sqrt(X)) with X = (1 - C) / 2, which is exact: C >= 1/2
// makes 1 - C exact (Sterbenz), and halving is exact above the subnormals.
// asin(sqrt(X)) = sqrt(X) F(X), F(X) = sum of c_n X^n with
// c_n = (2n)! / (4^n (n!)^2 (2n + 1)), all positive and falling. With
// X <= 1/32 the terms from c_7 on add at most c_7 X^7 / (1 - X) < 2^-41.1 to
// F >= 1. The root is rounded once, each Horner step adds two roundings of
// positive terms, the constants are rounded once each: under 17 roundings
// of 2^-53 in all. The series' value is within 2^-41 of acos(C), relative.
inline bool ArcCosineBounds(double C, TAngleBounds& Bounds, double Slack = kArcCosineSlack) {
  if (!(C >= 0.9375 && C <= 1.0)) return false;
  const double x = (1.0 - C) * 0.5;
  constexpr double c1 = 1.0 / 6, c2 = 3.0 / 40, c3 = 5.0 / 112, c4 = 35.0 / 1152, c5 = 63.0 / 2816,
                   c6 = 231.0 / 13312;
  const double f = 1.0 + x * (c1 + x * (c2 + x * (c3 + x * (c4 + x * (c5 + x * c6)))));
  Bounds = AroundSeriesValue(2.0 * std::sqrt(x) * f, Slack);
  return true;
}

// Bounds on std::atan2(Y, X) for 0 < Y <= X / 8, X finite (angles up to
// 0.125); false elsewhere (and for NaN). Slack other than the default is for
// tests.
//
// atan2(Y, X) = atan(T) with T = Y / X for X > 0. T is rounded once
// (2^-53 relative, which atan(T) passes on at most unchanged). The series
// T - T^3/3 + ... - T^15/15 alternates with falling terms, so it misses by
// less than T^17/17 < 2^-52 T; its correction is under T^3/3 < T/192, so its
// roundings weigh little beside the final sum's half unit. Within 2^-50 of
// atan2(Y, X), relative.
inline bool ArcTangentBounds(double Y, double X, TAngleBounds& Bounds, double Slack = kAngleBoundsSlack) {
  if (!(Y > 0.0 && Y * 8.0 <= X && X <= 0x1p1000)) return false;
  const double t = Y / X;
  const double u = t * t;
  constexpr double c3 = -1.0 / 3, c5 = 1.0 / 5, c7 = -1.0 / 7, c9 = 1.0 / 9, c11 = -1.0 / 11, c13 = 1.0 / 13,
                   c15 = -1.0 / 15;
  const double correction = t * u * (c3 + u * (c5 + u * (c7 + u * (c9 + u * (c11 + u * (c13 + u * c15))))));
  Bounds = AroundSeriesValue(t + correction, Slack);
  return true;
}

// True when two results are the same, bit for bit (so +0 and -0 differ).
template <class T>
bool SameBits(const T& A, const T& B) {
  static_assert(std::is_trivially_copyable_v<T>);
  return std::memcmp(&A, &B, sizeof(T)) == 0;
}

// What Use makes of the library's angle, when Use (a chain of roundings,
// each non-decreasing or non-increasing in the angle: products with a fixed
// factor, differences with a fixed term, conversions to single) gives the
// same bits at both ends of Bounds: then it gives them at every angle in
// between, the library's among them. False, leaving Result alone, otherwise.
template <class T, class UseAngle>
bool SameAtBothEnds(const TAngleBounds& Bounds, UseAngle Use, T& Result) {
  const T atLo = Use(Bounds.Lo);
  const T atHi = Use(Bounds.Hi);
  if (!SameBits(atLo, atHi)) return false;
  Result = atLo;
  return true;
}

}  // namespace merivo::internal
