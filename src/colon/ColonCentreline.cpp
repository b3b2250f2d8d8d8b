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

// The squares of Distance(Target, P) before their roots, for the points of
// a pair of lanes: comparing these decides as comparing the distances does,
// except where two of them round to the same single-precision distance.
// Each lane subtracts, multiplies and adds as Distance does, in its order.
class TSquaredDistances {
 public:
  explicit TSquaredDistances(const TVector3D& Target)
      : X(internal::Splat(Target.X)), Y(internal::Splat(Target.Y)), Z(internal::Splat(Target.Z)) {}

  internal::TDoublePair To(const TPointLanes& P) const {
    const internal::TDoublePair x = X - Widen(P.X), y = Y - Widen(P.Y), z = Z - Widen(P.Z);
    return x * x + y * y + z * z;
  }

 private:
  static internal::TDoublePair Widen(internal::TFloatPair Value) {
    return __builtin_convertvector(Value, internal::TDoublePair);
  }
  internal::TDoublePair X, Y, Z;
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
// both lie on one segment (the start with the step after it, a segment's
// first step with its second): a walk mostly goes on, and keeping them for
// the next walk would cost about as much as working them out again.
int32_t TColon::AdvanceCentrelineWalk(const TVector3D& Target, int32_t Step) {
  CheckSegmentIndex(0);
  UpdateCurves();
  if (WalkStepsFor != SegmentCount) PlanCentrelineWalk();
  if (Step < 0 || Step >= WalkStepCount) throw E_ORV_InvalidArg();
  const TSquaredDistances squaredDistances(Target);
  // Steps At and At + 1, or step At in both lanes.
  const auto pairFrom = [&](const TCubicLanes& Curve, int32_t At) {
    return squaredDistances.To(
        Curve.At(internal::LoadPair(&WalkT1[At]), internal::LoadPair(&WalkT2[At]), internal::LoadPair(&WalkT3[At])));
  };
  const auto alone = [&](const TCubicLanes& Curve, int32_t At) {
    return squaredDistances.To(
        Curve.At(internal::Splat(WalkT1[At]), internal::Splat(WalkT2[At]), internal::Splat(WalkT3[At])))[0];
  };
  int32_t segment = WalkSteps[Step].Segment;
  TCubicLanes curve(CentrelineCurves[segment]);
  double best;
  if (Step < WalkLastSteps[segment]) {
    // The start and the step after it together.
    const internal::TDoublePair first = pairFrom(curve, Step);
    if (!WalksOn(first[1], first[0])) return Step;
    best = first[1];
    ++Step;
  } else {
    best = alone(curve, Step);
  }
  for (;;) {
    if (Step == WalkLastSteps[segment]) {
      if (Step + 1 == WalkStepCount) return Step;
      curve = TCubicLanes(CentrelineCurves[++segment]);
    }
    if (Step + 2 <= WalkLastSteps[segment]) {
      const internal::TDoublePair next = pairFrom(curve, Step + 1);
      if (!WalksOn(next[0], best)) return Step;
      if (!WalksOn(next[1], next[0])) return Step + 1;
      best = next[1];
      Step += 2;
    } else {
      const double d = alone(curve, Step + 1);
      if (!WalksOn(d, best)) return Step;
      best = d;
      ++Step;
    }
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
