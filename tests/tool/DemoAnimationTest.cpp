// The demo animation: something a trainee can play from the root to a frame
// that completes the task, made the same on every run.

#include <gtest/gtest.h>

#include <set>

#include "ToolTestSupport.h"
#include "colon/Colon.h"
#include "foundation/StreamIO.h"
#include "samples/SampleAnimations.h"
#include "sequence/TraineeActions.h"

namespace merivo::testing {
namespace {

Bytes SavedDemo() {
  // Built anew on each call, so the comparison at the end sees two independent builds.
  TColonoscopySequence demo;
  samples::BuildDemoAnimation(demo);
  ComPtr<IStream> stream = CreateMemoryStream();
  demo.SaveToStream(*stream);
  return BytesOf(*stream);
}

class DemoAnimation : public ::testing::Test {
 protected:
  void SetUp() override {
    // Frames holds the indexes of notable frames. The tests inspect Loaded, the animation after a
    // save and a load, so every check also covers the stored form.
    Frames = samples::BuildDemoAnimation(Built);
    ComPtr<IStream> stream = CreateMemoryStream();
    Built.SaveToStream(*stream);
    RewindStream(*stream);
    Loaded.LoadFromStream(*stream);
  }
  const TColonoscopySequenceNode& Frame(int32_t Index) const { return *Loaded.GetFrames().GetFrame(Index); }

  TColonoscopySequence Built, Loaded;
  samples::TDemoFrames Frames;
};

TEST_F(DemoAnimation, PushingInFromTheRootReachesAFrameThatCompletesTheTask) {
  const TColonoscopySequenceNode* frame = Loaded.GetFrames().GetRoot();
  std::set<const TColonoscopySequenceNode*> seen;
  while (frame != nullptr && !frame->TaskCompleted && seen.insert(frame).second) frame = frame->Links[taPushIn];
  ASSERT_NE(frame, nullptr) << "the Push in links end before the task is completed";
  EXPECT_TRUE(frame->TaskCompleted) << "the Push in links go round in a circle";
  // FindFrame gives the frame's index, which must be the one recorded as the caecum.
  EXPECT_EQ(Loaded.GetFrames().FindFrame(frame), Frames.Caecum);
  EXPECT_FALSE(frame->Hidden) << "the player stops where the task is completed";
  EXPECT_TRUE(Loaded.HasTaskCompletedFrame());
}

TEST_F(DemoAnimation, PullBackRetracesEveryPushAndOtherActionsComeBack) {
  const TColonoscopySequenceNodes& frames = Loaded.GetFrames();
  std::set<int32_t> actions;
  for (int32_t i = 0; i < frames.GetCount(); ++i) {
    const TColonoscopySequenceNode& frame = *frames.GetFrame(i);
    if (frame.Links[taPushIn] != nullptr) {
      // Each Push in is undone by Pull back on the frame it reaches.
      EXPECT_EQ(frame.Links[taPushIn]->Links[taPullBack], &frame) << "frame " << i;
    }
    // Collects every action slot that some frame links from.
    for (int32_t slot = 0; slot < FrameLinkSlotCount; ++slot)
      if (frame.Links[slot] != nullptr) {
        actions.insert(slot);
        EXPECT_NE(frame.Links[slot], &frame) << "frame " << i << " links to itself";
      }
  }
  for (int32_t action : {taClockwiseTwist, taAntiClockwiseTwist, taPushInWithClockwiseTwist,
                         taPullBackWithAntiClockwiseTwist, taAngulate,
                         taUnangulate, taInflate, taDeflate})
    EXPECT_TRUE(actions.count(action)) << TraineeActionNames[action];
  EXPECT_EQ(Frame(Frames.Deflated).Links[taInflate], &Frame(Frames.Root));
  // The anticlockwise twist from the twisted frame leads to the same frame as pushing in from the
  // root.
  EXPECT_EQ(Frame(Frames.Twisted).Links[taAntiClockwiseTwist], Frame(Frames.Root).Links[taPushIn]);
}

TEST_F(DemoAnimation, EveryFrameIsCaptionedReachableAndShowsItsStation) {
  const TColonoscopySequenceNodes& frames = Loaded.GetFrames();
  std::set<const TColonoscopySequenceNode*> reached = {frames.GetRoot()};
  for (bool grew = true; grew;) {
    grew = false;
    // Iterates over a copy while inserting into reached, repeating until a pass adds nothing; then
    // reached holds every frame reachable from the root.
    for (const TColonoscopySequenceNode* frame : std::set(reached))
      for (const TColonoscopySequenceNode* link : frame->Links)
        if (link != nullptr) grew |= reached.insert(link).second;
  }
  // Equal sizes mean no frame is unreachable.
  EXPECT_EQ(static_cast<int32_t>(reached.size()), frames.GetCount());
  for (int32_t i = 0; i < frames.GetCount(); ++i) EXPECT_FALSE(Frame(i).Text.empty()) << "frame " << i;
  EXPECT_TRUE(Frame(Frames.Hidden).Hidden);
  EXPECT_EQ(Frame(Frames.Deflated).State.Inflation, 0.25f);
  EXPECT_NE(Frame(Frames.Angulated).State.AngulationX, 0.0f);
  // The stations go deeper and deeper, the last with the whole scope inside.
  float depth = -1;
  for (const TColonoscopySequenceNode* frame = frames.GetRoot(); frame != nullptr; frame = frame->Links[taPushIn]) {
    EXPECT_GT(frame->State.InsertionDepth, depth);
    EXPECT_EQ(frame->State.EndoscopeFromColon, 1);
    depth = frame->State.InsertionDepth;
  }
  // The last station along the Push in path is at least as deep as the endoscope is long.
  EXPECT_GE(depth, Loaded.GetEndoscope().GetLength());
}

TEST_F(DemoAnimation, HasTheLargestColonAndScopeAFrameHolds) {
  EXPECT_EQ(Loaded.GetColonNodeCount(), 65);
  EXPECT_EQ(Loaded.GetRingsPerSegment(), 8);
  EXPECT_EQ(Loaded.GetEndoscopeNodeCount(), 33);
  EXPECT_EQ(Loaded.GetColon().GetMesenteries().Count(), 2);
  EXPECT_TRUE(Loaded.HasMesenteryTexture);
  EXPECT_FALSE(Loaded.GetEndoscope().GetTextureStrip().IsEmpty());
  const TFrameState& root = Frame(Frames.Root).State;
  // The first and last of the 65 colon nodes, indexes 0 and 64, are fixed in position and
  // orientation.
  EXPECT_EQ(root.ColonNodeStates[0], ColonNodeFixedPositionAndOrientation);
  EXPECT_EQ(root.ColonNodeStates[64], ColonNodeFixedPositionAndOrientation);
  // Each pair of neighbouring colon nodes at the root is 0.025 apart, within 0.0005.
  for (int32_t i = 1; i < 65; ++i) {
    const float gap = Distance(root.ColonPlacements[i].Position, root.ColonPlacements[i - 1].Position);
    EXPECT_NEAR(gap, 0.025f, 0.0005f) << "the colon keeps the spacing of a new animation";
  }
}

// Two separate builds must give identical saved bytes, so nothing in the build varies from run to
// run.
TEST(DemoAnimationBuild, IsTheSameOnEveryRun) { EXPECT_EQ(SavedDemo(), SavedDemo()); }

}  // namespace
}  // namespace merivo::testing
