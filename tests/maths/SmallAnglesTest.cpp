// The short series that let the forces skip the library's arc tangent and
// arc cosine: their bounds hold every value the library may give, and the
// forces built through them are the library's, bit for bit.

#include "maths/internal/SmallAngles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "foundation/Exceptions.h"
#include "maths/Rotations.h"
#include "support/MathsPrinting.h"

namespace merivo {
namespace {

using internal::TAngleBounds;

// The library's allowance the bounds are built for: 2^10 units in the last
// place, 2^-42 relative.
constexpr long double kLibraryAllowance = 0x1p-42L;

void ExpectHoldsLibraryAllowance(const TAngleBounds& Bounds, long double Exact, const char* What, double A,
                                 double B) {
  EXPECT_LE(Bounds.Lo, Exact * (1 - kLibraryAllowance)) << What << " " << A << " " << B;
  EXPECT_GE(Bounds.Hi, Exact * (1 + kLibraryAllowance)) << What << " " << A << " " << B;
  // Not so wide that it would rarely settle a rounding.
  EXPECT_LT(Bounds.Hi - Bounds.Lo, Exact * 0x1p-34L + 0x1p-1020L) << What << " " << A << " " << B;
}

TEST(SmallAngles, ArcTangentBoundsHoldEveryValueTheLibraryMayGive) {
  std::mt19937_64 random(21);
  std::uniform_real_distribution<double> run(0.5, 2.0), share(0.0, 0.125), exponent(-40.0, 0.0);
  for (int i = 0; i < 1'000'000; ++i) {
    const double x = run(random);
    // Uniform near the edge of the range, and spread over the binades below.
    const double y = x * (i % 2 ? share(random) : 0.125 * std::exp2(exponent(random)));
    TAngleBounds bounds;
    ASSERT_TRUE(internal::ArcTangentBounds(y, x, bounds)) << y << " " << x;
    ExpectHoldsLibraryAllowance(bounds, std::atan2(static_cast<long double>(y), static_cast<long double>(x)),
                                "atan2", y, x);
    if (HasFailure()) return;
  }
  TAngleBounds bounds;
  ASSERT_TRUE(internal::ArcTangentBounds(0.125, 1.0, bounds));
  ExpectHoldsLibraryAllowance(bounds, std::atan2(0.125L, 1.0L), "atan2", 0.125, 1.0);
}

TEST(SmallAngles, ArcTangentBoundsRefuseWhatTheSeriesDoesNotCover) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    double y, x;
  };
  for (const Case& c : {Case{0.0, 1.0}, Case{-0.01, 1.0}, Case{0.01, -1.0}, Case{0.01, 0.0},
                        Case{std::nextafter(0.125, 1.0), 1.0}, Case{0.5, 1.0}, Case{nan, 1.0}, Case{0.01, nan},
                        Case{inf, inf}, Case{1e-3, inf}}) {
    TAngleBounds bounds;
    EXPECT_FALSE(internal::ArcTangentBounds(c.y, c.x, bounds)) << c.y << " " << c.x;
  }
}

TEST(SmallAngles, ArcCosineBoundsHoldEveryValueTheLibraryMayGive) {
  std::mt19937 random(22);
  std::uniform_real_distribution<float> cosine(0.9375f, 1.0f);
  std::uniform_real_distribution<double> exponent(-30.0, 0.0);
  for (int i = 0; i < 1'000'000; ++i) {
    // The cosines of a simulation are singles: uniform up to the edge of the
    // range, and crowding towards 1.
    const double c = i % 2 ? cosine(random) : static_cast<float>(1.0 - 0.0625 * std::exp2(exponent(random)));
    TAngleBounds bounds;
    ASSERT_TRUE(internal::ArcCosineBounds(c, bounds)) << c;
    ExpectHoldsLibraryAllowance(bounds, std::acos(static_cast<long double>(c)), "acos", c, 0.0);
    if (HasFailure()) return;
  }
  for (double c : {0.9375, 1.0 - 0x1p-24, 1.0 - 0x1p-53}) {
    TAngleBounds bounds;
    ASSERT_TRUE(internal::ArcCosineBounds(c, bounds)) << c;
    ExpectHoldsLibraryAllowance(bounds, std::acos(static_cast<long double>(c)), "acos", c, 0.0);
  }
  // No bend: an interval about zero that holds the library's zero.
  TAngleBounds bounds;
  ASSERT_TRUE(internal::ArcCosineBounds(1.0, bounds));
  EXPECT_LE(bounds.Lo, std::acos(1.0));
  EXPECT_GE(bounds.Hi, std::acos(1.0));
  for (double c : {std::nextafter(0.9375, 0.0), 0.5, -1.0, std::nextafter(1.0, 2.0),
                   std::numeric_limits<double>::quiet_NaN()})
    EXPECT_FALSE(internal::ArcCosineBounds(c, bounds)) << c;
}

// Forces that land within a rounding or two of the midpoint between two
// singles: the series' angle and the library's may round apart there, so the
// bounds must send them to the library. Without the slack they do not, and
// the results differ.
TEST(SmallAngles, ArcCosineUsesNearARoundingMidpointFallBackToTheLibrary) {
  std::mt19937 random(4);
  std::uniform_real_distribution<float> cosine(0.9375f, 1.0f), single(0.5f, 1.0f);
  int weakenedDiffers = 0;
  for (int i = 0; i < 20'000; ++i) {
    const double c = cosine(random);
    const float below = single(random);
    const double midpoint = (double(below) + std::nextafter(below, 2.0f)) / 2;
    const double k = midpoint / std::acos(c);
    const auto use = [k](double Angle) { return static_cast<float>(k * Angle); };
    const float expected = use(std::acos(c));
    TAngleBounds bounds;
    ASSERT_TRUE(internal::ArcCosineBounds(c, bounds));
    float settled;
    if (internal::SameAtBothEnds(bounds, use, settled)) {
      ASSERT_EQ(std::bit_cast<uint32_t>(expected), std::bit_cast<uint32_t>(settled)) << i;
    }
    ASSERT_TRUE(internal::ArcCosineBounds(c, bounds, 0.0));
    ASSERT_TRUE(internal::SameAtBothEnds(bounds, use, settled));
    weakenedDiffers += std::bit_cast<uint32_t>(expected) != std::bit_cast<uint32_t>(settled);
  }
  EXPECT_GT(weakenedDiffers, 100);
}

// A pair of cross-sections: B's direction is A's bent by Bend about a random
// axis, B's up A's carried along and twisted by Twist.
struct TSections {
  TVector3D DirA, UpA, DirB, UpB;
};

class TRandomSections {
 public:
  explicit TRandomSections(uint64_t Seed) : Random(Seed) {}

  TSections Next(double Bend, double Twist) {
    const TVector3D dirA = RandomUnit();
    const TVector3D upA = NormalizeVector(CrossProduct(dirA, RandomUnit()));
    const TVector3D bendAxis = NormalizeVector(CrossProduct(dirA, RandomUnit()));
    const TVector3D dirB = RotateAboutAxis(dirA, bendAxis, Bend);
    const TVector3D carried = RotateByRotationBetween(dirA, upA, dirB);
    return {dirA, upA, dirB, Twist == 0.0 ? carried : RotateAboutAxis(carried, dirB, Twist)};
  }

  // Mostly the small angles of a simulation, at times a large one.
  double SmallAngle(double Largest) {
    if (Uniform(Random) < 0.02) return (Uniform(Random) - 0.5) * 6.0;
    const double size = Largest * std::exp2(-20.0 * Uniform(Random));
    return Uniform(Random) < 0.5 ? size : -size;
  }

  double Factor() { return std::exp2(20.0 * (Uniform(Random) - 0.5)) * (Uniform(Random) < 0.1 ? -1.0 : 1.0); }

 private:
  TVector3D RandomUnit() { return NormalizeVector({Normal(Random), Normal(Random), Normal(Random)}); }

  std::mt19937_64 Random;
  std::normal_distribution<float> Normal{0.0f, 1.0f};
  std::uniform_real_distribution<double> Uniform{0.0, 1.0};
};

// As the colon's twist spring uses the angle: a constant times it, scaling
// both directions.
struct TTwistPair {
  TVector3D Start, End;
};
auto ColonUse(const TSections& S, float K) {
  return [&S, K](double Angle) {
    const double h = K * Angle;
    return TTwistPair{ScaleVector(S.DirA, h), ScaleVector(S.DirB, h)};
  };
}
// As the endoscope's: a constant times it, rounded to single.
auto EndoscopeUse(float K) {
  return [K](double Angle) { return static_cast<float>(double(K) * Angle); };
}

TEST(SmallAngles, TwistForcesThroughTheSeriesAreTheLibrarysBitForBit) {
  TRandomSections sections(1);
  int settledBySeries = 0;
  constexpr int kStates = 2'000'000;
  for (int i = 0; i < kStates; ++i) {
    const double twist = i % 16 == 0 ? 0.0 : sections.SmallAngle(0.2);
    const TSections s = sections.Next(sections.SmallAngle(0.4), twist);
    const auto k = static_cast<float>(sections.Factor());
    const double angle = TwistAngle(s.DirA, s.UpA, s.DirB, s.UpB);
    const TTwistPair colon = UseTwistAngle(s.DirA, s.UpA, s.DirB, s.UpB, ColonUse(s, k));
    const TTwistPair expected = ColonUse(s, k)(angle);
    ASSERT_TRUE(internal::SameBits(colon, expected)) << i << " " << angle << " " << k;
    const float endoscope = UseTwistAngle(s.DirA, s.UpA, s.DirB, s.UpB, EndoscopeUse(k));
    ASSERT_TRUE(internal::SameBits(endoscope, EndoscopeUse(k)(angle))) << i << " " << angle << " " << k;
    const internal::TTwistArc arc = internal::TwistArc(s.DirA, s.UpA, s.DirB, s.UpB);
    TAngleBounds bounds;
    settledBySeries += internal::ArcTangentBounds(arc.Rise, arc.Run, bounds);
  }
  // The states exercise the series, not only the fallback.
  EXPECT_GT(settledBySeries, kStates / 2);
}

// States whose force lands within a rounding or two of the midpoint between
// two singles: the series' value and the library's may round apart there, so
// the bounds must send these to the library. Without the slack they do not,
// and the results differ.
TEST(SmallAngles, TwistForcesNearARoundingMidpointFallBackToTheLibrary) {
  TRandomSections sections(2);
  std::mt19937 random(3);
  std::uniform_real_distribution<float> single(0.5f, 1.0f);
  int weakenedDiffers = 0;
  for (int i = 0; i < 20'000; ++i) {
    const TSections s = sections.Next(sections.SmallAngle(0.3), std::exp2(-12.0 * single(random)) * 0.1);
    const double angle = TwistAngle(s.DirA, s.UpA, s.DirB, s.UpB);
    const float below = single(random);
    const double midpoint = (double(below) + std::nextafter(below, 2.0f)) / 2;
    // K times the library's angle is the midpoint, give or take a rounding.
    const double k = midpoint / angle;
    const auto use = [k](double Angle) { return static_cast<float>(k * Angle); };
    const float expected = use(angle);
    ASSERT_EQ(std::bit_cast<uint32_t>(expected),
              std::bit_cast<uint32_t>(UseTwistAngle(s.DirA, s.UpA, s.DirB, s.UpB, use)))
        << i;
    const float weakened = internal::UseTwistAngleWithSlack(s.DirA, s.UpA, s.DirB, s.UpB, use, 0.0);
    weakenedDiffers += std::bit_cast<uint32_t>(expected) != std::bit_cast<uint32_t>(weakened);
  }
  EXPECT_GT(weakenedDiffers, 100);
}

TEST(SmallAngles, TwistForcesRaiseAsTheTwistAngleDoes) {
  const TVector3D x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const auto use = EndoscopeUse(1.0f);
  EXPECT_THROW(UseTwistAngle(z, y, NegateVector(z), y, use), EFloatingPointDivideByZero);
  EXPECT_THROW(UseTwistAngle(x, z, NegateVector(x), y, use), EFloatingPointDivideByZero);
  EXPECT_THROW(UseTwistAngle(z, {nan, 1, 0}, z, y, use), EInvalidFloatingPointOperation);
  // Untwisted sections give a zero of the twist's sign, as the library's path does.
  EXPECT_EQ(std::bit_cast<uint32_t>(use(TwistAngle(z, y, z, y))),
            std::bit_cast<uint32_t>(UseTwistAngle(z, y, z, y, use)));
}

}  // namespace
}  // namespace merivo
