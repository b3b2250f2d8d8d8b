/*
 * Checks curves and circle point sets. Hermite cubics are built from two end points and two
 * tangents times a scale, and must meet those points and scaled tangents at 0 and 1. A known cubic
 * is evaluated and differentiated, and its coefficients run from the cubic term to the constant.
 * The unit circle generators fill a caller's array with points starting at (0, 1) and running
 * anticlockwise. They do nothing for a count below one and throw E_ORV_InvalidArg when the array
 * is too small.
 */
#include "maths/Curves.h"

#include <vector>

#include <gtest/gtest.h>

#include "foundation/Exceptions.h"
#include "maths/Circles.h"
#include "support/MathsPrinting.h"

namespace merivo {
namespace {

TEST(Curves, HermiteCurveMeetsItsEndsAndTangents) {
  struct Case {
    TVector3D p0, t0, p1, t1;
    double scale;
  };
  for (const Case& c : {Case{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, 1.0},
                        Case{{0, 0, 0}, {0, 1, 0}, {2, 0, 0}, {0, -1, 0}, 3.0},
                        Case{{1, 2, 3}, {0.5f, 0.25f, -1}, {-4, 0, 8}, {1, 1, 1}, 0.5}}) {
    const TCubicCurve curve = MakeHermiteCurve(c.p0, c.t0, c.p1, c.t1, c.scale);
    const TQuadraticCurve slope = CurveDerivative(curve);
    EXPECT_EQ(c.p0, EvaluateCubic(curve, 0));
    EXPECT_EQ(c.p1, EvaluateCubic(curve, 1));
    // The derivative at the ends is the tangent times the scale, not the raw tangent.
    EXPECT_EQ(ScaleVector(c.t0, c.scale), EvaluateQuadratic(slope, 0));
    EXPECT_EQ(ScaleVector(c.t1, c.scale), EvaluateQuadratic(slope, 1));
  }
}

TEST(Curves, AStraightHermiteCurveIsTheLineAtConstantSpeed) {
  const TCubicCurve line = MakeHermiteCurve({0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}, 1.0);
  // Both tangents equal the chord (2, 0, 0), so the cubic and quadratic terms vanish and the curve
  // is 2t along X; at 0.25 that is 0.5.
  EXPECT_EQ((TCubicCurve{{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {0, 0, 0}}), line);
  EXPECT_EQ((TVector3D{0.5f, 0, 0}), EvaluateCubic(line, 0.25));
}

TEST(Curves, EvaluationAndDerivativeOfAKnownCubic) {
  const TCubicCurve c{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  // At t = 2: 8 (1,0,0) + 4 (0,1,0) + 2 (0,0,1) + (1,1,1) = (9, 5, 3).
  EXPECT_EQ((TVector3D{9, 5, 3}), EvaluateCubic(c, 2));
  // The derivative coefficients are 3, 2 and 1 times the cubic, quadratic and linear terms.
  EXPECT_EQ((TQuadraticCurve{{3, 0, 0}, {0, 2, 0}, {0, 0, 1}}), CurveDerivative(c));
  EXPECT_EQ((TVector3D{12, 4, 1}), EvaluateQuadratic(CurveDerivative(c), 2));
}

TEST(Circles, PointsStartAtTheTopAndRunAnticlockwise) {
  std::vector<TVector2D> points(4);
  UnitCircle2D(4, points);
  const TVector2D expected[4] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
  // Four points are quarter turns apart, from the top towards negative X.
  for (int i = 0; i < 4; ++i) EXPECT_THAT(points[i], Vector2DNear(expected[i], 1e-7f)) << i;
  // The first point must be exactly (0, 1), not just near it.
  EXPECT_EQ((TVector2D{0, 1}), points[0]);

  std::vector<TVector3D> ring(6);
  UnitCircle3D(6, ring);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(0.0f, ring[i].Z);
    EXPECT_NEAR(1.0, VectorLength(ring[i]), 1e-7);
  }
  // Six points are 60 degrees apart, so the second is (-sin 60, cos 60, 0).
  EXPECT_THAT(ring[1], VectorNear(TVector3D{-0.8660254f, 0.5f, 0}, 1e-7f));
}

TEST(Circles, CountsBelowOneFillNothingAndTooSmallArraysAreRefused) {
  std::vector<TVector2D> points(2, TVector2D{7, 7});
  // Counts of zero and -3 leave the array untouched, including the marker value 7.
  UnitCircle2D(0, points);
  UnitCircle2D(-3, points);
  EXPECT_EQ((TVector2D{7, 7}), points[0]);
  // A count of 3 exceeds the array's 2 elements and throws.
  EXPECT_THROW(UnitCircle2D(3, points), E_ORV_InvalidArg);
  std::vector<TVector3D> ring(1);
  EXPECT_THROW(UnitCircle3D(2, ring), E_ORV_InvalidArg);
}

}  // namespace
}  // namespace merivo
