// The explicit time step that moves the nodes.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "endoscope/Endoscope.h"
#include "foundation/Exceptions.h"
#include "maths/FloatChecks.h"
#include "maths/internal/FloatQuads.h"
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

// The part of a node a step changes, laid out as the node begins.
struct TNodeMotion {
  TPlacement Placement;
  TVector3D Velocity, Acceleration, AngularVelocity, AngularAcceleration;
};
static_assert(offsetof(TEndoscopeNode, Placement) == offsetof(TNodeMotion, Placement) &&
              offsetof(TEndoscopeNode, Velocity) == offsetof(TNodeMotion, Velocity) &&
              offsetof(TEndoscopeNode, Acceleration) == offsetof(TNodeMotion, Acceleration) &&
              offsetof(TEndoscopeNode, AngularVelocity) == offsetof(TNodeMotion, AngularVelocity) &&
              offsetof(TEndoscopeNode, AngularAcceleration) == offsetof(TNodeMotion, AngularAcceleration) &&
              offsetof(TEndoscopeNode, Force) == sizeof(TNodeMotion));

// DampedAcceleration of three components at once, in double lanes.
inline internal::TFloatQuad DampedAcceleration(internal::TFloatQuad Load, double Damping, internal::TFloatQuad Rate,
                                               double Inertia) {
  using internal::TFourDoubles;
  const TFourDoubles x =
      __builtin_convertvector(Load, TFourDoubles) - Damping * __builtin_convertvector(Rate, TFourDoubles);
  return __builtin_convertvector(x / Inertia, internal::TFloatQuad);
}

// The factors of a step, widened and splatted once for all the nodes (read
// from the parameters in the loop, they would be read again after every
// store for all the compiler knows).
struct TStepFactors {
  double PositionalDamping, NodeMass, AngularDamping, NodeMomentOfInertia;
  internal::TFloatQuad TimeStep;
};

// Step from Node into Next without its checks on the way, three components
// in the lanes of a register, for a chain whose mass and moment of inertia
// are not zero. False (leaving Next half stepped) for a turn that is not
// finite; else Next is what Step would give once everything in it is
// finite, which is exactly when Step would have passed all its checks with
// the same values. Raises nothing.
bool TryStepUnchecked(const TEndoscopeNode& Node, TNodeMotion& Next, const TStepFactors& F) {
  Next.Placement.Direction = Node.Placement.Direction;
  Next.Placement.Up = Node.Placement.Up;
  using namespace internal;
  const TFloatQuad velocity = LoadQuad<offsetof(TEndoscopeNode, Velocity)>(Node);
  const TFloatQuad acceleration =
      DampedAcceleration(LoadQuad<offsetof(TEndoscopeNode, Force)>(Node), F.PositionalDamping, velocity, F.NodeMass);
  const TFloatQuad nextVelocity = velocity + acceleration * F.TimeStep;
  Next.Acceleration = VectorOfQuad(acceleration);
  Next.Velocity = VectorOfQuad(nextVelocity);
  Next.Placement.Position = VectorOfQuad(LoadQuad<offsetof(TEndoscopeNode, Placement)>(Node) + nextVelocity * F.TimeStep);

  const TFloatQuad rate = LoadQuad<offsetof(TEndoscopeNode, AngularVelocity)>(Node);
  const TFloatQuad angularAcceleration = DampedAcceleration(LoadQuad<offsetof(TEndoscopeNode, Torque)>(Node),
                                                            F.AngularDamping, rate, F.NodeMomentOfInertia);
  const TFloatQuad nextRate = rate + angularAcceleration * F.TimeStep;
  Next.AngularAcceleration = VectorOfQuad(angularAcceleration);
  Next.AngularVelocity = VectorOfQuad(nextRate);
  // A turn that is not finite makes ApplyTurn raise where Step may raise otherwise.
  const TVector3D turn = VectorOfQuad(nextRate * F.TimeStep);
  if (!AllFloatsFinite(turn)) return false;
  ApplyTurn(turn, Next.Placement.Direction, Next.Placement.Up);
  return true;
}

}  // namespace

void TEndoscope::Integrate(float TimeStep) {
  // An endoscope without links has no nodes to move.
  if (Parameters.NumLinks == 0) return;
  const TEndoscopeParameters& p = Parameters;
  const bool unchecked = p.NodeMass != 0.0f && p.NodeMomentOfInertia != 0.0f;
  const TStepFactors factors = {p.PositionalDamping, p.NodeMass, p.AngularDamping, p.NodeMomentOfInertia,
                                internal::SplatQuad(TimeStep)};
  // Every node's next state first, committed only when all of them succeeded.
  std::array<TNodeMotion, EndoscopeNodeCapacity> next;
  // The quick steps first and their finiteness tested afterwards: read
  // straight after its stores, a node's lanes would wait for them to reach
  // the cache. The quick steps raise nothing, so the checked steps still
  // raise in node order.
  std::array<bool, EndoscopeNodeCapacity> stepped{};
  if (unchecked)
    for (int32_t k = 0; k <= Parameters.NumLinks; ++k)
      stepped[k] = Nodes[k].Fixed == 0 && TryStepUnchecked(Nodes[k], next[k], factors);
  for (int32_t k = 0; k <= Parameters.NumLinks; ++k) {
    if (Nodes[k].Fixed != 0 || (stepped[k] && AllFloatsFinite(next[k]))) continue;
    // Step raises what it found, or gives the same values where the quick
    // test above was only unsure (a direction that was not finite before).
    TEndoscopeNode checked = Nodes[k];
    Step(checked, Parameters, TimeStep);
    std::memcpy(&next[k], &checked, sizeof(TNodeMotion));
  }
  for (int32_t k = 0; k <= Parameters.NumLinks; ++k)
    if (Nodes[k].Fixed == 0) std::memcpy(&Nodes[k], &next[k], sizeof(TNodeMotion));
  InvalidateShape();
}

}  // namespace merivo
