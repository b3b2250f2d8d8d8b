#pragma once
// What the fixed arrays and the circle table can hold. Parameters that break
// these would index past the arrays, so they are refused wherever parameters
// come in (files, callers); everything else is taken as it stands.

#include "endoscope/EndoscopeParameters.h"

namespace merivo::endoscope_internal {

// Null when the counts fit; otherwise the reason, for the error message.
const char* CheckChainLimits(const TEndoscopeParameters& Parameters);

}  // namespace merivo::endoscope_internal
