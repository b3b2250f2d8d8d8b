// One update of the editor's simulation (25 steps of 0.0002 s) at the
// largest sizes: 65 colon nodes with 8 rings per segment and two mesenteries,
// 33 endoscope nodes inside the colon; the colon alone, the endoscope alone
// (pushed by the colon's walls) and both coupled.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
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

}  // namespace
}  // namespace merivo::bench
