// Building the live colon from the template, and the operations that change
// the colon of every frame.

#include <span>

#include "colon/Colon.h"
#include "foundation/Exceptions.h"
#include "sequence/ColonoscopySequence.h"
#include "sequence/SequenceMessages.h"

namespace merivo {

namespace {
// Sums in double before rounding back to float.
TVector3D Midpoint(const TVector3D& A, const TVector3D& B) {
  return {static_cast<float>((double(A.X) + B.X) * 0.5), static_cast<float>((double(A.Y) + B.Y) * 0.5),
          static_cast<float>((double(A.Z) + B.Z) * 0.5)};
}

// Computed in double and rounded to float once per call; repeated calls still accumulate float
// rounding.
TVector3D StepAlong(const TVector3D& P, const TVector3D& Direction, float Length) {
  return {static_cast<float>(double(P.X) + double(Length) * Direction.X),
          static_cast<float>(double(P.Y) + double(Length) * Direction.Y),
          static_cast<float>(double(P.Z) + double(Length) * Direction.Z)};
}
}  // namespace

// An unknown shape returns before RingsPerSegment is touched, leaving the template and colon as
// they were.
void TColonoscopySequence::SetColonSegmentShape(int32_t Shape, float Radius) {
  switch (Shape) {
    case ColonSegmentShapeParallel:
      RingsPerSegment = 1;
      break;
    case ColonSegmentShapeHaustralFolds:
      RingsPerSegment = 8;
      break;
    default:
      return;
  }
  // The same radius for deflated and inflated outlines, so the shape does not swell on inflation.
  BuildRingProfiles(Radius, Radius);
  ApplyColonTemplate();
}

void TColonoscopySequence::BuildRingProfiles(float DeflatedRadius, float InflatedRadius) {
  merivo::BuildRingProfiles(*ColonTemplate, RingsPerSegment, SidesPerRing, DeflatedRadius, InflatedRadius);
}

// Counts must be set before ring profiles, since the rings addressed depend on them.
void TColonoscopySequence::ApplyColonTemplate() {
  Colon->SetDefaultParameters();
  Colon->SetSegmentCount(ColonNodeCount - 1);
  Colon->SetSidesPerRing(SidesPerRing);
  Colon->SetRingsPerSegment(RingsPerSegment);
  TColonParameters parameters = Colon->GetParameters();
  parameters.ExtendedLength = ExtendedLength;
  parameters.CompressedLength = CompressedLength;
  Colon->SetParameters(parameters);

  const TColonTemplate& shape = *ColonTemplate;
  auto applyRing = [this](int32_t ring, const TRingProfile& profile) {
    Colon->SetRingProfile(ring, false, std::span<const TVector2D>(profile.DeflatedProfile));
    Colon->SetRingProfile(ring, true, std::span<const TVector2D>(profile.InflatedProfile));
    Colon->SetRingTextureCoordinates(ring, std::span<const TVector2D>(profile.TextureCoordinates));
  };
  // Rings are numbered across the whole colon: with 17 nodes and 8 rings per segment, segments
  // 0..15 use rings 0..127 and ring 128 closes the last one.
  int32_t ring = 0;
  for (int32_t segment = 0; segment + 1 < ColonNodeCount; ++segment)
    for (int32_t e = 0; e < RingsPerSegment; ++e) applyRing(ring++, shape.RingProfiles[e]);
  // The ring that closes the last segment takes the first ring's outline.
  applyRing(ring, shape.RingProfiles[0]);
  // Every segment gets the same positions along it.
  for (int32_t segment = 0; segment + 1 < ColonNodeCount; ++segment)
    Colon->SetRingPositions(segment, std::span<const float>(shape.RingPositions));
  // Runs after the outlines are set, so the colon's own coordinates replace any the template's
  // profiles brought.
  Colon->ComputeTextureCoordinates();
}

TSequenceOutcome TColonoscopySequence::InsertColonNode(int32_t Segment) {
  // Checked before the segment, so a full colon reports failure even for an invalid segment.
  if (ColonNodeCount >= FrameColonNodeCapacity) return TSequenceOutcome::Failure(sequence_messages::NoMoreColonNodes);
  if (Segment < 0 || Segment > ColonNodeCount - 2) throw E_ORV_InvalidArg("Invalid colon segment.");
  const int32_t inserted = Segment + 1;
  for (int32_t f = 0; f < Frames->GetCount(); ++f) {
    TFrameState& state = Frames->GetFrame(f)->State;
    // Shifting from the top down keeps each node from being overwritten before it moves; the
    // capacity check keeps j + 1 in range.
    for (int32_t j = ColonNodeCount - 1; j >= inserted; --j) {
      state.ColonPlacements[j + 1] = state.ColonPlacements[j];
      state.ColonNodeStates[j + 1] = state.ColonNodeStates[j];
    }
    // Direction and Up stay those of the node that moved up.
    state.ColonPlacements[inserted].Position =
        Midpoint(state.ColonPlacements[Segment].Position, state.ColonPlacements[Segment + 2].Position);
    state.ColonNodeStates[inserted] = ColonNodeFree;
  }
  // Incremented only after the frame loop, which needed the old count.
  ++ColonNodeCount;
  // The mesenteries are told the new index before the colon is rebuilt from the template.
  Colon->GetMesenteries().FollowInsertedNode(inserted);
  ApplyColonTemplate();
  return TSequenceOutcome::Success();
}

TSequenceOutcome TColonoscopySequence::DeleteSelectedColonNodes() {
  int32_t selected = 0;
  for (int32_t i = 0; i < ColonNodeCount; ++i)
    if (Colon->IsNodeSelected(i)) ++selected;
  // Nothing selected is a success that changes nothing.
  if (selected == 0) return TSequenceOutcome::Success();
  if (Colon->IsNodeSelected(0)) return TSequenceOutcome::Failure(sequence_messages::EntryColonNodeCannotBeDeleted);
  // For example 3 nodes with 2 selected would leave 1 and is refused.
  if (ColonNodeCount - selected < 2) return TSequenceOutcome::Failure(sequence_messages::ColonNeedsTwoNodes);

  for (int32_t f = 0; f < Frames->GetCount(); ++f) {
    TFrameState& state = Frames->GetFrame(f)->State;
    int32_t kept = 0;
    // Compaction keeps the remaining nodes in their order.
    for (int32_t i = 0; i < ColonNodeCount; ++i) {
      if (Colon->IsNodeSelected(i)) continue;
      state.ColonPlacements[kept] = state.ColonPlacements[i];
      state.ColonNodeStates[kept] = state.ColonNodeStates[i];
      ++kept;
    }
    // Slots beyond the colon are written to files too: leave them as a new
    // frame has them.
    for (int32_t i = kept; i < ColonNodeCount; ++i) {
      state.ColonPlacements[i] = {};
      state.ColonNodeStates[i] = ColonNodeFree;
    }
  }
  // Deleting from the top keeps the indices of lower selected nodes valid; node 0 is never
  // selected here.
  for (int32_t i = ColonNodeCount - 1; i > 0; --i)
    if (Colon->IsNodeSelected(i)) Colon->DeleteNode(i);
  Colon->ClearSelection();
  // The node count drops only after the selection has been read for frames and live colon.
  ColonNodeCount -= selected;
  ApplyColonTemplate();
  return TSequenceOutcome::Success();
}

void TColonoscopySequence::CopySelectedColonNodes(TColonoscopySequenceNode& Frame) const {
  // Only std::exception is translated; anything else passes through unchanged.
  try {
    for (int32_t i = 0; i < ColonNodeCount; ++i) {
      if (!Colon->IsNodeSelected(i)) continue;
      Frame.State.ColonPlacements[i] = Colon->GetNodePlacement(i);
      Frame.State.ColonNodeStates[i] = Colon->GetNodeFixing(i);
    }
  } catch (const std::exception&) {
    throw E_ORV(sequence_messages::ErrorCopyingSelection);
  }
}

void TColonoscopySequence::PlaceColonStraight(TColonoscopySequenceNode& Frame, const TPlacement& Start) const {
  TFrameState& state = Frame.State;
  TVector3D position = Start.Position;
  // Node i lands at Start + i * CompressedLength along Direction: with 17 nodes at 0.025 the last
  // is 0.4 away.
  for (int32_t i = 0; i < ColonNodeCount; ++i) {
    state.ColonPlacements[i] = {position, Start.Direction, Start.Up};
    position = StepAlong(position, Start.Direction, CompressedLength);
  }
  // Only the two end nodes get a state here; the others keep what Frame held.
  state.ColonNodeStates[0] = ColonNodeFixedPositionAndOrientation;
  state.ColonNodeStates[ColonNodeCount - 1] = ColonNodeFixedPositionAndOrientation;
}

}  // namespace merivo
