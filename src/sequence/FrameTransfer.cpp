// Moving a frame's snapshot into the live models and back, and the player's
// blend between two snapshots.

#include "colon/Colon.h"
#include "endoscope/Endoscope.h"
#include "sequence/ColonoscopySequence.h"

namespace merivo {

namespace {
// The blend is worked in double and not clamped. From 0, To 1, T 0.25 gives 0.25; T 0 and 1 return
// the end values, and T outside 0..1 extrapolates.
float Blend(float From, float To, float T) { return static_cast<float>((1.0 - T) * From + double(T) * To); }
}  // namespace

void TColonoscopySequence::ApplyFrame(TColonoscopySequenceNode& Frame) {
  TFrameState& state = Frame.State;
  // State is a reference, so separation changes the stored frame itself, and the notice is sent
  // before any node reaches the colon.
  if (merivo::SeparateCoincidentColonNodes(state, ColonNodeCount)) NotifyColonNodesSeparated();
  // Only the first ColonNodeCount slots are used; the rest of the record's capacity is ignored.
  for (int32_t i = 0; i < ColonNodeCount; ++i) {
    Colon->SetNodePlacement(i, state.ColonPlacements[i]);
    Colon->SetNodeFixing(i, state.ColonNodeStates[i]);
  }
  Colon->SetInflation(state.Inflation);
  for (int32_t i = 0; i < EndoscopeNodeCount; ++i) Endoscope->SetNodePlacement(i, state.EndoscopePlacements[i]);
  Endoscope->SetAngulationX(state.AngulationX);
  Endoscope->SetAngulationY(state.AngulationY);
}

// This is the reverse of ApplyFrame over the same fields; EndoscopeFromColon and InsertionDepth
// are left as they were.
void TColonoscopySequence::CaptureFrame(TColonoscopySequenceNode& Frame) const {
  TFrameState& state = Frame.State;
  for (int32_t i = 0; i < ColonNodeCount; ++i) {
    state.ColonPlacements[i] = Colon->GetNodePlacement(i);
    state.ColonNodeStates[i] = Colon->GetNodeFixing(i);
  }
  state.Inflation = Colon->GetInflation();
  for (int32_t i = 0; i < EndoscopeNodeCount; ++i) state.EndoscopePlacements[i] = Endoscope->GetNodePlacement(i);
  state.AngulationX = Endoscope->GetAngulationX();
  state.AngulationY = Endoscope->GetAngulationY();
}

void TColonoscopySequence::InterpolateFrames(const TColonoscopySequenceNode& From, const TColonoscopySequenceNode& To,
                                             float T) {
  const TFrameState& a = From.State;
  const TFrameState& b = To.State;
  for (int32_t i = 0; i < ColonNodeCount; ++i) {
    Colon->SetNodePlacement(i, InterpolatePlacements(a.ColonPlacements[i], b.ColonPlacements[i], T));
    // In-between poses leave every colon node free, whatever fixing either frame stored.
    Colon->SetNodeFixing(i, ColonNodeFree);
  }
  Colon->SetInflation(Blend(a.Inflation, b.Inflation, T));
  for (int32_t i = 0; i < EndoscopeNodeCount; ++i)
    Endoscope->SetNodePlacement(i, InterpolatePlacements(a.EndoscopePlacements[i], b.EndoscopePlacements[i], T));
  Endoscope->SetAngulationX(Blend(a.AngulationX, b.AngulationX, T));
  Endoscope->SetAngulationY(Blend(a.AngulationY, b.AngulationY, T));
}

}  // namespace merivo
