#include "samples/ColonPath.h"

#include <array>
#include <cmath>

#include "foundation/Exceptions.h"

namespace merivo::samples {

namespace {

constexpr double Pi = 3.14159265358979323846;

// A piece of the course: a straight line (Turn 0) or an arc turning left
// (Turn > 0) or right (Turn < 0) by Turn degrees. Lengths and radii are in
// course units; the course is scaled to the colon's length.
struct TPiece {
  double Length;  // straight lines
  double Turn;    // degrees
  double Radius;  // arcs
  int32_t Section;

  double ArcLength() const { return Turn == 0 ? Length : std::fabs(Turn) * Pi / 180 * Radius; }
};

enum : int32_t { Rectum, Sigmoid, Descending, Splenic, Transverse, Hepatic, Ascending, SectionCount };

constexpr std::array<TPiece, 13> Course = {{
    {2, 0, 0, Rectum},
    {0, 90, 2, Sigmoid},
    {0, -200, 2.4, Sigmoid},
    {0, 110, 2, Sigmoid},
    {5, 0, 0, Descending},
    {0, 90, 2, Splenic},
    {2, 0, 0, Transverse},
    {0, 30, 4, Transverse},
    {0, -60, 4, Transverse},
    {0, 30, 4, Transverse},
    {2, 0, 0, Transverse},
    {0, 90, 2, Hepatic},
    {10, 0, 0, Ascending},
}};

constexpr std::string_view SectionNames[SectionCount] = {
    "rectum", "sigmoid colon", "descending colon", "splenic flexure", "transverse colon", "hepatic flexure",
    "ascending colon",
};

double CourseLength() {
  double length = 0;
  for (const TPiece& piece : Course) length += piece.ArcLength();
  return length;
}

std::array<TColonSection, SectionCount> MakeSections() {
  std::array<TColonSection, SectionCount> sections{};
  const double total = CourseLength();
  double at = 0;
  for (const TPiece& piece : Course) {
    at += piece.ArcLength();
    sections[piece.Section] = {SectionNames[piece.Section], static_cast<float>(at / total)};
  }
  return sections;
}

struct TCoursePoint {
  double X, Y, Heading;  // heading in radians from +X
};

// The point Distance course units along the course from (0, 0) heading +Y;
// beyond the end the last piece goes on straight.
TCoursePoint PointAt(double Distance) {
  TCoursePoint p{0, 0, Pi / 2};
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

}  // namespace

std::span<const TColonSection> ColonSections() {
  static const std::array<TColonSection, SectionCount> sections = MakeSections();
  return sections;
}

std::string_view ColonSectionAt(float Fraction) {
  for (const TColonSection& section : ColonSections())
    if (Fraction <= section.End) return section.Name;
  return ColonSections().back().Name;
}

TPlacement ColonCoursePlacement(int32_t Index, int32_t NodeCount, float Spacing, const TVector3D& Entry) {
  if (NodeCount < 2 || Index < 0 || Index >= NodeCount) throw E_ORV_InvalidArg("Invalid colon node.");
  const double scale = (NodeCount - 1) * double(Spacing) / CourseLength();
  const TCoursePoint p = PointAt(Index * double(Spacing) / scale);
  const TVector3D position = {static_cast<float>(Entry.X + p.X * scale), static_cast<float>(Entry.Y + p.Y * scale),
                              Entry.Z};
  const TVector3D direction = {static_cast<float>(std::cos(p.Heading)), static_cast<float>(std::sin(p.Heading)), 0};
  return MakePlacement(position, direction, {0, 0, 1});
}

void LayColonAlongCourse(TFrameState& State, int32_t NodeCount, float Spacing, const TVector3D& Entry) {
  if (NodeCount < 2 || NodeCount > FrameColonNodeCapacity) throw E_ORV_InvalidArg("Invalid number of colon nodes.");
  for (int32_t i = 0; i < NodeCount; ++i) {
    State.ColonPlacements[i] = ColonCoursePlacement(i, NodeCount, Spacing, Entry);
    State.ColonNodeStates[i] = ColonNodeFree;
  }
  State.ColonNodeStates[0] = ColonNodeFixedPositionAndOrientation;
  State.ColonNodeStates[NodeCount - 1] = ColonNodeFixedPositionAndOrientation;
  // The flexures are held up by their ligaments: the middle of each stays put.
  const std::span<const TColonSection> sections = ColonSections();
  for (int32_t flexure : {Splenic, Hepatic}) {
    const float middle = (sections[flexure - 1].End + sections[flexure].End) / 2;
    const int32_t node = static_cast<int32_t>(std::lround(middle * (NodeCount - 1)));
    if (node > 0 && node < NodeCount - 1) State.ColonNodeStates[node] = ColonNodeFixedPosition;
  }
}

}  // namespace merivo::samples
