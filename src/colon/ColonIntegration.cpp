// One explicit time step of the colon's nodes.

#include <cmath>
#include <cstddef>
#include <cstring>

#include "colon/Colon.h"
#include "foundation/Exceptions.h"
#include "maths/FloatChecks.h"
#include "maths/internal/FloatQuads.h"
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
  // Lane by lane the same roundings as SubtractVectors, ScaleVector and
  // AddVectors would make. The factors are copied out of the colon, whose
  // floats the stores below might otherwise change for all the compiler knows.
  using namespace internal;
  const TFloatQuad positionalDamping = SplatQuad(p.PositionalDamping);
  const TFloatQuad angularDamping = SplatQuad(p.AngularDamping);
  const TFloatQuad dt = SplatQuad(Dt);
  // A rate one step on: the load less the damped rate, over the inertia.
  const auto nextRate = [&](TFloatQuad Rate, TFloatQuad Load, TFloatQuad Damping, double PerInertia) {
    return Rate + ScaleInDouble(Load - Rate * Damping, PerInertia) * dt;
  };
  const bool selectedAreHeld = DragState == cdsNodes;
  for (int32_t i = 0; i <= SegmentCount; ++i) {
    const TColonNode& node = Nodes[i];
    TNodeMotion& next = NextMotion[i];
    next.Placement.Direction = node.Placement.Direction;
    next.Placement.Up = node.Placement.Up;

    const bool held = node.Fixing != 0 || (node.Selected && selectedAreHeld);
    if (held) {
      next.Placement.Position = node.Placement.Position;
      next.Velocity = node.Velocity;
    } else {
      const TFloatQuad nextVelocity = nextRate(LoadQuad<offsetof(TColonNode, Velocity)>(node),
                                               LoadQuad<offsetof(TColonNode, Force)>(node), positionalDamping, perMass);
      next.Velocity = VectorOfQuad(nextVelocity);
      next.Placement.Position = VectorOfQuad(LoadQuad<offsetof(TColonNode, Placement)>(node) + nextVelocity * dt);
    }

    if (node.Fixing == 2) {
      next.AngularVelocity = node.AngularVelocity;
    } else {
      const TFloatQuad nextAngularVelocity =
          nextRate(LoadQuad<offsetof(TColonNode, AngularVelocity)>(node), LoadQuad<offsetof(TColonNode, Torque)>(node),
                   angularDamping, perMomentOfInertia);
      next.AngularVelocity = VectorOfQuad(nextAngularVelocity);
      ApplyTurn(VectorOfQuad(nextAngularVelocity * dt), next.Placement.Direction, next.Placement.Up);
    }
  }
  // Tested once every node is made: read straight after the stores above, the
  // lanes would wait for them to reach the cache. A failure anywhere raises
  // the same error from Integrate.
  for (int32_t i = 0; i <= SegmentCount; ++i)
    if (!AllFloatsFinite(NextMotion[i])) throw EInvalidFloatingPointOperation();
  // A node begins with the fields of its motion, in the same order.
  static_assert(offsetof(TColonNode, Placement) == offsetof(TNodeMotion, Placement) &&
                offsetof(TColonNode, Velocity) == offsetof(TNodeMotion, Velocity) &&
                offsetof(TColonNode, AngularVelocity) == offsetof(TNodeMotion, AngularVelocity));
  for (int32_t i = 0; i <= SegmentCount; ++i) std::memcpy(&Nodes[i], &NextMotion[i], sizeof(TNodeMotion));
}

}  // namespace merivo
