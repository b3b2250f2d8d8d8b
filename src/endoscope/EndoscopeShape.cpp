// The smooth centre line through the nodes and the placements along it.

#include <cmath>

#include "endoscope/Endoscope.h"
#include "foundation/Exceptions.h"
#include "maths/FloatChecks.h"

namespace merivo {

void TEndoscope::UpdateCurves() {
  if (ShapeValid) return;
  for (int32_t k = 0; k < Parameters.NumLinks; ++k) {
    const TPlacement& start = Nodes[k].Placement;
    const TPlacement& end = Nodes[k + 1].Placement;
    // Each curve leaves its start node along that node's direction and
    // arrives along the end node's, with tangents as long as the link.
    TEndoscopeLink& link = Links[k];
    link.Curve = MakeHermiteCurve(start.Position, start.Direction, end.Position, end.Direction, GetLinkRestLength(k));
    link.Derivative = CurveDerivative(link.Curve);
  }
  GeometryValid = false;
  ShapeValid = true;
}

TVector3D TEndoscope::GetAngulationDirection() const {
  const double a = 0.3 * AngulationX;
  const double b = 0.3 * AngulationY;
  // Far beyond the nominal range the target would have no forward part.
  const double forward = CheckFinite(1.0 - a * a - b * b);
  if (forward < 0.0) throw EInvalidFloatingPointOperation();
  return MakeVector3D(static_cast<float>(a), static_cast<float>(-b), static_cast<float>(std::sqrt(forward)));
}

void TEndoscope::RaiseBadLinkIndex() { throw E_ORV_InvalidArg("Endoscope link index out of range."); }

TPlacement TEndoscope::GetPlacementAt(float Position) const {
  const int32_t numLinks = Parameters.NumLinks;
  if (numLinks == 0 || !(Position >= 0.0f)) throw E_ORV_InvalidArg("No endoscope placement at that position.");
  int32_t k = numLinks - 1;
  double t = 1.0;
  if (Position < static_cast<float>(numLinks)) {
    k = static_cast<int32_t>(std::floor(Position));
    t = double(Position) - k;
  }
  const TEndoscopeLink& link = Links[k];
  return MakePlacement(EvaluateCubic(link.Curve, t), NormalizeVector(EvaluateQuadratic(link.Derivative, t)),
                       NormalizeVector(AddVectors(Nodes[k].Placement.Up, Nodes[k + 1].Placement.Up)));
}

}  // namespace merivo
