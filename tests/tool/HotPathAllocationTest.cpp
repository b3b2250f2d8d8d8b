// No simulation update, frame blend or rebuild of meshes of unchanged size
// touches the heap: the demo scene at the largest sizes, every allocation of
// this test program counted (AllocationCounting.cpp).

#include <gtest/gtest.h>

#include "AllocationCounting.h"
#include "endoscope/ColonoscopySimulation.h"
#include "samples/DemoScene.h"

namespace merivo::samples {
namespace {

using merivo::test_support::AllocationsOf;

// One demo scene serves the whole suite. It is built before the first test and deleted after the
// last, so the allocations made while constructing it fall outside every counted block.
class HotPathAllocation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Scene = new TDemoScene(); }
  static void TearDownTestSuite() { delete Scene; }
  static TDemoScene* Scene;
};
TDemoScene* HotPathAllocation::Scene = nullptr;

// Each mode first shows the caecum frame and runs one uncounted update. Buffers that the mode
// sizes on first use are then in place before the three counted updates, which must allocate
// nothing.
TEST_F(HotPathAllocation, SimulationUpdatesInEveryMode) {
  for (TSimulationMode mode : {smColon, smEndoscope, smEndoscopeAndColon}) {
    Scene->ShowFrame(Scene->Frames.Caecum);
    SimulateUpdate(Scene->Colon(), Scene->Endoscope(), mode);
    EXPECT_EQ(AllocationsOf([&] {
                for (int update = 0; update < 3; ++update) SimulateUpdate(Scene->Colon(), Scene->Endoscope(), mode);
              }),
              0)
        << "mode " << mode;
  }
}

TEST_F(HotPathAllocation, FrameBlendsWithTheirMeshRebuilds) {
  // Blends between the two frames just before the caecum. The uncounted blend at t = 0 and its
  // mesh build fill the buffers first, then the blends at 0.25, 0.5 and 1 with their rebuilds are
  // counted.
  const TColonoscopySequenceNode& from = Scene->Frame(Scene->Frames.Caecum - 2);
  const TColonoscopySequenceNode& to = Scene->Frame(Scene->Frames.Caecum - 1);
  Scene->Sequence.InterpolateFrames(from, to, 0);
  Scene->BuildMeshes();
  EXPECT_EQ(AllocationsOf([&] {
              for (float t : {0.25f, 0.5f, 1.0f}) {
                Scene->Sequence.InterpolateFrames(from, to, t);
                Scene->BuildMeshes();
              }
            }),
            0);
}

TEST_F(HotPathAllocation, MeshRebuildsOfTheSameSize) {
  Scene->ShowFrame(Scene->Frames.Caecum);
  Scene->BuildMeshes();
  // Invalidating the colon and the scope's shape forces full rebuilds of the wall, mesentery and
  // scope geometry. The sizes match the build just above, so the existing storage has to be
  // reused.
  EXPECT_EQ(AllocationsOf([&] {
              Scene->Colon().Invalidate();
              Scene->Colon().BuildWallMesh();
              Scene->Colon().BuildMesenteryMesh();
              Scene->Endoscope().InvalidateShape();
              Scene->Endoscope().BuildGeometry();
            }),
            0);
}

}  // namespace
}  // namespace merivo::samples
