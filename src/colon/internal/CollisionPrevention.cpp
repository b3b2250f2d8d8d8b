#include "colon/internal/CollisionPrevention.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "maths/Geometry.h"

namespace merivo {

namespace {

static_assert(MaxColonSegments <= 64, "a node's candidate segments are one 64-bit mask");
static_assert(MaxColonNodes <= 128, "a segment's candidate nodes are one 128-bit mask");

using TNodeMask = unsigned __int128;

// How far P stands in front of the plane through the node at N across its
// direction (scaled by the direction's length).
inline float PlaneSide(const TVector3D& P, const TPlacement& N) {
  return DotProduct(SubtractVectors(P, N.Position), N.Direction);
}

// Both end planes of the segment from A to B face the node at P.
inline bool BetweenEndPlanes(const TVector3D& P, const TPlacement& A, const TPlacement& B) {
  return !(PlaneSide(P, A) < 0) && !(PlaneSide(P, B) > 0);
}

inline TVector3D SegmentAxis(const TColonNode* Nodes, int32_t Segment) {
  return NormalizeVector(SubtractVectors(Nodes[Segment + 1].Placement.Position, Nodes[Segment].Placement.Position));
}

// Pushes node h off the axis of segment s once it is within reach of it.
inline void PushOffAxis(TColonNode* Nodes, int32_t h, int32_t s, const TVector3D& Axis, double Reach,
                        double Coefficient) {
  const TVector3D p = Nodes[h].Placement.Position;
  const TVector3D t = ProjectOntoLine(p, Nodes[s].Placement.Position, Axis);
  const double u = Distance(p, t);
  if (!(u < Reach)) return;
  const TVector3D f = ScaleVector(NormalizeVector(SubtractVectors(t, p)), (Reach - u) * Coefficient);
  const TVector3D half = ScaleVector(f, 0.5);
  Nodes[h].Force = SubtractVectors(Nodes[h].Force, f);
  Nodes[s].Force = AddVectors(Nodes[s].Force, half);
  Nodes[s + 1].Force = AddVectors(Nodes[s + 1].Force, half);
}

inline bool IsFinite(const TVector3D& V) { return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z); }

constexpr float TVector3D::*AxisMembers[3] = {&TVector3D::X, &TVector3D::Y, &TVector3D::Z};

// A member pointer rather than a choice, so that loops over the axes unroll
// into plain loads.
inline double Component(const TVector3D& V, int Axis) { return V.*AxisMembers[Axis]; }

// The length of a node's direction, which both segments at the node need.
inline double DirectionSize(const TPlacement& P) {
  const TVector3D& D = P.Direction;
  return std::sqrt(double(D.X) * D.X + double(D.Y) * D.Y + double(D.Z) * D.Z);
}

// The region around a segment that holds every point that can interact with
// it, and a box around the region; none when the segment's reach is
// unbounded.
struct TReachBox {
  // The rest is set only when the region is bounded.
  bool Bounded = false;
  double Low[3];
  double High[3];
  // The region: points A + t e + w, w across e, with Near <= t <= Far and
  // |w| < Radius (each bound already widened by the slack).
  double Start[3];
  double Chord[3];  // e
  double Near, Far, Radius;

  // False only for points outside the region. Worked out in double, whose
  // error (a few parts in 10^16 of |P - A|^2) the margin on the radius
  // covers many times over.
  bool MayHold(const TVector3D& P) const {
    const double w[3] = {P.X - Start[0], P.Y - Start[1], P.Z - Start[2]};
    const double t = w[0] * Chord[0] + w[1] * Chord[1] + w[2] * Chord[2];
    if (t < Near || t > Far) return false;
    const double size = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
    return size - t * t < Radius * Radius + 1e-12 * size;
  }
};

// The region a node can interact with segment (A, B) in: P = A + t e + w with
// e the unit chord and w across it. The computed distance from the axis is
// below Reach only if |w| < Reach + Slack; the computed end-plane tests hold
// only if t ca + w.DA >= -Slack |DA| and (t - L) cb + w.DB <= Slack |DB|,
// with ca = e.DA, cb = e.DB. Slack bounds every rounding of those
// computations. With both ends turned forward along the chord (ca, cb > 0)
// that bounds t on both sides; otherwise the region is unbounded.
// sizeA and sizeB are DirectionSize of A and B.
TReachBox ReachBox(const TPlacement& A, const TPlacement& B, double sizeA, double sizeB, double Reach, double Slack) {
  TReachBox box;
  const double chord[3] = {double(B.Position.X) - A.Position.X, double(B.Position.Y) - A.Position.Y,
                           double(B.Position.Z) - A.Position.Z};
  const double length = std::sqrt(chord[0] * chord[0] + chord[1] * chord[1] + chord[2] * chord[2]);
  if (!(length > 0.0)) return box;
  const double e[3] = {chord[0] / length, chord[1] / length, chord[2] / length};

  const auto across = [&](const TVector3D& D, double size, double& along) {
    along = e[0] * D.X + e[1] * D.Y + e[2] * D.Z;
    // The sideways part of D, rounded up.
    return std::sqrt(std::max(0.0, size * size - along * along)) + 1e-6 * size;
  };
  double ca, cb;
  const double sa = across(A.Direction, sizeA, ca);
  const double sb = across(B.Direction, sizeB, cb);
  // Nearly across the chord, the bound grows without limit.
  if (!(ca > 1e-3 * sizeA) || !(cb > 1e-3 * sizeB)) return box;

  const double radius = Reach + Slack;
  const double t0 = -(radius * sa + Slack * sizeA) / ca;
  const double t1 = length + (radius * sb + Slack * sizeB) / cb;
  for (int k = 0; k < 3; ++k) {
    const double a = Component(A.Position, k);
    // The region is a slice of a cylinder: across the chord it reaches along
    // axis k no further than the radius times the sine of e's angle to it.
    const double side = radius * std::sqrt(std::max(0.0, 1.0 - e[k] * e[k])) + Slack;
    box.Low[k] = a + std::min(t0 * e[k], t1 * e[k]) - side - Slack;
    box.High[k] = a + std::max(t0 * e[k], t1 * e[k]) + side + Slack;
    box.Start[k] = a;
    box.Chord[k] = e[k];
  }
  box.Near = t0 - Slack;
  box.Far = t1 + Slack;
  box.Radius = radius + Slack;
  box.Bounded = true;
  return box;
}

// The nodes sorted into slabs along each axis, as masks, so that the nodes
// inside a box are three range lookups and two ANDs.
class TSlabIndex {
 public:
  static constexpr int SlabCount = 32;

  TSlabIndex(const TColonNode* Nodes, int32_t NodeCount) {
    for (int k = 0; k < 3; ++k) {
      double low = Component(Nodes[0].Placement.Position, k), high = low;
      for (int32_t h = 1; h < NodeCount; ++h) {
        const double v = Component(Nodes[h].Placement.Position, k);
        low = std::min(low, v);
        high = std::max(high, v);
      }
      Origin[k] = low;
      Scale[k] = high > low ? SlabCount / (high - low) : 0.0;
      std::array<TNodeMask, SlabCount> slabs{};
      for (int32_t h = 0; h < NodeCount; ++h)
        slabs[Slab(k, Component(Nodes[h].Placement.Position, k))] |= TNodeMask(1) << h;
      TNodeMask sum = 0;
      for (int i = 0; i < SlabCount; ++i) UpTo[k][i] = sum |= slabs[i];
    }
  }

  // The nodes in the slabs that overlap the box: all nodes inside it, and
  // some near it.
  TNodeMask NodesIn(const TReachBox& Box) const {
    TNodeMask nodes = ~TNodeMask(0);
    for (int k = 0; k < 3; ++k) {
      const int first = Slab(k, Box.Low[k]);
      const int last = Slab(k, Box.High[k]);
      nodes &= UpTo[k][last] & ~(first > 0 ? UpTo[k][first - 1] : TNodeMask(0));
    }
    return nodes;
  }

 private:
  double Origin[3];
  double Scale[3];
  TNodeMask UpTo[3][SlabCount];  // the nodes in slabs 0..i

  // Rises with V (never falls), so a node inside a box lies in a slab
  // between those of the box's ends.
  // Clamped without branches (a value that is not a number goes to slab 0).
  int Slab(int Axis, double V) const {
    double x = (V - Origin[Axis]) * Scale[Axis];
    x = x > 0.0 ? x : 0.0;
    x = x < SlabCount - 1 ? x : SlabCount - 1;
    return static_cast<int>(x);
  }
};

}  // namespace

void AddCollisionPreventionForcesAllPairs(TColonNode* Nodes, int32_t SegmentCount,
                                          const TColonParameters& Parameters) {
  const double reach = Parameters.CollisionPreventionDistance;
  const double coefficient = Parameters.CollisionPreventionCoefficient;
  for (int32_t h = 0; h <= SegmentCount; ++h) {
    const TVector3D p = Nodes[h].Placement.Position;
    for (int32_t s = 0; s < SegmentCount; ++s) {
      if (h >= s - 1 && h <= s + 1) continue;
      if (!BetweenEndPlanes(p, Nodes[s].Placement, Nodes[s + 1].Placement)) continue;
      PushOffAxis(Nodes, h, s, SegmentAxis(Nodes, s), reach, coefficient);
    }
  }
}

void AddCollisionPreventionForces(TColonNode* Nodes, int32_t SegmentCount, const TColonParameters& Parameters) {
  if (SegmentCount <= 0) return;
  const double reach = Parameters.CollisionPreventionDistance;
  const double coefficient = Parameters.CollisionPreventionCoefficient;
  const int32_t nodeCount = SegmentCount + 1;

  // The rounding bounds below hold for finite values of sensible size.
  double scale = reach;
  bool bounded = std::isfinite(reach) && reach > 0.0;
  for (int32_t h = 0; h < nodeCount && bounded; ++h) {
    const TPlacement& placement = Nodes[h].Placement;
    bounded = IsFinite(placement.Position) && IsFinite(placement.Direction);
    scale = std::max({scale, double(std::fabs(placement.Position.X)), double(std::fabs(placement.Position.Y)),
                      double(std::fabs(placement.Position.Z))});
  }
  if (!bounded || scale > 1e15) {
    AddCollisionPreventionForcesAllPairs(Nodes, SegmentCount, Parameters);
    return;
  }
  // Far above every rounding error of the tests (a few parts in 10^7 of the
  // scale) and still small against the reach.
  const double slack = 1e-5 * scale + 1e-30;

  const TSlabIndex slabs(Nodes, nodeCount);
  std::array<uint64_t, MaxColonNodes> candidates{};  // per node, the segments it may interact with
  double sizeAtStart = DirectionSize(Nodes[0].Placement);
  for (int32_t s = 0; s < SegmentCount; ++s) {
    const double sizeAtEnd = DirectionSize(Nodes[s + 1].Placement);
    const TReachBox box =
        ReachBox(Nodes[s].Placement, Nodes[s + 1].Placement, sizeAtStart, sizeAtEnd, reach, slack);
    sizeAtStart = sizeAtEnd;
    // The segment's own nodes and the one before never interact with it.
    const TNodeMask own = s == 0 ? TNodeMask(3) : TNodeMask(7) << (s - 1);
    const TNodeMask inside = (box.Bounded ? slabs.NodesIn(box) : ~TNodeMask(0)) & ~own;
    const uint64_t bit = uint64_t(1) << s;
    // Most nodes in the box lie off the segment's slice of space: its end
    // planes are far closer together than the box is wide.
    const auto add = [&](int32_t h) {
      if (h < nodeCount && (!box.Bounded || box.MayHold(Nodes[h].Placement.Position))) candidates[h] |= bit;
    };
    for (uint64_t word = static_cast<uint64_t>(inside); word != 0; word &= word - 1) add(std::countr_zero(word));
    for (uint64_t word = static_cast<uint64_t>(inside >> 64); word != 0; word &= word - 1)
      add(64 + std::countr_zero(word));
  }

  // The all-pairs loop over the candidates alone, in its order. A segment's
  // axis is worked out the first time a node passes its end planes. The end
  // plane of segment s is the start plane of segment s + 1: a node's side of
  // it is kept for the next candidate (forces move, positions do not).
  std::array<TVector3D, MaxColonSegments> axes;
  uint64_t axisKnown = 0;
  for (int32_t h = 0; h < nodeCount; ++h) {
    const TVector3D p = Nodes[h].Placement.Position;
    int32_t sideKnownFor = -1;  // the node whose plane side holds
    float side = 0.0f;
    for (uint64_t word = candidates[h]; word != 0; word &= word - 1) {
      const int32_t s = std::countr_zero(word);
      const float startSide = sideKnownFor == s ? side : PlaneSide(p, Nodes[s].Placement);
      if (startSide < 0) continue;
      side = PlaneSide(p, Nodes[s + 1].Placement);
      sideKnownFor = s + 1;
      if (side > 0) continue;
      if (!(axisKnown >> s & 1)) {
        axes[s] = SegmentAxis(Nodes, s);
        axisKnown |= uint64_t(1) << s;
      }
      PushOffAxis(Nodes, h, s, axes[s], reach, coefficient);
    }
  }
}

}  // namespace merivo
