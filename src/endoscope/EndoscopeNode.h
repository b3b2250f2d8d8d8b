#pragma once
// One node of the endoscope chain (112 bytes) and one link between two nodes
// (132 bytes). Both are stored in files as raw memory, so their layout is
// fixed to the byte.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "maths/Curves.h"
#include "maths/Placement.h"

namespace merivo {

struct TEndoscopeNode {
  // Direction points from this node towards the next one (away from the
  // tip); Up is at right angles to it.
  TPlacement Placement;
  TVector3D Velocity;
  TVector3D Acceleration;
  TVector3D AngularVelocity;
  TVector3D AngularAcceleration;
  TVector3D Force;   // accumulated during a simulation step
  TVector3D Torque;  // accumulated during a simulation step
  uint8_t Fixed;     // 0 or 1: the node is held still
  uint8_t Padding[3];  // always zero in memory and in files

  bool operator==(const TEndoscopeNode&) const = default;
};

static_assert(std::is_trivially_copyable_v<TEndoscopeNode> && std::is_standard_layout_v<TEndoscopeNode>);
static_assert(sizeof(TEndoscopeNode) == 112);
static_assert(offsetof(TEndoscopeNode, Placement) == 0);
static_assert(offsetof(TEndoscopeNode, Velocity) == 36);
static_assert(offsetof(TEndoscopeNode, Acceleration) == 48);
static_assert(offsetof(TEndoscopeNode, AngularVelocity) == 60);
static_assert(offsetof(TEndoscopeNode, AngularAcceleration) == 72);
static_assert(offsetof(TEndoscopeNode, Force) == 84);
static_assert(offsetof(TEndoscopeNode, Torque) == 96);
static_assert(offsetof(TEndoscopeNode, Fixed) == 108);
static_assert(offsetof(TEndoscopeNode, Padding) == 109);

// Link k joins node k (its start, t = 0) and node k + 1 (its end, t = 1).
struct TEndoscopeLink {
  TCubicCurve Curve;           // centre line from node k to node k + 1
  TQuadraticCurve Derivative;  // of Curve
  TVector3D StartForce;        // of this link on node k
  TVector3D StartTorque;
  TVector3D EndForce;  // on node k + 1
  TVector3D EndTorque;

  bool operator==(const TEndoscopeLink&) const = default;
};

static_assert(std::is_trivially_copyable_v<TEndoscopeLink> && std::is_standard_layout_v<TEndoscopeLink>);
static_assert(sizeof(TEndoscopeLink) == 132);
static_assert(offsetof(TEndoscopeLink, Curve) == 0);
static_assert(offsetof(TEndoscopeLink, Derivative) == 48);
static_assert(offsetof(TEndoscopeLink, StartForce) == 84);
static_assert(offsetof(TEndoscopeLink, StartTorque) == 96);
static_assert(offsetof(TEndoscopeLink, EndForce) == 108);
static_assert(offsetof(TEndoscopeLink, EndTorque) == 120);

// Fixed capacities of the chain; the arrays never grow.
inline constexpr int32_t EndoscopeNodeCapacity = 129;
inline constexpr int32_t EndoscopeLinkCapacity = 128;

}  // namespace merivo
