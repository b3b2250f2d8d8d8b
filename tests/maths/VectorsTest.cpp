/*
 * Checks the single-precision vector helpers: sums and scaling formed in double and rounded once,
 * cross and dot products, lengths, normalization and its failures, the perpendicular test, and
 * conversion from double-precision vectors, comparing exact results unless a tolerance is given.
 */
#include "maths/Vectors.h"

#include <limits>

#include <gtest/gtest.h>

#include "foundation/Exceptions.h"
#include "support/MathsPrinting.h"

namespace merivo {
namespace {

TEST(Vectors, SumsAreFormedInDoubleAndRoundedOnce) {
  // 2^24 + 1 is not a single; summing in single would lose the 1.
  const TVector3D big{16777216.0f, 0, 0}, one{1, 0, 0}, minusBig{-16777216.0f, 0, 0};
  // In single precision 16777216 + 1 rounds back to 16777216, so the result would be 0 rather than
  // 1.
  EXPECT_EQ(1.0f, AddVectors3(big, one, minusBig).X);
  EXPECT_EQ(1.0f, AddVectors4(big, one, minusBig, {}).X);
  EXPECT_EQ(1.0f, Add2D4({16777216.0f, 0}, {1, 0}, {-16777216.0f, 0}, {}).X);
  // Scaling by a double rounds only the product.
  EXPECT_EQ(static_cast<float>(3.0 * (1.0 / 3.0)), ScaleVector({3, 0, 0}, 1.0 / 3.0).X);
}

TEST(Vectors, CrossProductFollowsTheRightHandRule) {
  const TVector3D x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  EXPECT_EQ(z, CrossProduct(x, y));
  EXPECT_EQ(x, CrossProduct(y, z));
  EXPECT_EQ(y, CrossProduct(z, x));
  // (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3); the dot product below is 4 + 10 + 18 = 32.
  EXPECT_EQ((TVector3D{-3, 6, -3}), CrossProduct({1, 2, 3}, {4, 5, 6}));
  EXPECT_EQ(32.0f, DotProduct({1, 2, 3}, {4, 5, 6}));
}

TEST(Vectors, LengthsAndDistances) {
  EXPECT_EQ(5.0, VectorLength({3, 4, 0}));
  // The difference is (3, 4, 12), and the square root of 9 + 16 + 144 = 169 is 13.
  EXPECT_EQ(13.0f, Distance({1, 1, 1}, {4, 5, 13}));
  EXPECT_EQ((TVector3D{-1, 2, -3}), NegateVector({1, -2, 3}));
  EXPECT_EQ((TVector3D{-3, -3, -3}), SubtractVectors({1, 2, 3}, {4, 5, 6}));
}

TEST(Vectors, NormalizeGivesUnitLengthWithoutAnEpsilon) {
  EXPECT_EQ((TVector3D{0.6f, 0.8f, 0}), NormalizeVector({3, 4, 0}));
  // 1e-30 squared is 1e-60, below the smallest float, so an exact (1, 0, 0) needs more range than
  // single precision; likewise FLT_MAX squared overflows a float in the last case.
  EXPECT_EQ((TVector3D{1, 0, 0}), NormalizeVector({1e-30f, 0, 0}));
  const float tiniest = std::numeric_limits<float>::denorm_min();
  EXPECT_EQ((TVector3D{0, 0, -1}), NormalizeVector({0, 0, -tiniest}));
  const float largest = std::numeric_limits<float>::max();
  EXPECT_THAT(NormalizeVector({largest, largest, 0}), VectorNear(TVector3D{0.70710678f, 0.70710678f, 0}, 1e-7f));
}

TEST(Vectors, NormalizeRefusesVectorsWithoutADirection) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Zero, negative zero, infinite and NaN components all raise the same exception type.
  for (TVector3D bad : {TVector3D{0, 0, 0}, TVector3D{-0.0f, 0, 0}, TVector3D{inf, 0, 0}, TVector3D{nan, 1, 0},
                        TVector3D{1, -inf, 0}}) {
    EXPECT_THROW(NormalizeVector(bad), E_ORV_Maths_AttemptingToNormalizeAZeroLengthVector);
  }
  try {
    NormalizeVector({0, 0, 0});
  } catch (const E_ORV& e) {
    EXPECT_EQ("Attempting to normalize a zero length vector.", e.DefaultMessage());
  }
}

TEST(Vectors, PerpendicularMeansADotProductStrictlyBelowOneThousandth) {
  struct Case {
    TVector3D a, b;
    bool perpendicular;
  };
  // With a = (1, 0, 0) the dot product is b.X, so 0.0005 of either sign is below 0.001 and 0.002
  // is not; two zero vectors count as perpendicular, parallel unit vectors do not.
  for (const Case& c : {Case{{1, 0, 0}, {0.0005f, 1, 0}, true}, Case{{1, 0, 0}, {0.002f, 1, 0}, false},
                        Case{{1, 0, 0}, {-0.0005f, 1, 0}, true}, Case{{1, 0, 0}, {-0.002f, 1, 0}, false},
                        Case{{0, 0, 0}, {0, 0, 0}, true}, Case{{1, 0, 0}, {1, 0, 0}, false}}) {
    EXPECT_EQ(c.perpendicular, ArePerpendicular(c.a, c.b)) << c.b.X;
  }
}

TEST(Vectors, ConversionsFromOlderDoubleStorageRoundEachField) {
  // -1e40 lies beyond the largest float, so it rounds to minus infinity.
  const TVector3DDouble d{0.1, -1e40, 1.0 / 3.0};
  const TVector3D v = VectorFromDouble(d);
  EXPECT_EQ(0.1f, v.X);
  EXPECT_EQ(-std::numeric_limits<float>::infinity(), v.Y);
  EXPECT_EQ(static_cast<float>(1.0 / 3.0), v.Z);
  TVector3D a, b, c, e;
  VectorsFromDouble({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, a, b, c, e);
  EXPECT_EQ((TVector3D{1, 2, 3}), a);
  EXPECT_EQ((TVector3D{10, 11, 12}), e);
  EXPECT_EQ((TVector3D{7, 8, 9}), c);
  EXPECT_EQ((TVector4D{0.5f, 1, 2, 1}), MakeVector4D(0.5, 1, 2, 1));
  EXPECT_EQ((TVector3D{1, 2, 7}), MakeVector3DFrom2D({1, 2}, 7));
  EXPECT_EQ((TVector2D{1, 2}), Scale2D({2, 4}, 0.5));
}

}  // namespace
}  // namespace merivo
