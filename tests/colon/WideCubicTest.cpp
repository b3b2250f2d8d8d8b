// The widened cubic stands for EvaluateCubic in the coupling's hot loops:
// it must give the same bits for every curve and parameter, one point or two
// at a time (also two curves side by side in the lanes), also where the sums
// overflow, underflow or are not numbers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "colon/WideCubic.h"

namespace merivo {
namespace {

bool SameBits(float A, float B) { return std::memcmp(&A, &B, sizeof A) == 0 || (std::isnan(A) && std::isnan(B)); }

void ExpectSamePoint(const TCubicCurve& Curve, double T) {
  const TVector3D expected = EvaluateCubic(Curve, T);
  const double t2 = T * T;
  // Two at a time, T in either lane and another parameter in the other.
  const double other = 0.3, o2 = other * other;
  const double t1s[] = {other, T, other}, t2s[] = {o2, t2, o2}, t3s[] = {o2 * other, t2 * T, o2 * other};
  TVector3D first[2], second[2];
  TWideCubic(Curve).AtTwo(&t1s[1], &t2s[1], &t3s[1], first);
  TWideCubic(Curve).AtTwo(&t1s[0], &t2s[0], &t3s[0], second);
  // In the lanes, beside another parameter of another curve; the curve taken
  // as the second lane of a pair whose first lane is another's.
  const TCubicCurve another = {{0.5f, -1, 2}, {3, 0.25f, -4}, {-0.125f, 5, 6}, {7, -8, 0.75f}};
  const TCubicLanes lanes(Curve);
  const auto pair = [](double First, double Second) { return internal::TDoublePair{First, Second}; };
  const TPointLanes inFirst = lanes.At(pair(T, other), pair(t2, o2), pair(t2 * T, o2 * other));
  const TPointLanes inSecond =
      TCubicLanes::At(TCubicLanes(another), lanes, pair(other, T), pair(o2, t2), pair(o2 * other, t2 * T));
  const TVector3D lane0 = {inFirst.X[0], inFirst.Y[0], inFirst.Z[0]};
  const TVector3D lane1 = {inSecond.X[1], inSecond.Y[1], inSecond.Z[1]};
  for (const TVector3D got :
       {TWideCubic(Curve).At(T), TWideCubic(Curve).At(T, t2, t2 * T), first[0], second[1], lane0, lane1}) {
    ASSERT_TRUE(SameBits(got.X, expected.X) && SameBits(got.Y, expected.Y) && SameBits(got.Z, expected.Z))
        << "t " << T << ": " << got.X << " " << got.Y << " " << got.Z << " against " << expected.X << " "
        << expected.Y << " " << expected.Z;
  }
}

TEST(WideCubic, GivesEvaluateCubicsBitsOnRandomCurves) {
  std::mt19937 random(20261213);
  // Coefficients of every size the colon and the scope make, and far beyond.
  std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
  std::uniform_int_distribution<int> exponent(-30, 10);
  std::uniform_real_distribution<float> parameter(-0.5f, 1.5f);
  const auto coefficient = [&] { return std::ldexp(mantissa(random), exponent(random)); };
  for (int trial = 0; trial < 2000; ++trial) {
    TCubicCurve curve;
    for (TVector3D* v : {&curve.A, &curve.B, &curve.C, &curve.D}) *v = {coefficient(), coefficient(), coefficient()};
    SCOPED_TRACE(trial);
    for (int k = 0; k < 10; ++k) ExpectSamePoint(curve, static_cast<float>(k) / 10);
    ExpectSamePoint(curve, parameter(random));
  }
}

TEST(WideCubic, GivesEvaluateCubicsBitsAtTheEdgesOfTheNumbers) {
  constexpr float huge = std::numeric_limits<float>::max();
  constexpr float tiny = std::numeric_limits<float>::denorm_min();
  constexpr float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const TCubicCurve curves[] = {
      {{huge, -huge, 0}, {huge, huge, 1}, {0, 0, 0}, {1, 2, 3}},           // sums beyond single precision
      {{tiny, -tiny, 0}, {0, tiny, tiny}, {tiny, 0, -tiny}, {0, 0, tiny}},  // below the smallest normal
      {{inf, 0, 1}, {0, -inf, 1}, {0, 0, 1}, {0, 0, 1}},                    // infinity times nothing
      {{nan, 0, 0}, {0, nan, 0}, {0, 0, nan}, {1, 1, 1}},
      {{0.1f, -0.2f, 0.3f}, {-0.4f, 0.5f, -0.6f}, {0.7f, -0.8f, 0.9f}, {-1, 1, -1}},
      // Terms that cancel: any other order of the sums gives another point.
      {{1e20f, 1e20f, 1e20f}, {-1e20f, -1e20f, -1e20f}, {1, 2, 3}, {0, 0, 0}},
      {{1, 2, 3}, {1e20f, 1e20f, 1e20f}, {-1e20f, -1e20f, -1e20f}, {0.5f, 0.5f, 0.5f}},
  };
  for (const TCubicCurve& curve : curves)
    for (const double t : {0.0, -0.0, 0.5, 1.0, 1e-30, 1e30, -1e30})
      ExpectSamePoint(curve, t);
}

}  // namespace
}  // namespace merivo
