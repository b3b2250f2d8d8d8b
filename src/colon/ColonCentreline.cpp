// Queries along the colon's centre line.

#include <cmath>

#include "colon/Colon.h"
#include "foundation/Exceptions.h"

namespace merivo {

const TColonSegment& TColon::GetSegment(int32_t Index) const {
  CheckSegmentIndex(Index);
  return Segments[Index];
}

TVector3D TColon::SegmentPoint(int32_t Segment, float T) {
  CheckSegmentIndex(Segment);
  UpdateCurves();
  return EvaluateCubic(CentrelineCurves[Segment], T);
}

TPlacement TColon::SegmentPlacement(int32_t Segment, float T) {
  CheckSegmentIndex(Segment);
  UpdateCurves();
  const TColonSegment& segment = Segments[Segment];
  return {EvaluateCubic(segment.Curve, T), NormalizeVector(EvaluateQuadratic(segment.Derivative, T)),
          Nodes[Segment].Placement.Up};
}

TVector3D TColon::CentrelinePoint(float X) {
  if (!(X >= 0.0f && X < static_cast<float>(SegmentCount))) throw E_ORV_InvalidArg();
  const float whole = std::trunc(X);
  return SegmentPoint(static_cast<int32_t>(whole), X - whole);
}

TVector3D TColon::AdvanceAlongCentreline(const TVector3D& Target, int32_t& Segment, float& T, float Step) {
  TVector3D q = SegmentPoint(Segment, T);
  float best = Distance(Target, q);
  TVector3D result = q;
  for (;;) {
    result = q;
    float nextT = T + Step;
    int32_t nextSegment = Segment;
    if (nextT >= 1.0f) {
      nextSegment = Segment + 1;
      if (nextSegment >= SegmentCount - 1) break;
      nextT -= 1.0f;
    }
    q = SegmentPoint(nextSegment, nextT);
    const float d = Distance(Target, q);
    if (d > best) break;
    Segment = nextSegment;
    T = nextT;
    best = d;
  }
  return result;
}

TPlacement TColon::PlacementAtLength(float Length, float& Coordinate) {
  UpdateCurves();
  double sum = 0.0;
  double chord = 0.0;
  int32_t s = 0;
  for (; s < SegmentCount; ++s) {
    chord = Distance(Nodes[s].Placement.Position, Nodes[s + 1].Placement.Position);
    if (sum + chord > Length) break;
    sum += chord;
  }
  if (s == SegmentCount) {
    Coordinate = static_cast<float>(SegmentCount);
    return Nodes[SegmentCount].Placement;
  }
  // Only a negative length can stop at a segment without length.
  if (chord == 0.0) throw EFloatingPointDivideByZero();
  const float t = static_cast<float>((Length - sum) / chord);
  Coordinate = static_cast<float>(s + double(t));
  return SegmentPlacement(s, t);
}

}  // namespace merivo
