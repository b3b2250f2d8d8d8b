// The explicit time step that moves the nodes.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "endoscope/Endoscope.h"
#include "foundation/Exceptions.h"
#include "maths/FloatChecks.h"
#include "maths/Rotations.h"

namespace merivo {

namespace {

// (Load - Damping x Rate) / Inertia, each component rounded once. A zero
// Inertia fails as the division of the X component does; it is checked once
// for the three.
inline TVector3D DampedAcceleration(const TVector3D& Load, double Damping, const TVector3D& Rate, double Inertia) {
  const double x = double(Load.X) - Damping * Rate.X;
  if (Inertia == 0.0) CheckedDivide(x, Inertia);
  const double y = double(Load.Y) - Damping * Rate.Y;
  const double z = double(Load.Z) - Damping * Rate.Z;
  return MakeVector3D(static_cast<float>(x / Inertia), static_cast<float>(y / Inertia),
                      static_cast<float>(z / Inertia));
}

// Node moved on by one step, or an exception when the step would divide by a
// zero mass or leave a value that is not finite.
void Step(TEndoscopeNode& Node, const TEndoscopeParameters& P, double TimeStep) {
  Node.Acceleration = CheckFinite(DampedAcceleration(Node.Force, P.PositionalDamping, Node.Velocity, P.NodeMass));
  Node.Velocity = CheckFinite(AddVectors(Node.Velocity, ScaleVector(Node.Acceleration, TimeStep)));
  Node.Placement.Position = CheckFinite(AddVectors(Node.Placement.Position, ScaleVector(Node.Velocity, TimeStep)));

  Node.AngularAcceleration = CheckFinite(
      DampedAcceleration(Node.Torque, P.AngularDamping, Node.AngularVelocity, P.NodeMomentOfInertia));
  Node.AngularVelocity = CheckFinite(AddVectors(Node.AngularVelocity, ScaleVector(Node.AngularAcceleration, TimeStep)));

  if (ApplyTurn(ScaleVector(Node.AngularVelocity, TimeStep), Node.Placement.Direction, Node.Placement.Up)) {
    CheckFinite(Node.Placement.Direction);
    CheckFinite(Node.Placement.Up);
  }
}

// The floats a step writes: the placement, the velocities and the accelerations.
constexpr size_t kSteppedFloats = offsetof(TEndoscopeNode, AngularAcceleration) / sizeof(float) + 3;
static_assert(offsetof(TEndoscopeNode, Placement) == 0 && offsetof(TEndoscopeNode, Force) == kSteppedFloats * sizeof(float));

// Step without its checks on the way, for a chain whose mass and moment of
// inertia are not zero: true when everything it wrote is finite, which is
// exactly when Step would have passed all its checks with the same values.
// False (leaving Node half stepped) where Step has to be asked.
bool TryStepUnchecked(TEndoscopeNode& Node, const TEndoscopeParameters& P, double TimeStep) {
  Node.Acceleration = DampedAcceleration(Node.Force, P.PositionalDamping, Node.Velocity, P.NodeMass);
  Node.Velocity = AddVectors(Node.Velocity, ScaleVector(Node.Acceleration, TimeStep));
  Node.Placement.Position = AddVectors(Node.Placement.Position, ScaleVector(Node.Velocity, TimeStep));
  Node.AngularAcceleration = DampedAcceleration(Node.Torque, P.AngularDamping, Node.AngularVelocity, P.NodeMomentOfInertia);
  Node.AngularVelocity = AddVectors(Node.AngularVelocity, ScaleVector(Node.AngularAcceleration, TimeStep));
  // A turn that is not finite makes ApplyTurn raise where Step may raise otherwise.
  const TVector3D turn = ScaleVector(Node.AngularVelocity, TimeStep);
  if (!AllFloatsFinite(turn)) return false;
  ApplyTurn(turn, Node.Placement.Direction, Node.Placement.Up);
  return AllFloatsFinite<kSteppedFloats>(&Node.Placement.Position.X);
}

}  // namespace

void TEndoscope::Integrate(float TimeStep) {
  // An endoscope without links has no nodes to move.
  if (Parameters.NumLinks == 0) return;
  const bool unchecked = Parameters.NodeMass != 0.0f && Parameters.NodeMomentOfInertia != 0.0f;
  // Every node's next state first, committed only when all of them succeeded.
  std::array<TEndoscopeNode, EndoscopeNodeCapacity> next;
  for (int32_t k = 0; k <= Parameters.NumLinks; ++k) {
    next[k] = Nodes[k];
    if (Nodes[k].Fixed != 0 || (unchecked && TryStepUnchecked(next[k], Parameters, TimeStep))) continue;
    // Step raises what it found, or gives the same values where the quick
    // test above was only unsure (a direction that was not finite before).
    next[k] = Nodes[k];
    Step(next[k], Parameters, TimeStep);
  }
  std::copy_n(next.begin(), Parameters.NumLinks + 1, Nodes.begin());
  InvalidateShape();
}

}  // namespace merivo
