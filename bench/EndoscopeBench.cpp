// The endoscope's hot paths: one simulation step (alone and coupled with a
// colon) and the rebuild of its meshes, on the largest scope the properties
// dialog allows (64 links).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "colon/Colon.h"
#include "endoscope/Colonoscopy.h"
#include "endoscope/Endoscope.h"
#include "scene/Graphics3DFrame.h"

namespace merivo {
namespace {

// The 64 links give nodes 0 through 64. Each node is placed at its length along x, with a sine
// ripple of amplitude 0.002 in y. Every node keeps the direction (1, 0, 0). The angulation is set
// so the scope is bent from the start.
std::unique_ptr<TEndoscope> MakeBenchScope() {
  auto scope = std::make_unique<TEndoscope>();
  TEndoscopeParameters p = DefaultEndoscopeParameters;
  p.NumLinks = 64;
  scope->SetParameters(p);
  for (int32_t k = 0; k <= 64; ++k) {
    const float x = scope->GetLengthToNode(k);
    scope->SetNodePlacement(k, {{x, 0.002f * std::sin(20.0f * x), 0}, {1, 0, 0}, {0, 1, 0}});
  }
  scope->SetAngulationX(0.5f);
  return scope;
}

// This colon is a lighter one: 4 rings per segment, and the same circle of radius 0.01 for both
// profiles, so inflation leaves the wall's shape unchanged.
std::unique_ptr<TColon> MakeBenchColon() {
  constexpr int32_t segments = 64, rings = 4, sides = 10;
  auto colon = std::make_unique<TColon>();
  colon->SetDefaultParameters();
  colon->SetSegmentCount(segments);
  colon->SetRingsPerSegment(rings);
  colon->SetSidesPerRing(sides);
  std::vector<TVector2D> circle;
  for (int32_t k = 0; k < sides; ++k) {
    const double a = 2 * 3.14159265358979 * k / sides;
    circle.push_back({static_cast<float>(-std::sin(a) * 0.01), static_cast<float>(std::cos(a) * 0.01)});
  }
  for (int32_t r = 0; r < colon->GetRingCount(); ++r) {
    colon->SetRingProfile(r, true, circle);
    colon->SetRingProfile(r, false, circle);
  }
  std::vector<float> positions;
  for (int32_t i = 0; i <= rings; ++i) positions.push_back(static_cast<float>(i) / rings);
  for (int32_t s = 0; s < segments; ++s) colon->SetRingPositions(s, positions);
  colon->ComputeTextureCoordinates();
  // The nodes lie on an arc of radius 0.5 at 0.05 rad each, ending at 3.2 rad. The direction (sin
  // a, 0, cos a) is the position's derivative in a.
  for (int32_t i = 0; i <= segments; ++i) {
    const double a = 0.05 * i;
    colon->SetNodePlacement(i, {{static_cast<float>(0.5 * (1 - std::cos(a))), 0, static_cast<float>(0.5 * std::sin(a))},
                                {static_cast<float>(std::sin(a)), 0, static_cast<float>(std::cos(a))},
                                {0, 1, 0}});
  }
  return colon;
}

// This is the scope alone, with no colon: only its internal forces are computed.
void BM_EndoscopeStep(benchmark::State& state) {
  auto scope = MakeBenchScope();
  for (auto _ : state) {
    scope->ClearForces();
    scope->ComputeInternalForces();
    scope->Integrate(0.0002f);
  }
}
BENCHMARK(BM_EndoscopeStep);

void BM_CoupledStep(benchmark::State& state) {
  auto colon = MakeBenchColon();
  auto scope = MakeBenchScope();
  // The scope is set from the colon once, before timing starts, so every timed step begins with
  // the scope already inside the colon.
  TColonoscopy::CalculateEndoscopeFromColon(*scope, *colon, 1.5f);
  for (auto _ : state) {
    colon->ClearForces();
    scope->ClearForces();
    scope->ComputeInternalForces();
    colon->ComputeForces();
    // The interaction must come after both bodies have cleared and computed their own forces, and
    // before either integrates. Otherwise the contact forces would be wiped or never applied. Both
    // bodies then advance by the same 0.0002 s.
    TColonoscopy::ApplyInteraction(*colon, *scope);
    colon->Integrate(0.0002f);
    scope->Integrate(0.0002f);
  }
}
BENCHMARK(BM_CoupledStep);

void BM_EndoscopeMeshRebuild(benchmark::State& state) {
  auto scope = MakeBenchScope();
  // The first GetFrame builds the mesh outside timing. Inside the loop, InvalidateShape makes each
  // GetFrame rebuild it, and DoNotOptimize keeps the call from being removed.
  scope->GetFrame();
  for (auto _ : state) {
    scope->InvalidateShape();
    benchmark::DoNotOptimize(&scope->GetFrame());
  }
}
BENCHMARK(BM_EndoscopeMeshRebuild);

}  // namespace
}  // namespace merivo
