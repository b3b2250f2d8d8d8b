// The demo as the player frames it: in every frame the whole colon and the
// part of the scope inside the patient lie in the square that the player
// shows whatever the shape of its window, from the front, from the side and
// in between, so that a trainee sees the tip all the way to the caecum.
// Worked out with the player's camera and projection; nothing is drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "colon/Colon.h"
#include "endoscope/Endoscope.h"
#include "maths/Rotations.h"
#include "playerscene/PlayerScene.h"
#include "samples/SampleAnimations.h"
#include "scene/ViewProjection.h"

namespace merivo {
namespace {

// A square window shows no more than the square every window shows.
constexpr int32_t Side = 480;
// Centre lines keep more than the colon's width (a 2.5 cm radius) from the
// edge; the wall itself keeps a centimetre.
constexpr float CentreLineMargin = 0.035f;
constexpr float WallMargin = 0.01f;

struct TView {
  const char* Name;
  float AngleDegrees;
};
constexpr TView Views[] = {{"front", 0}, {"side", 90}, {"oblique", 45}, {"back", 180}, {"other side", 270}};

class DemoInView : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    demo = new TColonoscopySequence();
    samples::BuildDemoAnimation(*demo);
  }
  static void TearDownTestSuite() {
    delete demo;
    demo = nullptr;
  }

  static TViewProjection PlayerView(float AngleDegrees) {
    TViewProjection view;
    TPlayerScene::SetCamera(view, AngleDegrees * std::numbers::pi_v<float> / 180);
    view.Width = view.Height = Side;
    view.UpdateScales();
    return view;
  }

  // Point within Margin metres of the edge of the view, or out of it.
  static std::string OutOfView(const TViewProjection& View, const TVector3D& Point, float Margin) {
    const TVector3D p = View.FrameToScreen(nullptr, Point);
    const float margin = Margin * Side / 2 * TPlayerScene::ViewSize;
    if (p.X >= margin && p.X <= Side - margin && p.Y >= margin && p.Y <= Side - margin) return "";
    return "at (" + std::to_string(Point.X) + ", " + std::to_string(Point.Y) + ", " + std::to_string(Point.Z) +
           ") shows at pixel (" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ") of " + std::to_string(Side);
  }

  static TColonoscopySequence* demo;
};
TColonoscopySequence* DemoInView::demo = nullptr;

TEST_F(DemoInView, ASquareWindowShowsAQuarterMetreRoundTheOrigin) {
  // The margins below are measured from the edges of this square.
  const float half = 1 / TPlayerScene::ViewSize;
  EXPECT_NEAR(half, 0.263f, 0.001f);
  for (const TView& v : Views) {
    SCOPED_TRACE(v.Name);
    const TViewProjection view = PlayerView(v.AngleDegrees);
    const TVector3D across = RotateAboutY({half, 0, 0}, v.AngleDegrees * std::numbers::pi_v<float> / 180);
    EXPECT_NEAR(std::fabs(view.FrameToScreen(nullptr, across).X - Side / 2.0f), Side / 2.0f, 0.01f);
    EXPECT_NEAR(view.FrameToScreen(nullptr, {0, half, 0}).Y, 0, 0.01f);
    EXPECT_NEAR(view.FrameToScreen(nullptr, {0, -half, 0}).Y, Side, 0.01f);
  }
}

TEST_F(DemoInView, EveryFramesColonAndInsertedScopeLieInsideTheView) {
  TColonoscopySequenceNodes& frames = demo->GetFrames();
  TColon& colon = demo->GetColon();
  TEndoscope& endoscope = demo->GetEndoscope();
  for (const TView& v : Views) {
    SCOPED_TRACE(v.Name);
    const TViewProjection view = PlayerView(v.AngleDegrees);
    for (int32_t f = 0; f < frames.GetCount(); ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      TColonoscopySequenceNode& frame = *frames.GetFrame(f);
      demo->ApplyFrame(frame);
      // The first point of each kind that is out, if any.
      std::string colonNode, wall, scopeInside, scopeOutside;
      const auto note = [](std::string& First, const std::string& What, const std::string& Out) {
        if (First.empty() && !Out.empty()) First = What + " " + Out;
      };
      for (int32_t i = 0; i < demo->GetColonNodeCount(); ++i)
        note(colonNode, "node " + std::to_string(i), OutOfView(view, frame.State.ColonPlacements[i].Position, CentreLineMargin));
      const int32_t rings = demo->GetRingsPerSegment();
      for (int32_t ring = 0; ring < colon.GetRingCount(); ++ring)
        for (int32_t s = 0; s < demo->GetSidesPerRing(); ++s)
          note(wall, "ring " + std::to_string(ring) + " side " + std::to_string(s),
               OutOfView(view, colon.WallPoint(ring / rings, ring % rings, s), WallMargin));
      // The scope outside the patient runs down out of the picture towards
      // the operator, never across it.
      const float depth = std::min(frame.State.InsertionDepth, endoscope.GetLength());
      const float entryY = frame.State.ColonPlacements[0].Position.Y;
      for (int32_t k = 0; k < demo->GetEndoscopeNodeCount(); ++k) {
        const TVector3D& p = frame.State.EndoscopePlacements[k].Position;
        const std::string node = "node " + std::to_string(k);
        if (endoscope.GetLengthToNode(k) <= depth + 1e-4f)
          note(scopeInside, node, OutOfView(view, p, CentreLineMargin));
        else if (p.Y > entryY + 1e-4f)
          note(scopeOutside, node, "rises to " + std::to_string(p.Y) + " above the entry");
      }
      EXPECT_EQ(colonNode, "") << "colon centre line";
      EXPECT_EQ(wall, "") << "colon wall";
      EXPECT_EQ(scopeInside, "") << "scope inside the patient";
      EXPECT_EQ(scopeOutside, "") << "scope outside the patient";
    }
  }
}

}  // namespace
}  // namespace merivo
