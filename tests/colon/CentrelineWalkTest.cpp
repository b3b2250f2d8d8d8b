// The coupling's walk along the centre line, with its planned steps and the
// points it keeps while the colon stands still, against the general walk it
// stands for: the same stops to the last bit, on random colons and targets,
// and after every way the colon can move or change its make-up.

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "colon/Colon.h"
#include "foundation/Exceptions.h"
#include "ColonFixture.h"

namespace merivo::test {
namespace {

TVector3D RandomUnit(std::mt19937& Random) {
  std::normal_distribution<float> normal;
  for (;;) {
    const TVector3D v = {normal(Random), normal(Random), normal(Random)};
    if (VectorLength(v) > 1e-3) return NormalizeVector(v);
  }
}

// Nodes folded into a box, chords of 2 to 4 cm, each turned off its chord.
void FoldRandomly(TColon& Colon, std::mt19937& Random) {
  std::uniform_real_distribution<float> chord(0.02f, 0.04f);
  TVector3D position = {0, 0, 0};
  TVector3D heading = {0, 0, 1};
  for (int32_t i = 0; i <= Colon.GetSegmentCount(); ++i) {
    heading = NormalizeVector(AddVectors(heading, ScaleVector(RandomUnit(Random), 0.5)));
    const TVector3D direction = NormalizeVector(AddVectors(heading, ScaleVector(RandomUnit(Random), 0.3)));
    TVector3D up = CrossProduct(direction, RandomUnit(Random));
    up = NormalizeVector(up);
    Colon.SetNodePlacement(i, {position, direction, up});
    position = AddVectors(position, ScaleVector(heading, chord(Random)));
  }
}

bool SameBits(float A, float B) { return std::memcmp(&A, &B, sizeof A) == 0; }

// Walks towards each target in turn both ways and expects the same stops.
void ExpectSameWalks(TColon& Colon, const std::vector<TVector3D>& Targets) {
  int32_t segment = 0;
  float t = 0.0f;
  int32_t step = 0;
  for (const TVector3D& target : Targets) {
    Colon.AdvanceAlongCentreline(target, segment, t, TColon::CentrelineWalkStep);
    step = Colon.AdvanceCentrelineWalk(target, step);
    const TCentrelineWalkStep at = Colon.GetCentrelineWalkStep(step);
    ASSERT_EQ(at.Segment, segment);
    ASSERT_TRUE(SameBits(at.T, t)) << at.T << " against " << t;
  }
}

// Targets along the colon from its entry onwards, as the endoscope's nodes
// lie, a little off the centre line and now and then a step back.
std::vector<TVector3D> TargetsAlong(TColon& Colon, std::mt19937& Random, int32_t Count) {
  std::uniform_real_distribution<float> off(-0.01f, 0.01f), back(0.0f, 1.0f);
  std::vector<TVector3D> targets;
  float x = 0.0f;
  const float end = static_cast<float>(Colon.GetSegmentCount()) - 0.001f;
  for (int32_t i = 0; i < Count; ++i) {
    x = std::min(end, std::max(0.0f, x + (back(Random) < 0.2f ? -0.3f : 0.7f) * back(Random)));
    const TVector3D p = Colon.CentrelinePoint(x);
    targets.push_back({p.X + off(Random), p.Y + off(Random), p.Z + off(Random)});
  }
  return targets;
}

TEST(CentrelineWalk, StopsWhereTheGeneralWalkStopsOnRandomColons) {
  std::mt19937 random(20261213);
  for (int32_t segments : {1, 2, 3, 7, 20, 64}) {
    auto colon = MakeColon({.Segments = segments});
    for (int trial = 0; trial < 20; ++trial) {
      SCOPED_TRACE(testing::Message() << segments << " segments, trial " << trial);
      FoldRandomly(*colon, random);
      ExpectSameWalks(*colon, TargetsAlong(*colon, random, 40));
    }
  }
}

// From every step of the plan: the walk stops where the general walk does
// for targets that end it at once (behind the start), on a step's point or a
// node (a segment boundary), just past such a point, anywhere, and far off.
TEST(CentrelineWalk, StopsWhereTheGeneralWalkStopsFromEveryStep) {
  std::mt19937 random(20261214);
  std::uniform_real_distribution<float> nudge(-2e-4f, 2e-4f), anywhere(-0.2f, 0.2f);
  for (int32_t segments : {1, 2, 5, 13}) {
    auto colon = MakeColon({.Segments = segments});
    for (int trial = 0; trial < 4; ++trial) {
      FoldRandomly(*colon, random);
      const int32_t last = colon->AdvanceCentrelineWalk({1e9f, 1e9f, 1e9f}, 0);
      std::uniform_int_distribution<int32_t> anyStep(0, last);
      for (int32_t start = 0; start <= last; ++start) {
        SCOPED_TRACE(testing::Message() << segments << " segments, trial " << trial << ", from step " << start);
        const auto stepPoint = [&](int32_t Step) {
          const TCentrelineWalkStep at = colon->GetCentrelineWalkStep(Step);
          return colon->SegmentPoint(at.Segment, at.T);
        };
        const TVector3D onStep = stepPoint(anyStep(random));
        const TVector3D node = colon->GetNodePlacement(std::uniform_int_distribution<int32_t>(0, segments)(random)).Position;
        const TVector3D targets[] = {
            stepPoint(std::max(0, start - 3)),
            onStep,
            node,
            {onStep.X + nudge(random), onStep.Y + nudge(random), onStep.Z + nudge(random)},
            {node.X + nudge(random), node.Y + nudge(random), node.Z + nudge(random)},
            {anywhere(random), anywhere(random), anywhere(random)},
            {100.0f, anywhere(random), -50.0f},
        };
        for (const TVector3D& target : targets) {
          const TCentrelineWalkStep from = colon->GetCentrelineWalkStep(start);
          int32_t segment = from.Segment;
          float t = from.T;
          colon->AdvanceAlongCentreline(target, segment, t, TColon::CentrelineWalkStep);
          const TCentrelineWalkStep at = colon->GetCentrelineWalkStep(colon->AdvanceCentrelineWalk(target, start));
          ASSERT_EQ(at.Segment, segment);
          ASSERT_TRUE(SameBits(at.T, t)) << at.T << " against " << t;
        }
      }
    }
  }
}

TEST(CentrelineWalk, FarTargetsWhoseDistancesRoundAlikeWalkOn) {
  // From far away neighbouring steps often lie at the same distance in
  // single precision; the general walk goes on past such steps.
  auto colon = MakeColon({.Segments = 30});
  // 100 m off a straight colon level with 0.3 m along it: the distances
  // of steps 4 cm either side of the nearest round alike.
  ExpectSameWalks(*colon, {{0.0f, 100.0f, 0.3f}, {0.0f, 100.0f, 0.5f}});
  int32_t segment = 0;
  float t = 0.0f;
  colon->AdvanceAlongCentreline({0.0f, 100.0f, 0.3f}, segment, t, TColon::CentrelineWalkStep);
  EXPECT_GT(segment + t, 10.5f);

  std::mt19937 random(7);
  FoldRandomly(*colon, random);
  ExpectSameWalks(*colon, {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.5f}, {-3.0f, 2.0f, 100.0f}});
}

TEST(CentrelineWalk, KeptPointsFollowTheColonWhenItMoves) {
  std::mt19937 random(11);
  auto colon = MakeColon({.Segments = 12});
  FoldRandomly(*colon, random);
  const std::vector<TVector3D> targets = TargetsAlong(*colon, random, 30);
  ExpectSameWalks(*colon, targets);

  // Moved node by node, as an editor does.
  FoldRandomly(*colon, random);
  ExpectSameWalks(*colon, targets);

  // Moved by the simulation.
  for (int step = 0; step < 5; ++step) {
    colon->ClearForces();
    colon->AddNodeForce(6, {0.5f, -0.3f, 0.2f});
    colon->ComputeForces();
    colon->Integrate(0.0002f);
    ExpectSameWalks(*colon, targets);
  }
}

TEST(CentrelineWalk, FollowsChangesOfTheSegmentCount) {
  std::mt19937 random(3);
  auto colon = MakeColon({.Segments = 10});
  FoldRandomly(*colon, random);
  ExpectSameWalks(*colon, TargetsAlong(*colon, random, 20));
  colon->SetSegmentCount(4);
  ExpectSameWalks(*colon, TargetsAlong(*colon, random, 20));
  colon->SetSegmentCount(9);
  FoldRandomly(*colon, random);
  ExpectSameWalks(*colon, TargetsAlong(*colon, random, 20));
}

TEST(CentrelineWalk, RefusesAnEmptyColonAndStepsOffThePlan) {
  auto colon = MakeColon({.Segments = 3});
  const int32_t last = colon->AdvanceCentrelineWalk({0, 0, 1}, 0);
  EXPECT_EQ(colon->GetCentrelineWalkStep(last).Segment, 1);
  EXPECT_THROW(colon->AdvanceCentrelineWalk({0, 0, 0}, last + 1), E_ORV_InvalidArg);
  EXPECT_THROW(colon->AdvanceCentrelineWalk({0, 0, 0}, -1), E_ORV_InvalidArg);
  EXPECT_THROW(colon->GetCentrelineWalkStep(last + 1), E_ORV_InvalidArg);

  colon->SetSegmentCount(0);
  EXPECT_THROW(colon->AdvanceCentrelineWalk({0, 0, 0}, 0), E_ORV_InvalidArg);
  int32_t segment = 0;
  float t = 0.0f;
  EXPECT_THROW(colon->AdvanceAlongCentreline({0, 0, 0}, segment, t, TColon::CentrelineWalkStep), E_ORV_InvalidArg);
}

}  // namespace
}  // namespace merivo::test
