// The spring forces and torques that make the chain of nodes a flexible body:
// stretching along each link, bending of each node towards a target
// direction, twisting between neighbours, and the extra bend of the
// angulation section that the steering drives.

#include "endoscope/Endoscope.h"
#include "foundation/Exceptions.h"
#include "maths/FloatChecks.h"
#include "maths/Rotations.h"
#include "maths/internal/ChainForces.h"

namespace merivo {

namespace {

constexpr TVector3D kOwnDirection = {0.0f, 0.0f, 1.0f};  // in a node's local frame

bool IsOrthogonal(const TPlacement& Placement) { return ArePerpendicular(Placement.Direction, Placement.Up); }

// V / Divisor, each component rounded once. Coinciding nodes leave a link
// with no direction: a failed division, as a trapping processor would report it.
TVector3D DivideVector(const TVector3D& V, double Divisor) {
  if (Divisor == 0.0) throw EFloatingPointDivideByZero();
  return MakeVector3D(static_cast<float>(V.X / Divisor), static_cast<float>(V.Y / Divisor),
                      static_cast<float>(V.Z / Divisor));
}

}  // namespace

void TEndoscope::LinkForces(int32_t k, float RestLength, const TVector3D& G0, const TVector3D& G1) {
  const TPlacement& start = Nodes[k].Placement;
  const TPlacement& end = Nodes[k + 1].Placement;
  TEndoscopeLink& link = Links[k];

  const TVector3D chord = SubtractVectors(end.Position, start.Position);
  const float length = static_cast<float>(VectorLength(chord));
  const TVector3D u = DivideVector(chord, length);
  const float untwist = UseTwistAngle(start.Direction, start.Up, end.Direction, end.Up, [this](double Angle) {
    return static_cast<float>(double(Parameters.TwistingCoefficient) * Angle);
  });

  // A stretched link pulls its ends together, a compressed one pushes them apart.
  const float pull = static_cast<float>((double(RestLength) - length) * Parameters.StretchingCoefficient);
  const TVector3D pullOnEnd = ScaleVector(u, pull);

  // Each node is turned so that its target direction lines up with the chord.
  const double bending = Parameters.BendingCoefficient;
  const TVector3D startTorque =
      AddVectors(ScaleVector(CrossProduct(G0, u), bending), ScaleVector(start.Direction, untwist));
  const TVector3D endTorque =
      SubtractVectors(ScaleVector(CrossProduct(G1, u), bending), ScaleVector(end.Direction, untwist));

  // The pair of forces that balances the net torque of the link.
  const TVector3D balance = DivideVector(CrossProduct(AddVectors(startTorque, endTorque), u), length);
  // Stored once each, at the end: the link lies in the same object as the
  // nodes, so a store on the way would make every later read load again.
  link.StartForce = AddVectors(NegateVector(pullOnEnd), balance);
  link.StartTorque = startTorque;
  link.EndForce = SubtractVectors(pullOnEnd, balance);
  link.EndTorque = endTorque;
}

void TEndoscope::ComputeInternalForces() {
  UpdateCurves();

  const TVector3D a = GetAngulationDirection();
  const TVector3D aReflected = MakeVector3D(-a.X, -a.Y, a.Z);

  // In the angulation section every inner node is turned towards the chord
  // behind it along its local A and towards the chord ahead along A'; the
  // tip and the node that ends the section keep their own directions.
  const int32_t angulationLinks = Parameters.NumAngulationSectionLinks;
  for (int32_t k = 0; k < angulationLinks; ++k) {
    const TVector3D startTarget = k == 0 ? kOwnDirection : aReflected;
    const TVector3D endTarget = k == angulationLinks - 1 ? kOwnDirection : a;
    const TPlacement& start = Nodes[k].Placement;
    const TPlacement& end = Nodes[k + 1].Placement;
    if (!IsOrthogonal(start) || !IsOrthogonal(end)) throw E_ORV_InvalidData("Endoscope nodes are invalid.");
    LinkForces(k, Parameters.AngulationSectionLinkLength, LocalToWorld(startTarget, start.Direction, start.Up),
               LocalToWorld(endTarget, end.Direction, end.Up));
  }

  for (int32_t k = angulationLinks; k < Parameters.NumLinks; ++k)
    LinkForces(k, Parameters.BendingSectionLinkLength, Nodes[k].Placement.Direction, Nodes[k + 1].Placement.Direction);

  internal::AddChainForces(Nodes.data(), Links.data(), Parameters.NumLinks);
}

}  // namespace merivo
