// The wall and membrane meshes the colon builds into its two frames.

#include <gtest/gtest.h>

#include <cmath>

#include "colon/Colon.h"
#include "foundation/Exceptions.h"
#include "scene/Graphics3DFrame.h"
#include "scene/Graphics3DMesh.h"
#include "ColonFixture.h"
#include "support/CaseNames.h"

namespace merivo::test {
namespace {

// Tests that build colons with MakeColon and check the meshes placed in its wall frame and its
// mesentery frame: vertex and triangle counts, positions, texture coordinates, normals and render
// switches. The wall is one tube mesh per segment, and neighbouring segments share the joining
// ring. A mesentery strip pairs interpolated anchor points with wall points along the colon. The
// later tests check when a mesh counts as stale: only after a switch really changes or the
// simulation moves the wall. A rebuild of the same size keeps the mesh objects and their vertex
// storage.
void ExpectVector(const TVector3D& Actual, const TVector3D& Expected, double Tolerance = 1e-6) {
  EXPECT_NEAR(Actual.X, Expected.X, Tolerance);
  EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance);
  EXPECT_NEAR(Actual.Z, Expected.Z, Tolerance);
}

TEST(ColonWallMesh, OneTubePerSegmentWithSharedRings) {
  auto colon = MakeColon({.Segments = 3, .RingsPerSegment = 8, .SidesPerRing = 10});
  TGraphics3DFrame& frame = colon->GetWallFrame();
  ASSERT_EQ(frame.MeshCount(), 3);
  for (int32_t s = 0; s < 3; ++s) {
    const TGraphics3DMesh& mesh = *frame.Meshes(s);
    // 8 rings per segment plus the closing ring give 9 rings of 10 sides, so 90 vertices. Each of
    // the 8 bands between rings has 10 quads of two triangles, so 160 triangles.
    EXPECT_EQ(mesh.VertexCount(), 10 * 9);
    EXPECT_EQ(mesh.TriangleCount(), 2 * 10 * 8);
  }
  // The last ring of a segment is the first ring of the next.
  for (int32_t side = 0; side < 10; ++side)
    EXPECT_EQ(frame.Meshes(0)->Vertices()[80 + side].Position, frame.Meshes(1)->Vertices()[side].Position);
  // The vertex comparison above reads vertex 80 + side of segment 0, which is the first vertex of
  // its ninth and last ring.
  EXPECT_TRUE(colon->IsWallMeshValid());
}

TEST(ColonWallMesh, PictureRunsOncePerSegmentAndTwiceAround) {
  auto colon = MakeColon({.Segments = 3, .RingsPerSegment = 8, .SidesPerRing = 10});
  TGraphics3DFrame& frame = colon->GetWallFrame();
  for (int32_t s = 0; s < 3; ++s) {
    const auto vertices = frame.Meshes(s)->Vertices();
    for (int32_t ring = 0; ring <= 8; ++ring) {
      for (int32_t side = 0; side < 10; ++side) {
        const TVector2D uv = vertices[static_cast<size_t>(ring * 10 + side)].TexCoord;
        // U repeats every 5 sides in steps of 0.2, so the picture wraps twice around the 10 sides.
        // For example, side 7 gives 7 % 5 = 2, so U is 0.4. V runs from 0 at ring 0 to 1 at ring 8
        // in every segment.
        EXPECT_NEAR(uv.X, (side % 5) * 0.2, 1e-6) << s << " " << ring << " " << side;
        EXPECT_NEAR(uv.Y, ring / 8.0, 1e-6) << s << " " << ring << " " << side;
      }
    }
  }
}

TEST(ColonTextureCoordinates, MirroredOnOddSegments) {
  auto colon = MakeColon({.Segments = 3, .RingsPerSegment = 4, .SidesPerRing = 10});
  // GetRingSide takes a ring index counted over the whole colon, 4 rings per segment, so ring 4k +
  // r is ring r of segment k.
  for (int32_t side = 0; side < 10; ++side) EXPECT_NEAR(colon->GetRingSide(0, side).TexCoord.X, (side % 5) * 0.2, 1e-6);
  // Ring 1 is ring 1 of segment 0, which is not mirrored, so V = 1/4.
  EXPECT_FLOAT_EQ(colon->GetRingSide(1, 0).TexCoord.Y, 0.25f);  // segment 0
  // Ring 5 is ring 1 of segment 1. Odd segments run V backwards, so V = 1 - 1/4 = 0.75.
  EXPECT_FLOAT_EQ(colon->GetRingSide(5, 0).TexCoord.Y, 0.75f);  // segment 1, ring 1
  // Ring 12 closes segment 2, which is even and therefore not mirrored, so V ends at 1.
  EXPECT_FLOAT_EQ(colon->GetRingSide(12, 0).TexCoord.Y, 1.0f);  // last ring, odd segment count
}

TEST(ColonWallMesh, InflationChoosesTheOutline) {
  struct Case {
    float Inflation;
    float Radius;
  };
  // The fixture's outlines: inflated 0.01, deflated 0.005.
  for (const Case c : {Case{1.0f, 0.01f}, Case{0.0f, 0.005f}, Case{0.5f, 0.0075f}}) {
    // With the outline radii 0.01 and 0.005, inflation 0.5 blends them linearly: 0.005 + 0.5 *
    // (0.01 - 0.005) = 0.0075.
    auto colon = MakeColon({.Segments = 2, .RingsPerSegment = 1, .SidesPerRing = 4});
    colon->SetInflation(c.Inflation);
    // Invalidate makes the next GetWallFrame rebuild with the new inflation rather than return the
    // mesh built before.
    colon->Invalidate();
    const auto vertices = colon->GetWallFrame().Meshes(1)->Vertices();
    // Ring 0 of segment 1 lies at z = 0.03; side 1 is on -x (across = Up x Direction = +x).
    ExpectVector(vertices[0].Position, {0, c.Radius, 0.03f});
    ExpectVector(vertices[1].Position, {-c.Radius, 0, 0.03f});
    // WallPoint must agree with the mesh vertex for the same segment, ring and side.
    ExpectVector(colon->WallPoint(1, 0, 1), {-c.Radius, 0, 0.03f});
    // Normals face the lumen.
    EXPECT_GT(vertices[1].Normal.X, 0.5f);
  }
}

TEST(ColonWallMesh, NothingToDrawAndTooShortToDraw) {
  auto empty = MakeColon({.Segments = 2});
  // Dropping to zero segments must leave both frames empty rather than throw.
  empty->SetSegmentCount(0);
  EXPECT_EQ(empty->GetWallFrame().MeshCount(), 0);
  EXPECT_EQ(empty->GetMesenteryFrame().MeshCount(), 0);

  auto one = MakeColon({.Segments = 1});
  // A single segment is too short for a wall mesh. BuildWallMesh throws and the mesh stays
  // invalid.
  EXPECT_THROW(one->BuildWallMesh(), E_ORV_InvalidData);
  EXPECT_FALSE(one->IsWallMeshValid());
}

TEST(ColonWallMesh, VanishingTangentIsReportedAsInvalidPositions) {
  auto colon = MakeColon({.Segments = 2, .RingsPerSegment = 2});
  // Two nodes on one spot: the segment's curve does not move at all.
  colon->SetNodePlacement(1, NodeAt(0, 0, 0));
  try {
    colon->BuildWallMesh();
    FAIL() << "no error";
  } catch (const E_ORV_InvalidData& e) {
    EXPECT_EQ(e.Message, "Colon node positions are invalid.");
  }
}

// Each case pairs two switch settings with the back-face state the wall mesh is expected to have.
struct FaceCase {
  bool Cutaway;
  bool Lighting;
  int32_t BackFaces;
  bool BackTranslucent;
};

// Names each parameterised case by its two switches, for TPrintedCaseName.
void PrintTo(const FaceCase& c, std::ostream* out) {
  *out << (c.Cutaway ? "cutaway" : "whole") << (c.Lighting ? " lit by effects" : " lit by the device");
}

class WallFaces : public testing::TestWithParam<FaceCase> {};

TEST_P(WallFaces, CutawayDecidesTheBackFaces) {
  const FaceCase c = GetParam();
  auto colon = MakeColon({.Segments = 2});
  colon->SetUseCutaway(c.Cutaway);
  colon->SetUseLightingEffects(c.Lighting);
  colon->SetWireframe(true);
  const TGraphics3DMesh& mesh = *colon->GetWallFrame().Meshes(0);
  EXPECT_EQ(mesh.FrontFaces, 1);
  EXPECT_EQ(mesh.BackFaces, c.BackFaces);
  EXPECT_EQ(mesh.BackTranslucent, c.BackTranslucent);
  if (c.BackTranslucent) {
    EXPECT_FLOAT_EQ(mesh.BackOpacity, 0.4f);
  }
  EXPECT_EQ(mesh.FillMode, 1);
  EXPECT_TRUE(mesh.WrapTextureU);
  EXPECT_FALSE(mesh.WrapTextureV);
  EXPECT_FLOAT_EQ(mesh.AmbientFactor, 1.0f);
  EXPECT_FLOAT_EQ(mesh.SpecularFactor, 1.0f);
  EXPECT_TRUE(mesh.SpecularEnabled);
  EXPECT_FALSE(mesh.Textured);
}

// Only cutaway together with lighting effects gives translucent back faces at opacity 0.4. Cutaway
// with device lighting drops the back faces (BackFaces 0). Without cutaway the back faces are
// drawn and are not translucent, whatever the lighting.
INSTANTIATE_TEST_SUITE_P(Switches, WallFaces,
                         testing::Values(FaceCase{false, false, 1, false}, FaceCase{false, true, 1, false},
                                         FaceCase{true, true, 1, true}, FaceCase{true, false, 0, false}),
                         test_support::TPrintedCaseName());

// Setting a switch to the value it already has must leave the built mesh valid. Only the real
// change of UseCutaway marks it stale.
TEST(ColonWallMesh, SwitchesRebuildOnlyWhenTheyChange) {
  auto colon = MakeColon({.Segments = 2});
  colon->BuildWallMesh();
  colon->SetWireframe(false);
  colon->SetUseCutaway(false);
  EXPECT_TRUE(colon->IsWallMeshValid());
  colon->SetUseCutaway(true);
  EXPECT_FALSE(colon->IsWallMeshValid());
}

// A colon of five nodes with one group whose anchors sit beside it.
class Membrane : public testing::Test {
 protected:
  // Four segments give five nodes, numbered 0 to 4. The group holds three members, and none is
  // attached until Attach sets both its node and its Active flag.
  std::unique_ptr<TColon> colon = MakeColon({.Segments = 4, .RingsPerSegment = 8, .SidesPerRing = 10});
  TMesenteryGroup& group = colon->AddMesenteryGroup(3, true);

  void Attach(int32_t Member, int32_t Node) {
    group.GetItem(Member).NodeIndex = Node;
    group.GetItem(Member).Active = true;
  }
};

// Member 0 on node 3 and member 1 on node 1 make the strip walk back two segments of 8 rings each.
// That is 16 steps, giving 17 vertex pairs and 2 * 16 = 32 triangles.
TEST_F(Membrane, StripWalksBackwardsFromTheFirstNode) {
  group.Side = 2;
  Attach(0, 3);
  Attach(1, 1);
  TGraphics3DFrame& frame = colon->GetMesenteryFrame();
  ASSERT_EQ(frame.MeshCount(), 1);
  const TGraphics3DMesh& mesh = *frame.Meshes(0);
  ASSERT_EQ(mesh.VertexCount(), 34);  // 17 pairs
  ASSERT_EQ(mesh.TriangleCount(), 32);
  const auto vertices = mesh.Vertices();
  const TVector3D a = group.GetItem(0).Anchor;
  const TVector3D b = group.GetItem(1).Anchor;
  for (int32_t h = 0; h <= 16; ++h) {
    // Odd vertices lie on the wall. A negative ring index in WallPoint counts rings back from node
    // 3 along side 2.
    ExpectVector(vertices[2 * h + 1].Position, colon->WallPoint(3, -h, 2));
    const double f = h / 16.0;
    // Even vertices run linearly from anchor a to anchor b with U = h / 16. V is 0 on the anchor
    // edge and 1 on the wall edge.
    ExpectVector(vertices[2 * h].Position, {static_cast<float>(a.X + f * (b.X - a.X)), 0, 0});
    EXPECT_FLOAT_EQ(vertices[2 * h].TexCoord.X, static_cast<float>(f));
    EXPECT_FLOAT_EQ(vertices[2 * h].TexCoord.Y, 0.0f);
    EXPECT_FLOAT_EQ(vertices[2 * h + 1].TexCoord.Y, 1.0f);
  }
  // The last wall vertex is ring 0 at node 1, where the strip ends.
  ExpectVector(vertices[33].Position, colon->WallPoint(1, 0, 2));
  // Triangles alternate winding, (0,1,2) then (2,1,3), so each quad between pairs keeps one
  // facing. This ends with (32,31,33).
  EXPECT_EQ(mesh.Triangles()[0], MakeTriangle(0, 1, 2));
  EXPECT_EQ(mesh.Triangles()[1], MakeTriangle(2, 1, 3));
  EXPECT_EQ(mesh.Triangles()[31], MakeTriangle(32, 31, 33));
  EXPECT_EQ(mesh.Colour, 8427263u);
  EXPECT_FALSE(mesh.Textured);
  EXPECT_EQ(mesh.BackFaces, 1);
}

TEST_F(Membrane, OnlyAttachedNeighboursOnDifferentNodesMakeAStrip) {
  struct Case {
    const char* Name;
    void (*Arrange)(TMesenteryGroup&);
    int32_t Meshes;
  };
  // The members sit on nodes 0, 2 and 4, so normally two strips form, 0–2 and 2–4. A pair is
  // skipped when either member is inactive, both share a node, or a node lies past node 4. Nothing
  // is built for a hidden group, or for side 10 on rings of 10 sides numbered 0 to 9.
  const Case cases[] = {
      {"all three attached", [](TMesenteryGroup&) {}, 2},
      {"middle member inactive", [](TMesenteryGroup& g) { g.GetItem(1).Active = false; }, 0},
      {"first pair on one node", [](TMesenteryGroup& g) { g.GetItem(1).NodeIndex = 0; }, 1},
      {"hidden group", [](TMesenteryGroup& g) { g.Visible = false; }, 0},
      {"node past the end", [](TMesenteryGroup& g) { g.GetItem(2).NodeIndex = 7; }, 1},
      {"side the rings lack", [](TMesenteryGroup& g) { g.Side = 10; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case first restores the shared group, because the previous case's Arrange changed it.
    Attach(0, 0);
    Attach(1, 2);
    Attach(2, 4);
    group.Visible = true;
    group.Side = 0;
    c.Arrange(group);
    // Invalidate forces the mesentery frame to be rebuilt from the rearranged group.
    colon->Invalidate();
    EXPECT_EQ(colon->GetMesenteryFrame().MeshCount(), c.Meshes);
  }
}

TEST_F(Membrane, AnchorsOnOneSpotGiveZeroNormalsInsteadOfFailing) {
  Attach(0, 0);
  Attach(1, 1);
  // Coincident anchors leave no direction along the anchor edge. The build must still succeed and
  // give zero normals.
  group.GetItem(1).Anchor = group.GetItem(0).Anchor;
  const TGraphics3DMesh& mesh = *colon->GetMesenteryFrame().Meshes(0);
  EXPECT_EQ(mesh.Vertices()[0].Normal, (TVector3D{0, 0, 0}));
}

TEST_F(Membrane, RebuildOfTheSameSizeKeepsTheMeshes) {
  Attach(0, 0);
  Attach(1, 2);
  const TGraphics3DMesh* wall = colon->GetWallFrame().Meshes(0);
  const TGraphics3DMesh* strip = colon->GetMesenteryFrame().Meshes(0);
  // The vertex storage address is kept so the test can check that the rebuild did not reallocate
  // it.
  const TGraphics3DVertex* stripVertices = strip->Vertices().data();
  colon->ClearForces();
  colon->ComputeForces();
  // One integration step moves the wall and marks its mesh stale. The same sizes mean the rebuild
  // reuses the existing meshes.
  colon->Integrate(0.0002f);
  EXPECT_FALSE(colon->IsWallMeshValid());
  EXPECT_EQ(colon->GetWallFrame().Meshes(0), wall);
  EXPECT_EQ(colon->GetMesenteryFrame().Meshes(0), strip);
  EXPECT_EQ(strip->Vertices().data(), stripVertices);
}

}  // namespace
}  // namespace merivo::test
