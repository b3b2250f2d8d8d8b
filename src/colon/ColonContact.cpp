// How hard the colon pushes back on a point of the endoscope: inside the
// lumen around the centre line, in the straight entry tube, and against the
// wall of one segment. The wall test works on a per-segment cache of wall
// points that lives until the next move of the colon.

#include <cmath>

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

inline TLanePoints InLanes(const TVector3DDouble& First, const TVector3DDouble& Second) {
  return {internal::Pair(First.X, Second.X), internal::Pair(First.Y, Second.Y), internal::Pair(First.Z, Second.Z)};
}

// Whether IsPointOverTriangle(P, V0, V1, V2, MaxDistance, ...) is sure to
// answer false without raising: P stands behind the face, or higher above
// its plane than MaxDistance by more than the rounding of the unit normal
// and of the height (a few parts in 10^7 of |P - V0|) can make up. Most of
// a segment's faces are far from the tip; this spares them the normal's
// root and divisions. Faces the answer is not sure for go to the full test.
// The points come widened, as that test widens them (each wall point is a
// corner of six faces), and the behind test uses its very products.
//
// Two faces at once: the first face's corners in lane 0, the second's in
// lane 1. The products, which no input can make signal, share the lanes;
// the rest goes on per face only as far as the answer needs it, so that the
// same operations run, and raise the same floating-point flags, as for one
// face alone.
struct TTwoAnswers {
  bool First, Second;
};
inline TTwoAnswers SurelyNotOverTriangles(const TLanePoints& P, const TLanePoints& V0, const TLanePoints& V1,
                                          const TLanePoints& V2, float MaxDistance) {
  using internal::TDoublePair;
  const TDoublePair ex = V1.X - V0.X, ey = V1.Y - V0.Y, ez = V1.Z - V0.Z;
  const TDoublePair fx = V2.X - V0.X, fy = V2.Y - V0.Y, fz = V2.Z - V0.Z;
  const TDoublePair px = P.X - V0.X, py = P.Y - V0.Y, pz = P.Z - V0.Z;
  const TDoublePair sx = ey * fz - ez * fy, sy = ez * fx - ex * fz, sz = ex * fy - ey * fx;
  const TDoublePair above = px * sx + py * sy + pz * sz;
  const auto answer = [&](int Lane) {
    // Behind the face: refused before the normal is made.
    if (above[Lane] < 0.0) return true;
    const double sideSquared = sx[Lane] * sx[Lane] + sy[Lane] * sy[Lane] + sz[Lane] * sz[Lane];
    // Only a normal that rounds to a finite, non-zero single-precision
    // vector is known not to raise.
    if (!(sideSquared > 1e-60 && sideSquared < 1e60) || !(MaxDistance >= 0.0f)) return false;
    const double slack =
        1e-6 * (double(MaxDistance) + std::fabs(px[Lane]) + std::fabs(py[Lane]) + std::fabs(pz[Lane])) + 1e-30;
    const double reach = double(MaxDistance) + slack;
    return above[Lane] * above[Lane] > reach * reach * sideSquared;
  };
  return {answer(0), answer(1)};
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
  // The wall points widened once, with the first of each ring again after
  // its last, so that a band's faces run along two rows.
  TVector3DDouble wide[ColonVertexCacheRings][MaxColonSidesPerRing + 1];
  for (int32_t b = 0; b <= RingsPerSegment; ++b) {
    for (int32_t i = 0; i < SidesPerRing; ++i) wide[b][i] = internal::Widen(segment.RingVertices[b][i].Position);
    wide[b][SidesPerRing] = wide[b][0];
  }
  const TVector3DDouble point = internal::Widen(Point);
  const TLanePoints pointTwice = InLanes(point, point);
  // The faces are tested from the lumen side: a tip closer to the wall than
  // its radius is pushed back into the colon. The band triangles (V00, V01,
  // V10) and (V11, V10, V01) face the lumen only when the outline runs
  // clockwise; the template's outlines run anticlockwise, and for those the
  // same triangles are taken the other way round.
  const bool turnFaces = OutlineRunsAnticlockwise(Segment * RingsPerSegment);
  for (int32_t b = 0; b < RingsPerSegment; ++b) {
    const TVector3DDouble* near = wide[b];
    const TVector3DDouble* far = wide[b + 1];
    for (int32_t i = 0; i < SidesPerRing; ++i) {
      const int32_t j = i + 1 < SidesPerRing ? i + 1 : 0;
      TColonWallVertex& v00 = segment.RingVertices[b][i];
      TColonWallVertex& v01 = segment.RingVertices[b][j];
      TColonWallVertex& v10 = segment.RingVertices[b + 1][i];
      TColonWallVertex& v11 = segment.RingVertices[b + 1][j];
      const TVector3DDouble &w00 = near[i], &w01 = near[i + 1], &w10 = far[i], &w11 = far[i + 1];
      // The quad's two faces share the lanes; neither test changes anything,
      // so both may go before the first face's push.
      const TLanePoints corners0 = InLanes(w00, w11);
      if (turnFaces) {
        const TTwoAnswers sure = SurelyNotOverTriangles(pointTwice, corners0, InLanes(w10, w01),
                                                        InLanes(w01, w10), Radius);
        if (!sure.First) pushOff(v00, v10, v01);
        if (!sure.Second) pushOff(v11, v01, v10);
      } else {
        const TTwoAnswers sure = SurelyNotOverTriangles(pointTwice, corners0, InLanes(w01, w10),
                                                        InLanes(w10, w01), Radius);
        if (!sure.First) pushOff(v00, v01, v10);
        if (!sure.Second) pushOff(v11, v10, v01);
      }
    }
  }

  // Points of the wall that no face has pushed from yet push on their own;
  // each does so once until the wall moves again.
  for (int32_t b = 0; b < RingsPerSegment; ++b) {
    for (int32_t i = 0; i < SidesPerRing; ++i) {
      TColonWallVertex& v = segment.RingVertices[b][i];
      if (v.Touched) continue;
      v.Touched = true;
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
