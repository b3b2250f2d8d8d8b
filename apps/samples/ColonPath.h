#pragma once
// A plausible course for a colon in an abdomen the player shows whole: from
// the anus up through the rectum, a looping sigmoid, up the descending colon
// on the patient's left (+X, the viewer's right), round a sharp splenic
// flexure, across a sagging transverse colon, round the hepatic flexure, down
// the ascending colon and into the caecum. Seen from the front the course
// fits a square of about 0.4 m round the origin when the colon is 1.6 m long
// and starts at (0, -0.2, 0); the sigmoid and transverse colon hang forward
// (+Z) on their mesocolons, the rest lies against the back wall at the
// entry's Z. The course starts going up +Y, which is where a new animation
// puts its colon.

#include <cstdint>
#include <span>
#include <string_view>

#include "maths/Vectors.h"
#include "sequence/FrameState.h"

namespace merivo::samples {

// The colon's sections in order along the course.
enum TColonSectionId : int32_t {
  csRectum,
  csSigmoid,
  csDescending,
  csSplenicFlexure,
  csTransverse,
  csHepaticFlexure,
  csAscending,
  csCaecum,
  ColonSectionCount
};

struct TColonSection {
  std::string_view Name;
  float Start;  // fractions of the whole course at which the section starts
  float End;    // and ends
};

// The sections of the course, indexed by TColonSectionId, and the one a
// fraction of the course lies in.
std::span<const TColonSection> ColonSections();
std::string_view ColonSectionAt(float Fraction);

// Lays the first NodeCount colon nodes of State along the course from Entry:
// every two neighbours exactly Spacing apart (the course scaled so that the
// last node ends it), Direction along the course, Up the +Z axis made square
// to it. Both ends are fixed in position and orientation; the middle of each
// flexure and of the ascending and descending colon in position; the rest is
// free.
void LayColonAlongCourse(TFrameState& State, int32_t NodeCount, float Spacing, const TVector3D& Entry);

}  // namespace merivo::samples
