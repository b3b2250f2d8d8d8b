// One update of the editor's simulation (25 steps of 0.0002 s) at the
// largest sizes: 65 colon nodes with 8 rings per segment and two mesenteries,
// 33 endoscope nodes inside the colon; the colon alone, the endoscope alone
// (pushed by the colon's walls) and both coupled. Then the colon's collision
// prevention alone, for one step: with the candidate list kept from the step
// before (as in most steps of the simulation), with the list found for the
// step (as in the rest), and the all-pairs loop it stands for.
#include <benchmark/benchmark.h>

#include <array>

#include "AllocationCounter.h"
#include "colon/internal/CollisionPrevention.h"
#include "endoscope/ColonoscopySimulation.h"
#include "samples/DemoScene.h"

namespace merivo::bench {
namespace {

void BM_SimulationUpdate(benchmark::State& state, TSimulationMode Mode) {
  samples::TDemoScene scene;
  SimulateUpdate(scene.Colon(), scene.Endoscope(), Mode);  // the caches are filled once
  TAllocationReport allocations(state);
  for (auto _ : state) SimulateUpdate(scene.Colon(), scene.Endoscope(), Mode);
}
BENCHMARK_CAPTURE(BM_SimulationUpdate, colon, smColon)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SimulationUpdate, endoscope, smEndoscope)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SimulationUpdate, both, smEndoscopeAndColon)->Unit(benchmark::kMicrosecond);

using TAddForces = void (*)(TColonNode*, int32_t, const TColonParameters&);

void BM_CollisionPrevention(benchmark::State& state, TAddForces Add) {
  samples::TDemoScene scene;
  const TColon& colon = scene.Colon();
  std::array<TColonNode, MaxColonNodes> nodes{};
  for (int32_t i = 0; i <= colon.GetSegmentCount(); ++i) nodes[i] = colon.GetNode(i);
  const TColonParameters parameters = colon.GetParameters();
  TAllocationReport allocations(state);
  for (auto _ : state) {
    Add(nodes.data(), colon.GetSegmentCount(), parameters);
    benchmark::DoNotOptimize(nodes);
  }
}
BENCHMARK_CAPTURE(BM_CollisionPrevention, broad_phase, AddCollisionPreventionForces)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CollisionPrevention, kept_list,
                  [](TColonNode* Nodes, int32_t SegmentCount, const TColonParameters& Parameters) {
                    static TCollisionCandidates candidates;
                    candidates.AddForces(Nodes, SegmentCount, Parameters);
                  })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CollisionPrevention, all_pairs, AddCollisionPreventionForcesAllPairs)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace merivo::bench
