// The maths functions keep every intermediate value in double and round to
// single only the result they return. Each case below is one where rounding
// an intermediate (a difference, a cross product, a scaled tangent) to single
// changes the result; the expectation is the function's formula evaluated in
// double and rounded once.

#include <gtest/gtest.h>

#include <cmath>

#include "maths/Curves.h"
#include "maths/Geometry.h"
#include "maths/Placement.h"
#include "maths/Rotations.h"
#include "support/MathsPrinting.h"

namespace merivo {
namespace {

// A double-precision vector for writing each expectation as the function's formula before its
// single rounding.
struct TExact {
  double X, Y, Z;
};

TExact Exact(const TVector3D& V) { return {V.X, V.Y, V.Z}; }
TExact operator+(const TExact& A, const TExact& B) { return {A.X + B.X, A.Y + B.Y, A.Z + B.Z}; }
TExact operator-(const TExact& A, const TExact& B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z}; }
TExact operator*(double S, const TExact& V) { return {S * V.X, S * V.Y, S * V.Z}; }
double Dot(const TExact& A, const TExact& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }
TExact Cross(const TExact& A, const TExact& B) {
  return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
}
// Rounds each component to single once, and every expectation ends here.
TVector3D Rounded(const TExact& V) { return {float(V.X), float(V.Y), float(V.Z)}; }

TEST(RoundOnce, RotateByRotationBetweenKeepsTheAxisKUnrounded) {
  const TVector3D from{0.426401436f, 0.639602125f, 0.639602125f};
  const TVector3D to{-0.163846388f, -0.737308741f, 0.655385554f};
  const TVector3D v{1, -0.2f, 0};
  const double c = DotProduct(from, to);  // single, as designed
  const double h = 1 / (1 + c);
  // k = from × to stays in double; with c from single and h = 1/(1 + c), the rows below form c·I +
  // h·k·kᵀ plus the cross-product matrix of k, which is applied to v and rounded once.
  const TExact k = Cross(Exact(from), Exact(to));
  const TExact row0{c + h * k.X * k.X, h * k.X * k.Y - k.Z, h * k.X * k.Z + k.Y};
  const TExact row1{h * k.X * k.Y + k.Z, c + h * k.Y * k.Y, h * k.Y * k.Z - k.X};
  const TExact row2{h * k.X * k.Z - k.Y, h * k.Y * k.Z + k.X, c + h * k.Z * k.Z};
  const TExact expected{Dot(row0, Exact(v)), Dot(row1, Exact(v)), Dot(row2, Exact(v))};
  EXPECT_EQ(Rounded(expected), RotateByRotationBetween(from, v, to));
}

TEST(RoundOnce, LocalToWorldKeepsTheSideAxisUnrounded) {
  const TVector3D local{-1, 0.3f, 0.2f}, direction{-0.6f, -0.8f, 0.8f}, up{-0.8f, 0.7f, 0.9f};
  // Side is up × direction and is weighted by local X, while up takes local Y and direction takes
  // local Z.
  const TExact side = Cross(Exact(up), Exact(direction));
  const TExact expected = double(local.X) * side + double(local.Y) * Exact(up) + double(local.Z) * Exact(direction);
  EXPECT_EQ(Rounded(expected), LocalToWorld(local, direction, up));
}

TEST(RoundOnce, NearestPointOnSegmentKeepsTheSegmentVectorUnrounded) {
  const TVector3D p{0.1f, 1, -0.8f}, a{0.4f, 0.2f, 1}, b{-0.8f, 0.2f, 0.5f};
  const TExact ab = Exact(b) - Exact(a);
  // The asserts keep t strictly inside (0,1), so neither end clamps and only a + t·ab is under
  // test.
  const double t = Dot(Exact(p) - Exact(a), ab) / Dot(ab, ab);
  ASSERT_GT(t, 0);
  ASSERT_LT(t, 1);
  EXPECT_EQ(Rounded(Exact(a) + t * ab), NearestPointOnSegment(p, a, b));
}

TEST(RoundOnce, ProjectOntoLineKeepsTheOffsetUnrounded) {
  const TVector3D p{0.3f, -0.1f, -0.3f}, a{-1, -0.2f, -0.8f};
  const TVector3D d{-0.801783681f, -0.267261267f, 0.534522533f};
  // d is used as given, without renormalising, and the offset p - a never passes through single.
  const double along = Dot(Exact(p) - Exact(a), Exact(d));
  EXPECT_EQ(Rounded(Exact(a) + along * Exact(d)), ProjectOntoLine(p, a, d));
}

TEST(RoundOnce, HermiteCurveKeepsTheEndDerivativesUnrounded) {
  const TVector3D p0{0.9f, -0.3f, -0.8f}, t0{0.5f, 1, 0}, p1{0.2f, 0.2f, -0.5f}, t1{0.2f, -0.3f, -0.7f};
  const double scale = 0.7;
  const TCubicCurve curve = MakeHermiteCurve(p0, t0, p1, t1, scale);
  const TExact m0 = scale * Exact(t0), m1 = scale * Exact(t1);
  // A = m0 + m1 + 2(p0 - p1) and C = m0 are each rounded once, and D is p0 itself.
  EXPECT_EQ(Rounded(m0 + m1 + 2.0 * (Exact(p0) - Exact(p1))), curve.A);
  EXPECT_EQ(Rounded(m0), curve.C);
  EXPECT_EQ(p0, curve.D);
  // B is taken from the already-rounded A, C and D, so the four stored coefficients sum to p1
  // before one rounding.
  EXPECT_EQ(Rounded(Exact(p1) - (Exact(curve.A) + Exact(curve.C) + Exact(curve.D))), curve.B);
}

TEST(RoundOnce, InterpolatedUpLosesItsDirectionPartBeforeRounding) {
  const TPlacement a{{0, 0, 0}, {-1, -0.9f, 0}, {-0.9f, 0.8f, 0.6f}};
  const TPlacement b{{0, 0, 0}, {-0.1f, 0.3f, 0.6f}, {0.3f, -0.3f, 0.8f}};
  const TVector3D direction = NormalizeVector(Rounded(0.5 * Exact(a.Direction) + 0.5 * Exact(b.Direction)));
  const TVector3D up = Rounded(0.5 * Exact(a.Up) + 0.5 * Exact(b.Up));
  // The direction part of the blended up is measured and removed in double, and only the
  // difference is rounded and then normalised.
  const double along = Dot(Exact(up), Exact(direction));
  const TPlacement blend = InterpolatePlacements(a, b, 0.5);
  EXPECT_EQ(direction, blend.Direction);
  EXPECT_EQ(NormalizeVector(Rounded(Exact(up) - along * Exact(direction))), blend.Up);
}

TEST(RoundOnce, TwistAngleTakesItsSignFromTheUnroundedTripleProduct) {
  // Nearly half a turn, where the sign decides between +pi and -pi.
  const TVector3D dirA{0.398059696f, -0.700350285f, 0.592501402f}, upA{0.617534935f, 0.682192564f, 0.391489357f};
  const TVector3D dirB{0.640672565f, -0.582761347f, 0.499927819f}, upB{-0.514795303f, -0.80910331f, -0.283438653f};
  // The triple product (dirA + dirB)·(upA × upB) in double is negative here, so the twist must
  // come out near -pi, below -3.14, to agree with that sign.
  const double s = Dot(Exact(dirA) + Exact(dirB), Cross(Exact(upA), Exact(upB)));
  ASSERT_LT(s, 0);
  const double twist = TwistAngle(dirA, upA, dirB, upB);
  EXPECT_LT(twist, -3.14);
}

TEST(RoundOnce, PointExactlyOnAnEdgePassesTheTriangleTest) {
  const TVector3D v0{-0.9f, 0.4f, -0.4f}, v1{-1, -1, 0.6f}, v2{-0.5f, 1, 0};
  const TVector3D p{-0.75f, 0, 0.3f};  // the middle of edge v1 v2, exactly
  // p is the exact midpoint of v1 and v2, since (-1 + -0.5)/2 = -0.75 and (-1 + 1)/2 = 0, and this
  // assert confirms that 2·0.3f equals 0.6f + 0 in double.
  ASSERT_EQ(double(p.Z) * 2, double(v1.Z) + v2.Z);
  TVector3D normal{};
  float height = -1;
  EXPECT_TRUE(IsPointOverTriangle(p, v0, v1, v2, 1.0f, normal, height));
  // The normal is (v1 - v0) × (v2 - v0) computed in double, rounded once and then normalised.
  EXPECT_EQ(NormalizeVector(Rounded(Cross(Exact(v1) - Exact(v0), Exact(v2) - Exact(v0)))), normal);
}

TEST(RoundOnce, ArePerpendicularComparesTheUnroundedInnerProduct) {
  const TVector3D a{0.181596994f, 0.742074251f, 0}, b{-0.0461113453f, 0.0126317302f, 0};
  // The asserts put 0.001 between the double inner product and its single rounding, so the
  // expectation holds for a comparison of the double value against that limit and fails for the
  // single one.
  const double inner = Dot(Exact(a), Exact(b));
  ASSERT_LT(inner, 0.001);
  ASSERT_GE(DotProduct(a, b), 0.001f);  // rounded to single it would reach the limit
  EXPECT_TRUE(ArePerpendicular(a, b));
}

TEST(RoundOnce, ViewMatrixTranslatesByTheUnroundedSideAxis) {
  const TPlacement p{{-0.9f, 0, -0.8f}, {-0.3f, -0.7f, 0.1f}, {-0.6f, 0.4f, -1}};
  const TExact side = Cross(Exact(p.Up), Exact(p.Direction));
  const TMatrix4x4 view = PlacementToViewMatrix(p);
  // The translation in row 0 is minus side·position, with side = up × direction kept in double,
  // and the row's first three entries are side rounded once.
  EXPECT_EQ(float(-Dot(side, Exact(p.Position))), view(0, 3));
  EXPECT_EQ(Rounded(side), (TVector3D{view(0, 0), view(0, 1), view(0, 2)}));
}

}  // namespace
}  // namespace merivo
