// A simulation step and a rebuild of meshes of unchanged size must not touch
// the heap. This program counts every allocation to hold the colon to that.

#include <gtest/gtest.h>

#include "AllocationCounting.h"
#include "colon/Colon.h"
#include "scene/Graphics3DFrame.h"
#include "ColonFixture.h"

namespace merivo::test {
namespace {

// Builds a six-segment colon with one group of three active mesenteries on nodes 0, 2 and 4, so
// each step also works the mesentery springs.
std::unique_ptr<TColon> AttachedColon() {
  auto colon = MakeColon({.Segments = 6, .RingsPerSegment = 8, .SidesPerRing = 10});
  TMesenteryGroup& group = colon->AddMesenteryGroup(3, true);
  for (int32_t m = 0; m < 3; ++m) {
    group.GetItem(m).Active = true;
    group.GetItem(m).NodeIndex = 2 * m;
    group.GetItem(m).Anchor = {0.05f, 0, 0.06f * m};
    group.GetItem(m).SpringConstant = 10;
    group.GetItem(m).RestLength = 0.02;
  }
  return colon;
}

TEST(ColonAllocation, SimulationStepsAndContactQueriesAllocateNothing) {
  auto colon = AttachedColon();
  // The watch counts from its construction, after all setup, so only allocations made inside the
  // loop count.
  const merivo::test_support::TAllocationWatch watch;
  for (int32_t step = 0; step < 10; ++step) {
    colon->ClearForces();
    colon->ComputeForces();
    colon->WallContactForce({0.001f, 0.002f, 0.05f}, 1, 0.004f);
    colon->TubeContactForce({0, 0.02f, 0.05f}, colon->CentrelinePoint(1.5f));
    colon->AddNodeForce(3, {0.01f, 0, 0});
    colon->Integrate(0.0002f);
  }
  EXPECT_EQ(watch.Count(), 0);
}

TEST(ColonAllocation, RebuildingMeshesOfTheSameSizeAllocatesNothing) {
  auto colon = AttachedColon();
  // The first build sizes the mesentery meshes before the watch starts, so later rebuilds must
  // reuse that storage because the node count does not change.
  colon->BuildMesenteryMesh();
  ASSERT_EQ(colon->GetMesenteryFrame().MeshCount(), 2);
  const merivo::test_support::TAllocationWatch watch;
  for (int32_t step = 0; step < 3; ++step) {
    colon->ClearForces();
    colon->ComputeForces();
    colon->Integrate(0.0002f);
    colon->BuildMesenteryMesh();
  }
  EXPECT_EQ(watch.Count(), 0);
}

}  // namespace
}  // namespace merivo::test
