// The geometry of the colon's 2D editing overlay: skeleton, node markers
// coloured by fixing and selection, and the mesentery anchors, links and
// attachments, in pixels of a view.

#include <cmath>

#include "colon/Colon.h"
#include "scene/ViewProjection.h"

namespace merivo {

namespace {

// Rounds to the nearest integer in the current rounding mode, then pins the result to plus or
// minus 1e9 so the cast stays inside int32_t. NaN fails both tests and becomes -1000000000, and
// 3e12 becomes 1000000000.
int32_t ToPixel(float Value) {
  const double rounded = std::nearbyint(double(Value));
  // Far off-screen (or undefined) points are pinned well outside any view.
  if (!(rounded > -1e9)) return -1000000000;
  if (!(rounded < 1e9)) return 1000000000;
  return static_cast<int32_t>(rounded);
}

struct TPixel {
  int32_t X, Y;
};

TPixel ToPixel(const TVector3D& Screen) { return {ToPixel(Screen.X), ToPixel(Screen.Y)}; }

void AddLine(TColonOverlay& Shapes, TPixel A, TPixel B, uint32_t Colour) {
  Shapes.push_back({oskLine, A.X, A.Y, B.X, B.Y, Colour});
}

// The box runs from P - 2 to P + 3, and its right and bottom edges are exclusive, so each marker
// is 5 by 5 pixels centred on P. At (10, 10) it covers 8..12 on both axes.
void AddMarker(TColonOverlay& Shapes, TPixel P, uint32_t Colour) {
  Shapes.push_back({oskEllipse, P.X - 2, P.Y - 2, P.X + 3, P.Y + 3, Colour});
}

}  // namespace

// Rebuilds Shapes from scratch in drawing order, so later shapes cover earlier ones: segment
// lines, then node markers, then for each group its links, node attachments and anchor markers.
// Skeleton points and mesentery points go through different projections. An attachment line
// projects both of its ends, including the node's position, with the mesentery projection.
void TColon::BuildOverlay(const TViewProjection& Viewer, TColonOverlay& Shapes) {
  Shapes.clear();
  const auto wall = [&](const TVector3D& Point) { return ToPixel(ProjectToWall(Viewer, Point)); };
  const auto mesentery = [&](const TVector3D& Point) { return ToPixel(ProjectToMesenteries(Viewer, Point)); };

  for (int32_t s = 0; s < SegmentCount; ++s) {
    const bool selected = SelectionKind == cskSegment && SelectedSegment == s;
    AddLine(Shapes, wall(Nodes[s].Placement.Position), wall(Nodes[s + 1].Placement.Position),
            selected ? OverlayRed : OverlayWhite);
  }

  for (int32_t i = 0; i <= SegmentCount; ++i) {
    const TColonNode& node = Nodes[i];
    uint32_t colour = OverlayWhite;
    // Selection outranks fixing, so a selected fixed node is drawn red.
    if (node.Selected)
      colour = OverlayRed;
    else if (node.Fixing == 1)
      colour = OverlayNavy;
    else if (node.Fixing == 2)
      colour = OverlayMaroon;
    const TPixel centre = wall(node.Placement.Position);
    AddMarker(Shapes, centre, colour);
    if (node.Fixing == 2) {
      // A node fixed in orientation shows its direction and up.
      const TPlacement& p = node.Placement;
      // Both ticks are 0.02 world units long before projection, so their length in pixels depends
      // on the view.
      AddLine(Shapes, centre, wall(AddVectors(p.Position, ScaleVector(p.Direction, 0.02))), colour);
      AddLine(Shapes, centre, wall(AddVectors(p.Position, ScaleVector(p.Up, 0.02))), colour);
    }
  }

  for (int32_t g = 0; g < Mesenteries->Count(); ++g) {
    const TMesenteryGroup& group = Mesenteries->GetItem(g);
    for (int32_t m = 0; m + 1 < group.Count(); ++m) {
      const bool selected = SelectionKind == cskLink && CurrentGroup == &group && CurrentLinkIndex == m;
      // Links swap the skeleton's colours: the selected link is white and the others are red.
      AddLine(Shapes, mesentery(group.GetItem(m).Anchor), mesentery(group.GetItem(m + 1).Anchor),
              selected ? OverlayWhite : OverlayRed);
    }
    for (int32_t m = 0; m < group.Count(); ++m) {
      const TMesentery& item = group.GetItem(m);
      if (!item.Active || !IsAttachedNode(item.NodeIndex)) continue;
      AddLine(Shapes, mesentery(item.Anchor), mesentery(Nodes[item.NodeIndex].Placement.Position), OverlayRed);
    }
    for (int32_t m = 0; m < group.Count(); ++m) {
      const TMesentery& item = group.GetItem(m);
      const bool selected = SelectionKind == cskMesenteries && item.Selected;
      AddMarker(Shapes, mesentery(item.Anchor), selected ? OverlayWhite : OverlayRed);
    }
  }
}

}  // namespace merivo
