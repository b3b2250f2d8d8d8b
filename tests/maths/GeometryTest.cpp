/*
 * Checks the segment, line and triangle helpers on hand-worked points, including clamping to the
 * segment ends, a zero-length segment, the triangle's inclusive height limit, its facing rule and
 * a degenerate triangle.
 */
#include "maths/Geometry.h"

#include <gtest/gtest.h>

#include "foundation/Exceptions.h"
#include "support/MathsPrinting.h"

namespace merivo {
namespace {

TEST(Geometry, NearestPointOnSegment) {
  const TVector3D a{0, 0, 0}, b{2, 0, 0};
  struct Case {
    TVector3D p, expected;
  };
  // With a = (0,0,0) and b = (2,0,0), the points (-3,1,0) and (0,1,1) clamp to or land on a, and
  // (2,-1,0) and (7,7,7) clamp to or land on b.
  for (const Case& c : {Case{{1, 5, 0}, {1, 0, 0}}, Case{{-3, 1, 0}, a}, Case{{0, 1, 1}, a}, Case{{2, -1, 0}, b},
                        Case{{7, 7, 7}, b}, Case{{0.5f, 0, -4}, {0.5f, 0, 0}}}) {
    EXPECT_EQ(c.expected, NearestPointOnSegment(c.p, a, b));
  }
  // The nearest points are (1,0,0) and b = (2,0,0), and both give sqrt(9 + 16) = 5.
  EXPECT_FLOAT_EQ(5.0f, DistanceToSegment({1, 3, 4}, a, b));
  EXPECT_FLOAT_EQ(5.0f, DistanceToSegment({5, 4, 0}, a, b));
}

TEST(Geometry, NearestPointOnAPointSegmentIsThatPoint) {
  const TVector3D a{1, 2, 3};
  for (TVector3D p : {TVector3D{0, 0, 0}, TVector3D{1, 2, 3}, TVector3D{-5, 9, 1}}) {
    EXPECT_EQ(a, NearestPointOnSegment(p, a, a));
  }
}

TEST(Geometry, ProjectOntoLine) {
  // p - a = (4,3,-3) has a component of 3 along (0,1,0), so the projection is (1,0,1) + 3·(0,1,0)
  // = (1,3,1).
  EXPECT_EQ((TVector3D{1, 3, 1}), ProjectOntoLine({5, 3, -2}, {1, 0, 1}, {0, 1, 0}));
}

// Triangle in the z = 0 plane, anticlockwise seen from +z: its front is +z.
const TVector3D V0{0, 0, 0}, V1{4, 0, 0}, V2{0, 4, 0};

TEST(Geometry, IsPointOverTriangle) {
  struct Case {
    TVector3D p;
    bool over;
    const char* why;
  };
  for (const Case& c : {Case{{1, 1, 0.5f}, true, "inside and close"},
                        Case{{1, 1, 0}, true, "on the plane"},
                        Case{{1, 1, 2}, true, "exactly at the maximum height"},
                        Case{{1, 1, 2.001f}, false, "too high"},
                        Case{{0, 0, 1}, true, "over a corner"},
                        Case{{2, 2, 1}, true, "over the long edge"},
                        Case{{2, -0.01f, 1}, false, "beyond edge 0-1"},
                        Case{{2.1f, 2.1f, 1}, false, "beyond edge 1-2"},
                        Case{{-0.01f, 2, 1}, false, "beyond edge 2-0"}}) {
    TVector3D normal{};
    float height = -1;
    EXPECT_EQ(c.over, IsPointOverTriangle(c.p, V0, V1, V2, 2.0f, normal, height)) << c.why;
    // Normal and height are checked even where the result is false, so they must be written for
    // any point in front of the plane.
    EXPECT_EQ((TVector3D{0, 0, 1}), normal) << c.why;
    EXPECT_EQ(c.p.Z, height) << c.why;
  }
}

// The sentinel 7s show that a point behind the plane leaves both outputs untouched.
TEST(Geometry, APointBehindTheTriangleLeavesNormalAndHeightAlone) {
  TVector3D normal{7, 7, 7};
  float height = 7;
  EXPECT_FALSE(IsPointOverTriangle({1, 1, -0.5f}, V0, V1, V2, 2.0f, normal, height));
  EXPECT_EQ((TVector3D{7, 7, 7}), normal);
  EXPECT_EQ(7.0f, height);
  // Seen from the other side the triangle turns its back to +z.
  EXPECT_FALSE(IsPointOverTriangle({1, 1, 0.5f}, V0, V2, V1, 2.0f, normal, height));
  EXPECT_EQ(7.0f, height);
}

// Collinear vertices give a zero cross product, which cannot be normalised.
TEST(Geometry, ADegenerateTriangleCannotHaveAPointOverIt) {
  TVector3D normal;
  float height;
  EXPECT_THROW(IsPointOverTriangle({1, 1, 1}, V0, V1, {8, 0, 0}, 2.0f, normal, height),
               E_ORV_Maths_AttemptingToNormalizeAZeroLengthVector);
}

}  // namespace
}  // namespace merivo
