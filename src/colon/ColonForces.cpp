// The colon's internal forces: the springs of every segment (axial dead band,
// bending, twist), collision prevention between a node and the axis of a
// non-adjacent segment, and the mesentery springs.

#include <algorithm>
#include <cmath>

#include "colon/Colon.h"
#include "colon/internal/BendingTorque.h"
#include "colon/internal/CollisionPrevention.h"
#include "foundation/Exceptions.h"
#include "maths/Geometry.h"
#include "maths/Rotations.h"
#include "maths/internal/ChainForces.h"

namespace merivo {

void TColon::RebuildCurves() {
  for (int32_t s = 0; s < SegmentCount; ++s) {
    const TPlacement& a = Nodes[s].Placement;
    const TPlacement& b = Nodes[s + 1].Placement;
    // Each segment leaves and enters its nodes along their directions, with
    // tangents as long as the chord.
    const double chord = Distance(a.Position, b.Position);
    Segments[s].Curve = MakeHermiteCurve(a.Position, a.Direction, b.Position, b.Direction, chord);
    Segments[s].Derivative = CurveDerivative(Segments[s].Curve);
    CentrelineCurves[s] = Segments[s].Curve;
  }
  CurvesValid = true;
}

// The forces need no curves; the centre-line and wall queries build them
// when they are asked, so a step of the colon alone never does.
void TColon::ComputeForces() {
  for (int32_t s = 0; s < SegmentCount; ++s) ComputeSegmentForces(s);
  internal::AddChainForces(Nodes, Segments.data(), SegmentCount);
  CollisionCandidates.AddForces(Nodes, SegmentCount, Parameters);
  AddMesenteryForces();
}

void TColon::ComputeSegmentForces(int32_t Segment) {
  const TPlacement& a = Nodes[Segment].Placement;
  const TPlacement& b = Nodes[Segment + 1].Placement;
  TColonSegment& segment = Segments[Segment];
  const TColonParameters& p = Parameters;

  const TVector3D d = SubtractVectors(b.Position, a.Position);
  const double length = VectorLength(d);
  // Two nodes on the same spot leave the chord without a direction.
  if (length == 0.0) throw EFloatingPointDivideByZero();
  const TVector3D n = ScaleVector(d, 1.0 / length);

  // The twist spring turns the two ends about their own directions.
  struct TTwistTorques {
    TVector3D Start, End;
  };
  const TTwistTorques twist = UseTwistAngle(a.Direction, a.Up, b.Direction, b.Up, [&](double Angle) {
    const double h = p.TwistSpringConstant * Angle;
    return TTwistTorques{ScaleVector(a.Direction, h), ScaleVector(b.Direction, h)};
  });

  // Axial spring with a dead band between the compressed and extended lengths.
  double e = 0.0;
  if (length < p.CompressedLength)
    e = p.LinkSpringConstant * (p.CompressedLength - length);
  else if (length > p.ExtendedLength)
    e = (p.ExtendedLength - length) * p.LinkSpringConstant;
  segment.EndForce = ScaleVector(n, e);
  segment.StartForce = ScaleVector(n, -e);

  segment.StartTorque = internal::BendingTorque(a.Direction, n, p);
  segment.EndTorque = internal::BendingTorque(b.Direction, n, p);

  segment.StartTorque = AddVectors(segment.StartTorque, twist.Start);
  segment.EndTorque = SubtractVectors(segment.EndTorque, twist.End);

  // The torques on the two ends are balanced by a pair of forces across the chord.
  const TVector3D reaction =
      ScaleVector(CrossProduct(AddVectors(segment.StartTorque, segment.EndTorque), n), 1.0 / length);
  segment.StartForce = AddVectors(segment.StartForce, reaction);
  segment.EndForce = SubtractVectors(segment.EndForce, reaction);
}

void TColon::AddMesenteryForces() {
  for (int32_t g = 0; g < Mesenteries->Count(); ++g) {
    const TMesenteryGroup& group = Mesenteries->GetItem(g);
    for (int32_t m = 0; m < group.Count(); ++m) {
      const TMesentery& mesentery = group.GetItem(m);
      // A mesentery left pointing past the last node (a file made for a longer
      // colon, a deleted node) holds nothing.
      if (!mesentery.Active || !IsAttachedNode(mesentery.NodeIndex)) continue;
      TColonNode& node = Nodes[mesentery.NodeIndex];
      const TVector3D v = SubtractVectors(node.Placement.Position, mesentery.Anchor);
      const double x = VectorLength(v);
      // A node sitting on its anchor gives the spring no direction.
      if (x == 0.0) throw EFloatingPointDivideByZero();
      const double magnitude = (mesentery.RestLength - x) * mesentery.SpringConstant;
      node.Force = AddVectors(node.Force, ScaleVector(ScaleVector(v, 1.0 / x), magnitude));
    }
  }
}

}  // namespace merivo
