#pragma once
// The simulated colon: a chain of nodes joined by spring segments, with a
// tube-shaped wall around the chain and mesenteries that tie it to fixed
// points in the abdomen.
//
// All per-node, per-segment and per-ring data lives in fixed arrays sized for
// the limits (about 2.6 MB), so a simulation step never allocates; create the
// colon on the heap. Derived data (curves, ring placements, wall vertices,
// meshes) is cached behind valid flags and rebuilt on demand.

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>

#include "colon/ColonEditing.h"
#include "colon/ColonOverlay.h"
#include "colon/ColonTypes.h"
#include "colon/Mesenteries.h"
#include "colon/internal/CollisionPrevention.h"
#include "colon/internal/RadialContact.h"
#include "colon/internal/WallOutlines.h"
#include "foundation/ORVObject.h"
#include "maths/Curves.h"
#include "maths/Geometry.h"
#include "maths/Placement.h"
#include "maths/Vectors.h"
#include "platform/IStream.h"
#include "platform/ZeroPages.h"

namespace merivo {

class TGraphics3DFrame;
class TGraphics3DMesh;
class TGraphics3DBitmap;
class TGraphics3DBitmaps;
class TViewProjection;

class TColon : public TORVObject {
  MERIVO_ORV_CLASS(TColon)

 public:
  TColon();
  ~TColon() override;
  TColon(const TColon&) = delete;
  TColon& operator=(const TColon&) = delete;

  // Nodes back at the origin pointing along +z, inflated, no mesenteries, no
  // textures, empty frames. The template (counts, rings, parameters) stays.
  void Clear() override;

  // ---- Shape template (written by the sequence) ----
  int32_t GetSegmentCount() const { return SegmentCount; }
  int32_t GetRingsPerSegment() const { return RingsPerSegment; }
  int32_t GetSidesPerRing() const { return SidesPerRing; }
  int32_t GetRingCount() const { return SegmentCount * RingsPerSegment + 1; }
  // Values outside 0..64, 0..19 and 0..50 raise E_ORV_InvalidArg; each call
  // invalidates the caches.
  void SetSegmentCount(int32_t Value);
  void SetRingsPerSegment(int32_t Value);
  void SetSidesPerRing(int32_t Value);
  // Points holds at least SidesPerRing entries; Ring lies in 0..1280.
  void SetRingProfile(int32_t Ring, bool Inflated, std::span<const TVector2D> Points);
  // Positions holds at least RingsPerSegment + 1 entries.
  void SetRingPositions(int32_t Segment, std::span<const float> Positions);
  void SetRingTextureCoordinates(int32_t Ring, std::span<const TVector2D> Coords);
  void ComputeTextureCoordinates();
  const TColonRingSide& GetRingSide(int32_t Ring, int32_t Side) const;
  double GetRingPosition(int32_t Segment, int32_t Index) const;

  // ---- Parameters ----
  void SetDefaultParameters() { Parameters = DefaultColonParameters; }
  TColonParameters GetParameters() const { return Parameters; }
  void SetParameters(const TColonParameters& Value) { Parameters = Value; }

  // ---- Nodes (Index outside 0..SegmentCount raises E_ORV_InvalidArg) ----
  TPlacement GetNodePlacement(int32_t Index) const;
  // Leaves the node at rest and invalidates the caches.
  void SetNodePlacement(int32_t Index, const TPlacement& Placement);
  uint8_t GetNodeFixing(int32_t Index) const;
  void SetNodeFixing(int32_t Index, uint8_t Value);
  bool IsNodeSelected(int32_t Index) const;
  // Inline, as AddNodeForce: the coupling asks for nodes every step.
  const TColonNode& GetNode(int32_t Index) const {
    CheckNodeIndex(Index);
    return Nodes[Index];
  }
  TPlacement GetEntryPlacement() const { return Nodes[0].Placement; }
  // Called by the coupling for every contact of every step; the index comes
  // from the colon's own search, but a wrong one must never write outside the
  // node array.
  void AddNodeForce(int32_t Index, const TVector3D& Force) {
    CheckNodeIndex(Index);
    Nodes[Index].Force = AddVectors(Nodes[Index].Force, Force);
  }
  // As AddNodeForce(Index, NegateVector(F)) for each F of Forces in turn: the
  // reactions to forces on another body. The sum of two floats in double
  // rounded to single is the single-precision sum (double rounding is
  // harmless there), so the differences are made in single precision.
  void TakeNodeForces(int32_t Index, std::span<const TVector3D> Forces) {
    CheckNodeIndex(Index);
    TVector3D& sum = Nodes[Index].Force;
    float x = sum.X, y = sum.Y, z = sum.Z;
    for (const TVector3D& force : Forces) x -= force.X, y -= force.Y, z -= force.Z;
    sum = {x, y, z};
  }
  void ClearVelocities();
  void ClearForces();

  // ---- Inflation (0 deflated .. 1 inflated) ----
  float GetInflation() const { return Inflation; }
  void SetInflation(float Value);

  // ---- Textures (item 0 of each list is used) ----
  void LoadWallTexture(IStream& Stream);
  void ClearWallTexture();
  void LoadMesenteryTexture(IStream& Stream);
  void ClearMesenteryTexture();
  TGraphics3DBitmaps& GetWallTextures() { return *WallTextures; }
  TGraphics3DBitmaps& GetMesenteryTextures() { return *MesenteryTextures; }

  // ---- Drawing switches ----
  bool GetWireframe() const { return Wireframe; }
  void SetWireframe(bool Value);
  bool GetUseCutaway() const { return UseCutaway; }
  void SetUseCutaway(bool Value);
  bool GetUseLightingEffects() const { return UseLightingEffects; }
  void SetUseLightingEffects(bool Value);

  // ---- Mesenteries ----
  // Count anchors on a line along x around the origin, 0.02 apart.
  TMesenteryGroup& AddMesenteryGroup(int32_t Count, bool Visible);
  void SaveMesenteries(IStream& Stream) const;
  // On failure the groups are empty and the error goes on to the caller.
  void LoadMesenteries(IStream& Stream);
  TMesenteryGroups& GetMesenteries() { return *Mesenteries; }
  const TMesenteryGroups& GetMesenteries() const { return *Mesenteries; }

  // Clears every derived cache: curves, wall vertices, ring placements, meshes.
  void Invalidate();

  // ---- Simulation ----
  void UpdateCurves() {
    if (!CurvesValid) RebuildCurves();
  }
  // Adds the internal forces of the current state to every node's Force and
  // Torque; ClearForces first.
  void ComputeForces();
  // Advances every node by Dt. Any failure is E_ORV_ProgramError "Error moving
  // colon nodes." and leaves every node as it was.
  void Integrate(float Dt);
  // With its curves current.
  const TColonSegment& GetSegment(int32_t Index);

  // ---- Centre line (Segment outside 0..SegmentCount - 1 raises E_ORV_InvalidArg) ----
  TVector3D SegmentPoint(int32_t Segment, float T);
  // Up is node Segment's Up, not made perpendicular to the Direction.
  TPlacement SegmentPlacement(int32_t Segment, float T);
  // 0 <= X < SegmentCount, else E_ORV_InvalidArg. Inline: the coupling asks
  // for hundreds of these every step.
  TVector3D CentrelinePoint(float X) {
    if (!(X >= 0.0f && X < static_cast<float>(SegmentCount))) RaiseInvalidArgument();
    UpdateCurves();
    const float whole = std::trunc(X);
    return EvaluateCubic(CentrelineCurves[static_cast<int32_t>(whole)], X - whole);
  }
  // Walks forward from (Segment, T) in steps of Step while that comes closer
  // to Target, never into the last segment; returns the nearest point found.
  TVector3D AdvanceAlongCentreline(const TVector3D& Target, int32_t& Segment, float& T, float Step);
  // The current curve of segment Segment's centre line, as SegmentPoint
  // evaluates it.
  const TCubicCurve& GetCentrelineCurve(int32_t Segment) {
    CheckSegmentIndex(Segment);
    UpdateCurves();
    return CentrelineCurves[Segment];
  }
  // The walk of the endoscope coupling: from the start of the centre line
  // forward in steps of CentrelineWalkStep, always the same steps, so that
  // a walk is a step number (0 at node 0). AdvanceCentrelineWalk(Target,
  // Step) returns where AdvanceAlongCentreline(Target, Segment, T,
  // CentrelineWalkStep) stops when it starts from step Step. An empty colon
  // raises E_ORV_InvalidArg, as the general walk does.
  static constexpr float CentrelineWalkStep = 0.1f;
  int32_t AdvanceCentrelineWalk(const TVector3D& Target, int32_t Step);
  TCentrelineWalkStep GetCentrelineWalkStep(int32_t Step) const;
  // The placement Length along the chords from node 0, and its centre-line
  // coordinate (segment + parameter).
  TPlacement PlacementAtLength(float Length, float& Coordinate);

  // ---- Contact queries for the endoscope coupling ----
  TContactForce TubeContactForce(const TVector3D& Point, const TVector3D& CentrePoint) const {
    const TVector3D offset = SubtractVectors(Point, CentrePoint);
    const double squared = internal::Dot(offset, offset);
    if (squared < TubeClearSquared()) return {};
    return TubeContactForceAtOffset(offset, squared);
  }
  // As TubeContactForce for a point at Offset from the centre point, Squared
  // being internal::Dot(Offset, Offset): for callers that have both already.
  TContactForce TubeContactForceAtOffset(const TVector3D& Offset, double Squared) const {
    const float radius = ContactRadius();
    const double distance = std::sqrt(Squared);
    return internal::RadialContact(Offset, distance, radius, Parameters.WallSpringConstant);
  }
  // Mostly a point is well inside: TubeContactForce answers no push for an
  // offset whose squared length is below this, without the root (the root
  // of a square just below the radius's may still round up to the radius).
  // Callers testing many points against one state of the colon ask once.
  double TubeClearSquared() const {
    const float radius = ContactRadius();
    return radius > 0.0f ? double(radius) * radius * (1.0 - 1e-12) : 0.0;
  }
  // In the header, as TubeContactForce: a point well inside answers without
  // a call, whose result would pass through memory on the way back.
  TContactForce EntryContactForce(const TVector3D& Point) const {
    const TPlacement& entry = Nodes[0].Placement;
    const TVector3D onAxis = ProjectOntoLine(Point, entry.Position, entry.Direction);
    const float radius = ContactRadius();
    // Well inside the tube the square decides without a root: below
    // (1 - 10^-6) of the radius's square the distance stays below the radius
    // after both of its roundings.
    const double x = double(Point.X) - onAxis.X, y = double(Point.Y) - onAxis.Y, z = double(Point.Z) - onAxis.Z;
    if (radius > 0.0f && x * x + y * y + z * z < double(radius) * radius * (1.0 - 1e-6)) return {};
    return internal::RadialContact(SubtractVectors(Point, onAxis), Distance(Point, onAxis), radius,
                                   Parameters.WallSpringConstant);
  }
  TContactForce WallContactForce(const TVector3D& Point, int32_t Segment, float Radius);
  void SetWindowStart(int32_t Segment) { WindowStart = Segment; }
  int32_t GetWindowStart() const { return WindowStart; }

  // ---- Surface geometry ----
  TGraphics3DFrame& GetWallFrame();
  TGraphics3DFrame& GetMesenteryFrame();
  void UpdateRingPlacements();
  const TPlacement& GetRingPlacement(int32_t Ring);
  // The wall at side Side of ring Node * RingsPerSegment + RingOffset.
  TVector3D WallPoint(int32_t Node, int32_t RingOffset, int32_t Side);
  void BuildWallMesh();
  void BuildMesenteryMesh();
  bool IsWallMeshValid() const { return WallMeshValid; }
  bool IsMesenteryMeshValid() const { return MesenteryMeshValid; }
  // The editing overlay in the view's pixels, replacing the shapes in Shapes.
  void BuildOverlay(const TViewProjection& Viewer, TColonOverlay& Shapes);

  // ---- Hit tests (pixels of the view) ----
  TIndexHit FindNodeAt(const TViewProjection& Viewer, int32_t X, int32_t Y, int32_t Tolerance);
  TIndexHit FindSegmentAt(const TViewProjection& Viewer, int32_t X, int32_t Y, int32_t Tolerance);
  TMesenteryHit FindMesenteryAt(const TViewProjection& Viewer, int32_t X, int32_t Y, int32_t Tolerance);
  TMesenteryLinkHit FindMesenteryLinkAt(const TViewProjection& Viewer, int32_t X, int32_t Y, int32_t Tolerance);

  // ---- Mouse ----
  static constexpr int32_t ClickTolerance = 6;
  TEditResult MouseDown(const TViewProjection& Viewer, int32_t Button, int32_t X, int32_t Y, TShiftState Shift);
  bool MouseMove(const TViewProjection& Viewer, int32_t X, int32_t Y);
  TEditResult MouseUp(int32_t Button);
  bool CancelDrag();
  uint8_t GetDragState() const { return DragState; }

  // ---- Selection ----
  uint8_t GetSelectionKind() const { return SelectionKind; }
  bool HasSelection() const { return SelectionKind != cskNothing; }
  // Index is the selected segment when IsSegment.
  bool GetSelectedSegment(int32_t& Index) const;
  bool IsSingleSelection() const;
  bool IsSelectionEmpty() const;
  void ClearSelection();
  bool CanInsert() const;
  // Selects node Index alone (kind 1), as a plain click on it would.
  void SelectNode(int32_t Index);
  // Adds node Index to the node selection (kind 1), as a shift-click would.
  void AddNodeToSelection(int32_t Index);
  // Selects the mesentery alone (kind 3).
  void SelectMesentery(TMesentery& Mesentery);
  TMesenteryGroup* GetCurrentGroup() const { return CurrentGroup; }
  int32_t GetCurrentLinkIndex() const { return CurrentLinkIndex; }

  // ---- Commands on the selection ----
  TEditResult SetFixingOfSelection(uint8_t Value);
  TEditResult DeleteSelection();
  TEditResult InsertAtSelection();
  TEditResult DisconnectSelection();
  // Kind 3 only, else E_ORV_InvalidSelection. Same is false with nothing
  // selected or when the selected values differ by more than 0.0001.
  double GetSelectedSpringConstant(bool& Same) const;
  TEditResult SetSelectedSpringConstant(double Value);
  void SetSelectedRestLengths();
  bool GetSelectedGroupsVisible(bool& Visible) const;
  TEditResult SetSelectedGroupsVisible(bool Value);
  TEditResult RotateSelectedGroups(bool ShiftDown);
  TEditResult ChangeInflation(float Delta);

  // Removes node Index from the live colon only; the mesenteries follow
  // their nodes, and one on the removed node is left unattached.
  void DeleteNode(int32_t Index);
  TEditResult InsertMesentery();

 private:
  // Caches
  bool CurvesValid = false;
  bool RingPlacementsValid = false;
  bool WallMeshValid = false;
  bool MesenteryMeshValid = false;
  std::unique_ptr<TGraphics3DFrame> WallFrame;
  std::unique_ptr<TGraphics3DFrame> MesenteryFrame;

  // Drawing switches
  bool UseCutaway = false;
  bool UseLightingEffects = false;
  bool Wireframe = false;

  // Selection and drag state
  uint8_t DragState = cdsNone;
  TMesenteryGroup* CurrentGroup = nullptr;
  int32_t CurrentLinkIndex = 0;
  TVector3D CurrentLinkMidpoint = {0, 0, 0};
  uint8_t SelectionKind = cskNothing;
  int32_t SelectedSegment = 0;
  TVector3D DragPoint = {0, 0, 0};

  int32_t WindowStart = -1;
  float Inflation = 1.0f;

  // Template
  int32_t SegmentCount = 0;
  int32_t RingsPerSegment = 0;
  int32_t SidesPerRing = 0;
  TColonParameters Parameters = {};

  // The two largest arrays (wall points of every segment, outlines of every
  // ring) are touched only as far as the colon's sizes reach: making a colon
  // (every animation that is read makes one) costs little.
  TZeroPageArray<TColonSegment, MaxColonSegments> SegmentStore;
  TZeroPageArray<TColonRingSide[MaxColonSidesPerRing], MaxColonRings> RingSideStore;
  const std::span<TColonSegment, MaxColonSegments> Segments;
  const std::span<TColonRingSide[MaxColonSidesPerRing], MaxColonRings> RingSides;
  // The centre-line curves again, side by side: the coupling's walk along
  // the centre line reads them many times per step, and in Segments they lie
  // a whole wall cache apart.
  TCubicCurve CentrelineCurves[MaxColonSegments] = {};
  // The coupling's walk: its steps for SegmentCount segments (WalkStepsFor)
  // and the last step on each segment. Written before they are read, so not
  // zeroed: most colons never walk.
  TCentrelineWalkStep WalkSteps[MaxCentrelineWalkSteps];
  int32_t WalkLastSteps[MaxColonSegments];
  // The powers of each step's parameter, as the curves are evaluated.
  double WalkT1[MaxCentrelineWalkSteps];
  double WalkT2[MaxCentrelineWalkSteps];
  double WalkT3[MaxCentrelineWalkSteps];
  int32_t WalkStepCount = 0;
  int32_t WalkStepsFor = -1;
  // Bit s: segment s's wall points are current.
  uint64_t WallVerticesValid = 0;
  // Counts the changes of the outlines, so that kept copies know they are old.
  uint64_t OutlineGeneration = 0;
  internal::TWallOutlines WallOutlines;
  TPlacement RingPlacements[MaxColonRings] = {};
  TColonNode Nodes[MaxColonNodes] = {};
  double RingPositions[MaxColonSegments][MaxColonRingPositions] = {};

  // Integration works out every node's next state here first and commits only
  // a step that succeeded for all of them.
  struct TNodeMotion {
    TPlacement Placement;
    TVector3D Velocity;
    TVector3D AngularVelocity;
  };
  TNodeMotion NextMotion[MaxColonNodes] = {};
  // The node pairs collision prevention tests, kept across steps.
  TCollisionCandidates CollisionCandidates;

  std::unique_ptr<TGraphics3DBitmaps> WallTextures;
  std::unique_ptr<TGraphics3DBitmaps> MesenteryTextures;
  std::unique_ptr<TMesenteryGroups> Mesenteries;

  void CheckNodeIndex(int32_t Index) const {
    if (Index < 0 || Index > SegmentCount) RaiseBadIndex();
  }
  [[noreturn]] static void RaiseBadIndex();
  void CheckSegmentIndex(int32_t Index) const;
  void RebuildCurves();
  void PlanCentrelineWalk();
  bool IsAttachedNode(int32_t NodeIndex) const { return NodeIndex >= 0 && NodeIndex <= SegmentCount; }

  // Simulation internals
  void ComputeSegmentForces(int32_t Segment);
  void AddMesenteryForces();
  void IntegrateNodes(float Dt);
  float ContactRadius() const {
    return static_cast<float>(double(Inflation) * Parameters.InflatedRadius +
                              (1.0 - double(Inflation)) * Parameters.DeflatedRadius);
  }
  [[noreturn]] static void RaiseInvalidArgument();
  const internal::TWallOutlines& SegmentOutlines(int32_t Segment);
  void EnsureSegmentVertices(int32_t Segment, const internal::TWallOutlines& Outlines);
  void ComputeRingVertices(int32_t Segment, int32_t Ring, const double (*Offsets)[2]);

  // Geometry internals
  void ComputeRingPlacements();
  TVector3D RingOutlinePoint(int32_t Ring, int32_t Side) const;
  TGraphics3DBitmap* FirstTexture(const TGraphics3DBitmaps& List) const;
  void FillWallMeshes();
  template <class TVisit>
  void ForEachMembrane(TVisit&& Visit) const;
  void FillMembrane(TGraphics3DMesh& Mesh, const TMesenteryGroup& Group, int32_t Member, TGraphics3DBitmap* Texture);

  // Editing internals
  TVector3D ProjectToWall(const TViewProjection& Viewer, const TVector3D& Point) const;
  TVector3D ProjectToMesenteries(const TViewProjection& Viewer, const TVector3D& Point) const;
  int32_t SelectedNodeCount() const;
  int32_t SelectedMesenteryCount() const;
  TMesentery* FirstSelectedMesentery(TMesenteryGroup** Group) const;
  bool GroupHasSelection(const TMesenteryGroup& Group) const;
  void ForgetGroups();
  TEditResult MouseDownLeft(const TViewProjection& Viewer, int32_t X, int32_t Y, TShiftState Shift);
  TEditResult MouseDownRight(const TViewProjection& Viewer, int32_t X, int32_t Y);
};

}  // namespace merivo
