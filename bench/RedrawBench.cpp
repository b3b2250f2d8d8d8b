// A redraw of the demo's deepest frame as the player shows it, at the
// player's size on the surfaceless context (Mesa's software renderer): the
// layers of the front view and of the side view; and a redraw after a blend,
// when every mesh is filled into its buffers again. The time is the
// renderer's, which on a graphics card is far less; the allocations are 0.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <numbers>

#include "AllocationCounter.h"
#include "colon/Colon.h"
#include "endoscope/Endoscope.h"
#include "foundation/StreamIO.h"
#include "foundation/streams/MemoryStream.h"
#include "graphics/AnimationFramePictures.h"
#include "samples/SampleAnimations.h"

namespace merivo::bench {
namespace {

constexpr float Side = float(std::numbers::pi / 2);

struct TDemoPictures {
  explicit TDemoPictures(int32_t Width = 640, int32_t Height = 480) : Pictures(Width, Height) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    TColonoscopySequence demo;
    Frames = samples::BuildDemoAnimation(demo);
    ComPtr<IStream> stream = CreateMemoryStream();
    demo.SaveToStream(*stream);
    RewindStream(*stream);
    Pictures.LoadFromStream(*stream);
  }
  TAnimationFramePictures Pictures;
  samples::TDemoFrames Frames;
};

void Finish(TAnimationFramePictures& Pictures) { Pictures.GetRenderer().Device().Flush(); }

void BM_RedrawFrontAndSide(benchmark::State& state) {
  TDemoPictures demo;
  demo.Pictures.ShowFrame(demo.Frames.Caecum);
  demo.Pictures.Draw(0);
  demo.Pictures.Draw(Side);
  Finish(demo.Pictures);
  TAllocationReport allocations(state);
  for (auto _ : state) {
    demo.Pictures.Draw(0);
    demo.Pictures.Draw(Side);
    Finish(demo.Pictures);
  }
}
BENCHMARK(BM_RedrawFrontAndSide)->Unit(benchmark::kMillisecond);

void BM_FrameBlendMeshRebuildAndRedraw(benchmark::State& state) {
  TDemoPictures demo(int32_t(state.range(0)), int32_t(state.range(1)));
  TColonoscopySequence& sequence = demo.Pictures.GetSequence();
  const TColonoscopySequenceNode& from = *sequence.GetFrames().GetFrame(demo.Frames.Caecum - 2);
  const TColonoscopySequenceNode& to = *sequence.GetFrames().GetFrame(demo.Frames.Caecum - 1);
  demo.Pictures.ShowFrame(demo.Frames.Caecum - 2);
  float t = 0;
  const auto step = [&] {
    sequence.InterpolateFrames(from, to, t);
    sequence.GetColon().BuildWallMesh();
    sequence.GetColon().BuildMesenteryMesh();
    sequence.GetEndoscope().BuildGeometry();
    demo.Pictures.Draw(0);
    Finish(demo.Pictures);
    t = t >= 1 ? 0 : t + 1.0f / 64;
  };
  step();
  TAllocationReport allocations(state);
  for (auto _ : state) step();
}
// One frame of a move in the player, at this size and at the player's
// window size (800 x 600).
BENCHMARK(BM_FrameBlendMeshRebuildAndRedraw)->Args({640, 480})->Args({800, 600})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace merivo::bench
