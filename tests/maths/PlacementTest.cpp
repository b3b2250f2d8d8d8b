/*
 * Checks the placement maths: the 4x4 matrix takes local to world, with side, up and direction as
 * its columns and the position as its translation, and the view matrix undoes it. It also checks
 * that the 3x3 axis matrices invert each other, along with products, transposition, reversal and
 * interpolation, including the fallback when a blended axis vanishes.
 */
#include "maths/Placement.h"

#include <gtest/gtest.h>

#include "maths/Matrices.h"
#include "maths/Rotations.h"
#include "support/MathsPrinting.h"

namespace merivo {
namespace {

// Applies m to p with w = 1 and fails the test if w does not stay 1.
TVector3D Transform(const TMatrix4x4& m, const TVector3D& p) {
  const TVector4D q = MultiplyMatrixVector4(m, {p.X, p.Y, p.Z, 1});
  EXPECT_EQ(1.0f, q.W);
  return {q.X, q.Y, q.Z};
}

// Looking along +x with +z up, from (1, 2, 3): the local axes are
// x = z x x = +y, y = +z, z = +x.
const TPlacement Sideways{{1, 2, 3}, {1, 0, 0}, {0, 0, 1}};

TEST(Placement, MatrixTakesLocalToWorld) {
  const TMatrix4x4 m = PlacementToMatrix(Sideways);
  // Items run row by row, so the columns are side (0,1,0), up (0,0,1), direction (1,0,0) and
  // position (1,2,3), and local x, y and z go to +y, +z and +x, as the next lines trace.
  EXPECT_EQ((TMatrix4x4{{0, 0, 1, 1, 1, 0, 0, 2, 0, 1, 0, 3, 0, 0, 0, 1}}), m);
  EXPECT_EQ((TVector3D{1, 2, 3}), Transform(m, {0, 0, 0}));
  EXPECT_EQ((TVector3D{1, 3, 3}), Transform(m, {1, 0, 0}));
  EXPECT_EQ((TVector3D{1, 2, 4}), Transform(m, {0, 1, 0}));
  EXPECT_EQ((TVector3D{2, 2, 3}), Transform(m, {0, 0, 1}));
  // DefaultPlacement yields the identity, so its axes and origin coincide with the world's.
  EXPECT_EQ(IdentityMatrix4, PlacementToMatrix(DefaultPlacement));
}

TEST(Placement, ViewMatrixInvertsThePlacementMatrix) {
  for (const TPlacement& p :
       {Sideways, DefaultPlacement, TPlacement{{-4, 0.5f, 9}, NormalizeVector({1, 2, 2}), NormalizeVector({2, 1, -2})}}) {
    const TMatrix4x4 product = MultiplyMatrices4(PlacementToViewMatrix(p), PlacementToMatrix(p));
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(IdentityMatrix4.Items[i], product.Items[i], 1e-6) << i;
    EXPECT_THAT(Transform(PlacementToViewMatrix(p), p.Position), VectorNear(TVector3D{0, 0, 0}, 1e-6f));
  }
  // The point (2,2,3) lies one unit ahead of (1,2,3) along the direction +x, so in view
  // coordinates it is (0,0,1).
  EXPECT_EQ((TVector3D{0, 0, 1}), Transform(PlacementToViewMatrix(Sideways), {2, 2, 3}));
}

TEST(Placement, RotationMatricesFromAxesAreInversesOfEachOther) {
  const TVector3D d = NormalizeVector({1, 2, 2}), u = NormalizeVector({2, 1, -2});
  const TVector3D local{0.25f, -1, 3};
  const TVector3D world = MultiplyMatrixVector(RotationMatrixFromAxes(d, u), local);
  EXPECT_THAT(world, VectorNear(LocalToWorld(local, d, u), 1e-6f));
  EXPECT_THAT(MultiplyMatrixVector(InverseRotationMatrixFromAxes(d, u), world), VectorNear(local, 1e-6f));
  // The columns are side, up and direction, which are (0,1,0), (0,0,1) and (1,0,0) for direction
  // +x and up +z.
  EXPECT_EQ((TMatrix3x3{{0, 0, 1, 1, 0, 0, 0, 1, 0}}), RotationMatrixFromAxes({1, 0, 0}, {0, 0, 1}));
}

TEST(Placement, MatricesMultiplyRowByColumn) {
  const TMatrix4x4 a{{1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
  const TMatrix4x4 b{{1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1}};
  // Row 0 of a times column 3 of b gives 5 + 2·6 = 17; in b·a the translation stays 5 because a's
  // last column is (0,0,0,1).
  EXPECT_EQ((TMatrix4x4{{1, 2, 0, 17, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1}}), MultiplyMatrices4(a, b));
  EXPECT_EQ((TMatrix4x4{{1, 2, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1}}), MultiplyMatrices4(b, a));
  EXPECT_EQ((TMatrix4x4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}}), TransposeMatrix4(b));
  EXPECT_EQ((TMatrix3x3{{1, 2, 3, 4, 5, 6, 7, 8, 9}}), MatrixFromDoubleRows({1, 2, 3}, {4, 5, 6}, {7, 8, 9}));
  EXPECT_EQ((TMatrix3x3{{0.1f, 0, 0, 0, 1, 0, 0, 0, 1}}), MatrixFromDouble({{0.1, 0, 0, 0, 1, 0, 0, 0, 1}}));
}

TEST(Placement, ReverseNegatesOnlyTheDirection) {
  EXPECT_EQ((TPlacement{{1, 2, 3}, {-1, 0, 0}, {0, 0, 1}}), ReversePlacement(Sideways));
}

TEST(Placement, InterpolationBlendsAndReorthonormalises) {
  const TPlacement a{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const TPlacement b{{2, 4, 6}, {0, 1, 0}, {-1, 0, 0}};
  EXPECT_EQ(a, InterpolatePlacements(a, b, 0));
  EXPECT_EQ(b, InterpolatePlacements(a, b, 1));
  // Halfway, the positions average to (1,2,3) and the directions blend to (0.5,0.5,0), normalised
  // to (0.7071,0.7071,0); the ups blend to (-0.5,0.5,0), already perpendicular, and are normalised
  // likewise.
  const TPlacement half = InterpolatePlacements(a, b, 0.5);
  EXPECT_EQ((TVector3D{1, 2, 3}), half.Position);
  EXPECT_THAT(half.Direction, VectorNear(TVector3D{0.70710678f, 0.70710678f, 0}, 1e-7f));
  EXPECT_THAT(half.Up, VectorNear(TVector3D{-0.70710678f, 0.70710678f, 0}, 1e-7f));
  EXPECT_NEAR(0.0, DotProduct(half.Direction, half.Up), 1e-7);
}

TEST(Placement, InterpolationWithoutADirectionFallsBackToTheDefaultOrientation) {
  const TPlacement a{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  const TPlacement b{{4, 0, 0}, {-1, 0, 0}, {0, 0, 1}};
  // Opposite directions blend to the zero vector at 0.5, so direction and up fall back to (0,0,1)
  // and (0,1,0) while the position still averages to (2,0,0).
  EXPECT_EQ((TPlacement{{2, 0, 0}, {0, 0, 1}, {0, 1, 0}}), InterpolatePlacements(a, b, 0.5));
  // Up parallel to the blended direction has no perpendicular part either.
  const TPlacement c{{0, 0, 0}, {0, 0, 1}, {0, 0, 1}};
  EXPECT_EQ((TPlacement{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}), InterpolatePlacements(c, c, 0.25));
}

}  // namespace
}  // namespace merivo
