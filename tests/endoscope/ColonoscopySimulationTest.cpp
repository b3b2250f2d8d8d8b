// The editor's simulation update: which models each mode moves, what the
// coupled step does at a contact, and how a failing step is reported.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "EndoscopeTestSupport.h"
#include "colon/Colon.h"
#include "endoscope/Colonoscopy.h"
#include "endoscope/ColonoscopySimulation.h"
#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"

namespace merivo {
namespace {

using namespace endoscope_test;

// A colon of 10 segments on an arc in the X-Z plane (chords of about
// 0.05 m, the nodes pointing along the arc), the ends fixed, with a scope of 8 links fitted 0.3 m deep and its tip steered, so
// that every force has something to do.
struct TModels {
  std::unique_ptr<TColon> Colon = std::make_unique<TColon>();
  std::unique_ptr<TEndoscope> Scope = std::make_unique<TEndoscope>();

  TModels() {
    constexpr int32_t segments = 10, sides = 8;
    Colon->SetDefaultParameters();
    Colon->SetSegmentCount(segments);
    Colon->SetRingsPerSegment(1);
    Colon->SetSidesPerRing(sides);
    std::vector<TVector2D> circle;
    for (int32_t k = 0; k < sides; ++k) {
      const double angle = 2.0 * M_PI * k / sides;
      circle.push_back(MakeVector2D(-std::sin(angle) * 0.01, std::cos(angle) * 0.01));
    }
    for (int32_t ring = 0; ring < Colon->GetRingCount(); ++ring) {
      Colon->SetRingProfile(ring, true, circle);
      Colon->SetRingProfile(ring, false, circle);
    }
    const std::vector<float> positions = {0.0f, 1.0f};
    for (int32_t s = 0; s < segments; ++s) Colon->SetRingPositions(s, positions);
    Colon->ComputeTextureCoordinates();
    constexpr double radius = 0.05 / 0.12;
    for (int32_t i = 0; i <= segments; ++i) {
      const double heading = 0.12 * i;
      const TVector3D position = MakeVector3D(float(radius * (1 - std::cos(heading))), 0, float(radius * std::sin(heading)));
      const TVector3D direction = MakeVector3D(float(std::sin(heading)), 0, float(std::cos(heading)));
      Colon->SetNodePlacement(i, {position, direction, {0, 1, 0}});
    }
    Colon->SetNodeFixing(0, 2);
    Colon->SetNodeFixing(segments, 2);
    Scope->SetParameters(ExactParameters(8, 2));
    TColonoscopy::CalculateEndoscopeFromColon(*Scope, *Colon, 0.3f);
    Scope->SetAngulationX(0.7f);
  }
};

void ExpectSameColon(const TColon& A, const TColon& B) {
  for (int32_t i = 0; i <= A.GetSegmentCount(); ++i) {
    EXPECT_EQ(A.GetNode(i).Placement, B.GetNode(i).Placement) << "colon node " << i;
    EXPECT_EQ(A.GetNode(i).Velocity, B.GetNode(i).Velocity) << "colon node " << i;
    EXPECT_EQ(A.GetNode(i).AngularVelocity, B.GetNode(i).AngularVelocity) << "colon node " << i;
  }
}

void ExpectSameScope(const TEndoscope& A, const TEndoscope& B) {
  for (int32_t k = 0; k <= A.GetNumLinks(); ++k) EXPECT_EQ(A.GetNode(k), B.GetNode(k)) << "endoscope node " << k;
}

// Mean height (y, across the colon's plane) of the scope's and the colon's nodes.
float MeanY(const TEndoscope& Scope) {
  double sum = 0;
  for (int32_t k = 0; k <= Scope.GetNumLinks(); ++k) sum += Scope.GetNodePlacement(k).Position.Y;
  return float(sum / (Scope.GetNumLinks() + 1));
}
float MeanY(const TColon& Colon) {
  double sum = 0;
  for (int32_t i = 0; i <= Colon.GetSegmentCount(); ++i) sum += Colon.GetNodePlacement(i).Position.Y;
  return float(sum / (Colon.GetSegmentCount() + 1));
}

void RaiseScope(TEndoscope& Scope, float Height) {
  for (int32_t k = 0; k <= Scope.GetNumLinks(); ++k) {
    TPlacement placement = Scope.GetNodePlacement(k);
    placement.Position.Y += Height;
    Scope.SetNodePlacement(k, placement);
  }
}

TEST(SimulateSubstep, EachModeMovesOnlyItsModels) {
  const struct {
    TSimulationMode Mode;
    bool MovesColon, MovesScope;
  } cases[] = {{smEndoscope, false, true}, {smColon, true, false}, {smEndoscopeAndColon, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mode);
    TModels simulated, untouched;
    for (int step = 0; step < 3; ++step) SimulateSubstep(*simulated.Colon, *simulated.Scope, c.Mode, 0.0002f);
    const bool colonMoved = !(simulated.Colon->GetNodePlacement(5) == untouched.Colon->GetNodePlacement(5));
    const bool scopeMoved = !(simulated.Scope->GetNodePlacement(0) == untouched.Scope->GetNodePlacement(0));
    EXPECT_EQ(colonMoved, c.MovesColon);
    EXPECT_EQ(scopeMoved, c.MovesScope);
  }
}

// The scope raised 15 mm out of the colon's plane lies against the wall of a
// lumen 10 mm in radius. In the coupled step the contact pushes it back
// down into the lumen, and the wall takes the opposite force and rises; a
// scope left on the centre line gives the comparison, so that only the
// contact tells the two apart. The colon lies in its plane, so without
// contact nothing lifts it.
TEST(SimulateUpdate, ContactPushesTheScopeIntoTheLumenAndTheWallTheOtherWay) {
  TModels centred, raised;
  RaiseScope(*raised.Scope, 0.015f);
  const float raisedBefore = MeanY(*raised.Scope), centredBefore = MeanY(*centred.Scope);
  SimulateUpdate(*centred.Colon, *centred.Scope, smEndoscopeAndColon);
  SimulateUpdate(*raised.Colon, *raised.Scope, smEndoscopeAndColon);
  EXPECT_LT(MeanY(*raised.Scope) - raisedBefore, MeanY(*centred.Scope) - centredBefore);
  EXPECT_GT(MeanY(*raised.Colon), MeanY(*centred.Colon));
  EXPECT_GT(MeanY(*raised.Colon), 0.0f);

  // The scope alone feels the same push; the colon, not simulated, stays.
  TModels scopeOnly;
  RaiseScope(*scopeOnly.Scope, 0.015f);
  SimulateUpdate(*scopeOnly.Colon, *scopeOnly.Scope, smEndoscope);
  EXPECT_LT(MeanY(*scopeOnly.Scope) - raisedBefore, MeanY(*centred.Scope) - centredBefore);
  EXPECT_EQ(MeanY(*scopeOnly.Colon), MeanY(*TModels().Colon));
}

TEST(SimulateUpdate, IsTwentyFiveSubstepsOfTwoTenThousandthsOfASecond) {
  TModels updated, stepped;
  SimulateUpdate(*updated.Colon, *updated.Scope, smEndoscopeAndColon);
  for (int step = 0; step < 25; ++step) SimulateSubstep(*stepped.Colon, *stepped.Scope, smEndoscopeAndColon, 0.0002f);
  ExpectSameColon(*updated.Colon, *stepped.Colon);
  ExpectSameScope(*updated.Scope, *stepped.Scope);
}

TEST(SimulateUpdate, AFailingStepIsReportedAsThePlainSimulationError) {
  TModels models;
  TEndoscopeParameters parameters = models.Scope->GetParameters();
  parameters.NodeMass = 0;  // the scope's integration divides by it
  models.Scope->SetParameters(parameters);
  const TEndoscopeNode tipBefore = models.Scope->GetNode(0);
  try {
    SimulateUpdate(*models.Colon, *models.Scope, smEndoscope);
    FAIL() << "the update went through";
  } catch (const E_ORV&) {
    FAIL() << "the failure must not be of the E_ORV family";
  } catch (const ESimulationError&) {
    EXPECT_EQ(GetExceptionMessage(),
              "Simulation error - occurred whilst calculating new node positions. Simulation disabled.");
  }
  EXPECT_EQ(models.Scope->GetNode(0).Placement, tipBefore.Placement) << "the failed step moved nothing";
}

TEST(SimulateUpdate, NoModeLeavesEverythingAndAnUnknownModeIsRefused) {
  TModels models, untouched;
  SimulateUpdate(*models.Colon, *models.Scope, smNone);
  ExpectSameColon(*models.Colon, *untouched.Colon);
  ExpectSameScope(*models.Scope, *untouched.Scope);
  EXPECT_THROW(SimulateUpdate(*models.Colon, *models.Scope, static_cast<TSimulationMode>(4)), E_ORV_InvalidArg);
  EXPECT_THROW(SimulateSubstep(*models.Colon, *models.Scope, static_cast<TSimulationMode>(-1), 0.0002f),
               E_ORV_InvalidArg);
}

}  // namespace
}  // namespace merivo
