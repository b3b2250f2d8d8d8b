// The colon's data: limits, node accessors, template entry points, caches.

#include <gtest/gtest.h>

#include <vector>

#include "colon/Colon.h"
#include "foundation/Exceptions.h"
#include "foundation/streams/MemoryStream.h"
#include "scene/Graphics3DBitmap.h"
#include "scene/Graphics3DFrame.h"
#include "ColonFixture.h"

namespace merivo::test {
namespace {

// A bare colon has zero counts, inflation 1, node 0 at the default placement and zero node mass
// until SetDefaultParameters fills in the values checked below.
TEST(ColonData, NewColonIsEmptyUntilTheTemplateArrives) {
  auto colon = std::make_unique<TColon>();
  EXPECT_EQ(colon->GetSegmentCount(), 0);
  EXPECT_EQ(colon->GetRingsPerSegment(), 0);
  EXPECT_EQ(colon->GetSidesPerRing(), 0);
  EXPECT_EQ(colon->GetInflation(), 1.0f);
  EXPECT_EQ(colon->GetNodePlacement(0), DefaultPlacement);
  EXPECT_EQ(colon->GetParameters().NodeMass, 0.0f);
  colon->SetDefaultParameters();
  const TColonParameters p = colon->GetParameters();
  EXPECT_FLOAT_EQ(p.NodeMass, 0.001f);
  EXPECT_FLOAT_EQ(p.CompressedLength, 0.02f);
  EXPECT_FLOAT_EQ(p.ExtendedLength, 0.05f);
  EXPECT_FLOAT_EQ(p.CollisionPreventionCoefficient, 5000.0f);
}

// Three segments give nodes 0 to 3, so 4 is one past the end, and 65 is past the 65 nodes that the
// 64-segment limit allows. Each accessor must throw for these as it does for -1.
TEST(ColonData, NodeIndicesAreChecked) {
  auto colon = MakeColon({.Segments = 3});
  EXPECT_NO_THROW(colon->GetNodePlacement(3));
  for (int32_t bad : {-1, 4, 65}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(colon->GetNodePlacement(bad), E_ORV_InvalidArg);
    EXPECT_THROW(colon->SetNodePlacement(bad, DefaultPlacement), E_ORV_InvalidArg);
    EXPECT_THROW(colon->GetNodeFixing(bad), E_ORV_InvalidArg);
    EXPECT_THROW(colon->SetNodeFixing(bad, 1), E_ORV_InvalidArg);
    EXPECT_THROW(colon->IsNodeSelected(bad), E_ORV_InvalidArg);
    EXPECT_THROW(colon->AddNodeForce(bad, {1, 0, 0}), E_ORV_InvalidArg);
  }
}

// The limits are 64 segments, 19 rings per segment and 50 sides per ring, and one past each
// throws.
TEST(ColonData, TemplateCountsStayWithinTheStorage) {
  auto colon = std::make_unique<TColon>();
  EXPECT_NO_THROW(colon->SetSegmentCount(64));
  EXPECT_NO_THROW(colon->SetRingsPerSegment(19));
  EXPECT_NO_THROW(colon->SetSidesPerRing(50));
  EXPECT_THROW(colon->SetSegmentCount(65), E_ORV_InvalidArg);
  EXPECT_THROW(colon->SetSegmentCount(-1), E_ORV_InvalidArg);
  EXPECT_THROW(colon->SetRingsPerSegment(20), E_ORV_InvalidArg);
  EXPECT_THROW(colon->SetSidesPerRing(51), E_ORV_InvalidArg);
  // After the calls above a profile needs 50 points, so ten points are rejected even for ring 0.
  const std::vector<TVector2D> tooFew(10);
  EXPECT_THROW(colon->SetRingProfile(0, true, tooFew), E_ORV_InvalidArg);
  const std::vector<TVector2D> enough(50);
  EXPECT_THROW(colon->SetRingProfile(1281, true, enough), E_ORV_InvalidArg);
  EXPECT_NO_THROW(colon->SetRingProfile(1280, true, enough));
}

// One step with a force gives node 1 a velocity, and placing it again must zero both its linear
// and angular velocity.
TEST(ColonData, SettingAPlacementLeavesTheNodeAtRest) {
  auto colon = MakeColon({.Segments = 1});
  colon->AddNodeForce(1, {1, 0, 0});
  colon->Integrate(0.0002f);
  ASSERT_NE(colon->GetNode(1).Velocity, (TVector3D{0, 0, 0}));
  colon->SetNodePlacement(1, NodeAt(0, 0, 0.04f));
  EXPECT_EQ(colon->GetNode(1).Velocity, (TVector3D{0, 0, 0}));
  EXPECT_EQ(colon->GetNode(1).AngularVelocity, (TVector3D{0, 0, 0}));
  // The entry placement is the placement of node 0.
  EXPECT_EQ(colon->GetEntryPlacement(), colon->GetNodePlacement(0));
}

// Anchors are spaced 0.02 apart along x and centred on the origin, so five span -0.04 to 0.04 and
// a single one sits at the origin. New items start inactive in a visible group on side 0.
TEST(ColonData, MesenteryGroupAnchorsLieAroundTheOrigin) {
  auto colon = MakeColon();
  const TMesenteryGroup& five = colon->AddMesenteryGroup(5, true);
  ASSERT_EQ(five.Count(), 5);
  const float expected[] = {-0.04f, -0.02f, 0.0f, 0.02f, 0.04f};
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(five.GetItem(i).Anchor.X, expected[i]);
    EXPECT_FALSE(five.GetItem(i).Active);
  }
  EXPECT_TRUE(five.Visible);
  EXPECT_EQ(five.Side, 0);
  const TMesenteryGroup& one = colon->AddMesenteryGroup(1, true);
  EXPECT_EQ(one.GetItem(0).Anchor, (TVector3D{0, 0, 0}));
}

// With ten sides, u steps by 0.2 per side from 0 to 0.8 over five sides and then starts again, so
// the texture wraps twice around each of the three rings.
TEST(ColonData, TextureCoordinatesWrapTwiceAroundTheRing) {
  auto colon = MakeColon({.Segments = 2, .RingsPerSegment = 1, .SidesPerRing = 10});
  const float u[] = {0, 0.2f, 0.4f, 0.6f, 0.8f, 0, 0.2f, 0.4f, 0.6f, 0.8f};
  for (int32_t ring = 0; ring < 3; ++ring)
    for (int32_t side = 0; side < 10; ++side) EXPECT_NEAR(colon->GetRingSide(ring, side).TexCoord.X, u[side], 1e-6);
  EXPECT_EQ(colon->GetRingSide(2, 0).TexCoord.Y, 0.0f);  // even segment count
}

// Clear resets node placement, fixing, selection and inflation and empties the mesenteries. The
// counts and parameters that MakeColon set survive it.
TEST(ColonData, ClearResetsNodesAndDropsMesenteriesButKeepsTheTemplate) {
  auto colon = MakeColon({.Segments = 2});
  colon->SetNodeFixing(1, 2);
  colon->SelectNode(2);
  colon->SetInflation(0.3f);
  colon->AddMesenteryGroup(3, true);
  colon->BuildWallMesh();
  colon->Clear();
  EXPECT_EQ(colon->GetSegmentCount(), 2);
  EXPECT_EQ(colon->GetSidesPerRing(), 4);
  EXPECT_FLOAT_EQ(colon->GetParameters().NodeMass, 0.001f);
  EXPECT_EQ(colon->GetNodePlacement(1), DefaultPlacement);
  EXPECT_EQ(colon->GetNodeFixing(1), 0);
  EXPECT_FALSE(colon->IsNodeSelected(2));
  EXPECT_EQ(colon->GetInflation(), 1.0f);
  EXPECT_EQ(colon->GetMesenteries().Count(), 0);
}

// A change of inflation recomputes wall vertices in place, so both meshes stay valid. Invalidate
// is what marks both of them invalid.
TEST(ColonData, InflationRecomputesOnlyTheWallVertices) {
  auto colon = MakeColon({.Segments = 2});
  colon->BuildMesenteryMesh();
  colon->SetInflation(0.5f);
  EXPECT_TRUE(colon->IsWallMeshValid());
  EXPECT_TRUE(colon->IsMesenteryMeshValid());
  EXPECT_EQ(colon->GetInflation(), 0.5f);
  colon->Invalidate();
  EXPECT_FALSE(colon->IsWallMeshValid());
  EXPECT_FALSE(colon->IsMesenteryMeshValid());
}

// An empty stream makes the load throw and leaves the wall mesh invalid. Clearing afterwards
// leaves no textures and an untextured first wall mesh.
TEST(ColonData, AnEmptyTextureStreamFailsAndInvalidatesTheWall) {
  auto colon = MakeColon({.Segments = 2});
  colon->BuildWallMesh();
  ComPtr<IStream> empty = CreateMemoryStream();
  EXPECT_THROW(colon->LoadWallTexture(*empty), E_ORV_LoadingError);
  EXPECT_FALSE(colon->IsWallMeshValid());
  colon->ClearWallTexture();
  EXPECT_EQ(colon->GetWallTextures().GetCount(), 0);
  EXPECT_FALSE(colon->GetWallFrame().Meshes(0)->Textured);
}

// Both whole-object stream methods throw rather than write or read anything.
TEST(ColonData, WholeObjectPersistenceIsNotOffered) {
  auto colon = MakeColon();
  ComPtr<IStream> stream = CreateMemoryStream();
  EXPECT_THROW(colon->SaveToStream(*stream), E_ORV_NotImplemented);
  EXPECT_THROW(colon->LoadFromStream(*stream), E_ORV_NotImplemented);
}

}  // namespace
}  // namespace merivo::test
