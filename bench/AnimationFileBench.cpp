// Saving and loading an animation of 1,000 frames in memory: the demo's
// colon and endoscope (65 and 33 nodes per frame) with its frames repeated
// and chained by Push in and Pull back. These allocate by nature (every
// frame is an object); the counter shows how much.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "foundation/StreamIO.h"
#include "foundation/streams/MemoryStream.h"
#include "samples/DemoScene.h"
#include "sequence/TraineeActions.h"

namespace merivo::bench {
namespace {

constexpr int32_t FrameCount = 1000;

void GrowTo(TColonoscopySequence& Sequence, int32_t Count) {
  TColonoscopySequenceNodes& frames = Sequence.GetFrames();
  const int32_t original = frames.GetCount();
  while (frames.GetCount() < Count) {
    auto* frame = new TColonoscopySequenceNode();
    TColonoscopySequenceNode* previous = frames.GetFrame(frames.GetCount() - 1);
    frames.Add(frame);
    frame->Assign(*frames.GetFrame(frames.GetCount() % original));
    frame->Text = "Frame " + std::to_string(frames.GetCount() - 1);
    previous->Links[taPushIn] = frame;
    frame->Links[taPullBack] = previous;
  }
}

void BM_SaveAnimation(benchmark::State& state) {
  samples::TDemoScene scene;
  GrowTo(scene.Sequence, FrameCount);
  ComPtr<IStream> stream = CreateMemoryStream();
  scene.Sequence.SaveToStream(*stream);
  TAllocationReport allocations(state);
  for (auto _ : state) {
    ClearStream(*stream);
    scene.Sequence.SaveToStream(*stream);
  }
  state.SetBytesProcessed(state.iterations() * GetStreamSize(*stream));
}
BENCHMARK(BM_SaveAnimation)->Unit(benchmark::kMillisecond);

void BM_LoadAnimation(benchmark::State& state) {
  samples::TDemoScene scene;
  GrowTo(scene.Sequence, FrameCount);
  ComPtr<IStream> stream = CreateMemoryStream();
  scene.Sequence.SaveToStream(*stream);
  TColonoscopySequence loaded;
  TAllocationReport allocations(state);
  for (auto _ : state) {
    RewindStream(*stream);
    loaded.LoadFromStream(*stream);
  }
  state.SetBytesProcessed(state.iterations() * GetStreamSize(*stream));
}
BENCHMARK(BM_LoadAnimation)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace merivo::bench
