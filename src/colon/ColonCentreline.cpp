// Queries along the colon's centre line.


#include <cmath>

#include "colon/Colon.h"
#include "colon/WideCubic.h"
#include "colon/internal/ContactLanes.h"
#include "foundation/Exceptions.h"

namespace merivo {

const TColonSegment& TColon::GetSegment(int32_t Index) {
  CheckSegmentIndex(Index);
  UpdateCurves();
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

void TColon::RaiseInvalidArgument() { throw E_ORV_InvalidArg(); }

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

// The steps AdvanceAlongCentreline takes from (0, 0): the sums of single
// steps drift off whole tenths, so each is worked out as the walk makes it.
void TColon::PlanCentrelineWalk() {
  int32_t segment = 0;
  float t = 0.0f;
  int32_t count = 0;
  for (;;) {
    if (count == MaxCentrelineWalkSteps) throw E_ORV_ProgramError("The centre-line walk is too long.");
    const double t1 = t, t2 = t1 * t1;
    WalkT1[count] = t1;
    WalkT2[count] = t2;
    WalkT3[count] = t2 * t1;
    WalkSteps[count++] = {segment, t};
    float nextT = t + CentrelineWalkStep;
    if (nextT >= 1.0f) {
      if (segment + 1 >= SegmentCount - 1) break;
      ++segment;
      nextT -= 1.0f;
    }
    t = nextT;
  }
  WalkStepCount = count;
  WalkStepsFor = SegmentCount;
  WalkPointsKnown = 0;
}

TCentrelineWalkStep TColon::GetCentrelineWalkStep(int32_t Step) const {
  if (WalkStepsFor != SegmentCount || Step < 0 || Step >= WalkStepCount) throw E_ORV_InvalidArg();
  return WalkSteps[Step];
}

namespace {

// The squares of Distance(Target, P) before their roots, for many points P:
// comparing these decides as comparing the distances does, except where two
// of them round to the same single-precision distance. X and Y share the two
// lanes of one register, which subtract, multiply and add as the scalar code
// does, in the same order.
class TSquaredDistances {
 public:
  explicit TSquaredDistances(const TVector3D& Target)
      : TargetXY(internal::Pair(Target.X, Target.Y)), TargetZ(Target.Z) {}

  double To(const TVector3D& P) const {
    const internal::TDoublePair d = TargetXY - internal::WidenTwoFloats(&P.X);
    const internal::TDoublePair squares = d * d;
    const double z = TargetZ - P.Z;
    return squares[0] + squares[1] + z * z;
  }

 private:
  internal::TDoublePair TargetXY;
  double TargetZ;
};

}  // namespace

// Each point once per position of the colon, as far as walks reach,
// segment by segment.
void TColon::FindCentrelineWalkPoints(int32_t Count) {
  int32_t i = WalkPointsKnown;
  while (i < Count) {
    const int32_t segment = WalkSteps[i].Segment;
    const TWideCubic curve(CentrelineCurves[segment]);
    // Two at a time while the second is still on this segment (then the
    // first is too), and the last one alone.
    for (; i + 1 < WalkStepCount && WalkSteps[i + 1].Segment == segment; i += 2)
      curve.AtTwo(&WalkT1[i], &WalkT2[i], &WalkT3[i], &WalkPoints[i]);
    if (i < WalkStepCount && WalkSteps[i].Segment == segment) {
      WalkPoints[i] = curve.At(WalkT1[i], WalkT2[i], WalkT3[i]);
      ++i;
    }
  }
  WalkPointsKnown = i;
}

int32_t TColon::AdvanceCentrelineWalk(const TVector3D& Target, int32_t Step) {
  CheckSegmentIndex(0);
  UpdateCurves();
  if (WalkStepsFor != SegmentCount) PlanCentrelineWalk();
  if (Step < 0 || Step >= WalkStepCount) throw E_ORV_InvalidArg();
  if (WalkPointsKnown <= Step) FindCentrelineWalkPoints(Step + 1);
  const TSquaredDistances squaredDistance(Target);
  double best = squaredDistance.To(WalkPoints[Step]);
  for (int32_t next = Step + 1; next < WalkStepCount; ++next) {
    if (WalkPointsKnown <= next) FindCentrelineWalkPoints(next + 1);
    const double d = squaredDistance.To(WalkPoints[next]);
    // Nearer or as near: on. Further: on only when both distances round to
    // the same single-precision value, as the general walk compares them.
    if (!(d <= best) && static_cast<float>(std::sqrt(d)) > static_cast<float>(std::sqrt(best))) break;
    Step = next;
    best = d;
  }
  return Step;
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
