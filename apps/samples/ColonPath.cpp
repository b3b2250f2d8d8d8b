#include "samples/ColonPath.h"

#include <array>
#include <cmath>

#include "foundation/Exceptions.h"

namespace merivo::samples {

namespace {

constexpr double Pi = 3.14159265358979323846;

// A piece of the course in the X-Y plane: a straight line (Turn 0) or an arc
// turning left (Turn > 0) or right (Turn < 0) by Turn degrees. Lengths and
// radii are in course units, close to metres for a colon of 1.6 m; the
// course is scaled to the colon's length.
struct TPiece {
  double Length;  // straight lines
  double Turn;    // degrees
  double Radius;  // arcs
  int32_t Section;

  double ArcLength() const { return Turn == 0 ? Length : std::fabs(Turn) * Pi / 180 * Radius; }
};

// The flexures are tight U-turns so that the ascending and descending colon
// can run up the sides of the picture; the transverse colon sags between
// them just clear of the sigmoid loop.
constexpr std::array<TPiece, 13> Course = {{
    {0.07, 0, 0, csRectum},
    {0, 40, 0.05, csSigmoid},
    {0, -220, 0.05, csSigmoid},
    {0.03, 0, 0, csSigmoid},
    {0, 180, 0.066, csSigmoid},
    {0.255, 0, 0, csDescending},
    {0, 155, 0.045, csSplenicFlexure},
    {0.02, 0, 0, csTransverse},
    {0, -130, 0.12, csTransverse},
    {0.02, 0, 0, csTransverse},
    {0, 155, 0.045, csHepaticFlexure},
    {0.19, 0, 0, csAscending},
    {0, 45, 0.13, csCaecum},
}};

constexpr std::string_view SectionNames[ColonSectionCount] = {
    "rectum",           "sigmoid colon",   "descending colon", "splenic flexure",
    "transverse colon", "hepatic flexure", "ascending colon",  "caecum",
};

// How far each section hangs forward (+Z) at its middle, in course units:
// the sigmoid and transverse colon hang on their mesocolons in front of the
// rest, which lies against the back wall. Seen from the side they show as
// two loops in front of one upright column.
constexpr double SectionForward[ColonSectionCount] = {0, 0.06, 0, 0, 0.09, 0, 0, 0};

double CourseLength() {
  double length = 0;
  for (const TPiece& piece : Course) length += piece.ArcLength();
  return length;
}

// Where each section starts and ends, in course units.
struct TSpan {
  double Start = 0, End = 0;
};

std::array<TSpan, ColonSectionCount> SectionSpans() {
  std::array<TSpan, ColonSectionCount> spans{};
  double at = 0;
  for (const TPiece& piece : Course) {
    if (spans[piece.Section].End == 0) spans[piece.Section].Start = at;  // its first piece
    at += piece.ArcLength();
    spans[piece.Section].End = at;
  }
  return spans;
}

struct TPlanarPoint {
  double X, Y, Heading;  // heading in radians from +X
};

// The point Distance course units along the course from (0, 0) heading +Y,
// ignoring the forward hang; beyond the end the last piece goes on.
TPlanarPoint PlanarPointAt(double Distance) {
  TPlanarPoint p{0, 0, Pi / 2};
  for (const TPiece& piece : Course) {
    const double length = piece.ArcLength();
    const bool last = &piece == &Course.back();
    const double step = last ? Distance : std::min(Distance, length);
    if (piece.Turn == 0) {
      p.X += step * std::cos(p.Heading);
      p.Y += step * std::sin(p.Heading);
    } else {
      const double sign = piece.Turn > 0 ? 1 : -1, turned = step / piece.Radius;
      // The centre of the arc lies to the left (or right) of the heading.
      const double cx = p.X - sign * piece.Radius * std::sin(p.Heading);
      const double cy = p.Y + sign * piece.Radius * std::cos(p.Heading);
      p.Heading += sign * turned;
      p.X = cx + sign * piece.Radius * std::sin(p.Heading);
      p.Y = cy - sign * piece.Radius * std::cos(p.Heading);
    }
    Distance -= step;
    if (Distance <= 0) break;
  }
  return p;
}

struct TCoursePoint {
  double X, Y, Z;     // course units
  double DX, DY, DZ;  // the course's unit direction
};

// The course in space: the planar course lifted forward by a smooth hump
// over each hanging section, level where the section starts and ends.
TCoursePoint PointAt(double Distance) {
  static const std::array<TSpan, ColonSectionCount> spans = SectionSpans();
  const TPlanarPoint planar = PlanarPointAt(Distance);
  double z = 0, slope = 0;
  for (int32_t s = 0; s < ColonSectionCount; ++s) {
    const TSpan& span = spans[s];
    if (SectionForward[s] == 0 || Distance < span.Start || Distance > span.End) continue;
    const double length = span.End - span.Start, t = (Distance - span.Start) / length;
    z = SectionForward[s] * std::pow(std::sin(Pi * t), 2);
    slope = SectionForward[s] * Pi / length * std::sin(2 * Pi * t);
  }
  const double norm = std::sqrt(1 + slope * slope);
  return {planar.X, planar.Y, z, std::cos(planar.Heading) / norm, std::sin(planar.Heading) / norm, slope / norm};
}

double CourseDistanceBetween(const TCoursePoint& A, const TCoursePoint& B) {
  return std::sqrt((A.X - B.X) * (A.X - B.X) + (A.Y - B.Y) * (A.Y - B.Y) + (A.Z - B.Z) * (A.Z - B.Z));
}

// The course distance of the point a straight Chord (course units) further
// on from the point at From. The flexures turn far less than half a turn
// over two chords, so the straight distance grows all along the search.
double NextNodeDistance(double From, double Chord) {
  const TCoursePoint start = PointAt(From);
  double low = From, high = From + 2 * Chord;
  for (int32_t step = 0; step < 60; ++step) {
    const double middle = (low + high) / 2;
    (CourseDistanceBetween(start, PointAt(middle)) < Chord ? low : high) = middle;
  }
  return (low + high) / 2;
}

// The course distances of NodeCount nodes whose neighbours are Chord apart.
template <size_t Capacity>
void NodeDistances(std::array<double, Capacity>& Distances, int32_t NodeCount, double Chord) {
  Distances[0] = 0;
  for (int32_t i = 1; i < NodeCount; ++i) Distances[i] = NextNodeDistance(Distances[i - 1], Chord);
}

}  // namespace

std::span<const TColonSection> ColonSections() {
  static const std::array<TColonSection, ColonSectionCount> sections = [] {
    std::array<TColonSection, ColonSectionCount> result{};
    const std::array<TSpan, ColonSectionCount> spans = SectionSpans();
    const double total = CourseLength();
    for (int32_t s = 0; s < ColonSectionCount; ++s)
      result[s] = {SectionNames[s], static_cast<float>(spans[s].Start / total), static_cast<float>(spans[s].End / total)};
    return result;
  }();
  return sections;
}

std::string_view ColonSectionAt(float Fraction) {
  for (const TColonSection& section : ColonSections())
    if (Fraction <= section.End) return section.Name;
  return ColonSections().back().Name;
}

void LayColonAlongCourse(TFrameState& State, int32_t NodeCount, float Spacing, const TVector3D& Entry) {
  if (NodeCount < 2 || NodeCount > FrameColonNodeCapacity) throw E_ORV_InvalidArg("Invalid number of colon nodes.");
  if (!(Spacing > 0)) throw E_ORV_InvalidArg("Invalid colon node spacing.");
  // Chords cut the bends short, so the scale that puts the last node on the
  // course's end is found by a few corrections of the first guess.
  const double length = CourseLength();
  double scale = (NodeCount - 1) * double(Spacing) / length;
  std::array<double, FrameColonNodeCapacity> distances{};
  for (int32_t pass = 0; pass < 8; ++pass) {
    NodeDistances(distances, NodeCount, Spacing / scale);
    scale *= distances[NodeCount - 1] / length;
  }
  NodeDistances(distances, NodeCount, Spacing / scale);

  for (int32_t i = 0; i < NodeCount; ++i) {
    const TCoursePoint p = PointAt(distances[i]);
    // Up is +Z made square to the direction.
    const double ux = -p.DZ * p.DX, uy = -p.DZ * p.DY, uz = 1 - p.DZ * p.DZ;
    const double up = std::sqrt(ux * ux + uy * uy + uz * uz);
    State.ColonPlacements[i] = MakePlacement(
        {static_cast<float>(Entry.X + p.X * scale), static_cast<float>(Entry.Y + p.Y * scale),
         static_cast<float>(Entry.Z + p.Z * scale)},
        {static_cast<float>(p.DX), static_cast<float>(p.DY), static_cast<float>(p.DZ)},
        {static_cast<float>(ux / up), static_cast<float>(uy / up), static_cast<float>(uz / up)});
    State.ColonNodeStates[i] = ColonNodeFree;
  }
  State.ColonNodeStates[0] = ColonNodeFixedPositionAndOrientation;
  State.ColonNodeStates[NodeCount - 1] = ColonNodeFixedPositionAndOrientation;
  // The flexures are held up by their ligaments and the ascending and
  // descending colon are bound to the back wall: the middle of each stays
  // put, so that the bent colon does not straighten out of the picture.
  const std::span<const TColonSection> sections = ColonSections();
  for (int32_t held : {csDescending, csSplenicFlexure, csHepaticFlexure, csAscending}) {
    const float middle = (sections[held].Start + sections[held].End) / 2;
    const int32_t node = static_cast<int32_t>(std::lround(middle * (NodeCount - 1)));
    if (node > 0 && node < NodeCount - 1) State.ColonNodeStates[node] = ColonNodeFixedPosition;
  }
}

}  // namespace merivo::samples
