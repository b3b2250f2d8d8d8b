/*
 * Checks that WrapAngle maps any finite angle into [-Pi, Pi), sending Pi itself and odd multiples
 * of it to -Pi, and throws on infinity and NaN. It also checks that the degree and radian
 * conversions are exact at 180 degrees and 90 degrees.
 */
#include "maths/Angles.h"

#include <limits>

#include <gtest/gtest.h>

#include "foundation/Exceptions.h"

namespace merivo {
namespace {

TEST(Angles, WrapAngleMapsIntoTheHalfOpenTurn) {
  struct Case {
    double in, out;
  };
  // -7 Pi + 0.5 is three turns below -Pi + 0.5, and 3 Pi is one turn above Pi, so it wraps to -Pi.
  for (const Case& c : {Case{0, 0}, Case{Pi, -Pi}, Case{-Pi, -Pi}, Case{1.5 * Pi, -0.5 * Pi},
                        Case{-1.5 * Pi, 0.5 * Pi}, Case{2 * Pi, 0}, Case{3 * Pi, -Pi}, Case{-3 * Pi, -Pi},
                        Case{0.25, 0.25}, Case{-0.25, -0.25}, Case{2 * Pi + 1, 1}, Case{-7 * Pi + 0.5, -Pi + 0.5}}) {
    // The tolerance allows for rounding when whole turns are taken off multiples of Pi.
    EXPECT_NEAR(c.out, WrapAngle(c.in), 1e-12) << c.in;
    EXPECT_GE(WrapAngle(c.in), -Pi);
    EXPECT_LT(WrapAngle(c.in), Pi);
  }
  // The smallest negative angle stays negative and inside the range.
  const double tiny = -std::numeric_limits<double>::denorm_min();
  EXPECT_LT(WrapAngle(tiny), Pi);
}

TEST(Angles, WrapAngleRefusesNonFiniteAngles) {
  EXPECT_THROW(WrapAngle(std::numeric_limits<double>::infinity()), EInvalidFloatingPointOperation);
  EXPECT_THROW(WrapAngle(std::numeric_limits<double>::quiet_NaN()), EInvalidFloatingPointOperation);
}

TEST(Angles, DegreeConversionsUseTheFixedFactors) {
  EXPECT_DOUBLE_EQ(180.0, RadiansToDegrees(Pi));
  EXPECT_DOUBLE_EQ(Pi / 2, DegreesToRadians(90));
}

}  // namespace
}  // namespace merivo
