/*
 * Tests moving frame snapshots into and out of the live colon and endoscope. It checks that
 * capturing after applying returns the snapshot and that applying separates coincident colon nodes
 * and fires a callback. It also checks that interpolation blends two frames, with every colon node
 * freed, that any task-completed frame is detected, and that arrow textures load. The fixture adds
 * a second frame that differs from the root in every transferred field.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "SequenceFixture.h"
#include "colon/Colon.h"
#include "endoscope/Endoscope.h"
#include "scene/Graphics3DBitmap.h"
#include "foundation/Exceptions.h"
#include "sequence/ArrowBitmaps.h"

namespace merivo {
namespace {

// Treats Position and the two vectors stored after it as three consecutive vectors, each compared
// within 1e-6.
void ExpectNear(const TPlacement& expected, const TPlacement& actual) {
  const TVector3D* e = &expected.Position;
  const TVector3D* a = &actual.Position;
  for (int v = 0; v < 3; ++v) {
    EXPECT_NEAR(e[v].X, a[v].X, 1e-6);
    EXPECT_NEAR(e[v].Y, a[v].Y, 1e-6);
    EXPECT_NEAR(e[v].Z, a[v].Z, 1e-6);
  }
}

// A new animation and a second frame that differs in every transferred field.
class FrameTransfer : public testing::NewAnimationFixture {
 protected:
  // Compared with the root, the second frame lays colon nodes along a slanted line, all with fixed
  // position. It spaces endoscope nodes 0.03 apart in Z and sets its own inflation and
  // angulations.
  void SetUp() override {
    NewAnimationFixture::SetUp();
    MakeNew();
    from = sequence->GetFrames().GetRoot();
    to = new TColonoscopySequenceNode();
    sequence->GetFrames().Add(to);
    to->Assign(*from);
    for (int i = 0; i < 17; ++i) {
      to->State.ColonPlacements[i] = {{0.01f * i, 0.02f * i, -0.005f * i}, {1, 0, 0}, {0, 1, 0}};
      to->State.ColonNodeStates[i] = ColonNodeFixedPosition;
    }
    for (int i = 0; i < 17; ++i) to->State.EndoscopePlacements[i] = {{0, 0.1f, 0.03f * i}, {0, 0, 1}, {0, 1, 0}};
    to->State.Inflation = 0.2f;
    to->State.AngulationX = 0.6f;
    to->State.AngulationY = -0.8f;
  }

  // fixingsFree expects every colon node to be free whatever the snapshot says, as interpolation
  // does.
  void ExpectLiveModelsShow(const TFrameState& state, bool fixingsFree) {
    TColon& colon = sequence->GetColon();
    TEndoscope& scope = sequence->GetEndoscope();
    for (int i = 0; i < 17; ++i) {
      SCOPED_TRACE(i);
      ExpectNear(state.ColonPlacements[i], colon.GetNodePlacement(i));
      EXPECT_EQ(fixingsFree ? ColonNodeFree : state.ColonNodeStates[i], colon.GetNodeFixing(i));
      ExpectNear(state.EndoscopePlacements[i], scope.GetNodePlacement(i));
    }
    EXPECT_FLOAT_EQ(state.Inflation, colon.GetInflation());
    EXPECT_FLOAT_EQ(state.AngulationX, scope.GetAngulationX());
    EXPECT_FLOAT_EQ(state.AngulationY, scope.GetAngulationY());
  }

  TColonoscopySequenceNode* from = nullptr;
  TColonoscopySequenceNode* to = nullptr;
};

// The live models do not supply EndoscopeFromColon or InsertionDepth, so a capture leaves them
// zero. They are copied in before the byte comparison.
TEST_F(FrameTransfer, CaptureAfterApplyGivesTheSnapshotBack) {
  to->State.EndoscopeFromColon = 1;
  to->State.InsertionDepth = 0.3f;
  sequence->ApplyFrame(*to);
  ExpectLiveModelsShow(to->State, false);
  TColonoscopySequenceNode captured;
  sequence->CaptureFrame(captured);
  EXPECT_EQ(0, captured.State.EndoscopeFromColon);  // not the models' to set
  EXPECT_EQ(0, captured.State.InsertionDepth);
  captured.State.EndoscopeFromColon = 1;
  captured.State.InsertionDepth = 0.3f;
  EXPECT_EQ(0, std::memcmp(&to->State, &captured.State, sizeof(TFrameState)));
}

// Node 6 is put on node 5, and applying moves it 0.0001 further in Z and fires the callback once.
// The root has no coincident nodes, so applying it fires nothing.
TEST_F(FrameTransfer, ApplyingSeparatesCoincidentNodesAndSaysSo) {
  int separations = 0;
  sequence->OnColonNodesSeparated = [&](const TColonoscopySequence&) { ++separations; };
  to->State.ColonPlacements[6].Position = to->State.ColonPlacements[5].Position;
  sequence->ApplyFrame(*to);
  EXPECT_EQ(1, separations);
  EXPECT_NEAR(to->State.ColonPlacements[5].Position.Z + 0.0001, sequence->GetColon().GetNodePlacement(6).Position.Z,
              1e-7);
  sequence->ApplyFrame(*from);
  EXPECT_EQ(1, separations);
}

// Ends 0 and 1 reproduce each frame exactly. At 0.25, inflation is 0.75 * 1 + 0.25 * 0.2 = 0.8,
// angulation X is 0.15, and node positions blend linearly.
TEST_F(FrameTransfer, TheBlendReproducesBothEndsAndFreesEveryColonNode) {
  sequence->InterpolateFrames(*from, *to, 0);
  ExpectLiveModelsShow(from->State, true);
  sequence->InterpolateFrames(*from, *to, 1);
  ExpectLiveModelsShow(to->State, true);

  sequence->InterpolateFrames(*from, *to, 0.25f);
  EXPECT_FLOAT_EQ(0.75f * 1 + 0.25f * 0.2f, sequence->GetColon().GetInflation());
  EXPECT_FLOAT_EQ(0.25f * 0.6f, sequence->GetEndoscope().GetAngulationX());
  const TVector3D& a = from->State.ColonPlacements[9].Position;
  const TVector3D& b = to->State.ColonPlacements[9].Position;
  EXPECT_NEAR(0.75 * a.Y + 0.25 * b.Y, sequence->GetColon().GetNodePlacement(9).Position.Y, 1e-6);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(ColonNodeFree, sequence->GetColon().GetNodeFixing(i));
}

TEST_F(FrameTransfer, KnowsWhetherAnyFrameCompletesTheTask) {
  EXPECT_FALSE(sequence->HasTaskCompletedFrame());
  to->TaskCompleted = true;
  EXPECT_TRUE(sequence->HasTaskCompletedFrame());
}

// Loading twice still gives one texture per arrow action. Each texture matches its drawn bitmap,
// uses black as its transparent colour, and differs from every earlier arrow.
TEST_F(FrameTransfer, LoadsTheEightArrowsBlackTransparent) {
  sequence->LoadArrowTextures();
  sequence->LoadArrowTextures();
  TGraphics3DBitmaps& arrows = sequence->GetArrowTextures();
  ASSERT_EQ(ArrowActionCount, arrows.GetCount());
  for (int32_t i = 0; i < ArrowActionCount; ++i) {
    SCOPED_TRACE(i);
    const TGraphics3DBitmap& arrow = *arrows.GetItem(i);
    EXPECT_TRUE(arrow.Transparent);
    EXPECT_EQ(0u, arrow.TransparentColour);
    EXPECT_EQ(ArrowBitmapSize, arrow.Picture.Width());
    EXPECT_EQ(DrawArrowBitmap(i), arrow.Picture);
    for (int32_t j = 0; j < i; ++j) EXPECT_FALSE(arrows.GetItem(j)->Picture == arrow.Picture);
  }
}

// Each clockwise arrow is compared with its anticlockwise partner flipped left to right, on the
// first of every four bytes per pixel. Fewer than 12 differing pixels are allowed. taAngulate has
// no arrow and throws.
TEST(ArrowBitmaps, TwistsTheOtherWayAreMirrorImages) {
  const std::pair<int, int> pairs[] = {{taClockwiseTwist, taAntiClockwiseTwist},
                                       {taPushInWithClockwiseTwist, taPushInWithAntiClockwiseTwist},
                                       {taPullBackWithClockwiseTwist, taPullBackWithAntiClockwiseTwist}};
  for (const auto& [clockwise, anticlockwise] : pairs) {
    const TBitmapImage first = DrawArrowBitmap(clockwise);
    const TBitmapImage second = DrawArrowBitmap(anticlockwise);
    const std::vector<uint8_t>& a = first.Pixels();
    const std::vector<uint8_t>& b = second.Pixels();
    int differences = 0;
    for (int y = 0; y < ArrowBitmapSize; ++y)
      for (int x = 0; x < ArrowBitmapSize; ++x)
        if (a[(y * ArrowBitmapSize + x) * 4] != b[(y * ArrowBitmapSize + ArrowBitmapSize - 1 - x) * 4]) ++differences;
    // Pixel centres on a circle may round either way.
    EXPECT_LT(differences, 12) << clockwise;
  }
  EXPECT_THROW(DrawArrowBitmap(taAngulate), E_ORV_InvalidArg);
}

}  // namespace
}  // namespace merivo
