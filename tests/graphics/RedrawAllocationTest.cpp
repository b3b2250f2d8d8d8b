// A redraw of the demo's deepest frame, from the front and from the side, on
// the surfaceless context: once the device is made and the meshes' buffers
// are filled, drawing touches the heap no more than a simulation step does.

#include <gtest/gtest.h>

#include <cstdlib>
#include <numbers>

#include "AllocationCounting.h"
#include "colon/Colon.h"
#include "endoscope/Endoscope.h"
#include "foundation/StreamIO.h"
#include "foundation/streams/MemoryStream.h"
#include "graphics/AnimationFramePictures.h"
#include "samples/SampleAnimations.h"

namespace merivo {
namespace {

using test_support::AllocationsOf;

class RedrawAllocation : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    TColonoscopySequence demo;
    frames = samples::BuildDemoAnimation(demo);
    ComPtr<IStream> stream = CreateMemoryStream();
    demo.SaveToStream(*stream);
    RewindStream(*stream);
    pictures.LoadFromStream(*stream);
  }
  TAnimationFramePictures pictures{320, 240};
  samples::TDemoFrames frames;
  static constexpr float Side = float(std::numbers::pi / 2);
};

TEST_F(RedrawAllocation, RedrawsOfUnchangedModelsAllocateNothing) {
  pictures.ShowFrame(frames.Caecum);
  pictures.Draw(0);
  pictures.Draw(Side);
  EXPECT_EQ(0, AllocationsOf([&] {
              for (int redraw = 0; redraw < 3; ++redraw) {
                pictures.Draw(0);
                pictures.Draw(Side);
              }
            }));
}

TEST_F(RedrawAllocation, RedrawsAfterABlendAllocateNothing) {
  // The blend moves the scope and the colon: every mesh is filled again,
  // into the buffers it already has.
  TColonoscopySequence& sequence = pictures.GetSequence();
  const TColonoscopySequenceNode& from = *sequence.GetFrames().GetFrame(frames.Caecum - 2);
  const TColonoscopySequenceNode& to = *sequence.GetFrames().GetFrame(frames.Caecum - 1);
  const auto blend = [&](float t) {
    sequence.InterpolateFrames(from, to, t);
    sequence.GetColon().BuildWallMesh();
    sequence.GetColon().BuildMesenteryMesh();
    sequence.GetEndoscope().BuildGeometry();
  };
  pictures.ShowFrame(frames.Caecum - 2);
  blend(0);
  pictures.Draw(0);
  pictures.Draw(Side);
  EXPECT_EQ(0, AllocationsOf([&] {
              for (float t : {0.25f, 0.5f, 1.0f}) {
                blend(t);
                pictures.Draw(0);
                pictures.Draw(Side);
              }
            }));
}

}  // namespace
}  // namespace merivo
