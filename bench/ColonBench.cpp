// The colon's hot paths: one simulation step and the rebuild of its meshes,
// on a colon at the limits the editor uses (64 segments, 8 rings of 10
// sides).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "colon/Colon.h"
#include "maths/Rotations.h"

namespace merivo {
namespace {

// A colon coiled gently in the x-z plane with three attached mesentery groups.
std::unique_ptr<TColon> MakeBenchColon() {
  // The colon gets 64 segments, 8 rings per segment and 10 sides per ring, and the profiles and
  // node placements below are sized from these three values.
  constexpr int32_t segments = 64, rings = 8, sides = 10;
  auto colon = std::make_unique<TColon>();
  colon->SetDefaultParameters();
  colon->SetSegmentCount(segments);
  colon->SetRingsPerSegment(rings);
  colon->SetSidesPerRing(sides);
  std::vector<TVector2D> inflated, deflated;
  // The profiles are circles of radius 0.03 (inflated) and 0.01 (deflated). Since k stops at sides
  // - 1, the point at 2π is not added twice. For k = 0, a = 0 gives (0, 0.03).
  for (int32_t k = 0; k < sides; ++k) {
    const double a = 2 * 3.14159265358979 * k / sides;
    inflated.push_back({static_cast<float>(-std::sin(a) * 0.03), static_cast<float>(std::cos(a) * 0.03)});
    deflated.push_back({static_cast<float>(-std::sin(a) * 0.01), static_cast<float>(std::cos(a) * 0.01)});
  }
  for (int32_t r = 0; r < colon->GetRingCount(); ++r) {
    colon->SetRingProfile(r, true, inflated);
    colon->SetRingProfile(r, false, deflated);
  }
  std::vector<float> positions;
  // This gives rings + 1 positions from 0 to 1 inclusive, so with 8 rings they step by 0.125.
  for (int32_t i = 0; i <= rings; ++i) positions.push_back(static_cast<float>(i) / rings);
  for (int32_t s = 0; s < segments; ++s) colon->SetRingPositions(s, positions);
  colon->ComputeTextureCoordinates();
  // Nodes 0 through segments (65 in all) lie on a circle of radius 0.3 centred at z = 0.3. The
  // direction (cos a, 0, sin a) is the position's derivative in a, so it is the tangent. The last
  // angle is 0.08 × 64 = 5.12 rad, which is less than one full turn.
  for (int32_t i = 0; i <= segments; ++i) {
    const double a = 0.08 * i;
    const TVector3D position = {static_cast<float>(0.3 * std::sin(a)), 0, static_cast<float>(0.3 * (1 - std::cos(a)))};
    const TVector3D direction = {static_cast<float>(std::cos(a)), 0, static_cast<float>(std::sin(a))};
    colon->SetNodePlacement(i, {position, direction, {0, 1, 0}});
  }
  for (int32_t g = 0; g < 3; ++g) {
    TMesenteryGroup& group = colon->AddMesenteryGroup(5, true);
    for (int32_t m = 0; m < group.Count(); ++m) {
      TMesentery& mesentery = group.GetItem(m);
      // Each of the three groups starts 20 nodes further along, and its members are 3 nodes apart.
      // With the 5 members asked for, the largest index is 40 + 12 = 52, which is within the 65
      // nodes.
      mesentery.NodeIndex = 20 * g + 3 * m;
      // The anchor sits 0.05 above its node in y, with a rest length of 0.04, so each spring
      // begins stretched.
      mesentery.Anchor = AddVectors(colon->GetNodePlacement(mesentery.NodeIndex).Position, {0, 0.05f, 0});
      mesentery.RestLength = 0.04;
      mesentery.SpringConstant = 50;
      mesentery.Active = true;
    }
  }
  return colon;
}

void BM_ColonSimulationStep(benchmark::State& state) {
  auto colon = MakeBenchColon();
  // Forces are cleared before they are computed on every step, so they do not pile up over the
  // iterations.
  for (auto _ : state) {
    colon->ClearForces();
    colon->ComputeForces();
    colon->Integrate(0.0002f);
  }
}
BENCHMARK(BM_ColonSimulationStep);

void BM_ColonWallContact(benchmark::State& state) {
  auto colon = MakeBenchColon();
  // Curves are updated once, outside the timed loop, before CentrelinePoint reads them. The node
  // index 30 passed below is the integer part of 30.5.
  colon->UpdateCurves();
  const TVector3D tip = AddVectors(colon->CentrelinePoint(30.5f), {0.025f, 0, 0});
  for (auto _ : state) {
    colon->SetInflation(1.0f);  // a fresh wall, as after every step
    benchmark::DoNotOptimize(colon->WallContactForce(tip, 30, 0.008f));
  }
}
BENCHMARK(BM_ColonWallContact);

void BM_ColonMeshRebuild(benchmark::State& state) {
  auto colon = MakeBenchColon();
  // The first build happens outside the loop so its one-time cost is not timed. Invalidate then
  // forces a full rebuild on every iteration.
  colon->BuildMesenteryMesh();
  for (auto _ : state) {
    colon->Invalidate();
    colon->BuildMesenteryMesh();
  }
}
BENCHMARK(BM_ColonMeshRebuild);

}  // namespace
}  // namespace merivo
