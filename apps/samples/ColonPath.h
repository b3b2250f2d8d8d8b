#pragma once
// A plausible course for a colon, as seen from the front of the abdomen:
// from the anus up through the rectum, an S-shaped sigmoid, up the
// descending colon, round the splenic flexure, across a sagging transverse
// colon, round the hepatic flexure and down the ascending colon to the
// caecum. The course lies in the X-Y plane and starts going up +Y, which is
// where a new animation puts its colon.

#include <cstdint>
#include <span>
#include <string_view>

#include "maths/Placement.h"
#include "sequence/FrameState.h"

namespace merivo::samples {

// The colon's sections in order along the course.
struct TColonSection {
  std::string_view Name;
  float End;  // fraction of the whole course at which the section ends
};

// The sections of the course, and the one a fraction of the course lies in.
std::span<const TColonSection> ColonSections();
std::string_view ColonSectionAt(float Fraction);

// The placement of colon node Index of NodeCount spread Spacing apart along
// the course from Entry (Direction +Y, Up +Z), the course scaled to the
// colon's length. Direction follows the course; Up stays +Z.
TPlacement ColonCoursePlacement(int32_t Index, int32_t NodeCount, float Spacing, const TVector3D& Entry);

// Lays the first NodeCount colon nodes of State along the course: both ends
// fixed in position and orientation, the two flexures fixed in position, the
// rest free.
void LayColonAlongCourse(TFrameState& State, int32_t NodeCount, float Spacing, const TVector3D& Entry);

}  // namespace merivo::samples
