// The player blends two frames into the live models and redraws them many
// times a second: neither the blend nor the rebuild of the meshes may touch
// the heap, not even for an exception raised and caught inside.

#include <gtest/gtest.h>

#include "AllocationCounting.h"
#include "SequenceFixture.h"
#include "colon/Colon.h"
#include "endoscope/Endoscope.h"
#include "scene/Graphics3DFrame.h"

namespace merivo {
namespace {

class BlendAllocation : public testing::NewAnimationFixture {
 protected:
  void SetUp() override {
    NewAnimationFixture::SetUp();
    MakeNew();
    from = sequence->GetFrames().GetRoot();
    to = new TColonoscopySequenceNode();
    sequence->GetFrames().Add(to);
    to->Assign(*from);
    for (int i = 0; i < 17; ++i) {
      TPlacement& node = to->State.ColonPlacements[i];
      node.Position = {0.01f * i, 0.025f * i, 0.002f * i};
      node.Direction = NormalizeVector({0.4f, 1, 0.08f});
    }
    // Turned right round: halfway the blend has no direction and falls back
    // to the default orientation.
    to->State.ColonPlacements[8].Direction = NegateVector(from->State.ColonPlacements[8].Direction);
    to->State.ColonPlacements[8].Up = from->State.ColonPlacements[8].Up;
    for (int i = 0; i < 17; ++i) to->State.EndoscopePlacements[i].Position.X += 0.001f * i;
    to->State.Inflation = 0.3f;
    to->State.AngulationX = 0.5f;
  }

  void Draw() {
    sequence->GetColon().GetWallFrame();
    sequence->GetColon().GetMesenteryFrame();
    sequence->GetEndoscope().GetFrame();
  }

  TColonoscopySequenceNode* from = nullptr;
  TColonoscopySequenceNode* to = nullptr;
};

TEST_F(BlendAllocation, BlendingAndRedrawingAllocateNothing) {
  sequence->InterpolateFrames(*from, *to, 0.0f);
  Draw();
  ASSERT_GT(sequence->GetColon().GetWallFrame().MeshCount(), 0);
  ASSERT_GT(sequence->GetEndoscope().GetFrame().MeshCount(), 0);
  TPlacement halfway{};
  const test_support::TAllocationWatch watch;
  for (float t : {0.1f, 0.25f, 0.5f, 0.75f, 1.0f}) {
    sequence->InterpolateFrames(*from, *to, t);
    Draw();
    if (t == 0.5f) halfway = sequence->GetColon().GetNodePlacement(8);
  }
  EXPECT_EQ(watch.Count(), 0);
  EXPECT_EQ(halfway.Direction, (TVector3D{0, 0, 1}));
  EXPECT_EQ(halfway.Up, (TVector3D{0, 1, 0}));
}

}  // namespace
}  // namespace merivo
