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
      WalkLastSteps[segment] = count - 1;
      if (segment + 1 >= SegmentCount - 1) break;
      ++segment;
      nextT -= 1.0f;
    }
    t = nextT;
  }
  WalkStepCount = count;
  WalkStepsFor = SegmentCount;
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

// Nearer or as near: on. Further: on only when both distances round to the
// same single-precision value, as the general walk compares them (and on
// where either is not a number).
bool WalksOn(double SquaredDistance, double Best) {
  return SquaredDistance <= Best ||
         !(static_cast<float>(std::sqrt(SquaredDistance)) > static_cast<float>(std::sqrt(Best)));
}

}  // namespace

// The points are worked out as the walk reaches them, two at a time while
// both lie on the segment: a walk mostly goes on, and keeping them for the
// next walk would cost about as much as working them out again.
int32_t TColon::AdvanceCentrelineWalk(const TVector3D& Target, int32_t Step) {
  CheckSegmentIndex(0);
  UpdateCurves();
  if (WalkStepsFor != SegmentCount) PlanCentrelineWalk();
  if (Step < 0 || Step >= WalkStepCount) throw E_ORV_InvalidArg();
  const TSquaredDistances squaredDistance(Target);
  int32_t segment = WalkSteps[Step].Segment;
  TWideCubic curve(CentrelineCurves[segment]);
  double best = squaredDistance.To(curve.At(WalkT1[Step], WalkT2[Step], WalkT3[Step]));
  for (;;) {
    // Up to the segment's last step...
    const int32_t last = WalkLastSteps[segment];
    for (; Step + 2 <= last; Step += 2) {
      TVector3D points[2];
      curve.AtTwo(&WalkT1[Step + 1], &WalkT2[Step + 1], &WalkT3[Step + 1], points);
      const double first = squaredDistance.To(points[0]);
      if (!WalksOn(first, best)) return Step;
      const double second = squaredDistance.To(points[1]);
      if (!WalksOn(second, first)) return Step + 1;
      best = second;
    }
    if (Step < last) {
      const double d = squaredDistance.To(curve.At(WalkT1[Step + 1], WalkT2[Step + 1], WalkT3[Step + 1]));
      if (!WalksOn(d, best)) return Step;
      best = d;
      ++Step;
    }
    // ...and on to the next segment's first.
    if (Step + 1 == WalkStepCount) return Step;
    curve = TWideCubic(CentrelineCurves[++segment]);
    const double d = squaredDistance.To(curve.At(WalkT1[Step + 1], WalkT2[Step + 1], WalkT3[Step + 1]));
    if (!WalksOn(d, best)) return Step;
    best = d;
    ++Step;
  }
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
