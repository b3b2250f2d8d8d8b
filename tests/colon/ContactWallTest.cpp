// The wall contact against the plain computation it stands for: every face
// of the segment put to the full triangle test, then every wall point not
// yet touched. Forces and the touched marks must agree to the last bit, on
// random bent colons with outlines running either way round, for points in
// the lumen, near the wall and beyond it, query after query until the wall
// moves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "ColonFixture.h"
#include "colon/Colon.h"
#include "maths/Geometry.h"
#include "maths/Matrices.h"

namespace merivo::test {
namespace {

// The plain test over the wall points as the colon keeps them; Touched
// carries the marks from query to query, as the colon's cache does.
TContactForce PlainWallContact(const TColonSegment& Segment, int32_t Rings, int32_t Sides, bool TurnFaces,
                               const TVector3D& Point, float Radius, double Stiffness,
                               std::vector<std::vector<bool>>& Touched) {
  TContactForce result;
  const auto pushOff = [&](int32_t b0, int32_t i0, int32_t b1, int32_t i1, int32_t b2, int32_t i2) {
    TVector3D normal;
    float height;
    if (!IsPointOverTriangle(Point, Segment.RingVertices[b0][i0].Position, Segment.RingVertices[b1][i1].Position,
                             Segment.RingVertices[b2][i2].Position, Radius, normal, height))
      return;
    Touched[b0][i0] = Touched[b1][i1] = Touched[b2][i2] = true;
    result.Force = AddVectors(result.Force, ScaleVector(normal, (double(Radius) - height) * Stiffness));
    result.Contact = true;
  };
  for (int32_t b = 0; b < Rings; ++b) {
    for (int32_t i = 0; i < Sides; ++i) {
      const int32_t j = (i + 1) % Sides;
      if (TurnFaces) {
        pushOff(b, i, b + 1, i, b, j);
        pushOff(b + 1, j, b, j, b + 1, i);
      } else {
        pushOff(b, i, b, j, b + 1, i);
        pushOff(b + 1, j, b + 1, i, b, j);
      }
    }
  }
  for (int32_t b = 0; b < Rings; ++b) {
    for (int32_t i = 0; i < Sides; ++i) {
      if (Touched[b][i]) continue;
      Touched[b][i] = true;
      const TVector3D& v = Segment.RingVertices[b][i].Position;
      const double d = Distance(Point, v);
      if (d > 0.0 && d <= Radius) {
        result.Force = AddVectors(result.Force, ScaleVector(NormalizeVector(SubtractVectors(Point, v)), (Radius - d) * Stiffness));
        result.Contact = true;
      }
    }
  }
  return result;
}

bool SameBits(const TVector3D& A, const TVector3D& B) { return std::memcmp(&A, &B, sizeof A) == 0; }

TEST(ContactWall, TheWallContactIsThePlainComputationOnRandomColons) {
  std::mt19937 random(20261213);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), along(-0.2f, 1.2f), radius(0.002f, 0.012f);
  int contacts = 0;
  for (int trial = 0; trial < 150; ++trial) {
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    const int32_t rings = 1 + trial % 5, sides = 3 + trial % 9;
    auto colon = MakeColon({.Segments = 3, .RingsPerSegment = rings, .SidesPerRing = sides});
    // Either way round: the fixture's circles run anticlockwise, mirrored ones clockwise.
    const bool clockwise = trial % 2 == 1;
    std::vector<TVector2D> outline = Circle(sides, 0.01f);
    for (TVector2D& p : outline) {
      p.X = (clockwise ? -p.X : p.X) * (1.0f + 0.3f * unit(random));
      p.Y *= 1.0f + 0.3f * unit(random);
    }
    for (int32_t ring = 0; ring < colon->GetRingCount(); ++ring) {
      colon->SetRingProfile(ring, true, outline);
      colon->SetRingProfile(ring, false, outline);
    }
    for (int32_t i = 0; i <= 3; ++i) {
      const TVector3D direction = NormalizeVector({0.3f * unit(random), 0.3f * unit(random), 1.0f});
      colon->SetNodePlacement(i, NodeAt(0.005f * unit(random), 0.005f * unit(random), 0.03f * i, direction));
    }
    const int32_t segment = trial % 3;
    std::vector<std::vector<bool>> touched(rings + 1, std::vector<bool>(sides, false));
    // Queries one after another on the same wall: the marks carry over.
    for (int query = 0; query < 6; ++query) {
      const TVector3D point = {0.012f * unit(random), 0.012f * unit(random), 0.03f * (segment + along(random))};
      const float r = radius(random);
      const TContactForce got = colon->WallContactForce(point, segment, r);
      const TColonSegment& cache = colon->GetSegment(segment);
      const TContactForce expected = PlainWallContact(cache, rings, sides, !clockwise, point, r,
                                                      colon->GetParameters().WallSpringConstant, touched);
      ASSERT_EQ(got.Contact, expected.Contact) << "query " << query;
      ASSERT_TRUE(SameBits(got.Force, expected.Force)) << "query " << query;
      for (int32_t b = 0; b < rings; ++b)
        for (int32_t i = 0; i < sides; ++i) ASSERT_EQ(cache.RingVertices[b][i].Touched, touched[b][i]) << b << " " << i;
      contacts += got.Contact;
    }
  }
  EXPECT_GT(contacts, 100);
}

// A face without area, or with a corner that is not a number or infinite,
// has no normal: the full test raises for it wherever the point is (unless
// the point stands behind it), and the shortcuts must raise just the same,
// after the same pushes and marks, for points near the wall and far beyond.
TEST(ContactWall, AFaceWithoutANormalRaisesAsInThePlainComputation) {
  std::mt19937 random(41);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  int raised = 0;
  for (int trial = 0; trial < 120; ++trial) {
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    const int32_t rings = 1 + trial % 4, sides = 4 + trial % 7;
    auto colon = MakeColon({.Segments = 2, .RingsPerSegment = rings, .SidesPerRing = sides});
    // One point of one outline of segment 0 (not its first, which decides
    // which way the faces are taken) doubled, so that the faces on that seam
    // fold flat, or not a number, or infinite.
    std::vector<TVector2D> outline = Circle(sides, 0.01f);
    const int32_t k = trial % sides;
    const float nan = std::numeric_limits<float>::quiet_NaN(), infinity = std::numeric_limits<float>::infinity();
    switch (trial % 4) {
      case 0: outline[(k + 1) % sides] = outline[k]; break;
      case 1: outline[k] = {nan, nan}; break;
      case 2: outline[k] = {infinity, 0.0f}; break;
      default: outline[k] = {0.0f, -infinity}; break;
    }
    const int32_t ring = 1 + (trial / 4) % rings;
    colon->SetRingProfile(ring, true, outline);
    colon->SetRingProfile(ring, false, outline);
    const int32_t segment = 0;
    const bool near = trial % 3 != 0;
    const TVector3D point = near ? TVector3D{0.011f * unit(random), 0.011f * unit(random), 0.03f * segment + 0.03f * (0.5f + unit(random))}
                                 : TVector3D{0.4f, -0.3f, 0.7f};
    const float r = 0.004f;
    std::vector<std::vector<bool>> touched(rings + 1, std::vector<bool>(sides, false));
    const auto outcome = [](auto&& Query) -> std::string {
      try {
        const TContactForce c = Query();
        return "contact " + std::to_string(c.Contact) + " " + std::to_string(c.Force.X) + " " +
               std::to_string(c.Force.Y) + " " + std::to_string(c.Force.Z);
      } catch (const std::exception& e) {
        return typeid(e).name();
      }
    };
    const std::string got = outcome([&] { return colon->WallContactForce(point, segment, r); });
    const TColonSegment& cache = colon->GetSegment(segment);
    const std::string expected = outcome([&] {
      return PlainWallContact(cache, rings, sides, true, point, r, colon->GetParameters().WallSpringConstant, touched);
    });
    ASSERT_EQ(got, expected);
    raised += got.rfind("contact", 0) != 0;
    for (int32_t b = 0; b < rings; ++b)
      for (int32_t i = 0; i < sides; ++i) ASSERT_EQ(cache.RingVertices[b][i].Touched, touched[b][i]) << b << " " << i;
  }
  EXPECT_GT(raised, 30);
}

// The wall points the contact keeps for a segment, against the scalar
// computation: the outlines blended by the inflation and rounded, turned by
// the ring's rotation, moved to the ring's centre.
void ExpectKeptWallPointsArePlain(TColon& Colon, int32_t Segment) {
  Colon.WallContactForce({0, 0, 0}, Segment, 0.001f);
  const TColonSegment& segment = Colon.GetSegment(Segment);
  const double inflation = Colon.GetInflation();
  const int32_t rings = Colon.GetRingsPerSegment();
  for (int32_t b = 0; b <= rings; ++b) {
    const double t = Colon.GetRingPosition(Segment, b);
    const TVector3D centre = EvaluateCubic(segment.Curve, t);
    const TMatrix3x3 m = RotationMatrixFromAxes(NormalizeVector(EvaluateQuadratic(segment.Derivative, t)),
                                                Colon.GetNode(Segment).Placement.Up);
    for (int32_t k = 0; k < Colon.GetSidesPerRing(); ++k) {
      const TColonRingSide& side = Colon.GetRingSide(Segment * rings + b, k);
      const TVector3D offset = {
          static_cast<float>(inflation * side.Inflated.X + (1.0 - inflation) * side.Deflated.X),
          static_cast<float>(inflation * side.Inflated.Y + (1.0 - inflation) * side.Deflated.Y), 0.0f};
      const TVector3D expected = AddVectors(MultiplyMatrixVector(m, offset), centre);
      ASSERT_TRUE(SameBits(segment.RingVertices[b][k].Position, expected)) << Segment << " " << b << " " << k;
    }
  }
}

void SetRandomOutlines(TColon& Colon, std::mt19937& Random) {
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  const int32_t sides = Colon.GetSidesPerRing();
  for (int32_t ring = 0; ring < Colon.GetRingCount(); ++ring) {
    for (const bool inflated : {true, false}) {
      std::vector<TVector2D> outline = Circle(sides, inflated ? 0.012f : 0.006f);
      for (TVector2D& p : outline) p = {p.X + 0.002f * unit(Random), p.Y + 0.002f * unit(Random)};
      Colon.SetRingProfile(ring, inflated, outline);
    }
  }
}

TEST(ContactWall, KeptWallPointsAreThePlainComputationOnRandomColons) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), share(0.0f, 1.0f);
  for (int trial = 0; trial < 100; ++trial) {
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    const int32_t segments = 2 + trial % 4, rings = 1 + trial % 6, sides = 3 + trial % 11;
    auto colon = MakeColon({.Segments = segments, .RingsPerSegment = rings, .SidesPerRing = sides});
    SetRandomOutlines(*colon, random);
    for (int32_t i = 0; i <= segments; ++i) {
      const TVector3D direction = NormalizeVector({0.5f * unit(random), 0.5f * unit(random), 1.0f});
      const TVector3D up = NormalizeVector({unit(random), 1.0f, unit(random)});
      colon->SetNodePlacement(i, NodeAt(0.01f * unit(random), 0.01f * unit(random), 0.03f * i, direction, up));
    }
    colon->SetInflation(trial % 5 == 0 ? 1.0f : share(random));
    for (int32_t s = 0; s < segments; ++s) ExpectKeptWallPointsArePlain(*colon, s);
  }
}

// The blended outlines are kept from one query to the next; every change of
// the outlines, of the inflation or of the template must show in the next
// wall points and in the way the faces are taken, on the same colon.
TEST(ContactWall, KeptWallPointsFollowEveryChangeOfOutlinesAndInflation) {
  std::mt19937 random(11);
  auto colon = MakeColon({.Segments = 3, .RingsPerSegment = 3, .SidesPerRing = 7});
  const auto check = [&](const char* Step) {
    SCOPED_TRACE(Step);
    for (const int32_t s : {1, 1, 2, 0, 1}) ExpectKeptWallPointsArePlain(*colon, s);
  };
  check("made");
  colon->SetNodePlacement(2, NodeAt(0.004f, -0.003f, 0.06f, NormalizeVector({0.2f, 0.1f, 1.0f})));
  check("moved");
  colon->SetInflation(0.4f);
  check("inflation set");
  colon->ChangeInflation(0.1f);
  check("inflation changed");
  SetRandomOutlines(*colon, random);
  check("outlines set");
  colon->Clear();  // the inflation back to 1, the nodes to their default placement
  for (int32_t i = 0; i <= 3; ++i) colon->SetNodePlacement(i, NodeAt(0, 0, 0.03f * i));
  check("cleared");
  colon->SetSidesPerRing(5);
  SetRandomOutlines(*colon, random);
  check("fewer sides");
  colon->SetRingsPerSegment(2);
  colon->SetRingPositions(1, std::vector<float>{0.0f, 0.5f, 1.0f});
  check("fewer rings");

  // Mirrored outlines run the other way round: the faces turn with them.
  for (const bool clockwise : {true, false, true}) {
    SCOPED_TRACE(clockwise);
    std::vector<TVector2D> outline = Circle(5, 0.01f);
    if (clockwise)
      for (TVector2D& p : outline) p.X = -p.X;
    for (int32_t ring = 0; ring < colon->GetRingCount(); ++ring) {
      colon->SetRingProfile(ring, true, outline);
      colon->SetRingProfile(ring, false, outline);
    }
    std::vector<std::vector<bool>> touched(3, std::vector<bool>(5, false));
    const TVector3D point = {0.0f, 0.008f, 0.045f};
    const TContactForce got = colon->WallContactForce(point, 1, 0.004f);
    const TContactForce expected = PlainWallContact(colon->GetSegment(1), 2, 5, !clockwise, point, 0.004f,
                                                    colon->GetParameters().WallSpringConstant, touched);
    ASSERT_TRUE(got.Contact);
    ASSERT_EQ(got.Contact, expected.Contact);
    ASSERT_TRUE(SameBits(got.Force, expected.Force));
  }
}

}  // namespace
}  // namespace merivo::test
