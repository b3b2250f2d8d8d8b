// How hard the colon pushes back on a point of the endoscope: inside the
// lumen around the centre line, in the straight entry tube, and against the
// wall of one segment. The wall test works on a per-segment cache of wall
// points that lives until the next move of the colon.

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <type_traits>

#include "colon/Colon.h"
#include "colon/internal/ContactLanes.h"
#include "colon/internal/RadialContact.h"
#include "colon/internal/WallFaces.h"
#include "foundation/Exceptions.h"
#include "maths/Geometry.h"
#include "maths/Matrices.h"

namespace merivo {

static_assert(MaxColonSegments <= 64, "the segments with current wall points are one 64-bit mask");

namespace {

// Whether an outline turns anticlockwise in its plane (X across, Y up), by
// the sign of its area.
bool RunsAnticlockwise(const double (*Points)[2], int32_t Count) {
  double twiceArea = 0.0;
  for (int32_t k = 0; k < Count; ++k) {
    const double* a = Points[k];
    const double* b = Points[k + 1 < Count ? k + 1 : 0];
    twiceArea += a[0] * b[1] - b[0] * a[1];
  }
  return twiceArea > 0.0;
}

// A ring's points from its outline's offsets: turned by the ring's rotation
// and moved to its centre, each step rounded to single precision where the
// scalar code rounds (MultiplyMatrixVector, AddVectors). X and Y share the
// two lanes of one register, which multiply, add and round as the scalar
// code does.
class TRingPlacer {
 public:
  TRingPlacer(const TMatrix3x3& M, const TVector3D& Centre)
      : Column0(internal::Pair(M(0, 0), M(1, 0))),
        Column1(internal::Pair(M(0, 1), M(1, 1))),
        Column2(internal::Pair(M(0, 2), M(1, 2))),
        CentreXY(internal::Pair(Centre.X, Centre.Y)),
        M20(M(2, 0)),
        M21(M(2, 1)),
        M22(M(2, 2)),
        CentreZ(Centre.Z) {}

  TVector3D Place(const double* Offset) const {
    using internal::RoundToFloats;
    using internal::Splat;
    using internal::TDoublePair;
    const double x = Offset[0], y = Offset[1];
    const double z = 0.0;
    const TDoublePair turnedXY = Column0 * Splat(x) + Column1 * Splat(y) + Column2 * Splat(z);
    const float turnedZ = static_cast<float>(M20 * x + M21 * y + M22 * z);
    const internal::TFloatPair placed =
        RoundToFloats(__builtin_convertvector(RoundToFloats(turnedXY), TDoublePair) + CentreXY);
    return {placed[0], placed[1], static_cast<float>(double(turnedZ) + CentreZ)};
  }

 private:
  internal::TDoublePair Column0, Column1, Column2, CentreXY;
  double M20, M21, M22, CentreZ;
};

}  // namespace

const internal::TWallOutlines& TColon::SegmentOutlines(int32_t Segment) {
  internal::TWallOutlines& kept = WallOutlines;
  const uint32_t inflationBits = std::bit_cast<uint32_t>(Inflation);
  if (kept.Segment == Segment && kept.RingsPerSegment == RingsPerSegment && kept.SidesPerRing == SidesPerRing &&
      kept.InflationBits == inflationBits && kept.Generation == OutlineGeneration)
    return kept;
  // The offset in the ring's plane is the blend of the two outlines, rounded.
  const internal::TDoublePair inflated = internal::Splat(Inflation), deflated = internal::Splat(1.0 - Inflation);
  for (int32_t b = 0; b <= RingsPerSegment; ++b) {
    const TColonRingSide* sides = RingSides[Segment * RingsPerSegment + b];
    for (int32_t k = 0; k < SidesPerRing; ++k) {
      const internal::TDoublePair offset = __builtin_convertvector(
          internal::RoundToFloats(inflated * internal::WidenTwoFloats(&sides[k].Inflated.X) +
                                  deflated * internal::WidenTwoFloats(&sides[k].Deflated.X)),
          internal::TDoublePair);
      kept.Offsets[b][k][0] = offset[0];
      kept.Offsets[b][k][1] = offset[1];
    }
  }
  kept.Anticlockwise = RunsAnticlockwise(kept.Offsets[0], SidesPerRing);
  kept.Segment = Segment;
  kept.RingsPerSegment = RingsPerSegment;
  kept.SidesPerRing = SidesPerRing;
  kept.InflationBits = inflationBits;
  kept.Generation = OutlineGeneration;
  return kept;
}

void TColon::ComputeRingVertices(int32_t Segment, int32_t Ring, const double (*Offsets)[2]) {
  const TColonSegment& segment = Segments[Segment];
  const double t = RingPositions[Segment][Ring];
  const TVector3D centre = EvaluateCubic(segment.Curve, t);
  const TVector3D direction = NormalizeVector(EvaluateQuadratic(segment.Derivative, t));
  const TRingPlacer placer(RotationMatrixFromAxes(direction, Nodes[Segment].Placement.Up), centre);
  for (int32_t k = 0; k < SidesPerRing; ++k) {
    TColonWallVertex& vertex = Segments[Segment].RingVertices[Ring][k];
    vertex.Position = placer.Place(Offsets[k]);
    vertex.Touched = false;
  }
}

void TColon::EnsureSegmentVertices(int32_t Segment, const internal::TWallOutlines& Outlines) {
  const uint64_t bit = uint64_t(1) << Segment;
  if (WallVerticesValid & bit) return;
  UpdateCurves();
  for (int32_t b = 0; b <= RingsPerSegment; ++b) ComputeRingVertices(Segment, b, Outlines.Offsets[b]);
  WallVerticesValid |= bit;
}

TContactForce TColon::WallContactForce(const TVector3D& Point, int32_t Segment, float Radius) {
  CheckSegmentIndex(Segment);
  TContactForce result;
  const internal::TWallOutlines& outlines = SegmentOutlines(Segment);
  EnsureSegmentVertices(Segment, outlines);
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
  const TVector3DDouble point = internal::Widen(Point);
  const internal::TLanePoints pointTwice = internal::Splat(point);
  // The segment's axis from node to node, along which each band's points
  // are measured as the rows are filled.
  const TVector3DDouble axis = internal::Difference(Nodes[Segment + 1].Placement.Position, Nodes[Segment].Placement.Position);
  internal::TWallRows rows;
  internal::TRingExtent extents[ColonVertexCacheRings];
  double scale = 0.0;
  for (int32_t b = 0; b <= RingsPerSegment && SidesPerRing > 0; ++b) {
    extents[b] = rows.Fill(b, segment.RingVertices[b], SidesPerRing, internal::Splat(axis));
    if (extents[b].Scale > scale) scale = extents[b].Scale;
  }
  // The height bound of the face tests, and the distance along the axis
  // beyond which no face of a band can be closer to the point than Radius:
  // the slacks cover the roundings of the full test (parts in 10^7 of the
  // sizes) ten and a hundred times over. Neither holds for a radius or a
  // point that is not finite, nor the second for an axis of no length.
  const double pointScale = std::fabs(point.X) + std::fabs(point.Y) + std::fabs(point.Z);
  const bool bounded = std::isfinite(Radius) && std::isfinite(pointScale) && Radius >= 0.0f;
  const double reach = double(Radius) + 1e-6 * (double(Radius) + pointScale + scale) + 1e-30;
  const internal::TDoublePair reachSquared =
      internal::Splat(bounded && reach * reach < DBL_MAX ? reach * reach : DBL_MAX);
  const double axisLength = std::sqrt(internal::Dot(axis, axis));
  const bool bandsBounded = bounded && SidesPerRing > 0 && std::isfinite(axisLength) && axisLength > 0.0;
  const double bandReach =
      axisLength * (double(Radius) + 1e-5 * (double(Radius) + pointScale + 3.0 * scale) + 1e-30);
  const double pointAlong = internal::Dot(point, axis);
  // Whether band b lies wholly beyond the sphere along the axis and none of
  // its faces could raise: then every face test would answer no.
  const auto outOfReach = [&](double Low, double High) {
    return bandsBounded && (pointAlong - High > bandReach || Low - pointAlong > bandReach);
  };
  const auto bandOutOfReach = [&](int32_t b) {
    if (!outOfReach(std::min(extents[b].Low, extents[b + 1].Low), std::max(extents[b].High, extents[b + 1].High)))
      return false;
    internal::TNormalsKnown normals;
    for (int32_t i = 0; i < SidesPerRing; i += 2) {
      const internal::TLanePoints near = rows.At(b, i), nearNext = rows.At(b, i + 1);
      const internal::TLanePoints far = rows.At(b + 1, i), farNext = rows.At(b + 1, i + 1);
      normals.Add(internal::SidesSquared(near, far, nearNext));
      normals.Add(internal::SidesSquared(farNext, nearNext, far));
    }
    return normals.All();
  };
  // The faces are tested from the lumen side: a tip closer to the wall than
  // its radius is pushed back into the colon. The band triangles (V00, V01,
  // V10) and (V11, V10, V01) face the lumen only when the outline runs
  // clockwise; the template's outlines run anticlockwise, and for those the
  // same triangles are taken the other way round.
  const auto testBands = [&](auto turnFaces) {
    for (int32_t b = 0; b < RingsPerSegment; ++b) {
      if (bandOutOfReach(b)) continue;
      // Quads i and i + 1 side by side in the lanes; neither test changes
      // anything, so all four may go before the first face's push.
      for (int32_t i = 0; i < SidesPerRing; i += 2) {
        const internal::TLanePoints near = rows.At(b, i), nearNext = rows.At(b, i + 1);
        const internal::TLanePoints far = rows.At(b + 1, i), farNext = rows.At(b + 1, i + 1);
        internal::TMaskPair sureFirst, sureSecond;
        if constexpr (turnFaces) {
          sureFirst = internal::SurelyNotOverTriangles(pointTwice, near, far, nearNext, reachSquared);
          sureSecond = internal::SurelyNotOverTriangles(pointTwice, farNext, nearNext, far, reachSquared);
        } else {
          sureFirst = internal::SurelyNotOverTriangles(pointTwice, near, nearNext, far, reachSquared);
          sureSecond = internal::SurelyNotOverTriangles(pointTwice, farNext, far, nearNext, reachSquared);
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
  if (outlines.Anticlockwise)
    testBands(std::true_type{});
  else
    testBands(std::false_type{});

  // Points of the wall that no face has pushed from yet push on their own;
  // each does so once until the wall moves again. No point of a ring beyond
  // the sphere's reach along the axis is within the radius, nor a point
  // beyond (1 + 10^-6) of the radius's square, whose distance stays beyond
  // the radius after both of its roundings: neither needs the root.
  const double beyondSquared = double(Radius) * Radius * (1.0 + 1e-6);
  for (int32_t b = 0; b < RingsPerSegment; ++b) {
    TColonWallVertex* ring = segment.RingVertices[b];
    if (SidesPerRing > 0 && outOfReach(extents[b].Low, extents[b].High)) {
      for (int32_t i = 0; i < SidesPerRing; ++i) ring[i].Touched = true;
      continue;
    }
    for (int32_t i = 0; i < SidesPerRing; ++i) {
      TColonWallVertex& v = ring[i];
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
