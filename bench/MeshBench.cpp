// Rebuilding the meshes at the largest sizes (65 colon nodes with 8 rings
// per segment and two mesenteries, 33 endoscope nodes inside the colon), as
// after every change of shape; and the player's step between two frames:
// one blend (InterpolateFrames) and the rebuild of every mesh.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "samples/DemoScene.h"

namespace merivo::bench {
namespace {

void BM_ColonWallMeshRebuild(benchmark::State& state) {
  samples::TDemoScene scene;
  TAllocationReport allocations(state);
  for (auto _ : state) {
    scene.Colon().Invalidate();
    scene.Colon().BuildWallMesh();
  }
}
BENCHMARK(BM_ColonWallMeshRebuild)->Unit(benchmark::kMicrosecond);

void BM_MesenteryMeshRebuild(benchmark::State& state) {
  samples::TDemoScene scene;
  TAllocationReport allocations(state);
  for (auto _ : state) {
    scene.Colon().Invalidate();
    scene.Colon().BuildMesenteryMesh();
  }
}
BENCHMARK(BM_MesenteryMeshRebuild)->Unit(benchmark::kMicrosecond);

void BM_EndoscopeMeshRebuild(benchmark::State& state) {
  samples::TDemoScene scene;
  TAllocationReport allocations(state);
  for (auto _ : state) {
    scene.Endoscope().InvalidateShape();
    scene.Endoscope().BuildGeometry();
  }
}
BENCHMARK(BM_EndoscopeMeshRebuild)->Unit(benchmark::kMicrosecond);

// From the hepatic flexure to the ascending colon, the whole scope inside.
void BM_FrameBlendAndMeshRebuild(benchmark::State& state) {
  samples::TDemoScene scene;
  const TColonoscopySequenceNode& from = scene.Frame(scene.Frames.Caecum - 2);
  const TColonoscopySequenceNode& to = scene.Frame(scene.Frames.Caecum - 1);
  float t = 0;
  TAllocationReport allocations(state);
  for (auto _ : state) {
    scene.Sequence.InterpolateFrames(from, to, t);
    scene.BuildMeshes();
    t = t >= 1 ? 0 : t + 1.0f / 64;
  }
}
BENCHMARK(BM_FrameBlendAndMeshRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace merivo::bench
