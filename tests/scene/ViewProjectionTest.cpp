/*
 * Tests the view projection. UpdateScales turns the control size, ViewSize and one of five fit
 * modes into ScaleX and ScaleY. In parallel projection, FrameToScreen and ScreenToFrame map points
 * between pixels and a frame's coordinates, or world coordinates when the frame is null, with
 * screen z as the depth along the camera direction. The helper runs UpdateScales before any
 * mapping. Both mappings refuse other projections, and ResetProjection restores the camera
 * settings but keeps the control size.
 */
#include "scene/ViewProjection.h"

#include <gtest/gtest.h>

#include "foundation/Exceptions.h"
#include "maths/Rotations.h"
#include "support/MathsPrinting.h"

namespace merivo {
namespace {

TEST(ViewProjection, ScalesFitTheViewToTheControl) {
  struct Case {
    int32_t fit, width, height;
    float scaleX, scaleY;
  };
  // ViewSize 2 throughout.
  const Case cases[] = {
      {0, 200, 100, 2, 2},   {0, 100, 200, 2, 2},  {1, 200, 100, 2, 4},  {1, 100, 200, 4, 2},
      {2, 200, 100, 1, 2},   {2, 100, 200, 2, 1},  {3, 200, 100, 2, 4},  {3, 100, 200, 2, 1},
      {4, 200, 100, 1, 2},   {4, 100, 200, 4, 2},  {1, 150, 150, 2, 2},  {2, 150, 150, 2, 2},
  };
  // With ViewSize 2, fit 0 sets both scales to 2. Fit 1 gives the longer side 2 and the shorter
  // side 2 x long / short. Fit 2 gives the shorter side 2 and the longer side 2 x short / long.
  // Fit 3 keeps ScaleX at 2 and sets ScaleY to 2 x width / height, so 200 x 100 gives 4. Fit 4
  // keeps ScaleY at 2 and sets ScaleX to 2 x height / width.
  for (const Case& c : cases) {
    TViewProjection view;
    view.ViewSize = 2;
    view.ViewFit = c.fit;
    view.Width = c.width;
    view.Height = c.height;
    view.UpdateScales();
    EXPECT_EQ(c.scaleX, view.ScaleX) << "fit " << c.fit << " " << c.width << "x" << c.height;
    EXPECT_EQ(c.scaleY, view.ScaleY) << "fit " << c.fit << " " << c.width << "x" << c.height;
  }
}

TEST(ViewProjection, TheDefaultFitOfAWideControlHalvesTheHorizontalScale) {
  TViewProjection view;
  view.Width = 200;
  view.Height = 100;
  view.UpdateScales();
  // 0.5 and 1 match fit 2 with ViewSize 1, the values ResetProjection restores: the longer width
  // gets 1 x 100 / 200.
  EXPECT_EQ(0.5f, view.ScaleX);
  EXPECT_EQ(1.0f, view.ScaleY);
}

TEST(ViewProjection, ScalesRefuseUnknownFitsAndZeroSizesTheyDivideBy) {
  TViewProjection view;
  view.Width = 200;
  view.Height = 100;
  for (int32_t fit : {-1, 5}) {
    view.ViewFit = fit;
    EXPECT_THROW(view.UpdateScales(), E_ORV_EnumerationOutOfRange) << fit;
  }
  view.ViewFit = 3;
  view.Height = 0;
  // Fit 3 divides by the height. 200 / 0 is a division by zero; once the width is also zero, 0 / 0
  // is an invalid operation.
  EXPECT_THROW(view.UpdateScales(), EFloatingPointDivideByZero);
  view.Width = 0;
  EXPECT_THROW(view.UpdateScales(), EInvalidFloatingPointOperation);
  view.ViewFit = 0;  // fit 0 divides by nothing
  EXPECT_NO_THROW(view.UpdateScales());
}

TEST(ViewProjection, PickingNeedsParallelProjection) {
  TViewProjection view;
  view.Width = view.Height = 100;
  try {
    // The default projection is not parallel, so each mapping throws a message that names the
    // method itself.
    view.FrameToScreen(nullptr, {0, 0, 0});
    FAIL();
  } catch (const E_ORV_InvalidState& e) {
    EXPECT_EQ("Parallel projection must be used with FrameToScreen.", e.Message);
  }
  try {
    view.ScreenToFrame(nullptr, {0, 0, 0});
    FAIL();
  } catch (const E_ORV_InvalidState& e) {
    EXPECT_EQ("Parallel projection must be used with ScreenToFrame.", e.Message);
  }
}

// Runs UpdateScales after setting size and fit so the scales match them before any mapping.
TViewProjection ParallelView(const TPlacement& camera, int32_t width, int32_t height, float size, int32_t fit) {
  TViewProjection view;
  view.Projection = TViewProjection::ParallelProjection;
  view.Camera = camera;
  view.Width = width;
  view.Height = height;
  view.ViewSize = size;
  view.ViewFit = fit;
  view.UpdateScales();
  return view;
}

TEST(ViewProjection, FrameToScreenOfKnownPoints) {
  // Camera at (0, 0, -5) looking along +z with +y up: view x is world x, and
  // a point on the camera's left (+x) lands left of the centre.
  const TViewProjection view = ParallelView({{0, 0, -5}, {0, 0, 1}, {0, 1, 0}}, 200, 100, 1, 2);
  struct Case {
    TVector3D world, screen;
  };
  // Here ScaleX is 0.5 and ScaleY is 1. Screen x is 100 - x * 0.5 * 200 / 2, so x = 1 lands at 50;
  // screen y is 50 - y * 100 / 2; screen z is the distance from the camera along +z, so the
  // camera's own position has depth 0.
  for (const Case& c : {Case{{0, 0, -5}, {100, 50, 0}}, Case{{0, 0, 0}, {100, 50, 5}}, Case{{1, 0, 0}, {50, 50, 5}},
                        Case{{-2, 0, 0}, {200, 50, 5}}, Case{{0, 1, 1}, {100, 0, 6}}, Case{{0, -0.5f, 3}, {100, 75, 8}}}) {
    EXPECT_EQ(c.screen, view.FrameToScreen(nullptr, c.world)) << c.world.X << " " << c.world.Y;
    // Each point also maps back exactly from its screen position.
    EXPECT_EQ(c.world, view.ScreenToFrame(nullptr, c.screen)) << c.world.X << " " << c.world.Y;
  }
}

TEST(ViewProjection, AFramePlacementMovesPointsIntoTheWorld) {
  // On a square 100-pixel control both scales are 1, so one unit is 50 pixels. The expected values
  // put the frame origin, at world (0, 0, 2), in the centre at depth 2.
  const TViewProjection view = ParallelView(DefaultPlacement, 100, 100, 1, 2);
  // A frame at (0, 0, 2) turned to look along +x with +z up: its local z is
  // world +x, its local y world +z, its local x world +y.
  TGraphics3DFrame frame;
  frame.SetPlacement({{0, 0, 2}, {1, 0, 0}, {0, 0, 1}});
  EXPECT_EQ((TVector3D{50, 50, 2}), view.FrameToScreen(&frame, {0, 0, 0}));
  EXPECT_EQ((TVector3D{0, 50, 2}), view.FrameToScreen(&frame, {0, 0, 1}));
  EXPECT_EQ((TVector3D{50, 0, 2}), view.FrameToScreen(&frame, {1, 0, 0}));
  EXPECT_EQ((TVector3D{50, 50, 3}), view.FrameToScreen(&frame, {0, 1, 0}));
  // ScreenToFrame returns the frame's local coordinates, not world ones.
  EXPECT_EQ((TVector3D{0, 1, 0}), view.ScreenToFrame(&frame, {50, 50, 3}));
}

TEST(ViewProjection, ScreenToFrameInvertsFrameToScreen) {
  // Every direction and up pair is normalised and perpendicular, so the round trip should hold to
  // float rounding for all five fits.
  const TPlacement cameras[] = {
      DefaultPlacement,
      {{0.3f, -1, 4}, {0, 0, -1}, {1, 0, 0}},
      {{1, 2, 3}, NormalizeVector({1, -1, 0.5f}), NormalizeVector(CrossProduct({1, -1, 0.5f}, {0, 0, 1}))},
  };
  const TPlacement framePlacements[] = {
      DefaultPlacement,
      {{0.5f, 0.25f, -1}, {0, 1, 0}, {0, 0, 1}},
      {{-2, 1, 0.5f}, NormalizeVector({2, 1, 2}), NormalizeVector(CrossProduct({2, 1, 2}, {1, 0, 0}))},
  };
  const TVector3D points[] = {{0, 0, 0}, {0.1f, -0.2f, 0.3f}, {-1.5f, 0.75f, 2}};
  for (const TPlacement& camera : cameras) {
    for (int32_t fit : {0, 1, 2, 3, 4}) {
      const TViewProjection view = ParallelView(camera, 640, 480, 0.7f, fit);
      for (const TPlacement& placement : framePlacements) {
        TGraphics3DFrame frame;
        frame.SetPlacement(placement);
        for (const TVector3D& p : points) {
          const TVector3D screen = view.FrameToScreen(&frame, p);
          EXPECT_THAT(view.ScreenToFrame(&frame, screen), VectorNear(p, 2e-5f)) << "fit " << fit;
          const TVector3D worldScreen = view.FrameToScreen(nullptr, p);
          EXPECT_THAT(view.ScreenToFrame(nullptr, worldScreen), VectorNear(p, 2e-5f)) << "fit " << fit;
        }
      }
    }
  }
}

TEST(ViewProjection, DraggingAPointKeepsItsDepth) {
  // What the editor does: turn the node to the screen, move it by the mouse,
  // and back with the same depth.
  const TViewProjection view = ParallelView({{0, 0, -3}, {0, 0, 1}, {0, 1, 0}}, 400, 300, 0.5f, 2);
  const TVector3D node{0.4f, -0.2f, 1};
  TVector3D screen = view.FrameToScreen(nullptr, node);
  screen.X -= 30;  // 30 pixels to the left: towards the camera's side vector, +x here
  const TVector3D moved = view.ScreenToFrame(nullptr, screen);
  EXPECT_FLOAT_EQ(node.Z, moved.Z);
  EXPECT_FLOAT_EQ(node.Y, moved.Y);
  // One pixel is 2 / (Width x ScaleX) world units, so 30 pixels move x by 30 x 2 / 400 / ScaleX,
  // while y and depth stay the same.
  EXPECT_NEAR(node.X + 30 * 2.0 / 400 / view.ScaleX, moved.X, 1e-6);
}

TEST(ViewProjection, ScreenToFrameOfAZeroSizedControlIsADivisionByZero) {
  TViewProjection view = ParallelView(DefaultPlacement, 100, 100, 1, 0);
  // The scales still come from the 100-pixel width, yet the zero width set afterwards is what
  // ScreenToFrame fails on.
  view.Width = 0;
  EXPECT_THROW(view.ScreenToFrame(nullptr, {10, 10, 0}), EFloatingPointDivideByZero);
}

TEST(ViewProjection, ResetRestoresTheCameraAndProjectionButKeepsTheControlSize) {
  TViewProjection view = ParallelView({{1, 2, 3}, {1, 0, 0}, {0, 0, 1}}, 320, 200, 4, 3);
  view.FieldOfView = 0.5f;
  view.NearPlane = 1;
  view.FarPlane = 100;
  // Width and height belong to the control, so the reset keeps 320 x 200 while every camera and
  // projection field returns to its default.
  view.ResetProjection();
  EXPECT_EQ(DefaultPlacement, view.Camera);
  EXPECT_EQ(TViewProjection::PerspectiveProjection, view.Projection);
  EXPECT_EQ(1.396f, view.FieldOfView);
  EXPECT_EQ(0.01f, view.NearPlane);
  EXPECT_EQ(10.0f, view.FarPlane);
  EXPECT_EQ(1.0f, view.ViewSize);
  EXPECT_EQ(2, view.ViewFit);
  EXPECT_EQ(320, view.Width);
  EXPECT_EQ(200, view.Height);
}

}  // namespace
}  // namespace merivo
