/*
 * PrintTo overloads give gtest readable output for vectors and placements, and the matchers
 * compare vectors field by field within an absolute tolerance.
 */
#pragma once
// Readable failure output and tolerant comparisons for maths values in tests.

#include <cmath>
#include <ostream>

#include <gmock/gmock.h>

#include "maths/Curves.h"
#include "maths/Placement.h"
#include "maths/Vectors.h"

namespace merivo {

inline void PrintTo(const TVector2D& v, std::ostream* os) { *os << "(" << v.X << ", " << v.Y << ")"; }
inline void PrintTo(const TVector3D& v, std::ostream* os) {
  *os << "(" << v.X << ", " << v.Y << ", " << v.Z << ")";
}
inline void PrintTo(const TVector4D& v, std::ostream* os) {
  *os << "(" << v.X << ", " << v.Y << ", " << v.Z << ", " << v.W << ")";
}
// Prints through the vector overloads, e.g. {Position (0, 0.1, 0), Direction (0, 1, 0), Up (0, 0,
// 1)}.
inline void PrintTo(const TPlacement& p, std::ostream* os) {
  *os << "{Position ";
  PrintTo(p.Position, os);
  *os << ", Direction ";
  PrintTo(p.Direction, os);
  *os << ", Up ";
  PrintTo(p.Up, os);
  *os << "}";
}

// Each field within Tolerance of the expected vector.
MATCHER_P2(VectorNear, Expected, Tolerance, "") {
  const TVector3D& e = Expected;
  // Each axis is checked on its own, so the tolerance bounds a box, not a distance: an error of
  // 0.01 on all three axes passes a tolerance of 0.01 though its length is about 0.017.
  return std::fabs(arg.X - e.X) <= Tolerance && std::fabs(arg.Y - e.Y) <= Tolerance &&
         std::fabs(arg.Z - e.Z) <= Tolerance;
}

// The same box test on two fields.
MATCHER_P2(Vector2DNear, Expected, Tolerance, "") {
  const TVector2D& e = Expected;
  return std::fabs(arg.X - e.X) <= Tolerance && std::fabs(arg.Y - e.Y) <= Tolerance;
}

}  // namespace merivo
