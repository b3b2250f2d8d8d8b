// The colon's drawable surfaces: the placement of every ring, the wall as one
// tube mesh per segment, and a membrane strip for every attached pair of
// neighbouring mesentery anchors.

#include <cstdlib>

#include "colon/Colon.h"
#include "colon/internal/FrameReuse.h"
#include "foundation/Exceptions.h"
#include "scene/Graphics3DBitmap.h"
#include "scene/Graphics3DFrame.h"
#include "scene/Graphics3DMesh.h"

namespace merivo {

namespace {

// Used for an untextured membrane. With a texture the colour is White (next line) instead, so the
// bitmap is not tinted by this colour.
constexpr uint32_t MembraneColour = 8427263;  // red 255, green 151, blue 128
constexpr uint32_t White = 0xFFFFFF;

// Returns the unit vector of V, or the zero vector when V has no length, so that coincident
// anchors or a wall point on the anchor line give a zero normal instead of an exception.
TVector3D NormalizedOrZero(const TVector3D& V) {
  try {
    return NormalizeVector(V);
  } catch (const E_ORV_Maths_AttemptingToNormalizeAZeroLengthVector&) {
    return {0, 0, 0};
  }
}

}  // namespace

TGraphics3DFrame& TColon::GetWallFrame() {
  // The mesh is rebuilt only when WallMeshValid has been cleared, so repeated calls between
  // changes return the same frame unchanged.
  BuildWallMesh();
  return *WallFrame;
}

TGraphics3DFrame& TColon::GetMesenteryFrame() {
  // BuildMesenteryMesh builds the wall first, so the ring placements it reads are current.
  BuildMesenteryMesh();
  return *MesenteryFrame;
}

void TColon::UpdateRingPlacements() {
  // The placements are cached until RingPlacementsValid is cleared. Curves go first because the
  // placements evaluate each segment's Curve and Derivative.
  if (RingPlacementsValid) return;
  UpdateCurves();
  ComputeRingPlacements();
  RingPlacementsValid = true;
}

void TColon::ComputeRingPlacements() {
  // Ring s*RingsPerSegment+j sits at parameter RingPositions[s][j] on segment s. For example, with
  // 3 segments and 4 rings each, rings 0 to 11 come from the curves and ring 12, set below, is the
  // last node.
  for (int32_t s = 0; s < SegmentCount; ++s) {
    const TColonSegment& segment = Segments[s];
    for (int32_t j = 0; j < RingsPerSegment; ++j) {
      const double t = RingPositions[s][j];
      TPlacement& ring = RingPlacements[s * RingsPerSegment + j];
      ring.Position = EvaluateCubic(segment.Curve, t);
      try {
        // A zero derivative leaves the ring without a direction, and this is reported as bad node
        // data.
        ring.Direction = NormalizeVector(EvaluateQuadratic(segment.Derivative, t));
      } catch (const E_ORV_Maths_AttemptingToNormalizeAZeroLengthVector&) {
        throw E_ORV_InvalidData("Colon node positions are invalid.");
      }
      // Up is not interpolated: every ring of a segment copies the Up of the segment's start node.
      ring.Up = Nodes[s].Placement.Up;
    }
  }
  // The closing ring takes the last node's whole placement, because no segment starts there.
  RingPlacements[SegmentCount * RingsPerSegment] = Nodes[SegmentCount].Placement;
}

const TPlacement& TColon::GetRingPlacement(int32_t Ring) {
  if (Ring < 0 || Ring >= GetRingCount()) throw E_ORV_InvalidArg();
  UpdateRingPlacements();
  return RingPlacements[Ring];
}

// Position + o.X (Up x Direction) + o.Y Up, o being the outline blended by the inflation.
TVector3D TColon::RingOutlinePoint(int32_t Ring, int32_t Side) const {
  // No range check here: callers check Ring and Side and must have updated the ring placements
  // first.
  const TPlacement& ring = RingPlacements[Ring];
  const TColonRingSide& record = RingSides[Ring][Side];
  const double inflation = Inflation;
  // Inflation blends linearly between the two outlines. For example, at 0.25 this gives x =
  // 0.25*Inflated.X + 0.75*Deflated.X; 0 is fully deflated and 1 fully inflated.
  const double x = inflation * record.Inflated.X + (1.0 - inflation) * record.Deflated.X;
  const double y = inflation * record.Inflated.Y + (1.0 - inflation) * record.Deflated.Y;
  const TVector3D across = CrossProduct(ring.Up, ring.Direction);
  return {static_cast<float>(ring.Position.X + x * across.X + y * ring.Up.X),
          static_cast<float>(ring.Position.Y + x * across.Y + y * ring.Up.Y),
          static_cast<float>(ring.Position.Z + x * across.Z + y * ring.Up.Z)};
}

TVector3D TColon::WallPoint(int32_t Node, int32_t RingOffset, int32_t Side) {
  // RingOffset is only checked against the total ring count, so it may run into later segments.
  // For example, with 4 rings per segment, node 2 with offset 5 gives ring 13.
  const int32_t ring = Node * RingsPerSegment + RingOffset;
  if (ring < 0 || ring >= GetRingCount() || Side < 0 || Side >= SidesPerRing) throw E_ORV_InvalidArg();
  UpdateRingPlacements();
  return RingOutlinePoint(ring, Side);
}

TGraphics3DBitmap* TColon::FirstTexture(const TGraphics3DBitmaps& List) const {
  // Only the first bitmap in the list is used; an empty list means an untextured mesh.
  return List.GetCount() > 0 ? List.GetItem(0) : nullptr;
}

void TColon::BuildWallMesh() {
  if (WallMeshValid) return;
  // A colon without segments yields an empty frame that still counts as built.
  if (SegmentCount == 0) {
    PrepareFrame(*WallFrame, 0);
    WallMeshValid = true;
    return;
  }
  try {
    UpdateRingPlacements();
    // A single segment has no ring to close its tube against the next one.
    if (SegmentCount < 2 || RingsPerSegment < 1) throw E_ORV_InvalidData();
    PrepareFrame(*WallFrame, SegmentCount);
    FillWallMeshes();
  } catch (...) {
    WallFrame->Clear();
    throw;
  }
  WallMeshValid = true;
}

void TColon::FillWallMeshes() {
  TGraphics3DBitmap* texture = FirstTexture(*WallTextures);
  // Each segment's tube has RingsPerSegment+1 rings, and its last ring is also the next segment's
  // first. For example, with 4 rings per segment, segment 1 uses rings 4 to 8.
  const int32_t rings = RingsPerSegment + 1;
  for (int32_t s = 0; s < SegmentCount; ++s) {
    TGraphics3DMesh& mesh = *WallFrame->Meshes(s);
    mesh.BuildTubeTriangles(SidesPerRing, rings, true);
    mesh.AmbientFactor = 1.0f;
    mesh.DiffuseFactor = 1.0f;
    mesh.SpecularFactor = 1.0f;
    mesh.SpecularEnabled = true;
    if (texture) {
      mesh.Textured = true;
      mesh.Texture = texture;
    }
    // U wraps around the ring; V runs along the tube without wrapping.
    mesh.WrapTextureU = true;
    mesh.WrapTextureV = false;
    if (Wireframe) mesh.FillMode = 1;
    mesh.FrontFaces = 1;
    // Back faces are drawn as normal, drawn translucent when cutaway is combined with lighting
    // effects, or not drawn at all.
    if (!UseCutaway) {
      mesh.BackFaces = 1;
    } else if (UseLightingEffects) {
      mesh.BackFaces = 1;
      mesh.BackTranslucent = true;
      mesh.BackOpacity = 0.4f;
    } else {
      mesh.BackFaces = 0;  // the inside of the far wall is cut away
    }

    const auto vertices = mesh.Vertices();
    const int32_t firstRing = s * RingsPerSegment;
    // Odd segments mirror V, so consecutive segments alternate the direction of the texture along
    // the tube.
    const bool flipV = s % 2 == 1;
    for (int32_t ring = firstRing; ring < firstRing + rings; ++ring) {
      for (int32_t side = 0; side < SidesPerRing; ++side) {
        const int32_t index = (ring - firstRing) * SidesPerRing + side;
        // Guards the vertex buffer: the tube built above must hold rings*SidesPerRing vertices.
        if (index >= mesh.VertexCount()) throw E_ORV_ProgramError();
        TGraphics3DVertex& vertex = vertices[static_cast<size_t>(index)];
        vertex.Position = RingOutlinePoint(ring, side);
        TVector2D uv = RingSides[ring][side].TexCoord;
        if (flipV) uv.Y = 1.0f - uv.Y;
        vertex.TexCoord = uv;
      }
    }
    mesh.CalculateTubeNormals(SidesPerRing, rings, true);
  }
}

// Calls Visit(group, first member index) for every pair of neighbouring
// members that is drawn as a membrane.
template <class TVisit>
void TColon::ForEachMembrane(TVisit&& Visit) const {
  for (int32_t g = 0; g < Mesenteries->Count(); ++g) {
    const TMesenteryGroup& group = Mesenteries->GetItem(g);
    // Groups that are hidden or have a single member yield no membrane.
    if (!group.Visible || group.Count() < 2) continue;
    // A side the rings do not have (a file made for other rings) has no wall line.
    if (group.Side < 0 || group.Side >= SidesPerRing) continue;
    for (int32_t j = 0; j + 1 < group.Count(); ++j) {
      const TMesentery& first = group.GetItem(j);
      const TMesentery& second = group.GetItem(j + 1);
      // A pair is skipped if either member is inactive, both are on the same node (which would
      // give a strip of zero intervals), or either points at a node that is not attached.
      if (!first.Active || !second.Active || first.NodeIndex == second.NodeIndex) continue;
      if (!IsAttachedNode(first.NodeIndex) || !IsAttachedNode(second.NodeIndex)) continue;
      Visit(group, j);
    }
  }
}

void TColon::BuildMesenteryMesh() {
  if (MesenteryMeshValid) return;
  // Membranes read ring outline points, which need the ring placements that building the wall
  // brings up to date.
  BuildWallMesh();
  // Two passes with the same filter: the first counts the membranes so the frame gets one mesh per
  // membrane, and the second fills them in the same order.
  int32_t membranes = 0;
  ForEachMembrane([&](const TMesenteryGroup&, int32_t) { ++membranes; });
  PrepareFrame(*MesenteryFrame, membranes);
  TGraphics3DBitmap* texture = FirstTexture(*MesenteryTextures);
  int32_t next = 0;
  ForEachMembrane([&](const TMesenteryGroup& group, int32_t j) {
    FillMembrane(*MesenteryFrame->Meshes(next++), group, j, texture);
  });
  MesenteryMeshValid = true;
}

// A strip from the line between two anchors (V = 0) to the wall line along
// the group's side (V = 1), walking ring by ring from the first ring of node
// NA to the first ring of node NB.
void TColon::FillMembrane(TGraphics3DMesh& Mesh, const TMesenteryGroup& Group, int32_t Member,
                          TGraphics3DBitmap* Texture) {
  const TMesentery& first = Group.GetItem(Member);
  const TMesentery& second = Group.GetItem(Member + 1);
  const int32_t na = first.NodeIndex;
  const int32_t nb = second.NodeIndex;
  // The walk may run backwards when the first anchor is on the later node.
  const int32_t step = na < nb ? 1 : -1;
  // For example, na=5, nb=2 and 4 rings per segment give 12 intervals walking rings 20 down to 8,
  // which means 26 vertices and 24 triangles.
  const int32_t intervals = std::abs(nb - na) * RingsPerSegment;

  Mesh.AmbientFactor = 1.0f;
  Mesh.DiffuseFactor = 1.0f;
  Mesh.SpecularFactor = 1.0f;
  Mesh.SpecularEnabled = true;
  Mesh.FrontFaces = 1;
  Mesh.BackFaces = 1;
  if (Texture) {
    Mesh.Textured = true;
    Mesh.Texture = Texture;
    Mesh.Colour = White;
  } else {
    Mesh.Colour = MembraneColour;
  }
  Mesh.SetVertexCount(2 * intervals + 2);
  Mesh.SetTriangleCount(2 * intervals);

  const TVector3D a = first.Anchor;
  const TVector3D span = SubtractVectors(second.Anchor, a);
  const TVector3D along = NormalizedOrZero(span);
  const auto vertices = Mesh.Vertices();
  for (int32_t h = 0; h <= intervals; ++h) {
    // f runs from 0 at the first anchor to 1 at the second and is also used as U.
    const double f = static_cast<double>(h) / intervals;
    const TVector3D x = {static_cast<float>(a.X + f * span.X), static_cast<float>(a.Y + f * span.Y),
                         static_cast<float>(a.Z + f * span.Z)};
    const TVector3D w = RingOutlinePoint(na * RingsPerSegment + h * step, Group.Side);
    // The two ends get opposite normals, each perpendicular to the anchor line and to the line
    // joining the strip's two edges.
    const TVector3D n1 = NormalizedOrZero(CrossProduct(SubtractVectors(w, x), along));
    const TVector3D n2 = NormalizedOrZero(CrossProduct(SubtractVectors(x, w), along));
    const float u = static_cast<float>(f);
    // Even vertices lie on the anchor line (V = 0) and odd vertices on the wall (V = 1).
    vertices[static_cast<size_t>(2 * h)] = MakeVertex(x, n1, {u, 0.0f});
    vertices[static_cast<size_t>(2 * h + 1)] = MakeVertex(w, n2, {u, 1.0f});
  }
  const auto triangles = Mesh.Triangles();
  for (int32_t h = 0; h < intervals; ++h) {
    // Each interval makes two triangles over vertices 2h to 2h+3, which joins consecutive anchor
    // and wall pairs into a quad.
    triangles[static_cast<size_t>(2 * h)] = MakeTriangle(2 * h, 2 * h + 1, 2 * h + 2);
    triangles[static_cast<size_t>(2 * h + 1)] = MakeTriangle(2 * h + 2, 2 * h + 1, 2 * h + 3);
  }
}

}  // namespace merivo
