/*
 * Tests a frame that owns a list of meshes and a placement. Added meshes get default settings, an
 * owner and their index. ClearContents drops only the meshes, while Clear also resets the
 * placement and visibility. The world matrix is derived from whatever placement is currently set.
 */
#include "scene/Graphics3DFrame.h"

#include <gtest/gtest.h>

#include "foundation/Exceptions.h"
#include "support/MathsPrinting.h"

namespace merivo {
namespace {

// Position, direction and up, in the order used by SetPlacement.
const TPlacement Turned{{1, 2, 3}, {1, 0, 0}, {0, 0, 1}};

TEST(Graphics3DFrame, MeshesAreAddedWithDefaultsAndOwnedByTheFrame) {
  TGraphics3DFrame frame;
  EXPECT_EQ(0, frame.MeshCount());
  TGraphics3DMesh* first = frame.AddMesh();
  TGraphics3DMesh* second = frame.AddMesh();
  ASSERT_EQ(2, frame.MeshCount());
  EXPECT_EQ(first, frame.Meshes(0));
  EXPECT_EQ(second, frame.Meshes(1));
  EXPECT_EQ(1, second->GetIndex());
  EXPECT_EQ(0xFFFFFFu, second->Colour);
  EXPECT_NE(nullptr, second->GetOwner());
  // -1 is below the first mesh and 2 is one past the last of the two.
  for (int32_t bad : {-1, 2}) EXPECT_THROW(frame.Meshes(bad), E_ORV_InvalidArg) << bad;
}

TEST(Graphics3DFrame, ClearEmptiesAndResetsClearContentsOnlyEmpties) {
  TGraphics3DFrame frame;
  frame.AddMesh();
  frame.SetPlacement(Turned);
  frame.Visible = false;

  frame.ClearContents();
  EXPECT_EQ(0, frame.MeshCount());
  EXPECT_EQ(Turned, frame.GetPlacement());
  EXPECT_FALSE(frame.Visible);

  frame.AddMesh();
  frame.Clear();
  EXPECT_EQ(0, frame.MeshCount());
  EXPECT_EQ(DefaultPlacement, frame.GetPlacement());
  EXPECT_TRUE(frame.Visible);
}

TEST(Graphics3DFrame, TheWorldMatrixFollowsThePlacement) {
  TGraphics3DFrame frame;
  EXPECT_EQ(IdentityMatrix4, frame.GetWorldMatrix());
  frame.SetPlacement(Turned);
  EXPECT_EQ(PlacementToMatrix(Turned), frame.GetWorldMatrix());
  frame.Clear();
  // After Clear the matrix is identity again, so it follows the reset placement rather than
  // keeping the earlier turn.
  EXPECT_EQ(IdentityMatrix4, frame.GetWorldMatrix());
}

TEST(Graphics3DFrame, FramesListMakesFrames) {
  TGraphics3DFrames frames;
  frames.SetCount(2);
  ASSERT_NE(nullptr, frames.GetItem(1));
  EXPECT_EQ(DefaultPlacement, frames.GetItem(1)->GetPlacement());
}

}  // namespace
}  // namespace merivo
