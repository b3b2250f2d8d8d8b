// One frame of the player at 800 x 600 on Mesa's software renderer: the
// blend between two demo frames, the rebuild of every mesh, and the draw on
// a surfaceless context up to the finished picture (read back, as showing it
// in a window copies it).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "foundation/StreamIO.h"
#include "foundation/streams/MemoryStream.h"
#include "playerscene/AnimationFramePictures.h"
#include "samples/SampleAnimations.h"

namespace merivo::bench {
namespace {

void BM_PlayerFrame800x600(benchmark::State& state) {
  // The software renderer, as on a machine without a graphics card.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  TColonoscopySequence demo;
  const samples::TDemoFrames frames = samples::BuildDemoAnimation(demo);
  ComPtr<IStream> block = CreateMemoryStream();
  demo.SaveToStream(*block);
  RewindStream(*block);

  TAnimationFramePictures pictures(800, 600);
  pictures.LoadFromStream(*block);
  pictures.Render(0, 0);  // makes the device and the textures
  TColonoscopySequence& sequence = pictures.GetSequence();
  const TColonoscopySequenceNode& from = *sequence.GetFrames().GetFrame(frames.Caecum - 2);
  const TColonoscopySequenceNode& to = *sequence.GetFrames().GetFrame(frames.Caecum - 1);
  float t = 0;
  for (auto _ : state) {
    sequence.InterpolateFrames(from, to, t);
    const QImage picture = pictures.GetRenderer().Render(pictures.GetScene().Layers(sequence));
    benchmark::DoNotOptimize(picture.constBits());
    t = t >= 1 ? 0 : t + 1.0f / 64;
  }
  state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayerFrame800x600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace merivo::bench
