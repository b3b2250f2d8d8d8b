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
//
// The region also holds every node that can interact with the segment after
// the move a kept candidate list allows: each position moved by at most Move,
// each unit direction turned by an angle of at most Turn. The chord then
// turns by at most 2 asin(|du| / 2) with |du| <= 2 Move / (L - 2 Move) (the
// change of u / |u| is at most |u - v| / min(|u|, |v|)), and an end's angle to
// the chord grows by at most both turns; the end planes bound the moved
// node's place along the moved chord, and the moved axis stays within
// Move (1 + 2 x) of the old one over the part x chord lengths beyond its ends;
// a point off the moved axis lies off the old one at most as far, and along
// it further by its distance times how far the chord turned.
TReachBox ReachBox(const TPlacement& A, const TPlacement& B, double sizeA, double sizeB, double Reach, double Slack,
                   double Move, double Turn) {
  TReachBox box;
  const double chord[3] = {double(B.Position.X) - A.Position.X, double(B.Position.Y) - A.Position.Y,
                           double(B.Position.Z) - A.Position.Z};
  const double length = std::sqrt(chord[0] * chord[0] + chord[1] * chord[1] + chord[2] * chord[2]);
  const double shortest = length - 2 * Move;
  if (!(shortest > 0.0)) return box;
  const double e[3] = {chord[0] / length, chord[1] / length, chord[2] / length};
  // Both turns (asin x <= x / sqrt(1 - x^2)), and a little for the rounding.
  const double ratio = Move / shortest;
  if (!(ratio < 0.5)) return box;
  const double turn = 2 * ratio / std::sqrt(1 - ratio * ratio) + Turn + 1e-9;
  if (!(turn < 1.0)) return box;
  // The sine and cosine of the turn, bounded up and down.
  const double turnSine = turn;
  const double turnCosine = 1 - turn * turn / 2;

  // How far beyond the end with direction D the moved region reaches along
  // the moved chord, or none when unbounded. The angle a of D to the chord
  // grows by the turn t at most: sin(a + t) = sin a cos t + cos a sin t, and
  // cos(a + t) = cos a cos t - sin a sin t, which stays positive only while
  // a + t is below a right angle (t < 1).
  const auto beyond = [&](const TVector3D& D, double size, double radius, double& reach) {
    const double along = e[0] * D.X + e[1] * D.Y + e[2] * D.Z;
    // The sideways part of D, rounded up.
    const double across = std::sqrt(std::max(0.0, size * size - along * along)) + 1e-6 * size;
    // Nearly across the chord, the bound grows without limit.
    if (!(along > 1e-3 * size)) return false;
    const double cosine = (along * turnCosine - across * turnSine) / size - 1e-9;
    if (!(cosine > 1e-3)) return false;
    const double sine = std::min(1.0, (across + along * turnSine) / size + 1e-9);
    reach = (radius * sine + Slack) / cosine;
    return true;
  };
  const double radius = Reach + Slack;
  double beyondA, beyondB;
  if (!beyond(A.Direction, sizeA, radius, beyondA) || !beyond(B.Direction, sizeB, radius, beyondB)) return box;
  // The ends of the moved axis's reach, in chord lengths from A.
  const double first = -beyondA / shortest;
  const double last = 1.0 + beyondB / shortest;
  // The moves of the node and of the axis, across the chord and along it;
  // along it also the moved radius, as far as the chord turned.
  const double moves = Move * (2.0 + 2.0 * std::max(-first, last - 1.0));
  const double wide = radius + moves;
  const double t0 = first * length - moves - radius * (2 * Move / shortest);
  const double t1 = last * length + moves + radius * (2 * Move / shortest);
  for (int k = 0; k < 3; ++k) {
    const double a = Component(A.Position, k);
    // The region is a slice of a cylinder: across the chord it reaches along
    // axis k no further than the radius times the sine of e's angle to it.
    const double side = wide * std::sqrt(std::max(0.0, 1.0 - e[k] * e[k])) + Slack;
    box.Low[k] = a + std::min(t0 * e[k], t1 * e[k]) - side - Slack;
    box.High[k] = a + std::max(t0 * e[k], t1 * e[k]) + side + Slack;
    box.Start[k] = a;
    box.Chord[k] = e[k];
  }
  box.Near = t0 - Slack;
  box.Far = t1 + Slack;
  box.Radius = wide + Slack;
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

bool TCollisionCandidates::StillHolds(const TColonNode* Nodes, int32_t SegmentCount, float Reach) const {
  if (!Valid || SegmentCount != BuiltSegmentCount || !(Reach == BuiltReach)) return false;
  // A little inside the allowance, for the rounding of the squares; a value
  // that is not a number fails every comparison.
  const double moveLimit = 0.99 * Move * (0.99 * Move);
  for (int32_t h = 0; h <= SegmentCount; ++h) {
    const TPlacement& placement = Nodes[h].Placement;
    const TVector3D& p = placement.Position;
    const TVector3D& p0 = Positions[h];
    const double dx = double(p.X) - p0.X, dy = double(p.Y) - p0.Y, dz = double(p.Z) - p0.Z;
    const TVector3D& d = placement.Direction;
    const TVector3D& d0 = Directions[h];
    const double ex = double(d.X) - d0.X, ey = double(d.Y) - d0.Y, ez = double(d.Z) - d0.Z;
    if (!(dx * dx + dy * dy + dz * dz <= moveLimit) || !(ex * ex + ey * ey + ez * ez <= Turns[h])) return false;
  }
  return true;
}

bool TCollisionCandidates::Build(const TColonNode* Nodes, int32_t SegmentCount, double Reach) {
  ++BuildCount;
  Valid = false;
  const int32_t nodeCount = SegmentCount + 1;

  // The rounding bounds below hold for finite values of sensible size.
  double scale = Reach;
  bool bounded = std::isfinite(Reach) && Reach > 0.0;
  for (int32_t h = 0; h < nodeCount && bounded; ++h) {
    const TPlacement& placement = Nodes[h].Placement;
    bounded = IsFinite(placement.Position) && IsFinite(placement.Direction);
    scale = std::max({scale, double(std::fabs(placement.Position.X)), double(std::fabs(placement.Position.Y)),
                      double(std::fabs(placement.Position.Z))});
  }
  if (!bounded || scale > 1e15) return false;
  // The demo's colon needs a new list every 20 steps or so with these; wider
  // allowances widen the boxes faster than they save lists.
  const double move = Reach / 100;
  const double turn = 0.04;
  // Far above every rounding error of the tests (a few parts in 10^7 of the
  // scale, which the allowed move may raise) and still small against the reach.
  const double slack = 1e-5 * (scale + move) + 1e-30;

  const TSlabIndex slabs(Nodes, nodeCount);
  std::fill_n(Candidates, nodeCount, uint64_t(0));
  double sizeAtStart = DirectionSize(Nodes[0].Placement);
  // A direction D0 moved by at most t |D0| / (1 + t) is still at least
  // |D0| / (1 + t) long, so its unit direction moves by at most t and turns
  // by at most 2 asin(t / 2). A little inside, for the rounding of the squares.
  const double turnLimit = 0.99 * turn / (1 + turn);
  const double turnAngle = 2 * std::asin(turn / 2);
  Turns[0] = (turnLimit * sizeAtStart) * (turnLimit * sizeAtStart);
  for (int32_t s = 0; s < SegmentCount; ++s) {
    const double sizeAtEnd = DirectionSize(Nodes[s + 1].Placement);
    Turns[s + 1] = (turnLimit * sizeAtEnd) * (turnLimit * sizeAtEnd);
    const TReachBox box =
        ReachBox(Nodes[s].Placement, Nodes[s + 1].Placement, sizeAtStart, sizeAtEnd, Reach, slack, move, turnAngle);
    sizeAtStart = sizeAtEnd;
    // The segment's own nodes and the one before never interact with it.
    const TNodeMask own = s == 0 ? TNodeMask(3) : TNodeMask(7) << (s - 1);
    const TNodeMask inside = (box.Bounded ? slabs.NodesIn(box) : ~TNodeMask(0)) & ~own;
    const uint64_t bit = uint64_t(1) << s;
    // Most nodes in the box lie off the segment's slice of space: its end
    // planes are far closer together than the box is wide.
    const auto add = [&](int32_t h) {
      if (h < nodeCount && (!box.Bounded || box.MayHold(Nodes[h].Placement.Position))) Candidates[h] |= bit;
    };
    for (uint64_t word = static_cast<uint64_t>(inside); word != 0; word &= word - 1) add(std::countr_zero(word));
    for (uint64_t word = static_cast<uint64_t>(inside >> 64); word != 0; word &= word - 1)
      add(64 + std::countr_zero(word));
  }
  for (int32_t h = 0; h < nodeCount; ++h) {
    Positions[h] = Nodes[h].Placement.Position;
    Directions[h] = Nodes[h].Placement.Direction;
  }
  Move = move;
  BuiltSegmentCount = SegmentCount;
  BuiltReach = static_cast<float>(Reach);
  Valid = true;
  return true;
}

void TCollisionCandidates::AddForces(TColonNode* Nodes, int32_t SegmentCount, const TColonParameters& Parameters) {
  if (SegmentCount <= 0) return;
  const double reach = Parameters.CollisionPreventionDistance;
  const double coefficient = Parameters.CollisionPreventionCoefficient;
  if (!StillHolds(Nodes, SegmentCount, Parameters.CollisionPreventionDistance) &&
      !Build(Nodes, SegmentCount, reach)) {
    AddCollisionPreventionForcesAllPairs(Nodes, SegmentCount, Parameters);
    return;
  }

  // The all-pairs loop over the candidates alone, in its order. A segment's
  // axis is worked out the first time a node passes its end planes. The end
  // plane of segment s is the start plane of segment s + 1: a node's side of
  // it is kept for the next candidate (forces move, positions do not).
  std::array<TVector3D, MaxColonSegments> axes;
  uint64_t axisKnown = 0;
  for (int32_t h = 0; h <= SegmentCount; ++h) {
    const TVector3D p = Nodes[h].Placement.Position;
    int32_t sideKnownFor = -1;  // the node whose plane side holds
    float side = 0.0f;
    for (uint64_t word = Candidates[h]; word != 0; word &= word - 1) {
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

void AddCollisionPreventionForces(TColonNode* Nodes, int32_t SegmentCount, const TColonParameters& Parameters) {
  TCollisionCandidates candidates;
  candidates.AddForces(Nodes, SegmentCount, Parameters);
}

}  // namespace merivo
