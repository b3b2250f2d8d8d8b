// The tube's push scales its vectors in the lanes of a register: each scaled
// vector must be ScaleVector's to the last bit, for every size of vector and
// factor, also where the products overflow, underflow or are not numbers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "colon/internal/RadialContact.h"

namespace merivo {
namespace {

bool SameBits(float A, float B) { return std::memcmp(&A, &B, sizeof A) == 0 || (std::isnan(A) && std::isnan(B)); }

void ExpectScaledAsScaleVector(const TVector3D& V, double S) {
  const TVector3D expected = ScaleVector(V, S), got = internal::ScaledInLanes(V, S);
  EXPECT_TRUE(SameBits(got.X, expected.X) && SameBits(got.Y, expected.Y) && SameBits(got.Z, expected.Z))
      << V.X << " " << V.Y << " " << V.Z << " by " << S;
}

TEST(RadialContact, ScalesInTheLanesAsScaleVector) {
  std::mt19937 random(1213);
  std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
  std::uniform_int_distribution<int> exponent(-140, 127);
  const auto any = [&] { return std::ldexp(mantissa(random), exponent(random)); };
  for (int trial = 0; trial < 20000; ++trial)
    ExpectScaledAsScaleVector({any(), any(), any()}, std::ldexp(double(mantissa(random)), exponent(random)));

  constexpr float huge = std::numeric_limits<float>::max(), tiny = std::numeric_limits<float>::denorm_min();
  constexpr float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const TVector3D v : {TVector3D{huge, -huge, 1}, {tiny, -tiny, 0}, {inf, -0.0f, nan}, {0.1f, 0.2f, 0.3f}})
    for (const double s : {0.0, -0.0, 0.5, 3.0, 1e300, 1e-300, double(inf), std::nan("")})
      ExpectScaledAsScaleVector(v, s);
}

}  // namespace
}  // namespace merivo
