#pragma once
// The older endoscope block, which stored every real number as a double.
// Read only: the values are converted to singles as they are read.

#include <array>

#include "endoscope/EndoscopeNode.h"
#include "endoscope/EndoscopeParameters.h"
#include "platform/IStream.h"

namespace merivo::endoscope_internal {

struct TOlderBlockContents {
  TEndoscopeParameters& Parameters;
  double& AngulationX;
  double& AngulationY;
  std::array<TEndoscopeNode, EndoscopeNodeCapacity>& Nodes;
  std::array<TEndoscopeLink, EndoscopeLinkCapacity>& Links;
};

// Everything after the format GUID up to the texture strip. The tip sphere,
// which the older block does not know, stays as the caller left it. Checks
// the chain limits right after the parameters (E_ORV_LoadingError).
void ReadOlderEndoscopeBlock(IStream& Stream, const TOlderBlockContents& Into);

}  // namespace merivo::endoscope_internal
