// The colon's data: template, nodes, parameters, inflation, textures,
// drawing switches, mesentery groups and the cache flags.

#include "colon/Colon.h"

#include <cmath>

#include "foundation/Exceptions.h"
#include "scene/Graphics3DBitmap.h"
#include "scene/Graphics3DFrame.h"

namespace merivo {

// Members are built in the header's order, so SegmentStore and RingSideStore exist before the
// Segments and RingSides spans over them are made, and the frames, texture lists and groups exist
// before the body runs.
TColon::TColon()
    : WallFrame(std::make_unique<TGraphics3DFrame>()),
      MesenteryFrame(std::make_unique<TGraphics3DFrame>()),
      Segments(SegmentStore.Span()),
      RingSides(RingSideStore.Span()),
      WallTextures(std::make_unique<TGraphics3DBitmaps>()),
      MesenteryTextures(std::make_unique<TGraphics3DBitmaps>()),
      Mesenteries(std::make_unique<TMesenteryGroups>()) {
  // The qualified call runs this class's Clear, which needs every owned object made above.
  TColon::Clear();
}

TColon::~TColon() = default;

// Resets every node in the array, not just 0..SegmentCount, so nodes that a later, larger segment
// count brings in start at the default placement and at rest.
void TColon::Clear() {
  for (TColonNode& node : Nodes) {
    node.Placement = DefaultPlacement;
    node.Velocity = {0, 0, 0};
    node.AngularVelocity = {0, 0, 0};
    node.Fixing = 0;
    node.Selected = false;
  }
  Inflation = 1.0f;
  // The selection is dropped first, so CurrentGroup never points into a group that
  // Mesenteries->Clear has destroyed.
  ForgetGroups();
  Mesenteries->Clear();
  WallFrame->Clear();
  MesenteryFrame->Clear();
  WallTextures->Clear();
  MesenteryTextures->Clear();
  Invalidate();
}

// ---- Template ----

void TColon::SetSegmentCount(int32_t Value) {
  // A refused value leaves the count and the caches as they were.
  if (Value < 0 || Value > MaxColonSegments) throw E_ORV_InvalidArg("Invalid number of colon segments.");
  SegmentCount = Value;
  Invalidate();
}

void TColon::SetRingsPerSegment(int32_t Value) {
  if (Value < 0 || Value > MaxColonRingsPerSegment) throw E_ORV_InvalidArg("Invalid number of rings per segment.");
  RingsPerSegment = Value;
  Invalidate();
}

void TColon::SetSidesPerRing(int32_t Value) {
  if (Value < 0 || Value > MaxColonSidesPerRing) throw E_ORV_InvalidArg("Invalid number of sides per ring.");
  SidesPerRing = Value;
  Invalidate();
}

namespace {

void CheckRing(int32_t Ring) {
  // Bounded by the array's ring limit, not by GetRingCount, so a ring past the current colon but
  // inside the array is accepted.
  if (Ring < 0 || Ring >= MaxColonRings) throw E_ORV_InvalidArg();
}

template <class T>
void CheckLength(std::span<const T> Values, int32_t Needed) {
  if (Values.size() < static_cast<size_t>(Needed)) throw E_ORV_InvalidArg();
}

}  // namespace

void TColon::SetRingProfile(int32_t Ring, bool Inflated, std::span<const TVector2D> Points) {
  CheckRing(Ring);
  CheckLength(Points, SidesPerRing);
  // Only the first SidesPerRing points are used; any further ones are ignored.
  for (int32_t side = 0; side < SidesPerRing; ++side) {
    TColonRingSide& record = RingSides[Ring][side];
    (Inflated ? record.Inflated : record.Deflated) = Points[static_cast<size_t>(side)];
  }
  // Outlines change the wall but not the centre line, so curves and ring placements keep their
  // valid flags.
  WallMeshValid = false;
  // The contact test's wall points are built from the outlines too.
  WallVerticesValid = 0;
  // Kept copies of the outlines compare against this counter to learn that they are stale.
  ++OutlineGeneration;
}

void TColon::SetRingPositions(int32_t Segment, std::span<const float> Positions) {
  if (Segment < 0 || Segment >= MaxColonSegments) throw E_ORV_InvalidArg();
  CheckLength(Positions, RingsPerSegment + 1);
  // Writes RingsPerSegment + 1 values: both end rings of the segment and the rings between them.
  for (int32_t i = 0; i <= RingsPerSegment; ++i) RingPositions[Segment][i] = Positions[static_cast<size_t>(i)];
  // Rings, wall points and meshes all sit at these positions.
  Invalidate();
}

void TColon::SetRingTextureCoordinates(int32_t Ring, std::span<const TVector2D> Coords) {
  CheckRing(Ring);
  CheckLength(Coords, SidesPerRing);
  for (int32_t side = 0; side < SidesPerRing; ++side) RingSides[Ring][side].TexCoord = Coords[static_cast<size_t>(side)];
}

void TColon::ComputeTextureCoordinates() {
  // The picture wraps twice around the colon and is mirrored on alternate
  // segments; the wall mesh flips V back on odd segments so that it runs from
  // 0 to 1 along every segment.
  const auto u = [this](int32_t side) {
    // For 6 sides, side 4 gives turns 1.333 and u 0.333, and side 3 gives u 0. u is called only
    // while k < SidesPerRing, so a count of 0 never divides.
    const double turns = 2.0 * side / SidesPerRing;
    return static_cast<float>(turns - std::trunc(turns));
  };
  for (int32_t s = 0; s < SegmentCount; ++s) {
    for (int32_t j = 0; j < RingsPerSegment; ++j) {
      const double along = static_cast<double>(j) / RingsPerSegment;
      // With 2 rings per segment, segment 0 gives v 0 and 0.5, and segment 1 gives v 1 and 0.5.
      const float v = static_cast<float>(s % 2 == 0 ? along : 1.0 - along);
      for (int32_t k = 0; k < SidesPerRing; ++k) RingSides[s * RingsPerSegment + j][k].TexCoord = {u(k), v};
    }
  }
  // The last ring closes the last segment. For 4 segments, segment 3 is odd and runs down to 0, so
  // lastV is 0. With 0 segments, ring 0 gets v 0.
  const float lastV = SegmentCount % 2 == 0 ? 0.0f : 1.0f;
  for (int32_t k = 0; k < SidesPerRing; ++k) RingSides[SegmentCount * RingsPerSegment][k].TexCoord = {u(k), lastV};
  WallMeshValid = false;
}

const TColonRingSide& TColon::GetRingSide(int32_t Ring, int32_t Side) const {
  CheckRing(Ring);
  // Side is bounded by the array limit, not by SidesPerRing.
  if (Side < 0 || Side >= MaxColonSidesPerRing) throw E_ORV_InvalidArg();
  return RingSides[Ring][Side];
}

double TColon::GetRingPosition(int32_t Segment, int32_t Index) const {
  if (Segment < 0 || Segment >= MaxColonSegments || Index < 0 || Index >= MaxColonRingPositions)
    throw E_ORV_InvalidArg();
  return RingPositions[Segment][Index];
}

// ---- Nodes ----

void TColon::RaiseBadIndex() { throw E_ORV_InvalidArg(); }

void TColon::CheckSegmentIndex(int32_t Index) const {
  // Segments run from 0 to SegmentCount - 1, while nodes run from 0 to SegmentCount.
  if (Index < 0 || Index >= SegmentCount) throw E_ORV_InvalidArg();
}

TPlacement TColon::GetNodePlacement(int32_t Index) const {
  CheckNodeIndex(Index);
  return Nodes[Index].Placement;
}

void TColon::SetNodePlacement(int32_t Index, const TPlacement& Placement) {
  CheckNodeIndex(Index);
  TColonNode& node = Nodes[Index];
  node.Placement = Placement;
  // The moved node keeps no motion from its old position. Invalidate follows because the curves
  // and the wall are built from node placements.
  node.Velocity = {0, 0, 0};
  node.AngularVelocity = {0, 0, 0};
  Invalidate();
}

uint8_t TColon::GetNodeFixing(int32_t Index) const {
  CheckNodeIndex(Index);
  return Nodes[Index].Fixing;
}

void TColon::SetNodeFixing(int32_t Index, uint8_t Value) {
  CheckNodeIndex(Index);
  // Fixing changes no cache.
  Nodes[Index].Fixing = Value;
}

bool TColon::IsNodeSelected(int32_t Index) const {
  CheckNodeIndex(Index);
  return Nodes[Index].Selected;
}

void TColon::ClearVelocities() {
  // The loop is inclusive because there is one more node than there are segments.
  for (int32_t i = 0; i <= SegmentCount; ++i) {
    Nodes[i].Velocity = {0, 0, 0};
    Nodes[i].AngularVelocity = {0, 0, 0};
  }
}

void TColon::ClearForces() {
  for (int32_t i = 0; i <= SegmentCount; ++i) {
    Nodes[i].Force = {0, 0, 0};
    Nodes[i].Torque = {0, 0, 0};
  }
}

// ---- Inflation ----

void TColon::SetInflation(float Value) {
  // The value is stored unchecked. Only the wall points are marked stale, because ContactRadius
  // reads Inflation directly.
  Inflation = Value;
  WallVerticesValid = 0;
}

// ---- Textures ----

void TColon::LoadWallTexture(IStream& Stream) {
  WallTextures->Clear();
  WallMeshValid = false;
  auto bitmap = std::make_unique<TGraphics3DBitmap>();
  // Add comes before release, so the bitmap is still freed if Add throws. If LoadFromStream fails,
  // the partly loaded bitmap stays in the list, which holds it.
  WallTextures->Add(bitmap.get());
  bitmap.release()->LoadFromStream(Stream);
}

void TColon::ClearWallTexture() {
  WallTextures->Clear();
  WallMeshValid = false;
}

void TColon::LoadMesenteryTexture(IStream& Stream) {
  MesenteryTextures->Clear();
  MesenteryMeshValid = false;
  auto bitmap = std::make_unique<TGraphics3DBitmap>();
  MesenteryTextures->Add(bitmap.get());
  bitmap.release()->LoadFromStream(Stream);
}

void TColon::ClearMesenteryTexture() {
  MesenteryTextures->Clear();
  MesenteryMeshValid = false;
}

// ---- Drawing switches ----

void TColon::SetWireframe(bool Value) {
  // An unchanged value keeps the built mesh.
  if (Wireframe == Value) return;
  Wireframe = Value;
  WallMeshValid = false;
}

void TColon::SetUseCutaway(bool Value) {
  if (UseCutaway == Value) return;
  UseCutaway = Value;
  WallMeshValid = false;
}

void TColon::SetUseLightingEffects(bool Value) {
  if (UseLightingEffects == Value) return;
  UseLightingEffects = Value;
  WallMeshValid = false;
}

// ---- Mesenteries ----

TMesenteryGroup& TColon::AddMesenteryGroup(int32_t Count, bool Visible) {
  // Count 3 gives anchors at x -0.02, 0 and 0.02. Count 0 adds an empty group.
  if (Count < 0) throw E_ORV_InvalidArg();
  TMesenteryGroup& group = Mesenteries->Add();
  group.Visible = Visible;
  group.Side = 0;
  for (int32_t i = 0; i < Count; ++i) {
    const double x = (i - (Count - 1) / 2.0) * 0.02;
    group.Add().Anchor = {static_cast<float>(x), 0, 0};
  }
  MesenteryMeshValid = false;
  return group;
}

void TColon::SaveMesenteries(IStream& Stream) const { Mesenteries->SaveToStream(Stream); }

void TColon::LoadMesenteries(IStream& Stream) {
  // The selection and drag are dropped before the groups are replaced. The caches are marked stale
  // before reading, so a failed load leaves them stale too.
  ForgetGroups();
  Invalidate();
  Mesenteries->LoadFromStream(Stream);
}

// The selection may point into the groups that are about to go.
void TColon::ForgetGroups() {
  // Only the selection kinds that refer to groups are dropped; a node selection stays.
  if (SelectionKind == cskMesenteries || SelectionKind == cskLink) SelectionKind = cskNothing;
  if (DragState == cdsMesenteries) DragState = cdsNone;
  CurrentGroup = nullptr;
  CurrentLinkIndex = 0;
}

// ---- Caches ----

void TColon::Invalidate() {
  // Zero clears the bit of every segment's wall points at once.
  WallVerticesValid = 0;
  CurvesValid = false;
  RingPlacementsValid = false;
  WallMeshValid = false;
  MesenteryMeshValid = false;
}

}  // namespace merivo
