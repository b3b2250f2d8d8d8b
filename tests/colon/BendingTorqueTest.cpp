// The bending spring skips the arc cosine for small bends; its torques stay
// what the arc cosine gives, bit for bit.

#include "colon/internal/BendingTorque.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "foundation/Exceptions.h"
#include "maths/Rotations.h"
#include "support/MathsPrinting.h"

namespace merivo {
namespace {

// The spring as it stands without the series: the library's arc cosine.
TVector3D LibraryBendingTorque(const TVector3D& Direction, const TVector3D& n, const TColonParameters& P) {
  const double cosine = std::clamp(static_cast<double>(DotProduct(Direction, n)), -1.0, 1.0);
  const double bend = std::acos(cosine) - P.BendingThreshold;
  if (!(bend > 0.0)) return {0, 0, 0};
  TVector3D axis;
  if (!internal::TryNormalizeVector(CrossProduct(Direction, n), axis)) return {0, 0, 0};
  return ScaleVector(axis, bend * P.BendSpringConstant);
}

bool SameBits(const TVector3D& A, const TVector3D& B) { return std::memcmp(&A, &B, sizeof A) == 0; }

TEST(BendingTorque, IsTheArcCosinesBitForBit) {
  std::mt19937_64 random(5);
  std::normal_distribution<float> normal(0.0f, 1.0f);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  const auto unit = [&] { return NormalizeVector({normal(random), normal(random), normal(random)}); };
  TColonParameters p = DefaultColonParameters;
  for (int i = 0; i < 2'000'000; ++i) {
    const TVector3D n = unit();
    // Mostly the small bends of a simulation (the series' range ends at
    // 0.357), at times none or a large one.
    const double bend = i % 64 == 0   ? 0.0
                        : i % 64 == 1 ? 3.0 * uniform(random)
                                      : 0.4 * std::exp2(-16.0 * uniform(random));
    const TVector3D direction = RotateAboutAxis(n, NormalizeVector(CrossProduct(n, unit())), bend);
    p.BendSpringConstant = static_cast<float>(std::exp2(20.0 * (uniform(random) - 0.5)));
    // No threshold, or one at about the bend, where the decision is close.
    p.BendingThreshold = i % 4 ? 0.0f : static_cast<float>(bend * (0.999 + 0.002 * uniform(random)));
    const TVector3D expected = LibraryBendingTorque(direction, n, p);
    const TVector3D torque = internal::BendingTorque(direction, n, p);
    ASSERT_TRUE(SameBits(expected, torque)) << i << " " << testing::PrintToString(direction) << " "
                                            << testing::PrintToString(n) << " " << bend;
  }
}

TEST(BendingTorque, ADirectionAlongTheChordGetsNoneForwardAndRaisesBack) {
  const TVector3D z{0, 0, 1};
  const TColonParameters p = DefaultColonParameters;
  EXPECT_TRUE(SameBits(TVector3D{0, 0, 0}, internal::BendingTorque(z, z, p)));
  TColonParameters negativeThreshold = p;
  negativeThreshold.BendingThreshold = -0.1f;
  EXPECT_TRUE(SameBits(TVector3D{0, 0, 0}, internal::BendingTorque(z, z, negativeThreshold)));
  EXPECT_THROW(internal::BendingTorque(NegateVector(z), z, p), E_ORV);
}

}  // namespace
}  // namespace merivo
