// Centre-line queries and the contact answers the endoscope coupling uses.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "colon/Colon.h"
#include "foundation/Exceptions.h"
#include "ColonFixture.h"
#include "support/CaseNames.h"

namespace merivo::test {
namespace {

void ExpectVector(const TVector3D& Actual, double X, double Y, double Z, double Tolerance = 1e-5) {
  EXPECT_NEAR(Actual.X, X, Tolerance);
  EXPECT_NEAR(Actual.Y, Y, Tolerance);
  EXPECT_NEAR(Actual.Z, Z, Tolerance);
}

TEST(ColonCentreline, PointsAlongAStraightColon) {
  auto colon = MakeColon({.Segments = 2});
  ExpectVector(colon->SegmentPoint(0, 0.5f), 0, 0, 0.015);
  ExpectVector(colon->CentrelinePoint(1.5f), 0, 0, 0.045);
  const TPlacement p = colon->SegmentPlacement(1, 0.25f);
  ExpectVector(p.Position, 0, 0, 0.0375);
  ExpectVector(p.Direction, 0, 0, 1);
  EXPECT_THROW(colon->CentrelinePoint(2.0f), E_ORV_InvalidArg);
  EXPECT_THROW(colon->CentrelinePoint(-0.01f), E_ORV_InvalidArg);
  EXPECT_THROW(colon->SegmentPoint(2, 0), E_ORV_InvalidArg);
}

TEST(ColonCentreline, PlacementAtLengthMeasuresAlongTheChords) {
  auto colon = MakeColon({.Segments = 2});
  float coordinate = -1;
  TPlacement p = colon->PlacementAtLength(0.04f, coordinate);
  EXPECT_NEAR(coordinate, 1.0 + 1.0 / 3.0, 1e-5);
  ExpectVector(p.Position, 0, 0, 0.04);

  colon->SetNodePlacement(2, {{0, 0, 0.06f}, {0, 1, 0}, {0, 0, -1}});
  p = colon->PlacementAtLength(1.0f, coordinate);
  EXPECT_EQ(coordinate, 2.0f);
  EXPECT_EQ(p, colon->GetNodePlacement(2));
}

TEST(ColonCentreline, AdvanceNeverEntersTheLastSegment) {
  auto colon = MakeColon({.Segments = 2});
  int32_t segment = 0;
  float t = 0;
  const TVector3D nearest = colon->AdvanceAlongCentreline({0, 0, 0.06f}, segment, t, 0.1f);
  EXPECT_EQ(segment, 0);
  EXPECT_NEAR(t, 0.9, 1e-5);
  ExpectVector(nearest, 0, 0, 0.027);
}

TEST(ColonCentreline, AdvanceStopsNearestTheTarget) {
  auto colon = MakeColon({.Segments = 4});
  int32_t segment = 0;
  float t = 0;
  colon->AdvanceAlongCentreline({0.01f, 0, 0.075f}, segment, t, 0.1f);
  EXPECT_EQ(segment, 2);
  EXPECT_NEAR(t, 0.5, 1e-5);
  // Never backwards.
  colon->AdvanceAlongCentreline({0, 0, 0}, segment, t, 0.1f);
  EXPECT_EQ(segment, 2);
  EXPECT_NEAR(t, 0.5, 1e-5);
}

struct TubeCase {
  TVector3D Point;
  bool Contact;
  double ForceX;
};

void PrintTo(const TubeCase& c, std::ostream* out) { *out << "x " << c.Point.X * 1000 << " mm"; }

class TubeContact : public testing::TestWithParam<TubeCase> {};

// Centre at the origin, radius 0.01, wall spring 5000.
TEST_P(TubeContact, PushesBackTowardsTheCentreBeyondTheRadius) {
  const TubeCase c = GetParam();
  auto colon = MakeColon();
  const TContactForce tube = colon->TubeContactForce(c.Point, {0, 0, 0});
  EXPECT_EQ(tube.Contact, c.Contact);
  ExpectVector(tube.Force, c.ForceX, 0, 0, 1e-3);
  // The entry tube is the same test around the line that continues node 0 backwards.
  const TContactForce entry = colon->EntryContactForce(AddVectors(c.Point, {0, 0, -0.05f}));
  EXPECT_EQ(entry.Contact, c.Contact);
  ExpectVector(entry.Force, c.ForceX, 0, 0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Radius, TubeContact,
                         testing::Values(TubeCase{{0.005f, 0, 0}, false, 0}, TubeCase{{0.01f, 0, 0}, true, 0},
                                         TubeCase{{0.015f, 0, 0}, true, -25}, TubeCase{{-0.03f, 0, 0}, true, 100}),
                         test_support::TPrintedCaseName());

TEST(ColonContact, EntryTubeMeasuresTheDistanceToItsAxisInSingle) {
  // Node 0 at the origin along +z; the point is 0.011 across and 0.003 up,
  // 5 cm outside. The design's c is Distance(Point, T), a single.
  auto colon = MakeColon();
  const TVector3D point{0.011f, 0.003f, -0.05f};
  const TVector3D onAxis{0, 0, -0.05f};
  const float c = Distance(point, onAxis);
  const double r = 0.01f, k = 5000;  // inflated radius, fully inflated
  const TVector3D expected =
      NegateVector(ScaleVector(ScaleVector(SubtractVectors(point, onAxis), 1.0 / c), (c - r) * k));
  const TContactForce entry = colon->EntryContactForce(point);
  EXPECT_TRUE(entry.Contact);
  EXPECT_EQ(entry.Force, expected);
}

TEST(ColonContact, PointsAtTheRadiusTouchAsTheirRoundedDistanceSays) {
  // Around the radius the quick answer from the squared distance must give
  // way to the distance itself: the tube compares the root, the entry tube
  // the root rounded to single precision.
  auto colon = MakeColon();
  const float radius = 0.01f;
  std::mt19937 random(5);
  std::uniform_real_distribution<double> angle(0.0, 6.283185307179586), off(-3e-6, 3e-6);
  int touching = 0;
  for (int i = 0; i < 4000; ++i) {
    const double a = angle(random), r = radius * (1.0 + off(random));
    const TVector3D point = {static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)), 0.0f};
    EXPECT_EQ(colon->TubeContactForce(point, {0, 0, 0}).Contact, VectorLength(point) >= radius) << i;
    const TVector3D outside = {point.X, point.Y, -0.05f};
    EXPECT_EQ(colon->EntryContactForce(outside).Contact, Distance(outside, {0, 0, -0.05f}) >= radius) << i;
    touching += VectorLength(point) >= radius;
  }
  // Both sides of the radius were met.
  EXPECT_GT(touching, 1000);
  EXPECT_LT(touching, 3000);
}

TEST(ColonContact, TubeRadiusFollowsTheInflation) {
  auto colon = MakeColon();
  TColonParameters p = colon->GetParameters();
  p.InflatedRadius = 0.02f;
  p.DeflatedRadius = 0.01f;
  colon->SetParameters(p);
  colon->SetInflation(0.5f);
  EXPECT_FALSE(colon->TubeContactForce({0.0149f, 0, 0}, {0, 0, 0}).Contact);
  EXPECT_TRUE(colon->TubeContactForce({0.0151f, 0, 0}, {0, 0, 0}).Contact);
}

// One ring per segment and four sides: segment 0 is a square tube from z = 0
// to z = 0.03 with corners at (0, 0.01), (-0.01, 0), (0, -0.01), (0.01, 0);
// its faces lie 0.01 / sqrt(2) from the axis.
class WallContact : public testing::Test {
 protected:
  std::unique_ptr<TColon> colon = MakeColon({.Segments = 2, .RingsPerSegment = 1, .SidesPerRing = 4});
  static constexpr float Radius = 0.004f;
};

TEST_F(WallContact, TipNearAFaceIsPushedBackIntoTheLumen) {
  // Over the face between corners 0 and 1, 0.01/sqrt(2) - 0.006/sqrt(2) from it.
  const TContactForce c = colon->WallContactForce({-0.003f, 0.003f, 0.01f}, 0, Radius);
  ASSERT_TRUE(c.Contact);
  const double height = 0.004 / std::sqrt(2.0);
  const double push = (Radius - height) * 5000 / std::sqrt(2.0);
  ExpectVector(c.Force, push, -push, 0, 1e-3);
  const TColonSegment& segment = colon->GetSegment(0);
  EXPECT_TRUE(segment.RingVertices[0][0].Touched);
  EXPECT_TRUE(segment.RingVertices[0][1].Touched);
  EXPECT_TRUE(segment.RingVertices[1][0].Touched);
  EXPECT_FALSE(segment.RingVertices[1][1].Touched);
}

TEST_F(WallContact, TipInTheMiddleTouchesNothing) {
  const TContactForce c = colon->WallContactForce({0, 0, 0.015f}, 0, Radius);
  EXPECT_FALSE(c.Contact);
  EXPECT_EQ(c.Force, (TVector3D{0, 0, 0}));
}

TEST_F(WallContact, CornersPushOnlyOnTheFirstQueryUntilTheWallMoves) {
  // Beside corner 2 but off the end of the segment, so over no face.
  const TVector3D point = {0, -0.008f, -0.001f};
  const TContactForce first = colon->WallContactForce(point, 0, Radius);
  ASSERT_TRUE(first.Contact);
  const double d = std::sqrt(0.002 * 0.002 + 0.001 * 0.001);
  const double push = (Radius - d) * 5000;
  ExpectVector(first.Force, 0, push * 0.002 / d, -push * 0.001 / d, 1e-3);

  EXPECT_FALSE(colon->WallContactForce(point, 0, Radius).Contact);  // corner already touched

  colon->SetInflation(1.0f);  // the wall is recomputed, its marks cleared
  EXPECT_TRUE(colon->WallContactForce(point, 0, Radius).Contact);
  colon->ClearForces();
  colon->Integrate(0.0002f);
  EXPECT_TRUE(colon->WallContactForce(point, 0, Radius).Contact);
  EXPECT_THROW(colon->WallContactForce(point, 2, Radius), E_ORV_InvalidArg);
}

TEST_F(WallContact, WallVerticesBlendTheOutlinesByInflation) {
  colon->SetInflation(0.0f);
  colon->WallContactForce({0, 0, 0.015f}, 1, Radius);
  // The deflated radius of the fixture is 0.005.
  ExpectVector(colon->GetSegment(1).RingVertices[0][1].Position, -0.005, 0, 0.03);
  ExpectVector(colon->GetSegment(1).RingVertices[1][0].Position, 0, 0.005, 0.06);
}

TEST(ColonContact, WindowStartIsKept) {
  auto colon = MakeColon();
  colon->SetWindowStart(1);
  EXPECT_EQ(colon->GetWindowStart(), 1);
  colon->SetWindowStart(-1);
  EXPECT_EQ(colon->GetWindowStart(), -1);
}

}  // namespace
}  // namespace merivo::test
