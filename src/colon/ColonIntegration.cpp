// One explicit time step of the colon's nodes.

#include <cmath>

#include "colon/Colon.h"
#include "foundation/Exceptions.h"
#include "maths/FloatChecks.h"
#include "maths/Rotations.h"

namespace merivo {

void TColon::Integrate(float Dt) {
  try {
    IntegrateNodes(Dt);
  } catch (...) {
    throw E_ORV_ProgramError("Error moving colon nodes.");
  }
  Invalidate();
}

// Every node's next state is worked out first; the nodes change only when the
// whole step succeeded, so a failing step leaves the colon as it was and never
// leaves a value that is not finite in it.
void TColon::IntegrateNodes(float Dt) {
  const TColonParameters& p = Parameters;
  if (p.NodeMass == 0.0f || p.NodeMomentOfInertia == 0.0f) throw EFloatingPointDivideByZero();
  const double perMass = 1.0 / p.NodeMass;
  const double perMomentOfInertia = 1.0 / p.NodeMomentOfInertia;
  for (int32_t i = 0; i <= SegmentCount; ++i) {
    const TColonNode& node = Nodes[i];
    TNodeMotion& next = NextMotion[i];
    next.Placement = node.Placement;
    next.Velocity = node.Velocity;
    next.AngularVelocity = node.AngularVelocity;

    const bool held = node.Fixing != 0 || (node.Selected && DragState == cdsNodes);
    if (!held) {
      const TVector3D damped = SubtractVectors(node.Force, ScaleVector(node.Velocity, p.PositionalDamping));
      const TVector3D acceleration = ScaleVector(damped, perMass);
      next.Velocity = AddVectors(next.Velocity, ScaleVector(acceleration, Dt));
      next.Placement.Position = AddVectors(next.Placement.Position, ScaleVector(next.Velocity, Dt));
    }

    if (node.Fixing != 2) {
      const TVector3D damped =
          SubtractVectors(node.Torque, ScaleVector(node.AngularVelocity, p.AngularDamping));
      const TVector3D acceleration = ScaleVector(damped, perMomentOfInertia);
      next.AngularVelocity = AddVectors(next.AngularVelocity, ScaleVector(acceleration, Dt));
      ApplyTurn(ScaleVector(next.AngularVelocity, Dt), next.Placement.Direction, next.Placement.Up);
    }

    if (!AllFloatsFinite(next)) throw EInvalidFloatingPointOperation();
  }
  for (int32_t i = 0; i <= SegmentCount; ++i) {
    TColonNode& node = Nodes[i];
    node.Placement = NextMotion[i].Placement;
    node.Velocity = NextMotion[i].Velocity;
    node.AngularVelocity = NextMotion[i].AngularVelocity;
  }
}

}  // namespace merivo
