#pragma once
// The coupling of a colon and an endoscope: the contact forces between them
// during simulation (the endoscope is pushed back into the lumen, the colon
// is pushed by the endoscope), and laying the endoscope along the colon's
// centre line for a given insertion depth.
//
// Stateless: every call works only on its arguments.

#include "foundation/ORVObject.h"

namespace merivo {

class TColon;
class TEndoscope;

class TColonoscopy : public TORVObject {
  MERIVO_ORV_CLASS(TColonoscopy)

 public:
  TColonoscopy() = default;

  void Clear() override {}

  // Adds the contact forces to both models: once per simulation step, after
  // the internal forces and before the time steps. Inside the colon what the
  // endoscope gains the two nodes of the nearest colon segment lose; outside,
  // the entry tube acts on the endoscope alone.
  static void ApplyInteraction(TColon& Colon, TEndoscope& Endoscope);

  // Sets every endoscope node from the colon's centre line: the tip
  // InsertionDepth deep (at most the endoscope's length) along the colon's
  // chords, the rest of the scope on the straight line that continues the
  // colon's entry outwards. Up vectors follow by parallel transport from the
  // proximal end.
  static void CalculateEndoscopeFromColon(TEndoscope& Endoscope, TColon& Colon, float InsertionDepth);
};

}  // namespace merivo
