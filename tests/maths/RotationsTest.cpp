#include "maths/Rotations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "foundation/Exceptions.h"
#include "maths/Angles.h"
#include "support/MathsPrinting.h"

namespace merivo {
namespace {

const TVector3D X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};

TEST(Rotations, RotateAboutAxisTurnsAnticlockwiseAboutAnAxisPointingAtTheViewer) {
  struct Case {
    TVector3D v, axis;
    double angle;
    TVector3D expected;
  };
  for (const Case& c : {Case{X, Z, Pi / 2, Y}, Case{Y, Z, Pi / 2, NegateVector(X)}, Case{Y, X, Pi / 2, Z},
                        Case{Z, Y, Pi / 2, X}, Case{X, Z, -Pi / 2, NegateVector(Y)}, Case{X, Z, Pi, NegateVector(X)},
                        Case{{1, 2, 3}, Z, 2 * Pi, {1, 2, 3}}, Case{{0, 0, 5}, Z, 1.234, {0, 0, 5}},
                        Case{X, NormalizeVector({1, 1, 1}), 2 * Pi / 3, Y}}) {
    EXPECT_THAT(RotateAboutAxis(c.v, c.axis, c.angle), VectorNear(c.expected, 1e-6f)) << c.angle;
  }
}

TEST(Rotations, RotateAboutYAgreesWithTheGeneralRotation) {
  for (float angle : {0.0f, 0.3f, -1.2f, 3.0f}) {
    const TVector3D v{0.5f, -2, 1.5f};
    EXPECT_THAT(RotateAboutY(v, angle), VectorNear(RotateAboutAxis(v, Y, angle), 1e-6f)) << angle;
  }
}

TEST(Rotations, RotateByRotationBetweenTakesFromOntoTo) {
  struct Case {
    TVector3D from, to;
  };
  for (const Case& c : {Case{X, Y}, Case{Z, X}, Case{X, NormalizeVector({1, 1, 0})},
                        Case{NormalizeVector({1, -2, 3}), NormalizeVector({-2, 0.5f, 1})}}) {
    EXPECT_THAT(RotateByRotationBetween(c.from, c.from, c.to), VectorNear(c.to, 1e-6f));
    // The axis of the smallest rotation stays where it is.
    const TVector3D axis = NormalizeVector(CrossProduct(c.from, c.to));
    EXPECT_THAT(RotateByRotationBetween(c.from, axis, c.to), VectorNear(axis, 1e-6f));
  }
  // A quarter turn about z carries y onto -x.
  EXPECT_THAT(RotateByRotationBetween(X, Y, Y), VectorNear(NegateVector(X), 1e-7f));
}

TEST(Rotations, RotateByRotationBetweenLeavesVAloneForEqualOrOppositeDirections) {
  const TVector3D v{0.3f, -0.4f, 2};
  EXPECT_EQ(v, RotateByRotationBetween(Z, v, Z));
  EXPECT_EQ(v, RotateByRotationBetween(Z, v, NegateVector(Z)));
  EXPECT_EQ(v, RotateByRotationBetween(X, v, NegateVector(X)));
}

TEST(Rotations, TwistAngleOfIdenticalCrossSectionsIsZero) {
  EXPECT_EQ(0.0, TwistAngle(Z, Y, Z, Y));
  // Arccos near 1 magnifies the rounding of single-precision unit vectors
  // (|u| = 1 +- 6e-8 turns into up to 3.5e-4 rad), so general sections agree
  // only to that.
  const TVector3D d = NormalizeVector({1, 2, 2}), u = NormalizeVector(CrossProduct(d, X));
  EXPECT_NEAR(0.0, TwistAngle(d, u, d, u), 5e-4);
}

TEST(Rotations, TwistAngleIsTheTurnOfUpAboutTheDirection) {
  // Up turned anticlockwise about the shared direction gives a positive
  // twist: the sign of DirA . (UpA x UpB).
  EXPECT_DOUBLE_EQ(Pi / 2, TwistAngle(Z, Y, Z, NegateVector(X)));
  EXPECT_DOUBLE_EQ(-Pi / 2, TwistAngle(Z, Y, Z, X));
  EXPECT_DOUBLE_EQ(Pi, TwistAngle(Z, Y, Z, NegateVector(Y)));
}

TEST(Rotations, TwistAngleDiscountsTheBendBetweenTheSections) {
  // B's up is A's up carried by the smallest rotation onto DirB, then turned
  // by the twist about DirB; TwistAngle recovers the twist.
  const TVector3D dirA = Z, upA = Y;
  for (TVector3D dirB : {TVector3D{0, 0, 1}, NormalizeVector({1, 0, 1}), NormalizeVector({0.3f, -1, 0.5f}),
                         NormalizeVector({-1, 1, -0.2f})}) {
    const TVector3D carried = RotateByRotationBetween(dirA, upA, dirB);
    for (double twist : {0.0, 0.4, -0.4, 1.5, -2.5, 3.0}) {
      const TVector3D upB = RotateAboutAxis(carried, dirB, twist);
      EXPECT_NEAR(twist, TwistAngle(dirA, upA, dirB, upB), 1e-5) << dirB.X << " " << twist;
    }
  }
}

TEST(Rotations, TwistAngleBetweenOppositeDirectionsIsADivisionByZero) {
  EXPECT_THROW(TwistAngle(Z, Y, NegateVector(Z), Y), EFloatingPointDivideByZero);
  EXPECT_THROW(TwistAngle(X, Z, NegateVector(X), Y), EFloatingPointDivideByZero);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_THROW(TwistAngle(Z, {nan, 1, 0}, Z, Y), EInvalidFloatingPointOperation);
}

// The twist as the arc tangent of every cross-section, also where it must
// come out as zero: what TwistAngle's shortcut for untwisted sections must
// reproduce bit for bit.
double TwistAngleByArcTangent(const TVector3D& DirA, const TVector3D& UpA, const TVector3D& DirB,
                              const TVector3D& UpB) {
  using internal::Dot;
  const double numerator = Dot(UpB, DirA) * Dot(UpA, DirB);
  double q = Dot(UpA, UpB) - numerator / (Dot(DirA, DirB) + 1.0);
  q = std::clamp(q, -1.0, 1.0);
  const double a = std::atan2(std::sqrt((1.0 + q) * (1.0 - q)), q);
  const TVector3DDouble across = {double(DirA.X) + DirB.X, double(DirA.Y) + DirB.Y, double(DirA.Z) + DirB.Z};
  const double s = Dot(across, internal::Cross(internal::Widen(UpA), internal::Widen(UpB)));
  return s >= 0.0 ? a : -a;
}

TEST(Rotations, TwistAngleEqualsTheArcTangentOnRandomSections) {
  std::mt19937 random(1213);
  std::normal_distribution<float> normal;
  const auto unit = [&] { return NormalizeVector({normal(random), normal(random), normal(random)}); };
  int untwisted = 0;
  for (int i = 0; i < 20000; ++i) {
    const TVector3D dirA = unit(), dirB = i % 4 == 0 ? dirA : unit();
    const TVector3D upA = NormalizeVector(CrossProduct(dirA, unit()));
    // Every other pair carries A's up onto B unchanged, the untwisted case.
    const TVector3D upB =
        i % 2 == 0 ? RotateByRotationBetween(dirA, upA, dirB) : NormalizeVector(CrossProduct(dirB, unit()));
    const double expected = TwistAngleByArcTangent(dirA, upA, dirB, upB);
    const double twist = TwistAngle(dirA, upA, dirB, upB);
    ASSERT_EQ(std::bit_cast<uint64_t>(expected), std::bit_cast<uint64_t>(twist)) << i;
    untwisted += twist == 0.0;
  }
  EXPECT_GT(untwisted, 1000);
}

// The turn of a time step against the rotation it stands for: about the
// normalised turn by its length rounded to single.
TEST(Rotations, ApplyTurnIsTheRotationAboutTheNormalisedTurn) {
  std::mt19937 random(2026);
  std::normal_distribution<float> normal;
  std::uniform_int_distribution<int> exponent(-50, 3);
  for (int i = 0; i < 20000; ++i) {
    const double size = std::ldexp(1.0, exponent(random));
    const TVector3D turn = ScaleVector({normal(random), normal(random), normal(random)}, size);
    const TVector3D direction = {normal(random), normal(random), normal(random)};
    const TVector3D up = {normal(random), normal(random), normal(random)};
    TVector3D expectedDirection = direction, expectedUp = up;
    const float angle = static_cast<float>(VectorLength(turn));
    if (angle != 0.0f) {
      const TAxisRotation rotation(NormalizeVector(turn), angle);
      expectedDirection = rotation.Apply(direction);
      expectedUp = rotation.Apply(up);
    }
    TVector3D turnedDirection = direction, turnedUp = up;
    EXPECT_EQ(angle != 0.0f, ApplyTurn(turn, turnedDirection, turnedUp));
    ASSERT_EQ(0, std::memcmp(&expectedDirection, &turnedDirection, sizeof(TVector3D))) << i;
    ASSERT_EQ(0, std::memcmp(&expectedUp, &turnedUp, sizeof(TVector3D))) << i;
  }
}

TEST(Rotations, ApplyTurnLeavesAZeroTurnAloneAndRefusesOneThatIsNotFinite) {
  TVector3D direction = Z, up = Y;
  EXPECT_FALSE(ApplyTurn({0, 0, 0}, direction, up));
  EXPECT_EQ(Z, direction);
  EXPECT_EQ(Y, up);
  const float infinity = std::numeric_limits<float>::infinity();
  EXPECT_THROW(ApplyTurn({infinity, 0, 0}, direction, up), E_ORV_Maths_AttemptingToNormalizeAZeroLengthVector);
  EXPECT_THROW(ApplyTurn({std::nanf(""), 0, 0}, direction, up), E_ORV_Maths_AttemptingToNormalizeAZeroLengthVector);
}

TEST(Rotations, HorizontalPerpendicularIgnoresHeight) {
  EXPECT_THAT(HorizontalPerpendicular({1, 0, 7}), VectorNear(Y, 1e-7f));
  EXPECT_THAT(HorizontalPerpendicular({0, 2, -3}), VectorNear(NegateVector(X), 1e-7f));
  EXPECT_THAT(HorizontalPerpendicular({-1, -1, 0}), VectorNear(TVector3D{0.70710678f, -0.70710678f, 0}, 1e-7f));
  // Straight up or down: atan2(0, 0) is 0.
  EXPECT_EQ(Y, HorizontalPerpendicular({0, 0, 1}));
}

TEST(Rotations, LocalToWorldUsesTheSideUpDirectionAxes) {
  // Looking along +x with +z up, the side vector is z x x = y.
  EXPECT_EQ((TVector3D{3, 1, 2}), LocalToWorld({1, 2, 3}, X, Z));
  EXPECT_EQ((TVector3D{1, 2, 3}), LocalToWorld({1, 2, 3}, Z, Y));
}

}  // namespace
}  // namespace merivo
