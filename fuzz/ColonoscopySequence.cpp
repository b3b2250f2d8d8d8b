// The animation loader (TColonoscopySequence::LoadFromStream), every version,
// and what a player does next with what it loaded: it applies frames, blends
// between linked ones, decodes the embedded pictures, draws the models and
// runs the simulation. A refused block leaves the sequence empty; an accepted
// one saves in a form that loads and saves again to the same bytes. The
// same bytes also come through a stream that cannot seek.
//
// Like a player opening one file after another, the target keeps its
// sequences from input to input: every load starts from whatever the input
// before left (frames played, pictures decoded, a simulation run, or a
// refusal), which the load must clear. Making a sequence is most of the cost
// of an input the loader refuses, and refusals are most inputs.

#include <algorithm>

#include "FuzzSupport.h"
#include "colon/Colon.h"
#include "endoscope/Colonoscopy.h"
#include "endoscope/Endoscope.h"
#include "sequence/ColonoscopySequence.h"
#include "sequence/SequenceTestSupport.h"

namespace merivo::fuzz {
namespace {

// Enough to meet every frame of a seed; a longer list adds nothing new.
constexpr int32_t kFramesApplied = 6;

TBytes Saved(const TColonoscopySequence& sequence) {
  ComPtr<IStream> stream = CreateMemoryStream();
  sequence.SaveToStream(*stream);
  return BytesOf(*stream);
}

std::vector<TBytes> MakeSeeds() {
  std::vector<TBytes> seeds;
  for (int version = 0; version <= testing::NewestSequenceVersion; ++version) {
    testing::TTestBlock block;
    block.Version = version;
    block.Leading = version % 2 == 1;
    seeds.push_back(block.Write());
  }
  // One with pictures that decode, as an editor saves it.
  testing::TTestBlock block;
  block.ColonWallTexture = TBitmapImage::FromPixels(2, 1, std::vector<uint8_t>{9, 9, 9, 255, 1, 2, 3, 255}).EncodedBytes();
  block.MesenteryTexture = TBitmapImage().EncodedBytes();
  TColonoscopySequence sequence;
  ComPtr<IStream> stream = StreamOf(block.Write());
  sequence.LoadFromStream(*stream);
  seeds.push_back(Saved(sequence));
  return seeds;
}

void Play(TColonoscopySequence& sequence) {
  TColonoscopySequenceNodes& frames = sequence.GetFrames();
  const int32_t count = std::min(frames.GetCount(), kFramesApplied);
  for (int32_t i = 0; i < count; ++i) {
    TColonoscopySequenceNode& frame = *frames.GetFrame(i);
    LoadsCleanly([&] { sequence.ApplyFrame(frame); });
    for (TColonoscopySequenceNode* target : frame.Links) {
      if (target == nullptr) continue;
      LoadsCleanly([&] { sequence.InterpolateFrames(frame, *target, 0.5f); });
      break;
    }
  }
  LoadsCleanly([&] { sequence.ApplyFrame(*frames.GetRoot()); });

  TColon& colon = sequence.GetColon();
  TEndoscope& endoscope = sequence.GetEndoscope();
  LoadsCleanly([&] { colon.LoadWallTexture(*sequence.GetColonWallTextureData()); });
  LoadsCleanly([&] { colon.LoadMesenteryTexture(*sequence.GetMesenteryTextureData()); });
  LoadsCleanly([&] {
    colon.BuildWallMesh();
    colon.BuildMesenteryMesh();
  });
  LoadsCleanly([&] {
    endoscope.BuildTextures();
    endoscope.BuildGeometry();
  });
  LoadsCleanly([&] {
    for (int step = 0; step < 2; ++step) {
      colon.ClearForces();
      endoscope.ClearForces();
      colon.ComputeForces();
      endoscope.ComputeInternalForces();
      TColonoscopy::ApplyInteraction(colon, endoscope);
      colon.Integrate(0.0002f);
      endoscope.Integrate(0.0002f);
    }
  });
}

}  // namespace
}  // namespace merivo::fuzz

MERIVO_FUZZ_SEEDS(merivo::fuzz::MakeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace merivo;
  using namespace merivo::fuzz;
  static TColonoscopySequence streamed, sequence, reloaded;
  {
    // From a stream that cannot seek the loader cannot check counts against
    // what is left: nothing may grow beyond the bytes that arrive, and a
    // refusal (the usual end of such a load) leaves no animation behind.
    ComPtr<IStream> forwardOnly = ReadingStream(StreamOf(data, size), true);
    if (!LoadsCleanly([&] { streamed.LoadFromStream(*forwardOnly); }))
      MERIVO_FUZZ_CHECK(streamed.GetFrames().GetCount() == 0);
  }

  sequence.TaskVersionDescription = "kept";

  ComPtr<IStream> stream = StreamOf(data, size);
  if (!LoadsCleanly([&] { sequence.LoadFromStream(*stream); })) {
    MERIVO_FUZZ_CHECK(sequence.GetFrames().GetCount() == 0 && sequence.TaskVersionDescription == "kept");
    return 0;
  }
  MERIVO_FUZZ_CHECK(sequence.GetFrames().GetCount() > 0);
  const TBytes saved = Saved(sequence);
  ComPtr<IStream> again = StreamOf(saved);
  reloaded.LoadFromStream(*again);
  MERIVO_FUZZ_CHECK(GetStreamRemaining(*again) == 0);
  MERIVO_FUZZ_CHECK(Saved(reloaded) == saved);

  Play(sequence);
  return 0;
}
