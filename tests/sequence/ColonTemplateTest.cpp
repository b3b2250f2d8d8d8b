/*
 * Tests BuildRingProfiles, which fills a colon template from a ring count, a point count per ring,
 * a deflated radius and an inflated radius. Ring counts 1, 8 and 12 each take a fixed table of
 * ring positions and radius factors. Each ring's points are the unit circle scaled by radius times
 * factor. Other tests check that only the rings and points in use are written, and that refused
 * arguments throw before anything is written.
 */
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/Exceptions.h"
#include "maths/Circles.h"
#include "sequence/ColonTemplate.h"
#include "sequence/SequenceMessages.h"

namespace merivo {
namespace {

using ::testing::ElementsAreArray;

// Positions include both ends, so n rings have n + 1 entries, from 0 to 1.
std::vector<float> Positions(const TColonTemplate& t, int rings) {
  return std::vector<float>(t.RingPositions, t.RingPositions + rings + 1);
}

// Computed in double so the 1e-7 tolerances are not swamped by float rounding.
double Radius(const TVector2D& p) { return std::hypot(double(p.X), double(p.Y)); }

// For 8 rings, ring 0 has factor 0.9, giving an inflated radius of 0.03 * 0.9 = 0.027 and a
// deflated radius of 0.018. The 12-ring positions are not monotonic, and the builder copies them
// as listed.
TEST(ColonTemplate, RingTablesGivePositionsAndRadiiAsListed) {
  struct Case {
    int rings;
    std::vector<float> positions;
    std::vector<double> factors;
  };
  const Case cases[] = {
      {1, {0, 1}, {1}},
      {8, {0, 0.1f, 0.12f, 0.15f, 0.5f, 0.85f, 0.88f, 0.9f, 1}, {0.9, 0.925, 0.95, 0.975, 1, 0.975, 0.95, 0.925}},
      // Not sorted, and used as it stands.
      {12,
       {0, 0.06f, 0.09f, 0.11f, 0.1f, 0.08f, 0.5f, 0.92f, 0.9f, 0.89f, 0.91f, 0.94f, 1},
       {0.66, 0.67, 0.75, 0.77, 0.82, 0.95, 1, 0.95, 0.82, 0.77, 0.75, 0.67}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rings);
    auto shape = std::make_unique<TColonTemplate>();
    BuildRingProfiles(*shape, c.rings, 10, 0.02f, 0.03f);
    EXPECT_THAT(Positions(*shape, c.rings), ElementsAreArray(c.positions));
    TVector2D circle[10];
    UnitCircle2D(10, circle);
    for (int e = 0; e < c.rings; ++e)
      for (int k = 0; k < 10; ++k) {
        const TRingProfile& ring = shape->RingProfiles[e];
        EXPECT_NEAR(0.03 * c.factors[e], Radius(ring.InflatedProfile[k]), 1e-7);
        EXPECT_NEAR(0.02 * c.factors[e], Radius(ring.DeflatedProfile[k]), 1e-7);
        // Point k of the unit circle, scaled.
        EXPECT_NEAR(circle[k].X * 0.03 * c.factors[e], ring.InflatedProfile[k].X, 1e-8);
        EXPECT_NEAR(circle[k].Y * 0.03 * c.factors[e], ring.InflatedProfile[k].Y, 1e-8);
      }
  }
}

// Every byte starts as 0x7F, so any write shows up. With 8 rings and 6 points, rings 8..19,
// positions 9..20, points 6..49 of a ring and ring 0's texture coordinates must all stay
// untouched.
TEST(ColonTemplate, WritesOnlyTheRingsAndPointsInUse) {
  auto shape = std::make_unique<TColonTemplate>();
  std::memset(shape.get(), 0x7F, sizeof(TColonTemplate));
  const auto before = std::make_unique<TColonTemplate>(*shape);
  BuildRingProfiles(*shape, 8, 6, 0.01f, 0.01f);
  EXPECT_EQ(0, std::memcmp(&before->RingProfiles[8], &shape->RingProfiles[8], sizeof(TRingProfile) * 12));
  EXPECT_EQ(0, std::memcmp(&before->RingPositions[9], &shape->RingPositions[9], sizeof(float) * 12));
  EXPECT_EQ(0, std::memcmp(&before->RingProfiles[3].InflatedProfile[6], &shape->RingProfiles[3].InflatedProfile[6],
                           sizeof(TVector2D) * 44));
  EXPECT_EQ(0, std::memcmp(before->RingProfiles[0].TextureCoordinates, shape->RingProfiles[0].TextureCoordinates,
                           sizeof(TVector2D) * 50));
}

// Each refused count throws E_ORV with InvalidRingCount and leaves the value-initialised template
// all zero. A valid count with 51 points throws InvalidArg instead.
TEST(ColonTemplate, RefusesOtherRingCountsBeforeWritingAnything) {
  for (int rings : {0, 2, 7, 9, 13, 20}) {
    SCOPED_TRACE(rings);
    auto shape = std::make_unique<TColonTemplate>();
    try {
      BuildRingProfiles(*shape, rings, 10, 0.03f, 0.03f);
      ADD_FAILURE() << "accepted";
    } catch (const E_ORV& e) {
      EXPECT_STREQ(sequence_messages::InvalidRingCount, e.Message.c_str());
    }
    const auto zero = std::make_unique<TColonTemplate>();
    EXPECT_EQ(0, std::memcmp(zero.get(), shape.get(), sizeof(TColonTemplate)));
  }
  auto shape = std::make_unique<TColonTemplate>();
  EXPECT_THROW(BuildRingProfiles(*shape, 1, 51, 0.03f, 0.03f), E_ORV_InvalidArg);
}

}  // namespace
}  // namespace merivo
