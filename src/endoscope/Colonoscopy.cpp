#include "endoscope/Colonoscopy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "colon/Colon.h"
#include "colon/WideCubic.h"
#include "endoscope/Endoscope.h"
#include "maths/Rotations.h"

namespace merivo {

namespace {

constexpr int32_t kSamplesPerLink = 10;

// Where a link is sampled: x = j / 10 in single precision, and the powers of
// x as EvaluateCubic forms them.
struct TLinkSample {
  float X;
  double T1, T2, T3;
};

constexpr std::array<TLinkSample, kSamplesPerLink> kLinkSamples = [] {
  std::array<TLinkSample, kSamplesPerLink> samples{};
  for (int32_t j = 0; j < kSamplesPerLink; ++j) {
    const float x = static_cast<float>(j) / kSamplesPerLink;
    const double t = x, t2 = t * t;
    samples[j] = {x, t, t2, t2 * t};
  }
  return samples;
}();

// The samples two at a time in the order a link is tested (j = 9 and 8, then
// 7 and 6, ...): x and 1 - x as the centre-line coordinate blends a and b
// with them, and the powers of x, each pair side by side for the lanes.
struct TSamplePairs {
  alignas(16) double X[kSamplesPerLink];
  alignas(16) double Rest[kSamplesPerLink];
  alignas(16) double T1[kSamplesPerLink];
  alignas(16) double T2[kSamplesPerLink];
  alignas(16) double T3[kSamplesPerLink];
};

constexpr TSamplePairs kSamplePairs = [] {
  TSamplePairs pairs{};
  for (int32_t i = 0; i < kSamplesPerLink; ++i) {
    const TLinkSample& sample = kLinkSamples[kSamplesPerLink - 1 - i];
    pairs.X[i] = sample.X;
    pairs.Rest[i] = 1.0 - sample.X;
    pairs.T1[i] = sample.T1;
    pairs.T2[i] = sample.T2;
    pairs.T3[i] = sample.T3;
  }
  return pairs;
}();

using TSegmentPair = int32_t __attribute__((vector_size(8)));

// The colon's centre line at coordinates (segment + parameter) that mostly
// stay in one segment for several calls.
class TCentrelinePoints {
 public:
  explicit TCentrelinePoints(TColon& Colon) : Colon(Colon), Limit(static_cast<float>(Colon.GetSegmentCount())) {}

  // As TColon::CentrelinePoint(X), which answers (and refuses) what lies
  // outside the centre line.
  TVector3D At(float X) {
    if (!(X >= 0.0f && X < Limit)) return Colon.CentrelinePoint(X);
    // Not negative: the conversion truncates as std::trunc does.
    const int32_t segment = static_cast<int32_t>(X);
    if (segment != Segment) {
      Curve = TWideCubic(Colon.GetCentrelineCurve(segment));
      Segment = segment;
    }
    return Curve.At(X - static_cast<float>(segment));
  }

  // Whether every coordinate a link's samples blend from A and B lies on the
  // centre line: A and B do. The blend is a convex combination whose
  // products are exact in double (24 by 28 bits at most), so its sum rounds,
  // to double and then to single, to a value between A and B.
  bool Holds(float A, float B) const { return A >= 0.0f && A < Limit && B >= 0.0f && B < Limit; }

  // The centre-line points in two segments at parameters T1 (and their
  // powers), the first's in lane 0 and the second's in lane 1. The samples
  // of a link step from segment to segment, so two segments are kept, one
  // for even numbers and one for odd.
  TPointLanes At(TSegmentPair Segments, internal::TDoublePair T1, internal::TDoublePair T2,
                 internal::TDoublePair T3) {
    const TCubicLanes& first = LanesOf(Segments[0]);
    if (Segments[1] == Segments[0]) return first.At(T1, T2, T3);
    if (((Segments[1] - Segments[0]) & 1) != 0) return TCubicLanes::At(first, LanesOf(Segments[1]), T1, T2, T3);
    // The second would take the first's place.
    const TCubicLanes kept = first;
    return TCubicLanes::At(kept, LanesOf(Segments[1]), T1, T2, T3);
  }

 private:
  const TCubicLanes& LanesOf(int32_t Segment) {
    TCachedLanes& cached = Cached[Segment & 1];
    if (cached.Segment != Segment) {
      cached.Curve = TCubicLanes(Colon.GetCentrelineCurve(Segment));
      cached.Segment = Segment;
    }
    return cached.Curve;
  }

  struct TCachedLanes {
    int32_t Segment = -1;
    TCubicLanes Curve;
  };

  TColon& Colon;
  float Limit;
  int32_t Segment = -1;
  TWideCubic Curve;
  TCachedLanes Cached[2];
};

// The halves of the contact forces of a link's samples against the tube,
// from the proximal sample to the distal one as the link is tested, when
// Centreline holds every sample's coordinate between A and B. Two samples at
// a time, one in each lane, each worked out in the operations of the
// one-at-a-time test: the blended coordinate, its segment and its parameter
// there (a single subtraction, exact), both points, their offset (a single
// subtraction is the double one rounded, as single operands make double
// rounding harmless) and its square. Only samples not clear of the wall go on
// to the colon's test. Returns how many halves it wrote.
int32_t TubeContactHalves(const TColon& Colon, const TCubicLanes& Link, TCentrelinePoints& Centreline, float A,
                          float B, double ClearSquared, TVector3D* Halves) {
  using internal::LoadPair;
  using internal::Splat;
  using internal::TDoublePair;
  using internal::TFloatPair;
  const TDoublePair a = Splat(A), b = Splat(B), clear = Splat(ClearSquared);
  const auto widen = [](TFloatPair Value) { return __builtin_convertvector(Value, TDoublePair); };
  int32_t count = 0;
  for (int32_t i = 0; i < kSamplesPerLink; i += 2) {
    const TFloatPair coordinate =
        internal::RoundToFloats(LoadPair(&kSamplePairs.X[i]) * a + LoadPair(&kSamplePairs.Rest[i]) * b);
    // Not negative: the conversion truncates as std::trunc does.
    const TSegmentPair segment = __builtin_convertvector(coordinate, TSegmentPair);
    const TDoublePair t = widen(coordinate - __builtin_convertvector(segment, TFloatPair)), t2 = t * t;
    const TPointLanes centre = Centreline.At(segment, t, t2, t2 * t);
    const TPointLanes onScope =
        Link.At(LoadPair(&kSamplePairs.T1[i]), LoadPair(&kSamplePairs.T2[i]), LoadPair(&kSamplePairs.T3[i]));
    const TFloatPair x = onScope.X - centre.X, y = onScope.Y - centre.Y, z = onScope.Z - centre.Z;
    const TDoublePair wideX = widen(x), wideY = widen(y), wideZ = widen(z);
    const TDoublePair squared = wideX * wideX + wideY * wideY + wideZ * wideZ;
    const auto isClear = squared < clear;
    if (isClear[0] && isClear[1]) continue;
    for (int lane = 0; lane < 2; ++lane) {
      if (isClear[lane]) continue;
      const TContactForce contact = Colon.TubeContactForceAtOffset({x[lane], y[lane], z[lane]}, squared[lane]);
      if (contact.Contact) Halves[count++] = ScaleVector(contact.Force, 0.5);
    }
  }
  return count;
}

// Beyond the plane of the colon's entry, on the colon's side.
bool IsInside(const TPlacement& Entry, const TVector3D& Point) {
  return DotProduct(SubtractVectors(Point, Entry.Position), Entry.Direction) >= 0.0f;
}

// Where the walk along the colon's centre line stands: segment and parameter.
struct TCentrelineSearch {
  int32_t Step = 0;
  int32_t Segment = 0;

  float AdvanceTowards(TColon& Colon, const TVector3D& Target) {
    Step = Colon.AdvanceCentrelineWalk(Target, Step);
    const TCentrelineWalkStep at = Colon.GetCentrelineWalkStep(Step);
    Segment = at.Segment;
    return static_cast<float>(at.Segment) + at.T;
  }
};

}  // namespace

void TColonoscopy::ApplyInteraction(TColon& Colon, TEndoscope& Endoscope) {
  const int32_t numLinks = Endoscope.GetNumLinks();
  // An endoscope without links has no nodes to touch anything.
  if (numLinks == 0) return;
  Endoscope.UpdateCurves();
  const TPlacement entry = Colon.GetEntryPlacement();
  const float tipRadius = Endoscope.GetTipSphereRadius();
  // The colon's state does not change while the links are tested.
  const double clearSquared = Colon.TubeClearSquared();
  bool inside = false;  // once a point is inside, every point nearer the tip is too
  TCentrelineSearch search;
  TCentrelinePoints centreline(Colon);

  // From the proximal end towards the tip; link 0 is covered by the tip sphere.
  float a = 0.0f;
  for (int32_t r = numLinks - 1; r >= 1; --r) {
    if (!inside) inside = IsInside(entry, Endoscope.GetNodePlacement(r + 1).Position);
    // After the first link the search already stands where the walk towards
    // node r + 1 ends: the link before walked to the same node, and the step
    // it turned down last would be turned down again.
    if (r == numLinks - 1) a = search.AdvanceTowards(Colon, Endoscope.GetNodePlacement(r + 1).Position);
    const float b = search.AdvanceTowards(Colon, Endoscope.GetNodePlacement(r).Position);
    const int32_t nearest = search.Segment;

    // Where nothing in the link can raise, its forces are gathered and added
    // node by node afterwards, each node's in the same order as one by one.
    if (inside && centreline.Holds(a, b) && nearest >= 0 && nearest < Colon.GetSegmentCount()) {
      std::array<TVector3D, kSamplesPerLink> halves;
      const int32_t count = TubeContactHalves(Colon, TCubicLanes(Endoscope.GetLink(r).Curve), centreline, a, b,
                                              clearSquared, halves.data());
      if (count > 0) {
        const std::span<const TVector3D> contactHalves(halves.data(), count);
        Endoscope.AddForces(r, contactHalves);
        Endoscope.AddForces(r + 1, contactHalves);
        Colon.TakeNodeForces(nearest, contactHalves);
        Colon.TakeNodeForces(nearest + 1, contactHalves);
      }
      a = b;
      continue;
    }

    const TWideCubic link(Endoscope.GetLink(r).Curve);
    if (inside) {
      for (int32_t j = kSamplesPerLink - 1; j >= 0; --j) {
        const TLinkSample& sample = kLinkSamples[j];
        const float x = sample.X;
        const TVector3D onScope = link.At(sample.T1, sample.T2, sample.T3);
        const TVector3D centre = centreline.At(static_cast<float>(double(x) * a + (1.0 - x) * b));
        const TVector3D offset = SubtractVectors(onScope, centre);
        if (internal::Dot(offset, offset) < clearSquared) continue;
        const TContactForce contact = Colon.TubeContactForce(onScope, centre);
        if (!contact.Contact) continue;
        const TVector3D half = ScaleVector(contact.Force, 0.5);
        Endoscope.AddForce(r, half);
        Endoscope.AddForce(r + 1, half);
        Colon.AddNodeForce(nearest, NegateVector(half));
        Colon.AddNodeForce(nearest + 1, NegateVector(half));
      }
    } else {
      for (int32_t j = kSamplesPerLink - 1; j >= 0; --j) {
        const TLinkSample& sample = kLinkSamples[j];
        const TContactForce contact = Colon.EntryContactForce(link.At(sample.T1, sample.T2, sample.T3));
        if (!contact.Contact) continue;
        const TVector3D half = ScaleVector(contact.Force, 0.5);
        Endoscope.AddForce(r, half);
        Endoscope.AddForce(r + 1, half);
      }
    }
    a = b;
  }

  // The tip, as a sphere against the wall of the segment it is in.
  const TVector3D tip = Endoscope.GetTipSphereCentre();
  if (!inside) inside = IsInside(entry, tip);
  if (inside) {
    search.AdvanceTowards(Colon, tip);
    Colon.SetWindowStart(search.Segment);
    const TContactForce contact = Colon.WallContactForce(tip, search.Segment, tipRadius);
    if (contact.Contact) {
      Endoscope.AddForce(0, contact.Force);
      const TVector3D half = ScaleVector(contact.Force, -0.5);
      Colon.AddNodeForce(search.Segment, half);
      Colon.AddNodeForce(search.Segment + 1, half);
    }
  } else {
    Colon.SetWindowStart(-1);
    const TContactForce contact = Colon.EntryContactForce(tip);
    if (contact.Contact) Endoscope.AddForce(0, contact.Force);
  }
}

void TColonoscopy::CalculateEndoscopeFromColon(TEndoscope& Endoscope, TColon& Colon, float InsertionDepth) {
  const int32_t numLinks = Endoscope.GetNumLinks();
  if (numLinks == 0) return;
  const float depth = std::min(InsertionDepth, Endoscope.GetLength());
  const TPlacement entry = Colon.GetEntryPlacement();

  // Worked out in full first, so that a failing colon query changes nothing.
  std::array<TPlacement, EndoscopeNodeCapacity> placements;

  // Outside: on the straight line that continues the colon's entry outwards.
  int32_t k = numLinks;
  for (; k >= 0 && Endoscope.GetLengthToNode(k) > depth; --k) {
    const double outside = double(Endoscope.GetLengthToNode(k)) - depth;
    placements[k] = MakePlacement(SubtractVectors(entry.Position, ScaleVector(entry.Direction, outside)),
                                  NegateVector(entry.Direction), entry.Up);
  }
  const bool proximalInside = k == numLinks;
  // Inside: along the colon's chords, the tip deepest.
  for (; k >= 0; --k) {
    float coordinate = 0.0f;
    const TPlacement onCentreline = Colon.PlacementAtLength(depth - Endoscope.GetLengthToNode(k), coordinate);
    placements[k] = MakePlacement(onCentreline.Position, NegateVector(onCentreline.Direction), {0, 0, 0});
  }

  // Up vectors by parallel transport from the proximal end. A proximal node
  // inside the colon has no Up of its own yet and takes the reference Up.
  TPlacement previous = placements[numLinks];
  previous.Up = HorizontalPerpendicular(previous.Direction);
  if (proximalInside) placements[numLinks].Up = previous.Up;
  for (k = numLinks - 1; k >= 0; --k) {
    placements[k].Up = RotateByRotationBetween(previous.Direction, previous.Up, placements[k].Direction);
    previous = placements[k];
  }

  for (k = 0; k <= numLinks; ++k) Endoscope.SetNodePlacement(k, placements[k]);
}

}  // namespace merivo
