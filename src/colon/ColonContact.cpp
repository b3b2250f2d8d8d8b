// How hard the colon pushes back on a point of the endoscope: inside the
// lumen around the centre line, in the straight entry tube, and against the
// wall of one segment. The wall test works on a per-segment cache of wall
// points that lives until the next move of the colon.

#include <cmath>
#include <type_traits>

#include "colon/Colon.h"
#include "colon/internal/ContactLanes.h"
#include "foundation/Exceptions.h"
#include "maths/Geometry.h"
#include "maths/Matrices.h"

namespace merivo {

static_assert(MaxColonSegments <= 64, "the segments with current wall points are one 64-bit mask");

namespace {

// The push back towards the axis on a point Offset away from it, at Distance
// (the length of Offset), once it is at least Radius out.
TContactForce RadialContact(const TVector3D& Offset, double distance, float Radius, float Stiffness) {
  if (!(distance >= Radius)) return {};
  // Only a zero radius lets a point on the axis itself count as touching.
  if (distance == 0.0) return {true, {0, 0, 0}};
  const TVector3D outward = ScaleVector(Offset, 1.0 / distance);
  return {true, NegateVector(ScaleVector(outward, (distance - Radius) * Stiffness))};
}

// Three coordinates of two points, the first in lane 0, the second in lane 1.
struct TLanePoints {
  internal::TDoublePair X, Y, Z;
};

// A segment's wall points widened once, a row per ring, X, Y and Z apart so
// that two neighbouring points load side by side into the lanes. Each row
// repeats its first two points after its last: a band's quads go round the
// ring two at a time, the second of a pair reading one point further on.
struct TWallRows {
  double X[ColonVertexCacheRings][MaxColonSidesPerRing + 2];
  double Y[ColonVertexCacheRings][MaxColonSidesPerRing + 2];
  double Z[ColonVertexCacheRings][MaxColonSidesPerRing + 2];

  void Fill(int32_t Ring, const TColonWallVertex* Points, int32_t Count) {
    for (int32_t i = 0; i < Count; ++i) {
      X[Ring][i] = Points[i].Position.X;
      Y[Ring][i] = Points[i].Position.Y;
      Z[Ring][i] = Points[i].Position.Z;
    }
    // Sequential, so that a ring of one point repeats that point.
    for (const int32_t i : {Count, Count + 1}) {
      X[Ring][i] = X[Ring][i - Count];
      Y[Ring][i] = Y[Ring][i - Count];
      Z[Ring][i] = Z[Ring][i - Count];
    }
  }
  // Points Side and Side + 1 of a ring.
  TLanePoints At(int32_t Ring, int32_t Side) const {
    return {internal::LoadPair(&X[Ring][Side]), internal::LoadPair(&Y[Ring][Side]),
            internal::LoadPair(&Z[Ring][Side])};
  }
};

// Whether IsPointOverTriangle(P, V0, V1, V2, MaxDistance, ...) is sure to
// answer false without raising: P stands behind the face, or higher above
// its plane than MaxDistance by more than the rounding of the unit normal
// and of the height (a few parts in 10^7 of |P - V0|) can make up. Most of
// a segment's faces are far from the tip; this spares them the normal's
// root and divisions. Faces the answer is not sure for go to the full test.
// The points come widened, as that test widens them, and the behind test
// uses its very products. Two faces at once, one a lane; a lane's answer is
// all bits set when sure. MaxDistanceUsable: MaxDistance is at least nought
// (a NaN is not), as the height bound needs.
inline internal::TMaskPair SurelyNotOverTriangles(const TLanePoints& P, const TLanePoints& V0, const TLanePoints& V1,
                                                  const TLanePoints& V2, double MaxDistance,
                                                  internal::TMaskPair MaxDistanceUsable) {
  using internal::Abs;
  using internal::TDoublePair;
  const TDoublePair ex = V1.X - V0.X, ey = V1.Y - V0.Y, ez = V1.Z - V0.Z;
  const TDoublePair fx = V2.X - V0.X, fy = V2.Y - V0.Y, fz = V2.Z - V0.Z;
  const TDoublePair px = P.X - V0.X, py = P.Y - V0.Y, pz = P.Z - V0.Z;
  const TDoublePair sx = ey * fz - ez * fy, sy = ez * fx - ex * fz, sz = ex * fy - ey * fx;
  const TDoublePair above = px * sx + py * sy + pz * sz;
  const TDoublePair sideSquared = sx * sx + sy * sy + sz * sz;
  // Only a normal that rounds to a finite, non-zero single-precision vector
  // is known not to raise.
  const internal::TMaskPair normalKnown = (sideSquared > 1e-60) & (sideSquared < 1e60);
  const TDoublePair slack = 1e-6 * (MaxDistance + Abs(px) + Abs(py) + Abs(pz)) + 1e-30;
  const TDoublePair reach = MaxDistance + slack;
  return (above < 0.0) | (normalKnown & MaxDistanceUsable & (above * above > reach * reach * sideSquared));
}

}  // namespace

TContactForce TColon::TubePush(const TVector3D& Offset, double Distance, float Radius) const {
  return RadialContact(Offset, Distance, Radius, Parameters.WallSpringConstant);
}

TContactForce TColon::EntryContactForce(const TVector3D& Point) const {
  const TPlacement& entry = Nodes[0].Placement;
  const TVector3D onAxis = ProjectOntoLine(Point, entry.Position, entry.Direction);
  const float radius = ContactRadius();
  // Well inside the tube the square decides without a root: below
  // (1 - 10^-6) of the radius's square the distance stays below the radius
  // after both of its roundings.
  const double x = double(Point.X) - onAxis.X, y = double(Point.Y) - onAxis.Y, z = double(Point.Z) - onAxis.Z;
  if (radius > 0.0f && x * x + y * y + z * z < double(radius) * radius * (1.0 - 1e-6)) return {};
  return RadialContact(SubtractVectors(Point, onAxis), Distance(Point, onAxis), radius, Parameters.WallSpringConstant);
}

// Whether the blended outline of a ring turns anticlockwise in its plane (X
// across, Y up), by the sign of its area.
bool TColon::OutlineRunsAnticlockwise(int32_t Ring) const {
  const double inflation = Inflation;
  const auto point = [&](int32_t k) {
    const TColonRingSide& side = RingSides[Ring][k];
    return TVector2D{static_cast<float>(inflation * side.Inflated.X + (1.0 - inflation) * side.Deflated.X),
                     static_cast<float>(inflation * side.Inflated.Y + (1.0 - inflation) * side.Deflated.Y)};
  };
  double twiceArea = 0.0;
  for (int32_t k = 0; k < SidesPerRing; ++k) {
    const TVector2D a = point(k);
    const TVector2D b = point(k + 1 < SidesPerRing ? k + 1 : 0);
    twiceArea += double(a.X) * b.Y - double(b.X) * a.Y;
  }
  return twiceArea > 0.0;
}

namespace {

// A ring's points from its outline: the blend of the inflated and deflated
// outlines by the inflation, turned by the ring's rotation and moved to its
// centre, each step rounded to single precision where the scalar code rounds
// (offset, MultiplyMatrixVector, AddVectors). X and Y share the two lanes of
// one register, which multiply, add and round as the scalar code does.
class TRingPlacer {
 public:
  TRingPlacer(const TMatrix3x3& M, const TVector3D& Centre, double Inflation)
      : Column0(internal::Pair(M(0, 0), M(1, 0))),
        Column1(internal::Pair(M(0, 1), M(1, 1))),
        Column2(internal::Pair(M(0, 2), M(1, 2))),
        CentreXY(internal::Pair(Centre.X, Centre.Y)),
        Inflated(internal::Splat(Inflation)),
        Deflated(internal::Splat(1.0 - Inflation)),
        M20(M(2, 0)),
        M21(M(2, 1)),
        M22(M(2, 2)),
        CentreZ(Centre.Z) {}

  TVector3D Place(const TColonRingSide& Side) const {
    using internal::RoundToFloats;
    using internal::Splat;
    using internal::TDoublePair;
    const TDoublePair inflated = internal::WidenTwoFloats(&Side.Inflated.X);
    const TDoublePair deflated = internal::WidenTwoFloats(&Side.Deflated.X);
    // The offset in the ring's plane, rounded, and its Z of nought.
    const internal::TFloatPair offset = RoundToFloats(Inflated * inflated + Deflated * deflated);
    const double x = offset[0], y = offset[1];
    const double z = 0.0;
    const TDoublePair turnedXY = Column0 * Splat(x) + Column1 * Splat(y) + Column2 * Splat(z);
    const float turnedZ = static_cast<float>(M20 * x + M21 * y + M22 * z);
    const internal::TFloatPair placed =
        RoundToFloats(__builtin_convertvector(RoundToFloats(turnedXY), TDoublePair) + CentreXY);
    return {placed[0], placed[1], static_cast<float>(double(turnedZ) + CentreZ)};
  }

 private:
  internal::TDoublePair Column0, Column1, Column2, CentreXY, Inflated, Deflated;
  double M20, M21, M22, CentreZ;
};

}  // namespace

void TColon::ComputeRingVertices(int32_t Segment, int32_t Ring) {
  const TColonSegment& segment = Segments[Segment];
  const double t = RingPositions[Segment][Ring];
  const TVector3D centre = EvaluateCubic(segment.Curve, t);
  const TVector3D direction = NormalizeVector(EvaluateQuadratic(segment.Derivative, t));
  const TRingPlacer placer(RotationMatrixFromAxes(direction, Nodes[Segment].Placement.Up), centre, Inflation);
  // The end ring uses the outline of the next segment's first ring.
  const TColonRingSide* sides = RingSides[Segment * RingsPerSegment + Ring];
  for (int32_t k = 0; k < SidesPerRing; ++k) {
    TColonWallVertex& vertex = Segments[Segment].RingVertices[Ring][k];
    vertex.Position = placer.Place(sides[k]);
    vertex.Touched = false;
  }
}

void TColon::EnsureSegmentVertices(int32_t Segment) {
  const uint64_t bit = uint64_t(1) << Segment;
  if (WallVerticesValid & bit) return;
  UpdateCurves();
  for (int32_t b = 0; b <= RingsPerSegment; ++b) ComputeRingVertices(Segment, b);
  WallVerticesValid |= bit;
}

TContactForce TColon::WallContactForce(const TVector3D& Point, int32_t Segment, float Radius) {
  CheckSegmentIndex(Segment);
  TContactForce result;
  EnsureSegmentVertices(Segment);
  TColonSegment& segment = Segments[Segment];
  const double stiffness = Parameters.WallSpringConstant;

  const auto pushOff = [&](TColonWallVertex& v0, TColonWallVertex& v1, TColonWallVertex& v2) {
    TVector3D normal;
    float height;
    if (!IsPointOverTriangle(Point, v0.Position, v1.Position, v2.Position, Radius, normal, height)) return;
    v0.Touched = v1.Touched = v2.Touched = true;
    result.Force = AddVectors(result.Force, ScaleVector(normal, (double(Radius) - height) * stiffness));
    result.Contact = true;
  };
  TWallRows rows;
  for (int32_t b = 0; b <= RingsPerSegment; ++b) rows.Fill(b, segment.RingVertices[b], SidesPerRing);
  const TVector3DDouble point = internal::Widen(Point);
  const TLanePoints pointTwice = {internal::Splat(point.X), internal::Splat(point.Y), internal::Splat(point.Z)};
  const internal::TMaskPair radiusUsable = internal::Splat(Radius) >= 0.0;
  // The faces are tested from the lumen side: a tip closer to the wall than
  // its radius is pushed back into the colon. The band triangles (V00, V01,
  // V10) and (V11, V10, V01) face the lumen only when the outline runs
  // clockwise; the template's outlines run anticlockwise, and for those the
  // same triangles are taken the other way round.
  const auto testBands = [&](auto turnFaces) {
    for (int32_t b = 0; b < RingsPerSegment; ++b) {
      // Quads i and i + 1 side by side in the lanes; neither test changes
      // anything, so all four may go before the first face's push.
      for (int32_t i = 0; i < SidesPerRing; i += 2) {
        const TLanePoints near = rows.At(b, i), nearNext = rows.At(b, i + 1);
        const TLanePoints far = rows.At(b + 1, i), farNext = rows.At(b + 1, i + 1);
        internal::TMaskPair sureFirst, sureSecond;
        if constexpr (turnFaces) {
          sureFirst = SurelyNotOverTriangles(pointTwice, near, far, nearNext, Radius, radiusUsable);
          sureSecond = SurelyNotOverTriangles(pointTwice, farNext, nearNext, far, Radius, radiusUsable);
        } else {
          sureFirst = SurelyNotOverTriangles(pointTwice, near, nearNext, far, Radius, radiusUsable);
          sureSecond = SurelyNotOverTriangles(pointTwice, farNext, far, nearNext, Radius, radiusUsable);
        }
        const internal::TMaskPair sure = sureFirst & sureSecond;
        // With an odd number of sides the last pair's second lane is the
        // first quad again, which the first pair has taken.
        const int32_t lanes = i + 1 < SidesPerRing ? 2 : 1;
        if (sure[0] && (sure[1] || lanes == 1)) continue;
        for (int32_t lane = 0; lane < lanes; ++lane) {
          const int32_t q = i + lane, j = q + 1 < SidesPerRing ? q + 1 : 0;
          TColonWallVertex& v00 = segment.RingVertices[b][q];
          TColonWallVertex& v01 = segment.RingVertices[b][j];
          TColonWallVertex& v10 = segment.RingVertices[b + 1][q];
          TColonWallVertex& v11 = segment.RingVertices[b + 1][j];
          if constexpr (turnFaces) {
            if (!sureFirst[lane]) pushOff(v00, v10, v01);
            if (!sureSecond[lane]) pushOff(v11, v01, v10);
          } else {
            if (!sureFirst[lane]) pushOff(v00, v01, v10);
            if (!sureSecond[lane]) pushOff(v11, v10, v01);
          }
        }
      }
    }
  };
  if (OutlineRunsAnticlockwise(Segment * RingsPerSegment))
    testBands(std::true_type{});
  else
    testBands(std::false_type{});

  // Points of the wall that no face has pushed from yet push on their own;
  // each does so once until the wall moves again. Beyond (1 + 10^-6) of
  // the radius's square the distance stays beyond the radius after both of
  // its roundings, and the root is not needed.
  const double beyondSquared = double(Radius) * Radius * (1.0 + 1e-6);
  for (int32_t b = 0; b < RingsPerSegment; ++b) {
    for (int32_t i = 0; i < SidesPerRing; ++i) {
      TColonWallVertex& v = segment.RingVertices[b][i];
      if (v.Touched) continue;
      v.Touched = true;
      const double x = point.X - rows.X[b][i], y = point.Y - rows.Y[b][i], z = point.Z - rows.Z[b][i];
      if (x * x + y * y + z * z > beyondSquared) continue;
      const double d = Distance(Point, v.Position);
      if (d > 0.0 && d <= Radius) {
        const TVector3D away = NormalizeVector(SubtractVectors(Point, v.Position));
        result.Force = AddVectors(result.Force, ScaleVector(away, (Radius - d) * stiffness));
        result.Contact = true;
      }
    }
  }
  return result;
}

}  // namespace merivo
