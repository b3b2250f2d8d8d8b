#pragma once
// The per-node, per-segment and per-ring records of the colon, its physical
// constants and the limits its fixed storage is sized for.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "maths/Curves.h"
#include "maths/Placement.h"
#include "maths/Vectors.h"

namespace merivo {

inline constexpr int MaxColonSegments = 64;
inline constexpr int MaxColonNodes = MaxColonSegments + 1;
// The wall vertex cache of a segment holds RingsPerSegment + 1 rings.
inline constexpr int ColonVertexCacheRings = 20;
inline constexpr int MaxColonRingsPerSegment = ColonVertexCacheRings - 1;
inline constexpr int MaxColonRings = MaxColonSegments * ColonVertexCacheRings + 1;
inline constexpr int MaxColonRingPositions = 21;
inline constexpr int MaxColonSidesPerRing = 50;
// Steps of 0.1 from the start of one segment to the next: at most 11, as
// single-precision sums run slightly short of whole tenths.
inline constexpr int MaxCentrelineWalkSteps = MaxColonSegments * 11 + 1;

struct TColonNode {
  TPlacement Placement;
  TVector3D Velocity;
  TVector3D AngularVelocity;  // axis x rate
  TVector3D Force;            // accumulated during a step
  TVector3D Torque;           // accumulated during a step
  uint8_t Fixing;             // 0 free, 1 fixed position, 2 fixed position and orientation
  bool Selected;
};

struct TColonWallVertex {
  TVector3D Position;
  bool Touched;  // already tested against the current contact point
};

struct TColonSegment {
  TCubicCurve Curve;             // centre line, t = 0 at node s, t = 1 at node s + 1
  TQuadraticCurve Derivative;
  TVector3D StartForce, StartTorque;  // on node s
  TVector3D EndForce, EndTorque;      // on node s + 1
  // Rings 0..RingsPerSegment of the segment; the last is the next segment's first ring.
  TColonWallVertex RingVertices[ColonVertexCacheRings][MaxColonSidesPerRing];
};

// A point of the coupling's walk along the centre line: segment and parameter.
struct TCentrelineWalkStep {
  int32_t Segment;
  float T;
};

// Offsets from the ring centre in the ring's plane: X along Up x Direction, Y along Up.
struct TColonRingSide {
  TVector2D Inflated;
  TVector2D Deflated;
  TVector2D TexCoord;
};

// The order of the fields is the order of the record wherever it is copied whole.
struct TColonParameters {
  float NodeMass;
  float NodeMomentOfInertia;
  float PositionalDamping;
  float AngularDamping;
  float CompressedLength;
  float ExtendedLength;
  float BendingThreshold;  // radians
  float LinkSpringConstant;
  float BendSpringConstant;
  float TwistSpringConstant;
  float WallSpringConstant;
  float InflatedRadius;
  float DeflatedRadius;
  float CollisionPreventionDistance;
  float CollisionPreventionCoefficient;
};

// The colon's answer to a point of the endoscope: whether it touches, and the
// force the colon exerts on it.
struct TContactForce {
  bool Contact = false;
  TVector3D Force = {0, 0, 0};
};

static_assert(std::is_trivially_copyable_v<TColonNode> && std::is_trivially_copyable_v<TColonSegment>);
static_assert(sizeof(TColonRingSide) == 24 && offsetof(TColonRingSide, Deflated) == 8 &&
              offsetof(TColonRingSide, TexCoord) == 16);
static_assert(sizeof(TColonParameters) == 15 * sizeof(float));
static_assert(offsetof(TColonParameters, CompressedLength) == 4 * sizeof(float) &&
              offsetof(TColonParameters, ExtendedLength) == 5 * sizeof(float) &&
              offsetof(TColonParameters, CollisionPreventionCoefficient) == 14 * sizeof(float));

inline constexpr TColonParameters DefaultColonParameters = {
    0.001f,     // NodeMass
    0.000001f,  // NodeMomentOfInertia
    6.0f,       // PositionalDamping
    0.001f,     // AngularDamping
    0.02f,      // CompressedLength
    0.05f,      // ExtendedLength
    0.0f,       // BendingThreshold
    1000.0f,    // LinkSpringConstant
    1.0f,       // BendSpringConstant
    0.5f,       // TwistSpringConstant
    5000.0f,    // WallSpringConstant
    0.01f,      // InflatedRadius
    0.01f,      // DeflatedRadius
    0.07f,      // CollisionPreventionDistance
    5000.0f,    // CollisionPreventionCoefficient
};

}  // namespace merivo
