#pragma once
// The wall contact's view of a segment's faces, two at a time in the lanes
// of ContactLanes.h: the wall points widened once into rows, what filling
// them learns about where the bands lie, and the tests that spare most faces
// the full triangle test without ever changing its answer or its raise.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "colon/ColonTypes.h"
#include "colon/internal/ContactLanes.h"
#include "maths/Vectors.h"

namespace merivo::internal {

// Three coordinates of two points, the first in lane 0, the second in lane 1.
struct TLanePoints {
  TDoublePair X, Y, Z;
};

inline TLanePoints Splat(const TVector3DDouble& Point) { return {Splat(Point.X), Splat(Point.Y), Splat(Point.Z)}; }

// Where a ring's points lie along an axis (their inner products with it),
// and the sum of |x| + |y| + |z| over its points, at least any one point's.
struct TRingExtent {
  double Low, High, Scale;
};

// A segment's wall points widened once, a row per ring, X, Y and Z apart so
// that two neighbouring points load side by side into the lanes. Each row
// repeats its first two points after its last: a band's quads go round the
// ring two at a time, the second of a pair reading one point further on.
struct TWallRows {
  double X[ColonVertexCacheRings][MaxColonSidesPerRing + 2];
  double Y[ColonVertexCacheRings][MaxColonSidesPerRing + 2];
  double Z[ColonVertexCacheRings][MaxColonSidesPerRing + 2];

  // Fills a row from Count points (at least one) and measures them along
  // Axis (the same vector in both lanes).
  TRingExtent Fill(int32_t Ring, const TColonWallVertex* Points, int32_t Count, const TLanePoints& Axis) {
    static_assert(sizeof(TColonWallVertex) == 16 && offsetof(TColonWallVertex, Position) == 0,
                  "two wall points load as two vectors of four singles");
    using TFloatQuad = float __attribute__((vector_size(16)));
    TDoublePair low = Splat(__builtin_inf()), high = Splat(-__builtin_inf()), scale = Splat(0.0);
    const auto measure = [&](TDoublePair x, TDoublePair y, TDoublePair z) {
      const TDoublePair along = x * Axis.X + y * Axis.Y + z * Axis.Z;
      low = along < low ? along : low;
      high = along > high ? along : high;
      return Abs(x) + Abs(y) + Abs(z);
    };
    int32_t i = 0;
    for (; i + 1 < Count; i += 2) {
      TFloatQuad first, second;
      std::memcpy(&first, &Points[i], sizeof first);
      std::memcpy(&second, &Points[i + 1], sizeof second);
      // X and Y of each point widened together, then regrouped by axis.
      const TDoublePair firstXY = __builtin_convertvector(__builtin_shufflevector(first, first, 0, 1), TDoublePair);
      const TDoublePair secondXY = __builtin_convertvector(__builtin_shufflevector(second, second, 0, 1), TDoublePair);
      const TDoublePair x = __builtin_shufflevector(firstXY, secondXY, 0, 2);
      const TDoublePair y = __builtin_shufflevector(firstXY, secondXY, 1, 3);
      const TDoublePair z = __builtin_convertvector(__builtin_shufflevector(first, second, 2, 6), TDoublePair);
      std::memcpy(&X[Ring][i], &x, sizeof x);
      std::memcpy(&Y[Ring][i], &y, sizeof y);
      std::memcpy(&Z[Ring][i], &z, sizeof z);
      scale += measure(x, y, z);
    }
    if (i < Count) {
      X[Ring][i] = Points[i].Position.X;
      Y[Ring][i] = Points[i].Position.Y;
      Z[Ring][i] = Points[i].Position.Z;
      // In both lanes, and counted once.
      scale[0] += measure(Splat(X[Ring][i]), Splat(Y[Ring][i]), Splat(Z[Ring][i]))[0];
    }
    // Sequential, so that a ring of one point repeats that point.
    for (const int32_t k : {Count, Count + 1}) {
      X[Ring][k] = X[Ring][k - Count];
      Y[Ring][k] = Y[Ring][k - Count];
      Z[Ring][k] = Z[Ring][k - Count];
    }
    return {low[0] < low[1] ? low[0] : low[1], high[0] > high[1] ? high[0] : high[1], scale[0] + scale[1]};
  }

  // Points Side and Side + 1 of a ring.
  TLanePoints At(int32_t Ring, int32_t Side) const {
    return {LoadPair(&X[Ring][Side]), LoadPair(&Y[Ring][Side]), LoadPair(&Z[Ring][Side])};
  }
};

// The side vector of the faces (V0, V1, V2), as IsPointOverTriangle makes it
// from the widened points: (V1 - V0) x (V2 - V0).
struct TFaceSides {
  TDoublePair X, Y, Z;
};
inline TFaceSides FaceSides(const TLanePoints& V0, const TLanePoints& V1, const TLanePoints& V2) {
  const TDoublePair ex = V1.X - V0.X, ey = V1.Y - V0.Y, ez = V1.Z - V0.Z;
  const TDoublePair fx = V2.X - V0.X, fy = V2.Y - V0.Y, fz = V2.Z - V0.Z;
  return {ey * fz - ez * fy, ez * fx - ex * fz, ex * fy - ey * fx};
}

// Only a side vector that rounds to a finite, non-zero single-precision
// vector has a normal that IsPointOverTriangle makes without raising.
inline TMaskPair NormalKnown(TDoublePair SideSquared) { return (SideSquared > 1e-60) & (SideSquared < 1e60); }

// The squared lengths of the sides of the faces (V0, V1, V2). Taking the
// faces the other way round changes only the sign of their sides.
inline TDoublePair SidesSquared(const TLanePoints& V0, const TLanePoints& V1, const TLanePoints& V2) {
  const TFaceSides s = FaceSides(V0, V1, V2);
  return s.X * s.X + s.Y * s.Y + s.Z * s.Z;
}

// Whether all of many faces have normals known not to raise, gathered face
// by face without a branch: the least of their squared sides (a NaN passes
// over it) and their sum (which a NaN or an infinity turns for good, and
// which bounds each of them, none being negative).
struct TNormalsKnown {
  TDoublePair Least = Splat(__builtin_inf()), Sum = Splat(0.0);

  void Add(TDoublePair SideSquared) {
    Least = SideSquared < Least ? SideSquared : Least;
    Sum += SideSquared;
  }
  bool All() const {
    const TMaskPair known = NormalKnown(Least) & NormalKnown(Sum);
    return known[0] && known[1];
  }
};

// Whether IsPointOverTriangle(P, V0, V1, V2, MaxDistance, ...) is sure to
// answer false without raising: P stands behind the face, or higher above
// its plane than MaxDistance by more than the rounding of the unit normal
// and of the height can make up (a few parts in 10^7 of |P - V0|; Reach
// is MaxDistance and a slack of 10^-6 of MaxDistance + |P - V0|, summed
// over the axes, or more). Faces the answer is not sure for go to the full
// test. The behind test uses that test's very products. A lane's answer is
// all bits set when sure. ReachSquared is the largest double where no height
// bound holds (a negative or not finite MaxDistance, a point not finite).
inline TMaskPair SurelyNotOverTriangles(const TLanePoints& P, const TLanePoints& V0, const TLanePoints& V1,
                                        const TLanePoints& V2, TDoublePair ReachSquared) {
  const TFaceSides s = FaceSides(V0, V1, V2);
  const TDoublePair px = P.X - V0.X, py = P.Y - V0.Y, pz = P.Z - V0.Z;
  const TDoublePair above = px * s.X + py * s.Y + pz * s.Z;
  const TDoublePair sideSquared = s.X * s.X + s.Y * s.Y + s.Z * s.Z;
  return (above < 0.0) | (NormalKnown(sideSquared) & (above * above > ReachSquared * sideSquared));
}

}  // namespace merivo::internal
