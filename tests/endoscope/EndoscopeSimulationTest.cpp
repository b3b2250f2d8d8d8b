// The endoscope's forces and time step on small chains with exact expectations.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "AllocationCounting.h"
#include "EndoscopeTestSupport.h"
#include "foundation/Exceptions.h"
#include "maths/Rotations.h"
#include "support/MathsPrinting.h"

namespace merivo {
namespace {

using namespace endoscope_test;
using test_support::TAllocationWatch;
using testing::AllOf;

constexpr TVector3D kZero = {0, 0, 0};

// Clears the accumulated forces and torques first, then adds the internal ones. This is the order
// every step in these tests uses.
void ComputeForces(TEndoscope& e) {
  e.ClearForces();
  e.ComputeInternalForces();
}

bool IsFinite(const TVector3D& v) { return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z); }

// Checks all nine vectors of nodes 0 to 128, whatever the scope's link count.
bool AllNodesFinite(const TEndoscope& e) {
  for (int k = 0; k < 129; ++k) {
    const TEndoscopeNode& n = e.GetNode(k);
    for (const TVector3D& v : {n.Placement.Position, n.Placement.Direction, n.Placement.Up, n.Velocity,
                               n.Acceleration, n.AngularVelocity, n.AngularAcceleration, n.Force, n.Torque})
      if (!IsFinite(v)) return false;
  }
  return true;
}

// A scope laid straight is its rest shape. Force and torque are compared exactly, not within a
// tolerance.
TEST(EndoscopeForces, RestShapeExertsNoForceOrTorque) {
  TEndoscope e;
  LayStraight(e, ExactParameters(7, 3));
  ComputeForces(e);
  for (int k = 0; k <= 7; ++k) {
    EXPECT_EQ(e.GetNode(k).Force, kZero) << "node " << k;
    EXPECT_EQ(e.GetNode(k).Torque, kZero) << "node " << k;
  }
}

// Stretching to 0.051 and compressing to 0.049 give equal and opposite results, which puts the
// rest length at 0.05. A 1 mm change gives 11.8 N, pulling the ends together when stretched and
// pushing them apart when compressed.
TEST(EndoscopeForces, StretchedLinkPullsItsEndsTogetherAndCompressedPushesApart) {
  TEndoscope e;
  TEndoscopeParameters p = DefaultEndoscopeParameters;
  p.NumLinks = 1;
  p.NumAngulationSectionLinks = 0;
  e.SetParameters(p);
  e.SetNodePlacement(0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});

  e.SetNodePlacement(1, {{0.051f, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  ComputeForces(e);
  EXPECT_THAT(e.GetNode(0).Force, VectorNear(TVector3D{11.8f, 0, 0}, 2e-3f));
  EXPECT_THAT(e.GetNode(1).Force, VectorNear(TVector3D{-11.8f, 0, 0}, 2e-3f));

  e.SetNodePlacement(1, {{0.049f, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  ComputeForces(e);
  EXPECT_THAT(e.GetNode(0).Force, VectorNear(TVector3D{-11.8f, 0, 0}, 2e-3f));
  EXPECT_THAT(e.GetNode(1).Force, VectorNear(TVector3D{11.8f, 0, 0}, 2e-3f));
}

TEST(EndoscopeForces, TwistBetweenNeighboursGivesOpposingTorquesAlongTheDirection) {
  // Twist gives torque of 3 per radian. For example, 0.25 rad gives 0.75 about +X on node 0 and
  // -0.75 on node 1, with no force. The negative angle checks the sign follows the twist.
  for (double theta : {0.25, -0.4}) {
    TEndoscope e;
    LayStraight(e, ExactParameters(1, 0));
    const TVector3D up = RotateAboutAxis({0, 1, 0}, {1, 0, 0}, theta);
    e.SetNodePlacement(1, {e.GetNodePlacement(1).Position, {1, 0, 0}, up});
    ComputeForces(e);
    const float expected = static_cast<float>(3.0 * theta);
    EXPECT_THAT(e.GetNode(0).Torque, VectorNear(TVector3D{expected, 0, 0}, 1e-6f)) << theta;
    EXPECT_THAT(e.GetNode(1).Torque, VectorNear(TVector3D{-expected, 0, 0}, 1e-6f)) << theta;
    EXPECT_THAT(e.GetNode(0).Force, VectorNear(kZero, 1e-4f));
  }
}

TEST(EndoscopeForces, AngulationDirectionInTheLocalFrame) {
  struct Case {
    float X, Y;
    TVector3D Expected;
  };
  // Each unit of angulation adds 0.3 to local x, and the Y component is negated. Z is what remains
  // of a unit vector: (-1, -1) gives (-0.3, 0.3, sqrt(1 - 0.18)) = sqrt(0.82).
  const Case cases[] = {
      {0, 0, {0, 0, 1}},
      {1, 0, {0.3f, 0, static_cast<float>(std::sqrt(0.91))}},
      {0, 1, {0, -0.3f, static_cast<float>(std::sqrt(0.91))}},
      {-1, -1, {-0.3f, 0.3f, static_cast<float>(std::sqrt(0.82))}},
  };
  for (const Case& c : cases) {
    TEndoscope e;
    e.SetAngulationX(c.X);
    e.SetAngulationY(c.Y);
    EXPECT_THAT(e.GetAngulationDirection(), VectorNear(c.Expected, 1e-7f)) << c.X << ", " << c.Y;
  }
  TEndoscope beyond;
  // 0.3 * 3.5 = 1.05 exceeds 1, so the square root of a negative number throws.
  beyond.SetAngulationX(3.5f);  // no forward part left
  EXPECT_THROW(beyond.GetAngulationDirection(), EInvalidFloatingPointOperation);
}

// Runs the editor's simulation step on a scope clamped at its proximal end.
TVector3D TipAfterSteering(float angulationX, float angulationY) {
  // Six links, four of them in the angulation section, with node 6 held fixed. 2000 steps of 0.2
  // ms simulate 0.4 s, after which the tip is node 0.
  TEndoscope e;
  TEndoscopeParameters p = ExactParameters(6, 4);
  LayStraight(e, p);
  e.SetNodeFixed(6, true);
  e.SetAngulationX(angulationX);
  e.SetAngulationY(angulationY);
  for (int step = 0; step < 2000; ++step) {
    ComputeForces(e);
    e.Integrate(0.0002f);
  }
  return e.GetNodePlacement(0).Position;
}

TEST(EndoscopeForces, AngulationBendsTheTipInItsSteeringPlane) {
  // Straight along +X with Up +Y: the local x axis (Up x Direction) is -Z.
  const TVector3D sideways = TipAfterSteering(1, 0);
  // Each steering input must move the tip at least 5 mm along its own axis and keep it within 10
  // µm of zero along the other. No angulation must leave the tip at the origin.
  EXPECT_GT(sideways.Z, 0.005f);
  EXPECT_NEAR(sideways.Y, 0, 1e-5f);
  const TVector3D upwards = TipAfterSteering(0, 1);
  EXPECT_GT(upwards.Y, 0.005f);
  EXPECT_NEAR(upwards.Z, 0, 1e-5f);
  const TVector3D straight = TipAfterSteering(0, 0);
  EXPECT_THAT(straight, VectorNear(kZero, 1e-6f));
}

TEST(EndoscopeForces, InternalForcesBalance) {
  TEndoscope e;
  LayStraight(e, ExactParameters(5, 3));
  // Node 2 is moved off the line and turned 36.87 degrees in XY, and angulation is added. The
  // internal forces of all six nodes must then sum to zero, added in double.
  e.SetNodePlacement(2, {{0.06f, 0.01f, -0.004f}, {0.8f, 0.6f, 0}, {-0.6f, 0.8f, 0}});
  e.SetAngulationX(0.7f);
  ComputeForces(e);
  double x = 0, y = 0, z = 0;
  for (int k = 0; k <= 5; ++k) {
    x += e.GetNode(k).Force.X;
    y += e.GetNode(k).Force.Y;
    z += e.GetNode(k).Force.Z;
  }
  EXPECT_NEAR(x, 0, 1e-4);
  EXPECT_NEAR(y, 0, 1e-4);
  EXPECT_NEAR(z, 0, 1e-4);
}

TEST(EndoscopeForces, AngulationNodeWithSlantedUpIsRefused) {
  TEndoscope e;
  LayStraight(e, ExactParameters(4, 2));
  // On angulation node 1, Up (0.002, 1, 0) is not perpendicular to Direction (1, 0, 0). It is
  // refused with the exact message checked.
  e.SetNodePlacement(1, {e.GetNodePlacement(1).Position, {1, 0, 0}, {0.002f, 1, 0}});
  try {
    ComputeForces(e);
    FAIL() << "expected E_ORV_InvalidData";
  } catch (const E_ORV_InvalidData& error) {
    EXPECT_EQ(error.Message, "Endoscope nodes are invalid.");
  }

  // The bending section is not checked.
  LayStraight(e, ExactParameters(4, 2));
  // Node 4 lies past the two angulation links, so the same slant must pass.
  e.SetNodePlacement(4, {e.GetNodePlacement(4).Position, {1, 0, 0}, {0.002f, 1, 0}});
  EXPECT_NO_THROW(ComputeForces(e));
}

TEST(EndoscopeForces, ZeroLengthLinkIsRefusedWithoutLeavingNaN) {
  TEndoscope e;
  LayStraight(e, ExactParameters(3, 1));
  // Putting node 2 on node 1 makes link 1 zero length. The divide-by-zero throw must leave every
  // node and link vector finite.
  e.SetNodePlacement(2, e.GetNodePlacement(1));
  e.ClearForces();
  EXPECT_THROW(e.ComputeInternalForces(), EFloatingPointDivideByZero);
  EXPECT_TRUE(AllNodesFinite(e));
  for (int k = 0; k < 3; ++k) {
    const TEndoscopeLink& link = e.GetLink(k);
    EXPECT_TRUE(IsFinite(link.StartForce) && IsFinite(link.EndForce) && IsFinite(link.StartTorque) &&
                IsFinite(link.EndTorque));
  }
}

TEST(EndoscopeIntegrate, OneStepMovesByTheNewVelocityAndTurnsAboutTheAngularVelocity) {
  TEndoscope e;
  TEndoscopeParameters p = ExactParameters(1, 0);
  // With mass 0.5, the added force 0.5 gives acceleration 1. One step of 1e-4 gives velocity 1e-4,
  // and position moves by that new velocity: 1e-4 * 1e-4 = 1e-8.
  p.NodeMass = 0.5f;
  p.PositionalDamping = 0;
  LayStraight(e, p);
  e.SetNodePlacement(1, {e.GetNodePlacement(1).Position, {1, 0, 0}, RotateAboutAxis({0, 1, 0}, {1, 0, 0}, 0.25)});
  ComputeForces(e);
  e.AddForce(0, {0, 0.5f, 0});  // acceleration (0, 1, 0)
  e.Integrate(0.0001f);

  const TEndoscopeNode& tip = e.GetNode(0);
  EXPECT_THAT(tip.Velocity, VectorNear(TVector3D{0, 0.0001f, 0}, 1e-9f));
  EXPECT_THAT(tip.Placement.Position, VectorNear(TVector3D{0, 1e-8f, 0}, 1e-12f));
  // Torque 3 x 0.25 about +X against an inertia of 1e-6 and a damping that
  // has no velocity to act on yet: 0.0075 rad in one step.
  const double angle = 0.75 / 1e-6 * 0.0001 * 0.0001;
  EXPECT_THAT(tip.AngularVelocity, VectorNear(TVector3D{75.0f, 0, 0}, 1e-3f));
  EXPECT_THAT(tip.Placement.Up, VectorNear(RotateAboutAxis({0, 1, 0}, {1, 0, 0}, angle), 1e-6f));
  EXPECT_THAT(tip.Placement.Direction, VectorNear(TVector3D{1, 0, 0}, 1e-7f));
  // Moving a node must mark the shape stale.
  EXPECT_FALSE(e.IsShapeValid());
}

TEST(EndoscopeIntegrate, FixedNodeKeepsItsPlacementAndVelocities) {
  TEndoscope e;
  LayStraight(e, ExactParameters(2, 0));
  // Node 0 is pulled 1 cm behind and 3 mm up, so it carries real forces. After ten steps, node 0
  // must stay bit-equal, while node 1 must have moved.
  e.SetNodePlacement(0, {{-0.01f, 0.003f, 0}, {1, 0, 0}, {0, 1, 0}});  // stretched and bent
  e.SetNodeFixed(0, true);
  const TEndoscopeNode before = e.GetNode(0);
  const TPlacement freeBefore = e.GetNodePlacement(1);
  for (int step = 0; step < 10; ++step) {
    ComputeForces(e);
    e.Integrate(0.0002f);
  }
  const TEndoscopeNode& after = e.GetNode(0);
  EXPECT_EQ(after.Placement, before.Placement);
  EXPECT_EQ(after.Velocity, before.Velocity);
  EXPECT_EQ(after.AngularVelocity, before.AngularVelocity);
  EXPECT_NE(e.GetNodePlacement(1), freeBefore);
}

TEST(EndoscopeIntegrate, ZeroMassIsRefusedAndEmptyScopeHasNothingToMove) {
  TEndoscope e;
  TEndoscopeParameters p = ExactParameters(2, 0);
  p.NodeMass = 0;
  LayStraight(e, p);
  const TEndoscopeNode before = e.GetNode(0);
  e.ClearForces();
  // Zero mass must throw before node 0 changes and leave every node finite.
  EXPECT_THROW(e.Integrate(0.0002f), EFloatingPointError);
  EXPECT_EQ(e.GetNode(0), before);
  EXPECT_TRUE(AllNodesFinite(e));

  // A scope with no nodes must integrate without throwing.
  TEndoscope empty;  // all parameters zero
  EXPECT_NO_THROW(empty.Integrate(0.0002f));
  EXPECT_TRUE(AllNodesFinite(empty));
}

// A node whose step fails raises what the check of the failing value raises,
// whichever node it is, and no node moves; a node whose direction was
// already not finite but is not turned passes as it always did.
TEST(EndoscopeIntegrate, AFailingNodeRaisesWhatItsCheckFindsAndNothingMoves) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float big = std::numeric_limits<float>::max();
  struct TCase {
    const char* Name;
    std::function<void(TEndoscope&, TEndoscopeParameters&)> Spoil;
    enum { Invalid, Passes } Outcome;
  } cases[] = {
      {"force not a number on the tip", [&](TEndoscope& e, auto&) { e.AddForce(0, {nan, 0, 0}); }, TCase::Invalid},
      {"force not a number further on", [&](TEndoscope& e, auto&) { e.AddForce(2, {0, 0, nan}); }, TCase::Invalid},
      {"velocity overflows", [&](TEndoscope& e, auto&) { e.AddForce(1, {0, big, 0}); }, TCase::Invalid},
      {"no moment of inertia", [&](TEndoscope&, TEndoscopeParameters& p) { p.NodeMomentOfInertia = 0; },
       TCase::Invalid},
      {"direction not finite, not turned",
       [&](TEndoscope& e, auto&) { e.SetNodePlacement(1, {{1, 0, 0}, {nan, 0, 0}, {0, 1, 0}}); }, TCase::Passes},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEndoscope e;
    TEndoscopeParameters p = ExactParameters(3, 0);
    LayStraight(e, p);
    e.ClearForces();
    c.Spoil(e, p);
    // Only the inertia case changes parameters. The other cases keep those set by LayStraight.
    if (p.NodeMomentOfInertia == 0) e.SetParameters(p);
    std::vector<TEndoscopeNode> before;
    for (int k = 0; k <= 3; ++k) before.push_back(e.GetNode(k));
    if (c.Outcome == TCase::Invalid) {
      EXPECT_THROW(e.Integrate(0.0002f), EInvalidFloatingPointOperation);
      // Bit for bit: the spoiled force is not equal to itself.
      for (int k = 0; k <= 3; ++k) EXPECT_EQ(0, std::memcmp(&e.GetNode(k), &before[k], sizeof before[k])) << k;
    } else {
      EXPECT_NO_THROW(e.Integrate(0.0002f));
      // Node 1 turns by nothing, so its NaN direction passes through, and its Up must be
      // unchanged.
      EXPECT_TRUE(std::isnan(e.GetNode(1).Placement.Direction.X));
      EXPECT_EQ(e.GetNode(1).Placement.Up, before[1].Placement.Up);
    }
  }
}

TEST(EndoscopeShape, PlacementsAlongTheCurves) {
  TEndoscope e;
  LayStraight(e, ExactParameters(3, 1));
  e.UpdateCurves();
  EXPECT_TRUE(e.IsShapeValid());
  // Position 3 is the end of the last of three links. Anything past it, such as 7.5, gives that
  // same end.
  const TPlacement end = e.GetPlacementAt(3);
  EXPECT_THAT(end.Position, VectorNear(e.GetNodePlacement(3).Position, 1e-7f));
  EXPECT_THAT(end.Direction, VectorNear(TVector3D{1, 0, 0}, 1e-7f));
  EXPECT_EQ(e.GetPlacementAt(7.5f), end) << "beyond the last link: its end";

  // ExactParameters(3, 1) gives an angulation link of 0.03125 and bending links of 0.0625.
  // Position 1.5 is therefore 0.03125 + 0.03125 along X, and point 0.5 of link 0 is 0.015625.
  const TPlacement middle = e.GetPlacementAt(1.5f);  // halfway along the first bending link
  EXPECT_THAT(middle.Position, VectorNear(TVector3D{0.03125f + 0.03125f, 0, 0}, 1e-7f));
  EXPECT_THAT(middle.Up, VectorNear(TVector3D{0, 1, 0}, 1e-7f));
  EXPECT_THAT(e.GetLinkPoint(0, 0.5f), VectorNear(TVector3D{0.015625f, 0, 0}, 1e-7f));
  // Only links 0 to 2 exist, and negative positions are refused.
  EXPECT_THROW(e.GetLinkPoint(3, 0), E_ORV_InvalidArg);
  EXPECT_THROW(e.GetPlacementAt(-0.5f), E_ORV_InvalidArg);
}

TEST(EndoscopeShape, CurvesLeaveAndEnterAlongTheNodeDirections) {
  TEndoscope e;
  LayStraight(e, ExactParameters(2, 0));
  e.SetNodePlacement(1, {{0.0625f, 0.01f, 0}, {0.6f, 0.8f, 0}, {-0.8f, 0.6f, 0}});
  e.UpdateCurves();
  const TEndoscopeLink& link = e.GetLink(0);
  // End tangents are the node directions scaled by 0.0625, the link length as laid straight, not
  // the chord of about 0.0633. Node 1's direction (0.6, 0.8) gives (0.0375, 0.05).
  EXPECT_THAT(EvaluateQuadratic(link.Derivative, 0), VectorNear(TVector3D{0.0625f, 0, 0}, 1e-7f));
  EXPECT_THAT(EvaluateQuadratic(link.Derivative, 1), VectorNear(TVector3D{0.0375f, 0.05f, 0}, 1e-7f));
  EXPECT_THAT(EvaluateCubic(link.Curve, 1), VectorNear(TVector3D{0.0625f, 0.01f, 0}, 1e-7f));
}

TEST(EndoscopeSimulation, StepAllocatesNothing) {
  TEndoscope e;
  e.ResetParameters();
  // Default parameters with nodes 0 to 16 placed 1 mm higher per node, so springs and angulation
  // act. Twenty-five full steps must make no allocation.
  for (int32_t k = 0; k <= 16; ++k)
    e.SetNodePlacement(k, {{e.GetLengthToNode(k), 0.001f * k, 0}, {1, 0, 0}, {0, 1, 0}});
  e.SetAngulationX(0.5f);
  TAllocationWatch watch;
  for (int step = 0; step < 25; ++step) {
    e.ClearForces();
    e.ComputeInternalForces();
    e.Integrate(0.0002f);
  }
  EXPECT_EQ(watch.Count(), 0);
}

}  // namespace
}  // namespace merivo
