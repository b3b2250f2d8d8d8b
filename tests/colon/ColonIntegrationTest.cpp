// Time steps of the colon's nodes: translation, rotation, fixing, failures.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "colon/Colon.h"
#include "foundation/Exceptions.h"
#include "maths/Curves.h"
#include "maths/Geometry.h"
#include "maths/Rotations.h"
#include "ColonFixture.h"

namespace merivo::test {
namespace {

// The time step used by every Integrate call in this file.
constexpr float Dt = 0.0002f;

// Only node 1 gets a force, so node 0 must stay exactly where MakeColon put it.
TEST(ColonIntegrate, ForceMovesAFreeNodeByTheExplicitStep) {
  auto colon = MakeColon({.Segments = 1});
  colon->ClearForces();
  colon->AddNodeForce(1, {1, 0, 0});
  colon->Integrate(Dt);
  // a = F / m = 1000; v = a dt = 0.2; dx = v dt = 0.00004.
  const TColonNode& node = colon->GetNode(1);
  EXPECT_NEAR(node.Velocity.X, 0.2, 1e-6);
  EXPECT_NEAR(node.Placement.Position.X, 0.00004, 1e-9);
  EXPECT_FLOAT_EQ(node.Placement.Position.Z, 0.03f);
  EXPECT_EQ(colon->GetNode(0).Placement, NodeAt(0, 0, 0));
}

// The second step adds no force, so only damping acts, and its factor of 6 carries the velocity
// past zero in a single step.
TEST(ColonIntegrate, DampingSlowsAMovingNode) {
  auto colon = MakeColon({.Segments = 1});
  colon->ClearForces();
  colon->AddNodeForce(1, {1, 0, 0});
  colon->Integrate(Dt);
  colon->ClearForces();
  colon->Integrate(Dt);
  // a = -6 x 0.2 / 0.001 = -1200, so v = 0.2 - 1200 x 0.0002 = -0.04.
  EXPECT_NEAR(colon->GetNode(1).Velocity.X, -0.04, 1e-6);
}

// A straight chain at rest has zero net forces, so one step must leave every placement exactly
// unchanged.
TEST(ColonIntegrate, NothingMovesWithoutForcesOrVelocities) {
  auto colon = MakeColon({.Segments = 3});
  TPlacement before[4];
  for (int32_t i = 0; i <= 3; ++i) before[i] = colon->GetNodePlacement(i);
  colon->ClearForces();
  colon->ComputeForces();
  colon->Integrate(Dt);
  for (int32_t i = 0; i <= 3; ++i) EXPECT_EQ(colon->GetNodePlacement(i), before[i]) << i;
}

// Node 0 turned away from its chord gets a bending torque about -x.
std::unique_ptr<TColon> BentColon(uint8_t Fixing) {
  // Node 0 is turned 0.3 rad about x and forces are computed, so each test only has to integrate
  // once with the fixing it passed.
  auto colon = MakeColon({.Segments = 1});
  const TVector3D xAxis = {1, 0, 0};
  colon->SetNodePlacement(0, {{0, 0, 0}, RotateAboutAxis({0, 0, 1}, xAxis, 0.3), RotateAboutAxis({0, 1, 0}, xAxis, 0.3)});
  colon->SetNodeFixing(0, Fixing);
  colon->ClearForces();
  colon->ComputeForces();
  return colon;
}

// Fixing 1 holds the position and zeroes the velocity even under a nonzero force, but it still
// lets the torque turn the node.
TEST(ColonIntegrate, FixingOneKeepsThePositionButTurns) {
  auto colon = BentColon(1);
  const TPlacement before = colon->GetNodePlacement(0);
  const TVector3D torque = colon->GetNode(0).Torque;
  ASSERT_NE(colon->GetNode(0).Force, (TVector3D{0, 0, 0}));
  colon->Integrate(Dt);
  const TColonNode& node = colon->GetNode(0);
  EXPECT_EQ(node.Placement.Position, before.Position);
  EXPECT_EQ(node.Velocity, (TVector3D{0, 0, 0}));
  // w = (T / I) dt, turned by |w| dt about w.
  const double rate = 1e6 * Dt;
  EXPECT_NEAR(node.AngularVelocity.X, torque.X * rate, 1e-3);
  // The turn in one step is the angular velocity times dt. Its length is the angle and its
  // direction is the axis.
  const TVector3D turn = ScaleVector(node.AngularVelocity, Dt);
  const TVector3D axis = NormalizeVector(turn);
  const double angle = VectorLength(turn);
  EXPECT_EQ(node.Placement.Direction, RotateAboutAxis(before.Direction, axis, static_cast<float>(angle)));
  EXPECT_EQ(node.Placement.Up, RotateAboutAxis(before.Up, axis, static_cast<float>(angle)));
  EXPECT_NE(node.Placement.Direction, before.Direction);
}

// Fixing 2 holds placement and angular velocity, while node 1 at the other end of the chord still
// moves under the reaction.
TEST(ColonIntegrate, FixingTwoHoldsPositionAndOrientation) {
  auto colon = BentColon(2);
  const TPlacement before = colon->GetNodePlacement(0);
  colon->Integrate(Dt);
  EXPECT_EQ(colon->GetNodePlacement(0), before);
  EXPECT_EQ(colon->GetNode(0).AngularVelocity, (TVector3D{0, 0, 0}));
  // The free neighbour still moves.
  EXPECT_NE(colon->GetNodePlacement(1), NodeAt(0, 0, 0.03f));
}

// Each case breaks the step in its own way: zero mass, zero inertia, a force that overflows float,
// or NaN. Every case must throw the same program error and leave the placements and velocities of
// all three nodes unchanged.
TEST(ColonIntegrate, FailingStepLeavesEveryNodeAsItWas) {
  struct Case {
    const char* Name;
    void (*Break)(TColon&);
  };
  const Case cases[] = {
      {"zero mass",
       [](TColon& c) {
         TColonParameters p = c.GetParameters();
         p.NodeMass = 0;
         c.SetParameters(p);
       }},
      {"zero moment of inertia",
       [](TColon& c) {
         TColonParameters p = c.GetParameters();
         p.NodeMomentOfInertia = 0;
         c.SetParameters(p);
       }},
      {"overflowing force", [](TColon& c) { c.AddNodeForce(2, {3e38f, 0, 0}); }},
      {"force not finite", [](TColon& c) { c.AddNodeForce(2, {std::numeric_limits<float>::quiet_NaN(), 0, 0}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto colon = MakeColon({.Segments = 2});
    colon->ClearForces();
    colon->AddNodeForce(1, {1, 0, 0});
    c.Break(*colon);
    // The snapshot is taken after Break, so a force that Break adds is part of the state before
    // the step.
    TColonNode before[3];
    for (int32_t i = 0; i <= 2; ++i) before[i] = colon->GetNode(i);
    try {
      colon->Integrate(Dt);
      FAIL() << "no error";
    } catch (const E_ORV_ProgramError& e) {
      EXPECT_EQ(e.Message, "Error moving colon nodes.");
    }
    for (int32_t i = 0; i <= 2; ++i) {
      EXPECT_EQ(colon->GetNode(i).Placement, before[i].Placement);
      EXPECT_EQ(colon->GetNode(i).Velocity, before[i].Velocity);
    }
  }
}

// Steps leave the curves to be built when they are asked for; whoever asks
// after a step gets the curves of the nodes where they now are.
TEST(ColonIntegrate, CurvesAskedForAfterStepsFollowTheNodes) {
  auto colon = MakeColon({.Segments = 3});
  colon->SetNodePlacement(2, NodeAt(0.01f, 0, 0.06f, NormalizeVector({0.3f, 0, 1})));
  // Building curves once before the steps means that stale cached curves would differ from the
  // ones expected after the nodes move.
  colon->GetCentrelineCurve(0);  // curves of the starting shape
  for (int step = 0; step < 5; ++step) {
    colon->ClearForces();
    colon->ComputeForces();
    colon->AddNodeForce(3, {0.5f, -0.2f, 0});
    colon->Integrate(Dt);
  }
  for (int32_t s = 0; s < colon->GetSegmentCount(); ++s) {
    const TPlacement a = colon->GetNodePlacement(s);
    const TPlacement b = colon->GetNodePlacement(s + 1);
    // The expected curve is the Hermite curve through the two end positions and directions, scaled
    // by the chord length.
    const TCubicCurve expected =
        MakeHermiteCurve(a.Position, a.Direction, b.Position, b.Direction, Distance(a.Position, b.Position));
    // Both the curve stored in the segment and the one returned by GetCentrelineCurve must match,
    // so neither may lag behind the steps.
    EXPECT_EQ(colon->GetSegment(s).Curve, expected) << "segment " << s;
    EXPECT_EQ(colon->GetCentrelineCurve(s), expected) << "segment " << s;
  }
}

}  // namespace
}  // namespace merivo::test
