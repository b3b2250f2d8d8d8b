#pragma once
// The bending spring of a colon segment's end.

#include "colon/ColonTypes.h"
#include "maths/Vectors.h"

namespace merivo::internal {

// The torque that turns a node's Direction towards the unit chord n, once the
// bend between them exceeds the threshold: about Direction x n, the excess
// times the spring constant. A Direction along the chord gets none when it
// points forward and raises E_ORV ("Colon is bent back on itself") when it
// points back.
TVector3D BendingTorque(const TVector3D& Direction, const TVector3D& n, const TColonParameters& P);

}  // namespace merivo::internal
