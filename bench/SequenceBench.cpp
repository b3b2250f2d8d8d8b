// The player's blend between two frames (many times per second while it
// moves), and saving and loading an animation, on a sequence at the frame's
// limits: 65 colon nodes and 33 endoscope nodes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/StreamIO.h"
#include "foundation/streams/MemoryStream.h"
#include "endoscope/Endoscope.h"
#include "sequence/ColonoscopySequence.h"

namespace merivo {
namespace {

void WriteBytes(const std::filesystem::path& path, IStream& stream) {
  // The stream is rewound first, so the file receives the whole stream whatever the current
  // position was. Opening with "wb" replaces any file of the same name.
  RewindStream(stream);
  const int32_t size = GetStreamSize(stream);
  std::string bytes(static_cast<size_t>(size), '\0');
  ReadBuffer(stream, bytes.data(), static_cast<uint32_t>(size));
  FILE* file = std::fopen(path.string().c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// A new animation of a 32-link scope, its colon grown to 65 nodes, and
// FrameCount frames that each move the colon a little.
std::unique_ptr<TColonoscopySequence> MakeBenchSequence(int32_t FrameCount) {
  // Every call reuses this one folder, and create_directories does nothing if the folder already
  // exists.
  const auto folder = std::filesystem::temp_directory_path() / "merivo-sequence-bench";
  std::filesystem::create_directories(folder);
  TEndoscope scope;
  scope.ResetParameters();
  TEndoscopeParameters parameters = scope.GetParameters();
  parameters.NumLinks = 32;
  scope.SetParameters(parameters);
  ComPtr<IStream> bytes = CreateMemoryStream();
  scope.SaveToStream(*bytes);
  // The 32-link scope is saved to scope.end so NewAnimation can read it back by path.
  WriteBytes(folder / "scope.end", *bytes);
  ComPtr<IStream> wall = CreateMemoryStream();
  WriteCardinal(*wall, 0x12345678);
  // wall.bmp holds just one cardinal written through a memory stream.
  WriteBytes(folder / "wall.bmp", *wall);

  auto sequence = std::make_unique<TColonoscopySequence>();
  // An animation that fails to start throws, so a benchmark never runs on an empty sequence. After
  // this, nodes are inserted until the colon has 65.
  if (!sequence->NewAnimation((folder / "scope.end").string(), (folder / "wall.bmp").string(), ""))
    throw std::runtime_error("new animation failed");
  while (sequence->GetColonNodeCount() < 65) sequence->InsertColonNode(sequence->GetColonNodeCount() - 2);
  TColonoscopySequenceNodes& frames = sequence->GetFrames();
  // Each new frame copies the frame before it and moves colon nodes 1 to 63 by 0.001 × i in x. The
  // end nodes stay fixed. Node 10, for example, moves 0.01 further with every frame.
  for (int32_t f = 1; f < FrameCount; ++f) {
    auto* frame = new TColonoscopySequenceNode();
    frames.Add(frame);
    frame->Assign(*frames.GetFrame(f - 1));
    for (int32_t i = 1; i < 64; ++i) frame->State.ColonPlacements[i].Position.X += 0.001f * i;
    // The previous frame links to the new one through slot f % 12, so frame 1 uses slot 1 and
    // frame 12 uses slot 0.
    frames.GetFrame(f - 1)->Links[f % 12] = frame;
  }
  return sequence;
}

void BM_InterpolateFrames(benchmark::State& state) {
  auto sequence = MakeBenchSequence(2);
  const TColonoscopySequenceNode& from = *sequence->GetFrames().GetFrame(0);
  const TColonoscopySequenceNode& to = *sequence->GetFrames().GetFrame(1);
  float t = 0;
  for (auto _ : state) {
    sequence->InterpolateFrames(from, to, t);
    // The test is t >= 1 rather than equality because float sums of 0.01 do not land on 1 exactly.
    t = t >= 1 ? 0 : t + 0.01f;
  }
}
BENCHMARK(BM_InterpolateFrames);

void BM_SaveSequence(benchmark::State& state) {
  auto sequence = MakeBenchSequence(static_cast<int32_t>(state.range(0)));
  ComPtr<IStream> stream = CreateMemoryStream();
  for (auto _ : state) {
    // The stream is cleared on every iteration, so the size read after the loop is that of one
    // save.
    ClearStream(*stream);
    sequence->SaveToStream(*stream);
  }
  state.SetBytesProcessed(state.iterations() * GetStreamSize(*stream));
}
BENCHMARK(BM_SaveSequence)->Arg(10)->Arg(200);

void BM_LoadSequence(benchmark::State& state) {
  auto sequence = MakeBenchSequence(static_cast<int32_t>(state.range(0)));
  ComPtr<IStream> stream = CreateMemoryStream();
  sequence->SaveToStream(*stream);
  for (auto _ : state) {
    RewindStream(*stream);
    // The sequence reloads its own saved bytes over itself, and the stream is rewound so every
    // load starts at the beginning of the block.
    sequence->LoadFromStream(*stream);
  }
  state.SetBytesProcessed(state.iterations() * GetStreamSize(*stream));
}
BENCHMARK(BM_LoadSequence)->Arg(10)->Arg(200);

}  // namespace
}  // namespace merivo
