// The broad phase of collision prevention against the all-pairs loop it
// replaces: on random colons of every kind, the same forces to the last bit,
// with a list found for one call and with one kept while the nodes move.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <ostream>
#include <random>

#include "colon/ColonTypes.h"
#include "colon/internal/CollisionPrevention.h"
#include "foundation/Exceptions.h"
#include "maths/Vectors.h"

namespace merivo {
namespace {

using TNodes = std::array<TColonNode, MaxColonNodes>;

struct TColonCase {
  const char* Name;
  // Makes node positions and directions for SegmentCount segments.
  void (*Make)(std::mt19937& Random, TNodes& Nodes, int32_t SegmentCount);
};

void PrintTo(const TColonCase& Case, std::ostream* Out) { *Out << Case.Name; }

TVector3D RandomUnit(std::mt19937& Random) {
  std::normal_distribution<float> normal;
  for (;;) {
    const TVector3D v = {normal(Random), normal(Random), normal(Random)};
    if (VectorLength(v) > 1e-3) return NormalizeVector(v);
  }
}

// A colon folded into a small box, as an animation's colon lies in the
// abdomen: chords of 2 to 4 cm, each node turned a little off its chord.
void FoldedColon(std::mt19937& Random, TNodes& Nodes, int32_t SegmentCount) {
  std::uniform_real_distribution<float> chord(0.02f, 0.04f), wobble(-0.3f, 0.3f);
  TVector3D position = {0, 0, 0};
  TVector3D heading = RandomUnit(Random);
  for (int32_t i = 0; i <= SegmentCount; ++i) {
    heading = NormalizeVector(AddVectors(heading, ScaleVector(RandomUnit(Random), 0.6)));
    const float step = chord(Random);
    // Turned back at the walls of a 12 cm box.
    const TVector3D next = AddVectors(position, ScaleVector(heading, step));
    if (std::fabs(next.X) > 0.06f) heading.X = -heading.X;
    if (std::fabs(next.Y) > 0.06f) heading.Y = -heading.Y;
    if (std::fabs(next.Z) > 0.06f) heading.Z = -heading.Z;
    Nodes[i].Placement.Position = position;
    Nodes[i].Placement.Direction =
        NormalizeVector(AddVectors(heading, {wobble(Random), wobble(Random), wobble(Random)}));
    position = AddVectors(position, ScaleVector(heading, step));
  }
}

// Nodes anywhere in a 15 cm box, turned any way, often across or against
// their chords: segments whose reach no box can bound.
void ScatteredColon(std::mt19937& Random, TNodes& Nodes, int32_t SegmentCount) {
  std::uniform_real_distribution<float> place(-0.075f, 0.075f);
  for (int32_t i = 0; i <= SegmentCount; ++i) {
    Nodes[i].Placement.Position = {place(Random), place(Random), place(Random)};
    Nodes[i].Placement.Direction = RandomUnit(Random);
  }
}

// A folded colon far from the origin, where single precision is coarse.
void DistantColon(std::mt19937& Random, TNodes& Nodes, int32_t SegmentCount) {
  FoldedColon(Random, Nodes, SegmentCount);
  for (int32_t i = 0; i <= SegmentCount; ++i)
    Nodes[i].Placement.Position = AddVectors(Nodes[i].Placement.Position, {300.0f, -120.0f, 45.0f});
}

// Directions that are not unit length, a few of them zero.
void UnnormalisedColon(std::mt19937& Random, TNodes& Nodes, int32_t SegmentCount) {
  FoldedColon(Random, Nodes, SegmentCount);
  std::uniform_real_distribution<float> length(0.0f, 3.0f);
  for (int32_t i = 0; i <= SegmentCount; ++i) {
    const float l = i % 11 == 5 ? 0.0f : length(Random);
    Nodes[i].Placement.Direction = ScaleVector(Nodes[i].Placement.Direction, l);
  }
}

// Forces as the two ways leave them, and whether they gave up with an error.
struct TOutcome {
  TNodes Nodes;
  bool Failed = false;
};

template <class Add>
TOutcome ForcesAfter(const TNodes& Start, int32_t SegmentCount, const TColonParameters& Parameters, Add&& add) {
  TOutcome outcome{Start};
  try {
    add(outcome.Nodes.data(), SegmentCount, Parameters);
  } catch (const E_ORV&) {
    outcome.Failed = true;
  }
  return outcome;
}

class CollisionPreventionBroadPhase : public ::testing::TestWithParam<TColonCase> {};

TEST_P(CollisionPreventionBroadPhase, AddsTheForcesOfTheAllPairsLoopBitForBit) {
  std::mt19937 random(20261213);
  std::uniform_int_distribution<int32_t> segments(2, MaxColonSegments);
  std::uniform_real_distribution<float> initial(-0.5f, 0.5f);
  int32_t pushedNodes = 0;
  for (int round = 0; round < 300; ++round) {
    const int32_t segmentCount = round < 2 ? MaxColonSegments : segments(random);
    TNodes start{};
    GetParam().Make(random, start, segmentCount);
    // Forces already gathered from the springs before the push is added.
    for (int32_t i = 0; i <= segmentCount; ++i)
      start[i].Force = {initial(random), initial(random), initial(random)};
    TColonParameters parameters = DefaultColonParameters;
    parameters.CollisionPreventionDistance = round % 3 == 0 ? 0.07f : 0.03f;

    const TOutcome all = ForcesAfter(start, segmentCount, parameters, AddCollisionPreventionForcesAllPairs);
    const TOutcome broad = ForcesAfter(start, segmentCount, parameters, AddCollisionPreventionForces);
    ASSERT_EQ(all.Failed, broad.Failed) << "round " << round;
    for (int32_t i = 0; i <= segmentCount; ++i) {
      ASSERT_EQ(std::memcmp(&all.Nodes[i], &broad.Nodes[i], sizeof(TColonNode)), 0)
          << "round " << round << ", node " << i;
      pushedNodes += std::memcmp(&all.Nodes[i].Force, &start[i].Force, sizeof(TVector3D)) != 0;
    }
  }
  // The cases must reach the interesting part: nodes that are pushed.
  EXPECT_GT(pushedNodes, 1000);
}

INSTANTIATE_TEST_SUITE_P(RandomColons, CollisionPreventionBroadPhase,
                         ::testing::Values(TColonCase{"Folded", FoldedColon}, TColonCase{"Scattered", ScatteredColon},
                                           TColonCase{"Distant", DistantColon},
                                           TColonCase{"Unnormalised", UnnormalisedColon}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A list kept across steps against the all-pairs loop, step by step, while
// every node drifts and turns: most steps reuse the list, some nodes creep up
// to the edge of what it allows, and now and then one jumps far beyond it.
TEST_P(CollisionPreventionBroadPhase, KeepsTheForcesOfTheAllPairsLoopWhileTheNodesMove) {
  std::mt19937 random(20261214);
  std::uniform_int_distribution<int32_t> segments(2, MaxColonSegments);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), chance(0.0f, 1.0f);
  int32_t pushedNodes = 0;
  int64_t steps = 0, builds = 0;
  for (int round = 0; round < 12; ++round) {
    const int32_t segmentCount = round < 2 ? MaxColonSegments : segments(random);
    TNodes nodes{};
    GetParam().Make(random, nodes, segmentCount);
    TColonParameters parameters = DefaultColonParameters;
    parameters.CollisionPreventionDistance = round % 3 == 0 ? 0.07f : 0.03f;
    // A few steps' drift crosses the allowance.
    const float drift = parameters.CollisionPreventionDistance / 800;
    TCollisionCandidates candidates;
    for (int step = 0; step < 60; ++step, ++steps) {
      const int32_t jumper = chance(random) < 0.1f ? int32_t(chance(random) * segmentCount) : -1;
      for (int32_t i = 0; i <= segmentCount; ++i) {
        TPlacement& placement = nodes[i].Placement;
        const float jump = i == jumper ? 100.0f : 1.0f;
        placement.Position = AddVectors(placement.Position,
                                        ScaleVector(TVector3D{unit(random), unit(random), unit(random)}, drift * jump));
        // Turned by a thousandth of a radian or so; a node without a direction keeps none.
        const float turn = 0.001f * VectorLength(placement.Direction);
        placement.Direction = AddVectors(placement.Direction,
                                         ScaleVector(TVector3D{unit(random), unit(random), unit(random)}, turn));
        nodes[i].Force = {unit(random), unit(random), unit(random)};
      }
      const TOutcome all = ForcesAfter(nodes, segmentCount, parameters, AddCollisionPreventionForcesAllPairs);
      const TOutcome kept = ForcesAfter(nodes, segmentCount, parameters,
                                        [&](TColonNode* Nodes, int32_t Count, const TColonParameters& Parameters) {
                                          candidates.AddForces(Nodes, Count, Parameters);
                                        });
      ASSERT_EQ(all.Failed, kept.Failed) << "round " << round << ", step " << step;
      for (int32_t i = 0; i <= segmentCount; ++i) {
        ASSERT_EQ(std::memcmp(&all.Nodes[i], &kept.Nodes[i], sizeof(TColonNode)), 0)
            << "round " << round << ", step " << step << ", node " << i;
        pushedNodes += std::memcmp(&all.Nodes[i].Force, &nodes[i].Force, sizeof(TVector3D)) != 0;
      }
    }
    builds += candidates.GetBuildCount();
  }
  EXPECT_GT(pushedNodes, 500);
  // Both ways are taken: lists kept for several steps, and lists found again.
  EXPECT_LT(builds, steps / 2);
  EXPECT_GT(builds, 24);
}

// A node that jumps from far away to well within reach of a segment in one
// step: the kept list did not hold that pair, so it is found again.
TEST(CollisionPreventionBroadPhase, FindsTheListAgainWhenANodeMovesBeyondItsAllowance) {
  TNodes nodes{};
  const TVector3D z = {0, 0, 1};
  for (int32_t i = 0; i < 3; ++i) nodes[i].Placement = {{0, 0, 0.03f * i}, z, {0, 1, 0}};
  nodes[3].Placement = {{0.3f, 0, 0.03f}, z, {0, 1, 0}};
  TCollisionCandidates candidates;
  const auto add = [&](TColonNode* Nodes, int32_t Count, const TColonParameters& Parameters) {
    candidates.AddForces(Nodes, Count, Parameters);
  };
  const TOutcome far = ForcesAfter(nodes, 3, DefaultColonParameters, add);
  EXPECT_EQ(std::memcmp(far.Nodes.data(), nodes.data(), sizeof(TColonNode) * 4), 0);
  EXPECT_EQ(ForcesAfter(nodes, 3, DefaultColonParameters, add).Nodes[3].Force.X, 0.0f);
  EXPECT_EQ(candidates.GetBuildCount(), 1);

  nodes[3].Placement.Position = {0.02f, 0, 0.04f};
  const TOutcome all = ForcesAfter(nodes, 3, DefaultColonParameters, AddCollisionPreventionForcesAllPairs);
  const TOutcome near = ForcesAfter(nodes, 3, DefaultColonParameters, add);
  EXPECT_EQ(candidates.GetBuildCount(), 2);
  EXPECT_GT(all.Nodes[3].Force.X, 0.0f);
  EXPECT_EQ(std::memcmp(all.Nodes.data(), near.Nodes.data(), sizeof(TColonNode) * 4), 0);
}

// A node exactly on another segment's axis has no direction to be pushed in:
// both ways fail alike, and values that are not finite take the all-pairs loop.
TEST(CollisionPreventionBroadPhase, FailsAndFallsBackAsTheAllPairsLoopDoes) {
  TNodes nodes{};
  const TVector3D z = {0, 0, 1};
  nodes[0].Placement = {{0, 0, 0}, z, {0, 1, 0}};
  nodes[1].Placement = {{0, 0, 0.03f}, z, {0, 1, 0}};
  nodes[2].Placement = {{0.03f, 0, 0.03f}, z, {0, 1, 0}};
  nodes[3].Placement = {{0, 0, 0.015f}, z, {0, 1, 0}};
  EXPECT_TRUE(ForcesAfter(nodes, 3, DefaultColonParameters, AddCollisionPreventionForcesAllPairs).Failed);
  EXPECT_TRUE(ForcesAfter(nodes, 3, DefaultColonParameters, AddCollisionPreventionForces).Failed);

  nodes[3].Placement.Position = {0.001f, 0, 0.015f};
  nodes[2].Placement.Direction = {NAN, 0, 1};
  const TOutcome all = ForcesAfter(nodes, 3, DefaultColonParameters, AddCollisionPreventionForcesAllPairs);
  const TOutcome broad = ForcesAfter(nodes, 3, DefaultColonParameters, AddCollisionPreventionForces);
  EXPECT_FALSE(all.Failed);
  EXPECT_NE(std::memcmp(&all.Nodes[3].Force, &nodes[3].Force, sizeof(TVector3D)), 0);
  EXPECT_EQ(std::memcmp(all.Nodes.data(), broad.Nodes.data(), sizeof(TColonNode) * 4), 0);
}

}  // namespace
}  // namespace merivo
