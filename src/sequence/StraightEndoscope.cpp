// The endoscope of a new animation: laid out straight behind its tip.

#include "endoscope/Endoscope.h"
#include "foundation/Exceptions.h"
#include "sequence/ColonoscopySequence.h"
#include "sequence/SequenceMessages.h"

namespace merivo {

void TColonoscopySequence::PlaceEndoscopeStraight(TColonoscopySequenceNode& Frame, const TPlacement& Start) const {
  const int32_t links = Endoscope->GetNumLinks();
  if (links > MaxSequenceEndoscopeLinks) throw E_ORV_InvalidArg(sequence_messages::EndoscopeHasTooManyLinks);
  const int32_t angulationLinks = Endoscope->GetNumAngulationSectionLinks();
  TFrameState& state = Frame.State;
  state.AngulationX = 0;
  state.AngulationY = 0;
  // Node directions point away from the tip; the scope hangs down the world
  // -Y axis, which is straight behind the tip for a start direction of +Y.
  const TVector3D direction = NegateVector(Start.Direction);
  TVector3D position = Start.Position;
  for (int32_t i = 0; i <= links; ++i) {
    state.EndoscopePlacements[i] = {position, direction, Start.Up};
    const float step =
        i < angulationLinks ? Endoscope->GetAngulationSectionLinkLength() : Endoscope->GetBendingSectionLinkLength();
    position.Y = static_cast<float>(double(position.Y) - step);
  }
}

}  // namespace merivo
