// The coupling of endoscope and colon: contact forces and fitting the
// endoscope into the colon.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AllocationCounting.h"
#include "EndoscopeTestSupport.h"
#include "colon/Colon.h"
#include "endoscope/Colonoscopy.h"
#include "maths/Rotations.h"
#include "support/MathsPrinting.h"

namespace merivo {
namespace {

using namespace endoscope_test;
using test_support::TAllocationWatch;

// Serves as the lumen's radius and as the line the contact tests work from: a shift of 6 mm stays
// inside it, a shift of 12 mm goes past it.
constexpr float kColonRadius = 0.01f;  // the default inflated and deflated radius
constexpr int32_t kSides = 8;
constexpr int32_t kRingsPerSegment = 2;

// A colon of `segments` segments of 0.05 m entering at the origin along +Z.
// With a bend, the centre line turns by `bend` radians per node in the X-Z plane.
std::unique_ptr<TColon> MakeColon(int32_t segments, double bend = 0.0) {
  auto colon = std::make_unique<TColon>();
  colon->SetDefaultParameters();
  colon->SetSegmentCount(segments);
  colon->SetRingsPerSegment(kRingsPerSegment);
  colon->SetSidesPerRing(kSides);
  std::vector<TVector2D> circle;
  // Points go round at steps of 2π/8 (45 degrees): k=0 gives (0, r), k=2 gives (−r, 0).
  for (int32_t k = 0; k < kSides; ++k) {
    const double angle = 2.0 * M_PI * k / kSides;
    circle.push_back(MakeVector2D(-std::sin(angle) * kColonRadius, std::cos(angle) * kColonRadius));
  }
  // Both profiles of each ring get the same circle, so the lumen is round whichever profile the
  // flag selects.
  for (int32_t ring = 0; ring < colon->GetRingCount(); ++ring) {
    colon->SetRingProfile(ring, true, circle);
    colon->SetRingProfile(ring, false, circle);
  }
  const std::vector<float> positions = {0.0f, 0.5f, 1.0f};
  for (int32_t s = 0; s < segments; ++s) colon->SetRingPositions(s, positions);
  colon->ComputeTextureCoordinates();

  TVector3D position = {0, 0, 0};
  // Node i points along heading bend·i, and the next node lies 0.05 m along that direction: with
  // bend 0.2, node 1 is at (0, 0, 0.05) and node 2 at about (0.0099, 0, 0.0990).
  for (int32_t i = 0; i <= segments; ++i) {
    const double heading = bend * i;
    const TVector3D direction = MakeVector3D(static_cast<float>(std::sin(heading)), 0, static_cast<float>(std::cos(heading)));
    colon->SetNodePlacement(i, {position, direction, {0, 1, 0}});
    position = AddVectors(position, ScaleVector(direction, 0.05));
  }
  return colon;
}

// 8 links: 2 of 0.03125 m, 6 of 0.0625 m; 0.4375 m in all.
std::unique_ptr<TEndoscope> MakeScope() {
  auto scope = std::make_unique<TEndoscope>();
  scope->SetParameters(ExactParameters(8, 2));
  return scope;
}

void ExpectValidNodes(const TEndoscope& scope) {
  for (int32_t k = 0; k <= scope.GetNumLinks(); ++k) {
    const TPlacement p = scope.GetNodePlacement(k);
    // At every node, the proximal one included, Direction and Up must be unit length and
    // perpendicular to within float rounding.
    EXPECT_NEAR(VectorLength(p.Direction), 1.0, 1e-6) << "node " << k;
    EXPECT_NEAR(VectorLength(p.Up), 1.0, 1e-6) << "node " << k;
    EXPECT_LT(std::fabs(DotProduct(p.Direction, p.Up)), 1e-5f) << "node " << k;
  }
}

TEST(CalculateEndoscopeFromColon, LiesOnTheCentreLineInsideAndOnTheOutwardLineBeyondTheEntry) {
  auto colon = MakeColon(12, 0.2);
  auto scope = MakeScope();
  const float depth = 0.2f;  // nodes 0..4 inside (lengths 0, .03125, .0625, .125, .1875)
  TColonoscopy::CalculateEndoscopeFromColon(*scope, *colon, depth);

  // A node whose distance from the tip is at most depth sits on the colon at length depth−along;
  // any other node continues straight out along −Z. Node 5 is 0.25 m from the tip, so it lies at z
  // = 0.2 − 0.25 = −0.05.
  for (int32_t k = 0; k <= 8; ++k) {
    const float along = scope->GetLengthToNode(k);
    const TPlacement node = scope->GetNodePlacement(k);
    if (along <= depth) {
      float coordinate = 0;
      const TPlacement expected = colon->PlacementAtLength(depth - along, coordinate);
      EXPECT_THAT(node.Position, VectorNear(expected.Position, 1e-7f)) << "node " << k;
      // The direction is negated because the scope's nodes point back towards the entry, against
      // the centre line's direction.
      EXPECT_THAT(node.Direction, VectorNear(NegateVector(expected.Direction), 1e-7f)) << "node " << k;
    } else {
      EXPECT_THAT(node.Position, VectorNear(TVector3D{0, 0, depth - along}, 1e-6f)) << "node " << k;
      EXPECT_THAT(node.Direction, VectorNear(TVector3D{0, 0, -1}, 0)) << "node " << k;
    }
  }
  ExpectValidNodes(*scope);
  // Fitting sets node placements directly, so the shape is expected to be flagged invalid
  // afterwards.
  EXPECT_FALSE(scope->IsShapeValid());

  // A fitted scope is a valid one to simulate.
  scope->ClearForces();
  // Forces are cleared first so the internal forces are computed from zero on the freshly fitted
  // chain.
  EXPECT_NO_THROW(scope->ComputeInternalForces());
}

TEST(CalculateEndoscopeFromColon, DepthZeroPutsTheTipAtTheEntryAndTheRestOutwardAtRestSpacing) {
  auto colon = MakeColon(4);
  auto scope = MakeScope();
  TColonoscopy::CalculateEndoscopeFromColon(*scope, *colon, 0.0f);
  EXPECT_THAT(scope->GetNodePlacement(0).Position, VectorNear(TVector3D{0, 0, 0}, 1e-7f));
  // Each gap must equal the rest length of its link, and every node after the tip must have
  // negative Z, which puts it outside the entry at the origin.
  for (int32_t k = 1; k <= 8; ++k) {
    const float gap = Distance(scope->GetNodePlacement(k).Position, scope->GetNodePlacement(k - 1).Position);
    EXPECT_NEAR(gap, scope->GetLinkRestLength(k - 1), 1e-6f) << "link " << k - 1;
    EXPECT_LT(scope->GetNodePlacement(k).Position.Z, 0.0f);
  }
  ExpectValidNodes(*scope);
}

TEST(CalculateEndoscopeFromColon, DepthBeyondTheLengthPutsTheWholeScopeInsideWithAValidProximalUp) {
  auto colon = MakeColon(12, 0.1);
  auto scope = MakeScope();
  // 5 m is far beyond the scope's 0.4375 m, so the tip goes to the colon point at the scope's
  // length and the proximal node to the entry.
  TColonoscopy::CalculateEndoscopeFromColon(*scope, *colon, 5.0f);

  float coordinate = 0;
  const TPlacement deepest = colon->PlacementAtLength(scope->GetLength(), coordinate);
  EXPECT_THAT(scope->GetNodePlacement(0).Position, VectorNear(deepest.Position, 1e-7f));
  EXPECT_THAT(scope->GetNodePlacement(8).Position, VectorNear(TVector3D{0, 0, 0}, 1e-7f));
  ExpectValidNodes(*scope);  // the proximal node's Up included
  const TPlacement proximal = scope->GetNodePlacement(8);
  // Compared exactly, not within a tolerance: the proximal Up must be HorizontalPerpendicular of
  // its own direction.
  EXPECT_EQ(proximal.Up, HorizontalPerpendicular(proximal.Direction)) << "the reference Up of the transport";
}

TEST(CalculateEndoscopeFromColon, UpVectorsAreCarriedAlongTheBends) {
  auto colon = MakeColon(12, 0.15);
  auto scope = MakeScope();
  TColonoscopy::CalculateEndoscopeFromColon(*scope, *colon, 0.4f);
  // The bends lie in the X-Z plane: carried along them, Up stays on the Y axis
  // as the reference of the proximal end left it.
  const TVector3D reference = HorizontalPerpendicular(scope->GetNodePlacement(8).Direction);
  for (int32_t k = 0; k < 8; ++k)
    EXPECT_THAT(scope->GetNodePlacement(k).Up, VectorNear(reference, 1e-6f)) << "node " << k;
  EXPECT_EQ(scope->GetNodePlacement(8).Up, (TVector3D{0, 1, 0})) << "outside, the proximal node keeps the entry's Up";
}

TVector3D SumOfForces(const TEndoscope& scope) {
  TVector3D sum = {0, 0, 0};
  for (int32_t k = 0; k <= scope.GetNumLinks(); ++k) sum = AddVectors(sum, scope.GetNode(k).Force);
  return sum;
}

TVector3D SumOfForces(const TColon& colon) {
  TVector3D sum = {0, 0, 0};
  for (int32_t k = 0; k <= colon.GetSegmentCount(); ++k) sum = AddVectors(sum, colon.GetNode(k).Force);
  return sum;
}

void ShiftScope(TEndoscope& scope, TVector3D by) {
  for (int32_t k = 0; k <= scope.GetNumLinks(); ++k) {
    TPlacement p = scope.GetNodePlacement(k);
    p.Position = AddVectors(p.Position, by);
    scope.SetNodePlacement(k, p);
  }
}

void ClearAllForces(TColon& colon, TEndoscope& scope) {
  colon.ClearForces();
  scope.ClearForces();
}

TEST(ApplyInteraction, CentredScopeInsideFeelsNothing) {
  auto colon = MakeColon(12);
  auto scope = MakeScope();
  // A depth equal to the scope's length puts every node inside, with the proximal node at the
  // entry.
  TColonoscopy::CalculateEndoscopeFromColon(*scope, *colon, scope->GetLength());
  ClearAllForces(*colon, *scope);
  TColonoscopy::ApplyInteraction(*colon, *scope);
  EXPECT_EQ(SumOfForces(*scope), (TVector3D{0, 0, 0}));
  // A centred scope makes no contact, so all 13 colon nodes, 0 to 12, stay at zero force.
  for (int32_t k = 0; k <= 12; ++k) EXPECT_EQ(colon->GetNode(k).Force, (TVector3D{0, 0, 0}));
  EXPECT_GE(colon->GetWindowStart(), 0) << "the tip is in the colon";
}

TEST(ApplyInteraction, ForcesInsideTheColonAreEqualAndOpposite) {
  // 6 mm off the axis only the tip sphere reaches the wall; 12 mm off, every
  // link point presses into it (and the tip sphere's centre lies beyond it).
  for (const float shift : {0.006f, 0.012f}) {
    auto colon = MakeColon(12);
    auto scope = MakeScope();
    TColonoscopy::CalculateEndoscopeFromColon(*scope, *colon, scope->GetLength());
    ShiftScope(*scope, {0, shift, 0});
    ClearAllForces(*colon, *scope);
    TColonoscopy::ApplyInteraction(*colon, *scope);

    const TVector3D onScope = SumOfForces(*scope);
    const TVector3D onColon = SumOfForces(*colon);
    // The sum must be below −1 N in Y, a clear push back towards the axis and not rounding noise.
    EXPECT_LT(onScope.Y, -1.0f) << "the wall pushes the scope back; shift " << shift;
    // The colon takes the opposite of the scope's total; the 1e-3 tolerance allows for the
    // different order in which the two sums add.
    EXPECT_THAT(onColon, VectorNear(NegateVector(onScope), 1e-3f)) << "shift " << shift;
    // Node 0 carries the tip sphere's force and node 4 a mid-scope link's, so the signs of their Y
    // forces tell which kind of contact happened.
    const bool tipTouches = scope->GetNode(0).Force.Y < 0;
    const bool linksTouch = scope->GetNode(4).Force.Y < 0;
    EXPECT_EQ(tipTouches, shift < 0.01f) << "shift " << shift;
    EXPECT_EQ(linksTouch, shift > 0.01f) << "shift " << shift;
  }
}

TEST(ApplyInteraction, ScopeEntirelyOutsideFeelsOnlyTheEntryTubeAndLeavesTheColonAlone) {
  auto colon = MakeColon(6);
  auto scope = MakeScope();
  TColonoscopy::CalculateEndoscopeFromColon(*scope, *colon, -0.05f);  // tip 5 cm short of the entry
  ShiftScope(*scope, {0.015f, 0, 0});
  // The window start is set to 3 beforehand, so the later check sees ApplyInteraction reset it to
  // −1 when no part of the scope is inside.
  colon->SetWindowStart(3);
  ClearAllForces(*colon, *scope);
  TColonoscopy::ApplyInteraction(*colon, *scope);

  EXPECT_EQ(colon->GetWindowStart(), -1);
  for (int32_t k = 0; k <= 6; ++k) EXPECT_EQ(colon->GetNode(k).Force, (TVector3D{0, 0, 0})) << "colon node " << k;
  // 5 mm beyond the tube's radius, every sampled point is pushed back towards its axis.
  const TVector3D onScope = SumOfForces(*scope);
  EXPECT_LT(onScope.X, -1.0f);
  // The scope was shifted along X only, so the entry tube's force has no Y part beyond rounding.
  EXPECT_NEAR(onScope.Y, 0.0f, 1e-4f);
  for (int32_t k = 0; k <= 8; ++k) EXPECT_LT(scope->GetNode(k).Force.X, 0.0f) << "scope node " << k;
}

TEST(ApplyInteraction, ScopeWithoutLinksTouchesNothing) {
  auto colon = MakeColon(4);
  // A default TEndoscope has no links; the interaction must leave every colon force at zero.
  TEndoscope empty;
  colon->ClearForces();
  TColonoscopy::ApplyInteraction(*colon, empty);
  for (int32_t k = 0; k <= 4; ++k) EXPECT_EQ(colon->GetNode(k).Force, (TVector3D{0, 0, 0}));
}

TEST(ApplyInteraction, CoupledStepAllocatesNothing) {
  auto colon = MakeColon(12, 0.05);
  auto scope = MakeScope();
  TColonoscopy::CalculateEndoscopeFromColon(*scope, *colon, 0.3f);
  ShiftScope(*scope, {0, 0.012f, 0});
  // The watch starts after setup, so only the five coupled steps count: clear forces, internal and
  // colon forces, contact, then integrate both models.
  TAllocationWatch watch;
  for (int step = 0; step < 5; ++step) {
    ClearAllForces(*colon, *scope);
    scope->ComputeInternalForces();
    colon->ComputeForces();
    TColonoscopy::ApplyInteraction(*colon, *scope);
    colon->Integrate(0.0002f);
    scope->Integrate(0.0002f);
  }
  EXPECT_EQ(watch.Count(), 0);
}

}  // namespace
}  // namespace merivo
