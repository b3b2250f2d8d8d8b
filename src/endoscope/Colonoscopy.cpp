#include "endoscope/Colonoscopy.h"

#include <algorithm>
#include <array>
#include <cmath>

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

 private:
  TColon& Colon;
  float Limit;
  int32_t Segment = -1;
  TWideCubic Curve;
};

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
