// Picking colon items on the screen and the mouse rules of the colon edit
// mode: selecting, dragging at constant depth, and attaching mesenteries.

#include <cmath>
#include <limits>

#include "colon/Colon.h"
#include "maths/Geometry.h"
#include "scene/Graphics3DFrame.h"
#include "scene/ViewProjection.h"

namespace merivo {

namespace {

// |dx| + |dy| from the cursor to a projected point rounded to whole pixels.
double PixelDistance(const TVector3D& Screen, int32_t X, int32_t Y) {
  // Uses Manhattan distance after rounding. For example, screen (10.6, 4.2) against cursor (9, 5)
  // rounds to (11, 4) and gives 2 + 1 = 3.
  return std::fabs(std::nearbyint(double(Screen.X)) - X) + std::fabs(std::nearbyint(double(Screen.Y)) - Y);
}

// Distance in the screen plane from the cursor to the line between two projected points.
double LineDistance(const TVector3D& A, const TVector3D& B, int32_t X, int32_t Y) {
  const TVector3D cursor = {static_cast<float>(X), static_cast<float>(Y), 0.0f};
  // Depth is dropped, so only the on-screen positions of the two ends count.
  return DistanceToSegment(cursor, {A.X, A.Y, 0.0f}, {B.X, B.Y, 0.0f});
}

constexpr double NothingNear = std::numeric_limits<double>::infinity();

}  // namespace

TVector3D TColon::ProjectToWall(const TViewProjection& Viewer, const TVector3D& Point) const {
  // Only the wall frame's transform is used; the mesh is not rebuilt.
  return Viewer.FrameToScreen(WallFrame.get(), Point);
}

TVector3D TColon::ProjectToMesenteries(const TViewProjection& Viewer, const TVector3D& Point) const {
  return Viewer.FrameToScreen(MesenteryFrame.get(), Point);
}

// ---- Hit tests: the first of the nearest items wins ----

TIndexHit TColon::FindNodeAt(const TViewProjection& Viewer, int32_t X, int32_t Y, int32_t Tolerance) {
  TIndexHit hit;
  // A colon without segments offers no node to pick, even though it holds one.
  if (SegmentCount == 0) return hit;
  double best = NothingNear;
  for (int32_t i = 0; i <= SegmentCount; ++i) {
    const double d = PixelDistance(ProjectToWall(Viewer, Nodes[i].Placement.Position), X, Y);
    // The strict comparison keeps the earliest of equally near items, and the tolerance below is
    // inclusive: a distance of exactly Tolerance is a hit.
    if (d < best) {
      best = d;
      hit.Index = i;
    }
  }
  // When nothing is within tolerance, Index still names the nearest item but Found is false.
  hit.Found = best <= Tolerance;
  return hit;
}

TIndexHit TColon::FindSegmentAt(const TViewProjection& Viewer, int32_t X, int32_t Y, int32_t Tolerance) {
  TIndexHit hit;
  double best = NothingNear;
  for (int32_t s = 0; s < SegmentCount; ++s) {
    const TVector3D a = ProjectToWall(Viewer, Nodes[s].Placement.Position);
    const TVector3D b = ProjectToWall(Viewer, Nodes[s + 1].Placement.Position);
    const double d = LineDistance(a, b, X, Y);
    if (d < best) {
      best = d;
      hit.Index = s;
    }
  }
  hit.Found = best <= Tolerance;
  return hit;
}

TMesenteryHit TColon::FindMesenteryAt(const TViewProjection& Viewer, int32_t X, int32_t Y, int32_t Tolerance) {
  TMesenteryHit hit;
  double best = NothingNear;
  for (int32_t g = 0; g < Mesenteries->Count(); ++g) {
    TMesenteryGroup& group = Mesenteries->GetItem(g);
    for (int32_t m = 0; m < group.Count(); ++m) {
      TMesentery& mesentery = group.GetItem(m);
      // Every anchor can be picked, whether active or not and whether its group is visible or not.
      const double d = PixelDistance(ProjectToMesenteries(Viewer, mesentery.Anchor), X, Y);
      if (d < best) {
        best = d;
        hit.Group = &group;
        hit.Mesentery = &mesentery;
      }
    }
  }
  hit.Found = best <= Tolerance;
  return hit;
}

TMesenteryLinkHit TColon::FindMesenteryLinkAt(const TViewProjection& Viewer, int32_t X, int32_t Y,
                                              int32_t Tolerance) {
  TMesenteryLinkHit hit;
  double best = NothingNear;
  for (int32_t g = 0; g < Mesenteries->Count(); ++g) {
    TMesenteryGroup& group = Mesenteries->GetItem(g);
    for (int32_t m = 0; m + 1 < group.Count(); ++m) {
      const TVector3D first = group.GetItem(m).Anchor;
      const TVector3D second = group.GetItem(m + 1).Anchor;
      const double d =
          LineDistance(ProjectToMesenteries(Viewer, first), ProjectToMesenteries(Viewer, second), X, Y);
      if (d < best) {
        best = d;
        hit.Group = &group;
        hit.Index = m;
        // The midpoint is in 3D anchor space and is kept for the selected link.
        hit.Midpoint = ScaleVector(AddVectors(first, second), 0.5);
      }
    }
  }
  hit.Found = best <= Tolerance;
  return hit;
}

// ---- Mouse ----

TEditResult TColon::MouseDown(const TViewProjection& Viewer, int32_t Button, int32_t X, int32_t Y,
                              TShiftState Shift) {
  // The middle button and any other button do nothing and report no change.
  if (Button == cmbLeft) return MouseDownLeft(Viewer, X, Y, Shift);
  if (Button == cmbRight) return MouseDownRight(Viewer, X, Y);
  return {};
}

TEditResult TColon::MouseDownLeft(const TViewProjection& Viewer, int32_t X, int32_t Y, TShiftState Shift) {
  const bool shift = (Shift & ssShift) != 0;
  DragState = cdsNone;
  // Taken before this click changes anything, so it describes the selection as it was.
  const bool single = IsSingleSelection();
  // Shift-deselecting the last node or anchor returns the selection kind to nothing.
  const auto emptiedSelectionEnds = [this] {
    if ((SelectionKind == cskNodes || SelectionKind == cskMesenteries) && IsSelectionEmpty())
      SelectionKind = cskNothing;
  };

  if (const TIndexHit node = FindNodeAt(Viewer, X, Y, ClickTolerance); node.Found) {
    TColonNode& k = Nodes[node.Index];
    // Attaching needs exactly one selected anchor and counts as a modification.
    if (SelectionKind == cskMesenteries && single && shift) {
      // Shift-click on a node attaches the one selected mesentery to it.
      TMesentery* mesentery = FirstSelectedMesentery(nullptr);
      mesentery->NodeIndex = node.Index;
      mesentery->Active = true;
      MesenteryMeshValid = false;
      return {true, true};
    }
    if (k.Selected) {
      if (shift) {
        k.Selected = false;
        emptiedSelectionEnds();
        return {false, true};
      }
      // A plain click on a node of a larger selection keeps the selection and does not start a
      // drag.
      if (!single) return {false, true};
    } else {
      if (shift) {
        // Shift-adding a node while anchors are selected drops the anchors, because a selection
        // never mixes nodes and anchors.
        if (SelectionKind == cskMesenteries) ClearSelection();
        k.Selected = true;
        SelectionKind = cskNodes;
        return {false, true};
      }
      ClearSelection();
      k.Selected = true;
      SelectionKind = cskNodes;
    }
    DragState = cdsNodes;
    // The drag keeps the depth of this point on screen for every later move.
    DragPoint = k.Placement.Position;
    return {false, true};
  }

  if (const TMesenteryHit hit = FindMesenteryAt(Viewer, X, Y, ClickTolerance); hit.Found) {
    TMesentery& m = *hit.Mesentery;
    if (SelectionKind == cskNodes && single && shift) {
      // Shift-click on an anchor attaches it to the one selected node.
      for (int32_t i = 0; i <= SegmentCount; ++i) {
        if (!Nodes[i].Selected) continue;
        m.NodeIndex = i;
        break;
      }
      m.Active = true;
      MesenteryMeshValid = false;
      return {true, true};
    }
    if (!m.Selected) {
      if (shift) {
        if (SelectionKind == cskNodes) ClearSelection();
        m.Selected = true;
        SelectionKind = cskMesenteries;
        return {false, true};
      }
      ClearSelection();
      m.Selected = true;
      SelectionKind = cskMesenteries;
    } else if (shift) {
      m.Selected = false;
      emptiedSelectionEnds();
      return {false, true};
    }
    // Only a click on what was already the single selection starts a drag.
    if (single) {
      DragState = cdsMesenteries;
      DragPoint = m.Anchor;
    }
    return {false, true};
  }

  // A click on empty space clears the selection and redraws.
  ClearSelection();
  return {false, true};
}

TEditResult TColon::MouseDownRight(const TViewProjection& Viewer, int32_t X, int32_t Y) {
  // A right click on the selection keeps it for the context menu.
  if (SelectionKind == cskNodes) {
    const TIndexHit node = FindNodeAt(Viewer, X, Y, ClickTolerance);
    if (node.Found && Nodes[node.Index].Selected) return {};
  } else if (SelectionKind == cskMesenteries) {
    const TMesenteryHit hit = FindMesenteryAt(Viewer, X, Y, ClickTolerance);
    if (hit.Found && hit.Mesentery->Selected) return {};
  }

  ClearSelection();
  // The search order of nodes, then segments, then anchors, then links decides which item wins
  // when several are within tolerance.
  if (const TIndexHit node = FindNodeAt(Viewer, X, Y, ClickTolerance); node.Found) {
    Nodes[node.Index].Selected = true;
    SelectionKind = cskNodes;
  } else if (const TIndexHit segment = FindSegmentAt(Viewer, X, Y, ClickTolerance); segment.Found) {
    SelectedSegment = segment.Index;
    SelectionKind = cskSegment;
  } else if (const TMesenteryHit hit = FindMesenteryAt(Viewer, X, Y, ClickTolerance); hit.Found) {
    hit.Mesentery->Selected = true;
    SelectionKind = cskMesenteries;
  } else if (const TMesenteryLinkHit link = FindMesenteryLinkAt(Viewer, X, Y, ClickTolerance); link.Found) {
    CurrentGroup = link.Group;
    CurrentLinkIndex = link.Index;
    CurrentLinkMidpoint = link.Midpoint;
    SelectionKind = cskLink;
  }
  return {false, true};
}

bool TColon::MouseMove(const TViewProjection& Viewer, int32_t X, int32_t Y) {
  // The dragged items follow the cursor in the plane of the screen, at the
  // depth of the point where the drag began.
  if (DragState == cdsNodes) {
    TVector3D screen = ProjectToWall(Viewer, DragPoint);
    screen.X = static_cast<float>(X);
    screen.Y = static_cast<float>(Y);
    // Every selected node is set to this one point, and the integration step holds selected nodes
    // in place while a node drag is under way.
    const TVector3D position = Viewer.ScreenToFrame(WallFrame.get(), screen);
    for (int32_t i = 0; i <= SegmentCount; ++i)
      if (Nodes[i].Selected) Nodes[i].Placement.Position = position;
  } else if (DragState == cdsMesenteries) {
    TVector3D screen = ProjectToMesenteries(Viewer, DragPoint);
    screen.X = static_cast<float>(X);
    screen.Y = static_cast<float>(Y);
    // Anchors are mapped through the mesentery frame, as they were when picked.
    const TVector3D anchor = Viewer.ScreenToFrame(MesenteryFrame.get(), screen);
    for (int32_t g = 0; g < Mesenteries->Count(); ++g) {
      TMesenteryGroup& group = Mesenteries->GetItem(g);
      for (int32_t m = 0; m < group.Count(); ++m)
        if (group.GetItem(m).Selected) group.GetItem(m).Anchor = anchor;
    }
  } else {
    return false;
  }
  // Marks the derived curves, rings and meshes as stale so they are rebuilt from the moved items.
  Invalidate();
  return true;
}

TEditResult TColon::MouseUp(int32_t Button) {
  // A right button release ends any drag, leaves the items where the last move put them and
  // reports a redraw only if a drag was under way.
  if (Button == cmbRight) return {false, CancelDrag()};
  if (Button == cmbLeft && (DragState == cdsNodes || DragState == cdsMesenteries)) {
    DragState = cdsNone;
    // Releasing the left button after a drag reports the animation as modified.
    return {true, true};
  }
  return {};
}

bool TColon::CancelDrag() {
  // Returns whether a drag was under way, which becomes the redraw flag in MouseUp.
  if (DragState != cdsNodes && DragState != cdsMesenteries) return false;
  DragState = cdsNone;
  Invalidate();
  return true;
}

}  // namespace merivo
