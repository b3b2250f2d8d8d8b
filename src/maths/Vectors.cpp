/*
 * Throws the zero-length exception for the normalisers of Vectors.h, which only declare this
 * function.
 */
#include "maths/Vectors.h"

#include "foundation/Exceptions.h"

namespace merivo::internal {

void RaiseZeroLengthVector() { throw E_ORV_Maths_AttemptingToNormalizeAZeroLengthVector(); }

}  // namespace merivo::internal
