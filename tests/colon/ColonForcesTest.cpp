// The colon's internal forces on small chains with known answers.

#include <gtest/gtest.h>

#include <cmath>

#include "colon/Colon.h"
#include "foundation/Exceptions.h"
#include "maths/Rotations.h"
#include "ColonFixture.h"
#include "support/CaseNames.h"

namespace merivo::test {
namespace {

void ExpectVector(const TVector3D& Actual, double X, double Y, double Z, double Tolerance = 1e-4) {
  EXPECT_NEAR(Actual.X, X, Tolerance);
  EXPECT_NEAR(Actual.Y, Y, Tolerance);
  EXPECT_NEAR(Actual.Z, Z, Tolerance);
}

std::unique_ptr<TColon> TwoNodes(float Apart) {
  auto colon = MakeColon({.Segments = 1});
  colon->SetNodePlacement(1, NodeAt(0, 0, Apart));
  return colon;
}

void Step(TColon& Colon) {
  Colon.ClearForces();
  Colon.ComputeForces();
}

struct AxialCase {
  float Apart;
  double EndForceZ;  // along the chord from A to B
};

void PrintTo(const AxialCase& c, std::ostream* out) { *out << "nodes " << c.Apart * 1000 << " mm apart"; }

class AxialSpring : public testing::TestWithParam<AxialCase> {};

TEST_P(AxialSpring, PushesBelowCompressedPullsAboveExtendedAndRestsBetween) {
  const AxialCase c = GetParam();
  auto colon = TwoNodes(c.Apart);
  Step(*colon);
  const TColonSegment& segment = colon->GetSegment(0);
  ExpectVector(segment.EndForce, 0, 0, c.EndForceZ);
  ExpectVector(segment.StartForce, 0, 0, -c.EndForceZ);
  ExpectVector(colon->GetNode(1).Force, 0, 0, c.EndForceZ);
  ExpectVector(colon->GetNode(0).Force, 0, 0, -c.EndForceZ);
  ExpectVector(colon->GetNode(0).Torque, 0, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(DeadBand, AxialSpring,
                         testing::Values(AxialCase{0.01f, 10.0}, AxialCase{0.02f, 0.0}, AxialCase{0.03f, 0.0},
                                         AxialCase{0.05f, 0.0}, AxialCase{0.06f, -10.0}),
                         test_support::TPrintedCaseName());

TEST(ColonForces, StraightColonHasNoTorqueAndNoForce) {
  auto colon = MakeColon({.Segments = 5, .Spacing = 0.03f});
  Step(*colon);
  for (int32_t i = 0; i <= 5; ++i) {
    ExpectVector(colon->GetNode(i).Force, 0, 0, 0, 1e-6);
    ExpectVector(colon->GetNode(i).Torque, 0, 0, 0, 1e-6);
  }
}

struct BendCase {
  float Threshold;
  double Turn;          // radians that node A is turned away from its chord
  double ExpectedTorque;  // about -x, turning A back to the chord
};

void PrintTo(const BendCase& c, std::ostream* out) {
  *out << "threshold " << c.Threshold << " turn " << c.Turn;
}

class Bending : public testing::TestWithParam<BendCase> {};

TEST_P(Bending, TurnsTheNodeBackToTheChordBeyondTheThreshold) {
  const BendCase c = GetParam();
  auto colon = TwoNodes(0.03f);
  TColonParameters p = colon->GetParameters();
  p.BendingThreshold = c.Threshold;
  colon->SetParameters(p);
  const TVector3D xAxis = {1, 0, 0};
  colon->SetNodePlacement(0, {{0, 0, 0}, RotateAboutAxis({0, 0, 1}, xAxis, c.Turn), RotateAboutAxis({0, 1, 0}, xAxis, c.Turn)});
  Step(*colon);
  const TColonSegment& segment = colon->GetSegment(0);
  ExpectVector(segment.StartTorque, -c.ExpectedTorque, 0, 0, 1e-5);
  ExpectVector(segment.EndTorque, 0, 0, 0, 1e-6);
  // The torque is balanced by a pair of forces across the chord: (T x n) / L.
  ExpectVector(segment.StartForce, 0, c.ExpectedTorque / 0.03, 0, 1e-3);
  ExpectVector(segment.EndForce, 0, -c.ExpectedTorque / 0.03, 0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Threshold, Bending,
                         testing::Values(BendCase{0.1f, 0.05, 0.0}, BendCase{0.0f, 0.05, 0.05},
                                         BendCase{0.02f, 0.05, 0.03}),
                         test_support::TPrintedCaseName());

TEST(ColonForces, TwistTurnsBothUpsTowardsEachOther) {
  auto colon = TwoNodes(0.03f);
  const double twist = 0.2;
  colon->SetNodePlacement(1, {{0, 0, 0.03f}, {0, 0, 1}, RotateAboutAxis({0, 1, 0}, {0, 0, 1}, twist)});
  Step(*colon);
  const TColonSegment& segment = colon->GetSegment(0);
  // h = TwistSpringConstant (0.5) x twist: +h about A's direction, -h about B's.
  ExpectVector(segment.StartTorque, 0, 0, 0.1, 1e-6);
  ExpectVector(segment.EndTorque, 0, 0, -0.1, 1e-6);
  ExpectVector(segment.StartForce, 0, 0, 0, 1e-6);
  ExpectVector(segment.EndForce, 0, 0, 0, 1e-6);
}

// A folded chain in which only node 3 comes near the axis of a segment that
// is not its own (segment 0).
std::unique_ptr<TColon> FoldedColon() {
  auto colon = MakeColon({.Segments = 3});
  colon->SetNodePlacement(0, NodeAt(0, 0, 0));
  colon->SetNodePlacement(1, NodeAt(0, 0, 0.1f));
  colon->SetNodePlacement(2, NodeAt(0.1f, 0, 0.1f, {0.6f, 0, -0.8f}));
  colon->SetNodePlacement(3, NodeAt(0.03f, 0, 0.05f, {-1, 0, 0}));
  return colon;
}

TEST(ColonForces, CollisionPreventionPushesANodeOffTheAxisOfAnotherSegment) {
  auto with = FoldedColon();
  auto without = FoldedColon();
  TColonParameters p = without->GetParameters();
  p.CollisionPreventionCoefficient = 0;
  without->SetParameters(p);
  Step(*with);
  Step(*without);
  const auto collision = [&](int32_t node) {
    return SubtractVectors(with->GetNode(node).Force, without->GetNode(node).Force);
  };
  // (0.07 - 0.03) x 5000 = 200 away from the axis on node 3, half of it back on each end of segment 0.
  ExpectVector(collision(3), 200, 0, 0, 1e-2);
  ExpectVector(collision(0), -100, 0, 0, 1e-2);
  ExpectVector(collision(1), -100, 0, 0, 1e-2);
  ExpectVector(collision(2), 0, 0, 0, 1e-6);
}

TEST(ColonForces, CollisionPreventionIgnoresNeighboursAndNodesBeyondTheEndPlanes) {
  // A sharp bend: node 0 lies between the end planes of segment 1 and near
  // its axis, but is its neighbour; node 2 is near the axis of segment 0 but
  // beyond its end plane.
  auto colon = MakeColon({.Segments = 2});
  colon->SetNodePlacement(2, NodeAt(0, 0.01f, 0.03f));
  colon->SetNodePlacement(1, NodeAt(0, 0, 0.03f, {0, 1, 0}, {0, 0, -1}));
  TColonParameters p = colon->GetParameters();
  p.CollisionPreventionCoefficient = 0;
  colon->SetParameters(p);
  Step(*colon);
  TVector3D springOnly[3];
  for (int32_t i = 0; i < 3; ++i) springOnly[i] = colon->GetNode(i).Force;
  p.CollisionPreventionCoefficient = 5000;
  colon->SetParameters(p);
  Step(*colon);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(colon->GetNode(i).Force, springOnly[i]) << i;
}

struct MesenteryCase {
  bool Active;
  double RestLength;
  double ForceX;  // on node 0 at the origin, anchor at x = 0.1
};

void PrintTo(const MesenteryCase& c, std::ostream* out) {
  *out << (c.Active ? "active" : "inactive") << " rest length " << c.RestLength * 1000 << " mm";
}

class MesenterySpring : public testing::TestWithParam<MesenteryCase> {};

TEST_P(MesenterySpring, PullsWhenLongerPushesWhenShorter) {
  const MesenteryCase c = GetParam();
  auto colon = MakeColon({.Segments = 1});
  TMesentery& m = colon->AddMesenteryGroup(1, true).GetItem(0);
  m.Anchor = {0.1f, 0, 0};
  m.NodeIndex = 0;
  m.Active = c.Active;
  m.RestLength = c.RestLength;
  m.SpringConstant = 100;
  Step(*colon);
  ExpectVector(colon->GetNode(0).Force, c.ForceX, 0, 0, 1e-5);
  ExpectVector(colon->GetNode(1).Force, 0, 0, 0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(RestLength, MesenterySpring,
                         testing::Values(MesenteryCase{true, 0.05, 5.0}, MesenteryCase{true, 0.15, -5.0},
                                         MesenteryCase{true, 0.1, 0.0}, MesenteryCase{false, 0.05, 0.0}),
                         test_support::TPrintedCaseName());

TEST(ColonForces, MesenteryOnAMissingNodeHoldsNothing) {
  auto colon = MakeColon({.Segments = 1});
  TMesentery& m = colon->AddMesenteryGroup(1, true).GetItem(0);
  m.Anchor = {0.1f, 0, 0};
  m.Active = true;
  m.SpringConstant = 100;
  for (int32_t index : {2, -1, 1000}) {
    m.NodeIndex = index;
    Step(*colon);
    ExpectVector(colon->GetNode(0).Force, 0, 0, 0, 0);
    ExpectVector(colon->GetNode(1).Force, 0, 0, 0, 0);
  }
}

TEST(ColonForces, ADirectionAlongTheChordThatIsNotQuiteUnitIsNotBent) {
  // 0.9999999 along the chord: the arccosine of the product is a
  // rounding-sized bend about no axis at all. Straight ahead is not bent back.
  auto colon = TwoNodes(0.03f);
  colon->SetNodePlacement(0, NodeAt(0, 0, 0, {0, 0, 1.0000001f}, {0, 1, 0}));
  colon->SetNodePlacement(1, NodeAt(0, 0, 0.03f, {0, 0, 0.9999999f}, {0, 1, 0}));
  ASSERT_NO_THROW(Step(*colon));
  ExpectVector(colon->GetNode(0).Torque, 0, 0, 0, 0);
  ExpectVector(colon->GetNode(1).Torque, 0, 0, 0, 0);
}

TEST(ColonForces, FailuresAreReportedNotLeftAsNaN) {
  {
    auto colon = TwoNodes(0.03f);
    // Node A points straight back along the chord.
    colon->SetNodePlacement(0, NodeAt(0, 0, 0, {0, 0, -1}, {1, 0, 0}));
    colon->SetNodePlacement(1, NodeAt(0, 0, 0.03f, {1, 0, 0}, {0, 1, 0}));
    try {
      Step(*colon);
      FAIL() << "no error";
    } catch (const E_ORV& e) {
      EXPECT_EQ(e.Message, "Colon is bent back on itself");
    }
  }
  {
    auto colon = TwoNodes(0.0f);  // zero-length chord
    EXPECT_THROW(Step(*colon), EFloatingPointDivideByZero);
  }
  {
    auto colon = MakeColon({.Segments = 1});
    TMesentery& m = colon->AddMesenteryGroup(1, true).GetItem(0);
    m.Active = true;
    m.SpringConstant = 1;
    m.Anchor = {0, 0, 0};  // on node 0
    EXPECT_THROW(Step(*colon), EFloatingPointDivideByZero);
  }
}

}  // namespace
}  // namespace merivo::test
