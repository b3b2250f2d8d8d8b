// The mouse rules of the colon edit mode, seen through a parallel view in
// which one pixel is 0.001 model units: pixel (100 - 1000 x, 100 - 1000 y).

#include <gtest/gtest.h>

#include "colon/Colon.h"
#include "scene/ViewProjection.h"
#include "ColonFixture.h"

namespace merivo::test {
namespace {

// Tests of the colon's mouse editing through a 200 by 200 parallel view, checking the selection,
// the drag state and the Modified and Redraw flags that each call returns. The fixture lays nodes
// 0, 1 and 2 along x at pixels 100, 70 and 40 on row 100. AddAnchors adds a two-member group whose
// anchors show at pixels (100, 50) and (70, 50). MouseDown selects, toggles, attaches or starts a
// drag. MouseMove moves what is dragged, and MouseUp or CancelDrag ends the drag. Right clicks can
// also pick segments and links, and BuildOverlay lists the 2D shapes drawn over the view.
class ColonMouse : public testing::Test {
 protected:
  ColonMouse() {
    view.Projection = TViewProjection::ParallelProjection;
    view.Width = 200;
    view.Height = 200;
    view.ViewFit = 0;
    view.ViewSize = 10;
    // UpdateScales must run after the projection fields are set, or the pixel mapping in the
    // header would not apply.
    view.UpdateScales();
    // Nodes along x at pixels (100, 100), (70, 100), (40, 100).
    for (int32_t i = 0; i <= 2; ++i) colon->SetNodePlacement(i, NodeAt(0.03f * i, 0, 0, {1, 0, 0}));
  }

  TEditResult Click(int32_t X, int32_t Y, TShiftState Shift = 0) {
    return colon->MouseDown(view, cmbLeft, X, Y, Shift);
  }
  TEditResult RightClick(int32_t X, int32_t Y) { return colon->MouseDown(view, cmbRight, X, Y, 0); }

  // A group of two anchors at pixels (100, 50) and (70, 50).
  TMesenteryGroup& AddAnchors() {
    TMesenteryGroup& group = colon->AddMesenteryGroup(2, true);
    group.GetItem(0).Anchor = {0, 0.05f, 0};
    // With one pixel per 0.001 units, y = 0.05 maps to row 100 - 50 = 50 and x = 0.03 maps to
    // column 70.
    group.GetItem(1).Anchor = {0.03f, 0.05f, 0};
    return group;
  }

  TViewProjection view;
  std::unique_ptr<TColon> colon = MakeColon({.Segments = 2});
};

// The cases fit a reach of |dx| + |dy| up to 6 pixels from node 0. (103,103) sums to 6 and hits.
// (104,103) sums to 7 and misses, even though its straight-line distance is about 5.8.
TEST_F(ColonMouse, SixPixelsAwayHitsSevenMisses) {
  struct Case {
    int32_t X, Y;
    bool Hit;
  };
  for (const Case c : {Case{103, 103, true}, Case{94, 100, true}, Case{100, 94, true}, Case{104, 103, false},
                       Case{107, 100, false}}) {
    SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
    colon->ClearSelection();
    const TEditResult result = Click(c.X, c.Y);
    // A click that only selects asks for a redraw but does not count as a modification.
    EXPECT_TRUE(result.Redraw);
    EXPECT_FALSE(result.Modified);
    EXPECT_EQ(colon->IsNodeSelected(0), c.Hit);
    EXPECT_EQ(colon->GetSelectionKind(), c.Hit ? cskNodes : cskNothing);
  }
}

// Node 1 moves to pixel 90, so the click at 95 lies 5 pixels from both nodes, and the tie goes to
// node 0.
TEST_F(ColonMouse, TiesGoToTheLowerNumberedNode) {
  colon->SetNodePlacement(1, NodeAt(0.01f, 0, 0, {1, 0, 0}));  // pixel (90, 100)
  Click(95, 100);
  EXPECT_TRUE(colon->IsNodeSelected(0));
  EXPECT_FALSE(colon->IsNodeSelected(1));
  EXPECT_EQ(colon->FindNodeAt(view, 95, 100, 6).Index, 0);
}

// With no segments, FindNodeAt must report Found false at node 0's own pixel.
TEST_F(ColonMouse, NothingIsFoundOnAColonWithoutSegments) {
  colon->SetSegmentCount(0);
  EXPECT_FALSE(colon->FindNodeAt(view, 100, 100, 6).Found);
}

// Node 1 sits at depth 0.02. Moving from (70,100) to (60,90) is 10 pixels left and 10 up, which
// gives x 0.03 + 0.01 = 0.04 and y 0.01, with z kept at 0.02.
TEST_F(ColonMouse, DraggedNodeFollowsTheCursorAtConstantDepth) {
  colon->SetNodePlacement(1, NodeAt(0.03f, 0, 0.02f, {1, 0, 0}));
  EXPECT_TRUE(Click(70, 100).Redraw);
  ASSERT_EQ(colon->GetDragState(), cdsNodes);
  EXPECT_TRUE(colon->MouseMove(view, 60, 90));
  TVector3D p = colon->GetNodePlacement(1).Position;
  EXPECT_NEAR(p.X, 0.04, 1e-6);
  EXPECT_NEAR(p.Y, 0.01, 1e-6);
  EXPECT_FLOAT_EQ(p.Z, 0.02f);

  // While dragged, the simulation turns the node but does not move it.
  colon->ClearForces();
  // A force pushing the dragged node along x must not change its position after Integrate.
  colon->AddNodeForce(1, {5, 0, 0});
  colon->Integrate(0.0002f);
  EXPECT_EQ(colon->GetNodePlacement(1).Position, p);

  // Releasing the left button commits the drag as a modification.
  const TEditResult up = colon->MouseUp(cmbLeft);
  EXPECT_TRUE(up.Modified);
  EXPECT_TRUE(up.Redraw);
  EXPECT_EQ(colon->GetDragState(), cdsNone);
  // With no drag left, MouseMove reports nothing to redraw and another MouseUp modifies nothing.
  EXPECT_FALSE(colon->MouseMove(view, 10, 10));
  EXPECT_EQ(colon->MouseUp(cmbLeft).Modified, false);
}

// Ending a drag with the right button still redraws but commits nothing. CancelDrag returns true
// only while a drag is running.
TEST_F(ColonMouse, RightButtonOrCancelEndsADragWithoutModifying) {
  Click(70, 100);
  EXPECT_TRUE(colon->MouseMove(view, 60, 100));
  const TEditResult up = colon->MouseUp(cmbRight);
  EXPECT_FALSE(up.Modified);
  EXPECT_TRUE(up.Redraw);
  EXPECT_EQ(colon->GetDragState(), cdsNone);
  EXPECT_FALSE(colon->CancelDrag());
  Click(40, 100);
  EXPECT_TRUE(colon->CancelDrag());
}

// Shift-click adds node 2 to node 0's selection without modifying anything or starting a drag.
TEST_F(ColonMouse, ShiftClickTogglesNodesInTheSelection) {
  Click(100, 100);
  EXPECT_EQ(Click(40, 100, ssShift).Modified, false);
  EXPECT_TRUE(colon->IsNodeSelected(0));
  EXPECT_TRUE(colon->IsNodeSelected(2));
  EXPECT_EQ(colon->GetDragState(), cdsNone);

  // With two selected, a plain click on one keeps both and starts no drag.
  Click(100, 100);
  EXPECT_TRUE(colon->IsNodeSelected(2));
  EXPECT_EQ(colon->GetDragState(), cdsNone);

  // Shift-click on the other one leaves the last node of the colon selected.
  Click(100, 100, ssShift);
  // Shift-clicking node 0 again removes only it. Removing node 2 afterwards leaves the selection
  // kind at nothing.
  EXPECT_EQ(colon->GetSelectionKind(), cskNodes);
  EXPECT_FALSE(colon->IsNodeSelected(0));
  EXPECT_TRUE(colon->IsNodeSelected(2));
  Click(40, 100, ssShift);
  EXPECT_EQ(colon->GetSelectionKind(), cskNothing);

  // A plain click on empty space leaves nothing selected.
  Click(10, 190);  // nowhere
  EXPECT_EQ(colon->GetSelectionKind(), cskNothing);
}

// Clicking the anchor at (100,50) selects member 0. Shift-clicking node 1 then attaches that
// member to it, which counts as a modification, while the member stays the selection and node 1
// stays unselected.
TEST_F(ColonMouse, ShiftClickOnANodeAttachesTheSelectedMesentery) {
  TMesenteryGroup& group = AddAnchors();
  // The first click selects the anchor without a drag.
  Click(100, 50);
  EXPECT_EQ(colon->GetSelectionKind(), cskMesenteries);
  EXPECT_TRUE(group.GetItem(0).Selected);
  EXPECT_EQ(colon->GetDragState(), cdsNone);

  const TEditResult attach = Click(70, 100, ssShift);
  EXPECT_TRUE(attach.Modified);
  EXPECT_TRUE(attach.Redraw);
  EXPECT_TRUE(group.GetItem(0).Active);
  EXPECT_EQ(group.GetItem(0).NodeIndex, 1);
  EXPECT_EQ(colon->GetSelectionKind(), cskMesenteries);
  EXPECT_TRUE(group.GetItem(0).Selected);
  EXPECT_FALSE(colon->IsNodeSelected(1));
}

TEST_F(ColonMouse, ShiftClickOnAnAnchorAttachesItToTheSelectedNode) {
  TMesenteryGroup& group = AddAnchors();
  // Clicking node 2 and releasing selects it without leaving a drag, so the shift-click that
  // follows attaches anchor 1 to node 2.
  Click(40, 100);
  colon->MouseUp(cmbLeft);
  const TEditResult attach = Click(70, 50, ssShift);
  EXPECT_TRUE(attach.Modified);
  EXPECT_TRUE(group.GetItem(1).Active);
  EXPECT_EQ(group.GetItem(1).NodeIndex, 2);
  EXPECT_EQ(colon->GetSelectionKind(), cskNodes);
}

// The first click only selects the anchor. A second click on the same single selection starts the
// drag.
TEST_F(ColonMouse, SecondClickOnTheSingleAnchorDragsIt) {
  TMesenteryGroup& group = AddAnchors();
  Click(70, 50);
  EXPECT_EQ(colon->GetDragState(), cdsNone);
  Click(70, 50);
  ASSERT_EQ(colon->GetDragState(), cdsMesenteries);
  // Moving 10 pixels right and 10 up gives the anchor x 0.03 - 0.01 = 0.02 and y 0.05 + 0.01 =
  // 0.06. The other anchor keeps its place.
  EXPECT_TRUE(colon->MouseMove(view, 80, 40));
  EXPECT_NEAR(group.GetItem(1).Anchor.X, 0.02, 1e-6);
  EXPECT_NEAR(group.GetItem(1).Anchor.Y, 0.06, 1e-6);
  EXPECT_EQ(group.GetItem(0).Anchor, (TVector3D{0, 0.05f, 0}));
  EXPECT_TRUE(colon->MouseUp(cmbLeft).Modified);
}

TEST_F(ColonMouse, RightClickPicksNodeSegmentAnchorOrLink) {
  TMesenteryGroup& group = AddAnchors();
  // (85,101) lies between node 0 at column 100 and node 1 at column 70, so the right click picks
  // segment 0.
  RightClick(85, 101);
  int32_t segment = -1;
  EXPECT_TRUE(colon->GetSelectedSegment(segment));
  EXPECT_EQ(segment, 0);
  EXPECT_EQ(colon->GetSelectionKind(), cskSegment);

  RightClick(85, 50);
  EXPECT_EQ(colon->GetSelectionKind(), cskLink);
  EXPECT_EQ(colon->GetCurrentGroup(), &group);
  EXPECT_EQ(colon->GetCurrentLinkIndex(), 0);
  EXPECT_TRUE(colon->CanInsert());
  // The right click at (85,50) picked link 0 between the anchors. Inserting there adds a selected,
  // unattached member at the midpoint x = (0 + 0.03) / 2 = 0.015 and switches the selection to
  // mesenteries.
  const TEditResult insert = colon->InsertAtSelection();
  EXPECT_TRUE(insert.Modified);
  ASSERT_EQ(group.Count(), 3);
  EXPECT_NEAR(group.GetItem(1).Anchor.X, 0.015, 1e-7);
  EXPECT_NEAR(group.GetItem(1).Anchor.Y, 0.05, 1e-7);
  EXPECT_TRUE(group.GetItem(1).Selected);
  EXPECT_FALSE(group.GetItem(1).Active);
  EXPECT_EQ(colon->GetSelectionKind(), cskMesenteries);

  // A right click on the selection keeps it for the context menu.
  EXPECT_FALSE(RightClick(85, 50).Redraw);
  EXPECT_TRUE(group.GetItem(1).Selected);

  // A right click on node 2 switches the selection to that node and unselects the member. A second
  // right click that is still within reach of node 2 needs no redraw.
  RightClick(40, 100);
  EXPECT_EQ(colon->GetSelectionKind(), cskNodes);
  EXPECT_TRUE(colon->IsNodeSelected(2));
  EXPECT_FALSE(group.GetItem(1).Selected);
  EXPECT_FALSE(RightClick(41, 101).Redraw);
}

// Shapes come in a fixed order: segment lines, node markers, fixing lines, link, attachment and
// anchors. Segment 1, picked by the right click, is red and runs from column 70 to 40. The node
// markers are navy for fixing 1, white for node 1 and maroon for fixing 2. Only node 2 adds fixing
// lines: its direction +x ends 20 pixels from column 40. The attachment line ends on node 1's row,
// 100.
TEST_F(ColonMouse, OverlayShowsSkeletonMarkersAndMesenteries) {
  TMesenteryGroup& group = AddAnchors();
  group.GetItem(0).Active = true;
  group.GetItem(0).NodeIndex = 1;
  colon->SetNodeFixing(2, 2);
  colon->SetNodeFixing(0, 1);
  RightClick(55, 100);  // segment 1

  TColonOverlay shapes;
  colon->BuildOverlay(view, shapes);
  // 2 segment lines, 3 node markers, 2 fixing lines, 1 link, 1 attachment, 2 anchors.
  ASSERT_EQ(shapes.size(), 11u);
  EXPECT_EQ(shapes[0].Colour, OverlayWhite);
  EXPECT_EQ(shapes[1].Colour, OverlayRed);
  EXPECT_EQ(shapes[1].X1, 70);
  EXPECT_EQ(shapes[1].X2, 40);
  EXPECT_EQ(shapes[2].Kind, oskEllipse);
  EXPECT_EQ(shapes[2].X1, 98);
  EXPECT_EQ(shapes[2].Y2, 103);
  EXPECT_EQ(shapes[2].Colour, OverlayNavy);
  EXPECT_EQ(shapes[3].Colour, OverlayWhite);
  EXPECT_EQ(shapes[4].Colour, OverlayMaroon);
  EXPECT_EQ(shapes[5].Kind, oskLine);  // direction of the node fixed in orientation
  EXPECT_EQ(shapes[5].X2, 20);
  EXPECT_EQ(shapes[6].Y2, 80);  // and its up
  EXPECT_EQ(shapes[7].Colour, OverlayRed);   // link
  EXPECT_EQ(shapes[8].Y2, 100);              // attachment to node 1
  EXPECT_EQ(shapes[9].Kind, oskEllipse);
  EXPECT_EQ(shapes[10].Colour, OverlayRed);
}

}  // namespace
}  // namespace merivo::test
