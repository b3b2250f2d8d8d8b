// The endoscope's meshes and texture tiles.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "AllocationCounting.h"
#include "EndoscopeTestSupport.h"
#include "foundation/Exceptions.h"
#include "scene/Graphics3DBitmap.h"
#include "scene/Graphics3DFrame.h"
#include "support/MathsPrinting.h"

namespace merivo {
namespace {

using namespace endoscope_test;
using test_support::TAllocationWatch;

// The default scope, straight along +X.
void LayDefault(TEndoscope& e) { LayStraight(e, DefaultEndoscopeParameters); }

// Assumes every ring of the mesh holds exactly `sides` vertices. For example, 550 vertices with 50
// sides give 11 rings. It does not suit the disc, whose centre vertex is extra.
int32_t Rings(const TGraphics3DMesh& mesh, int32_t sides) { return mesh.VertexCount() / sides; }

// Distance of a vertex from the X axis.
float RadiusOf(const TGraphics3DVertex& v) { return std::hypot(v.Position.Y, v.Position.Z); }

// Three tiles of 256 make a 768 x 256 strip. Each tile must come out 256 square at 24 bits. Its
// first and last pixel must hold 10*k+5, so tile k is cut from its own slice of the strip and is
// not a copy of another.
TEST(EndoscopeTextures, StripIsCutIntoSquareTiles) {
  TEndoscope e;
  e.SetTextureStrip(MakeStrip(3, 256));  // 768 x 256
  e.BuildTextures();
  ASSERT_EQ(e.GetTextures().GetCount(), 3);
  for (int k = 0; k < 3; ++k) {
    const TBitmapImage& tile = e.GetTextures().GetItem(k)->Picture;
    EXPECT_EQ(tile.Width(), 256);
    EXPECT_EQ(tile.Height(), 256);
    EXPECT_EQ(tile.BitCount(), 24);
    EXPECT_EQ(tile.Pixels()[0], 10 * k + 5) << "tile " << k;
    EXPECT_EQ(tile.Pixels()[(256 * 256 - 1) * 4], 10 * k + 5) << "tile " << k;
  }
  EXPECT_TRUE(e.AreTexturesValid());
}

TEST(EndoscopeTextures, PartialTileIsDroppedAndAnEmptyStripLeavesNoTiles) {
  TEndoscope e;
  // The 8-high strip cropped to 12 wide holds 12 / 8 = 1.5 tiles. Only whole tiles count, so one
  // tile is expected.
  e.SetTextureStrip(MakeStrip(2, 8).Crop(0, 0, 12, 8));  // one and a half tiles
  e.BuildTextures();
  EXPECT_EQ(e.GetTextures().GetCount(), 1);

  // Rebuilding from an empty strip must drop the earlier tile. With no tiles at all, the textures
  // still count as valid.
  e.SetTextureStrip(TBitmapImage());
  e.BuildTextures();
  EXPECT_EQ(e.GetTextures().GetCount(), 0) << "tiles of the old strip must not stay";
  EXPECT_TRUE(e.AreTexturesValid());
}

// A strip of only four tiles for six pieces checks that the pieces past the last tile get no
// texture. Mesh order is fixed: angulation section, the six pieces, the two collars, then the
// disc.
TEST(EndoscopeGeometry, DefaultScopeHasItsRingsPiecesCollarsAndDisc) {
  TEndoscope e;
  LayDefault(e);
  e.SetTextureStrip(MakeStrip(4, 8));
  TGraphics3DFrame& frame = e.GetFrame();
  EXPECT_TRUE(e.IsGeometryValid());

  // Angulation section, six bending pieces of 0.1 m, two collars, the disc.
  ASSERT_EQ(frame.MeshCount(), 10);
  const TGraphics3DMesh& angulation = *frame.Meshes(0);
  EXPECT_EQ(Rings(angulation, 50), 11);
  // 11 rings enclose 10 bands. Each band has two triangles per side, so 2 * 50 * 10 = 1000
  // triangles.
  EXPECT_EQ(angulation.TriangleCount(), 2 * 50 * 10);
  EXPECT_EQ(angulation.Colour, 0x333333u);
  EXPECT_EQ(angulation.AmbientFactor, 0.0f);
  EXPECT_EQ(angulation.SpecularFactor, 0.5f);
  EXPECT_TRUE(angulation.SpecularEnabled);
  EXPECT_FALSE(angulation.Textured);

  for (int i = 0; i < 6; ++i) {
    const TGraphics3DMesh& piece = *frame.Meshes(1 + i);
    EXPECT_EQ(Rings(piece, 50), 11) << "piece " << i;
    EXPECT_EQ(piece.Colour, 0xFFFFFFu);
    EXPECT_TRUE(piece.WrapTextureU);
    EXPECT_FALSE(piece.WrapTextureV);
    if (i < 4) {
      EXPECT_TRUE(piece.Textured) << "piece " << i;
      EXPECT_EQ(piece.Texture, e.GetTextures().GetItem(i));
    } else {
      EXPECT_FALSE(piece.Textured) << "piece " << i << " is beyond the last tile";
      EXPECT_EQ(piece.Texture, nullptr);
    }
  }

  for (int c : {7, 8}) {
    const TGraphics3DMesh& collar = *frame.Meshes(c);
    EXPECT_EQ(Rings(collar, 50), 4);
    EXPECT_EQ(collar.Colour, 0x000000u);
    EXPECT_EQ(collar.SpecularFactor, 0.0f);
    EXPECT_FALSE(collar.SpecularEnabled);
  }
  const TGraphics3DMesh& disc = *frame.Meshes(9);
  // 50 rim vertices plus the centre vertex, which is vertex 50, fan into 50 triangles.
  EXPECT_EQ(disc.VertexCount(), 51);
  EXPECT_EQ(disc.TriangleCount(), 50);
  EXPECT_EQ(disc.Colour, 0x404040u);
  EXPECT_EQ(disc.DiffuseFactor, 0.5f);
  EXPECT_EQ(disc.SpecularFactor, 0.5f);
  EXPECT_FALSE(disc.SpecularEnabled);
  // The disc faces forward out of the tip.
  EXPECT_THAT(disc.GetVertex(50).Normal, VectorNear(TVector3D{-1, 0, 0}, 1e-7f));
}

// The angulation section spans 0.125 m with 11 rings, so rings sit 0.0125 m apart. Vertex
// ring*50+17 is one sample point on each ring, and each sample must lie at radius 0.01 from the
// axis.
TEST(EndoscopeGeometry, RingsFollowTheScopeAtTheVisualRadius) {
  TEndoscope e;
  LayDefault(e);
  const TGraphics3DFrame& frame = e.GetFrame();
  const float r = 0.01f;

  const TGraphics3DMesh& angulation = *frame.Meshes(0);
  for (int ring = 0; ring < 11; ++ring) {
    const TGraphics3DVertex v = angulation.GetVertex(ring * 50 + 17);
    EXPECT_NEAR(v.Position.X, 0.0125f * ring, 1e-6f) << "ring " << ring;
    EXPECT_NEAR(RadiusOf(v), r, 1e-6f);
  }
  // Rings run backwards in U around the circle.
  EXPECT_EQ(angulation.GetVertex(0).TexCoord.X, 1.0f);
  EXPECT_EQ(angulation.GetVertex(49).TexCoord.X, 0.0f);

  // Each piece starts where the one before ended.
  for (int i = 1; i < 6; ++i)
    EXPECT_NEAR(frame.Meshes(1 + i)->GetVertex(0).Position.X, frame.Meshes(i)->GetVertex(10 * 50).Position.X, 1e-6f);

  // Joint collar around node 4 (0.125 m), tip collar behind node 0.
  const TGraphics3DMesh& joint = *frame.Meshes(7);
  // The joint collar starts and ends flush at radius r, 3 mm either side of 0.125. Between 0.123
  // and 0.127 it is raised by 1 mm.
  const float jointX[] = {0.122f, 0.123f, 0.127f, 0.128f};
  const float jointR[] = {r, r + 0.001f, r + 0.001f, r};
  const TGraphics3DMesh& tip = *frame.Meshes(8);
  // The tip collar spans 0 to 0.012 and is raised 0.7 mm between 0.002 and 0.01.
  const float tipX[] = {0, 0.002f, 0.01f, 0.012f};
  const float tipR[] = {r, r + 0.0007f, r + 0.0007f, r};
  for (int ring = 0; ring < 4; ++ring) {
    EXPECT_NEAR(joint.GetVertex(ring * 50).Position.X, jointX[ring], 1e-6f);
    EXPECT_NEAR(RadiusOf(joint.GetVertex(ring * 50)), jointR[ring], 1e-6f);
    EXPECT_NEAR(tip.GetVertex(ring * 50).Position.X, tipX[ring], 1e-6f);
    EXPECT_NEAR(RadiusOf(tip.GetVertex(ring * 50)), tipR[ring], 1e-6f);
  }
}

// V must grow one unit per 0.032 m, so a 0.1 m piece spans 3.125 V. Piece 0 runs from 0.125 to
// 0.225, so its mark is 0.2, and V interpolated there must be 0.5, the tile's centre.
TEST(EndoscopeGeometry, DepthMarkTextureCentreFallsOnEachWholeTenthOfAMetre) {
  TEndoscope e;
  LayDefault(e);
  const TGraphics3DFrame& frame = e.GetFrame();
  for (int i = 0; i < 6; ++i) {
    const TGraphics3DMesh& piece = *frame.Meshes(1 + i);
    const float start = piece.GetVertex(0).Position.X;
    const float end = piece.GetVertex(10 * 50).Position.X;
    const float v0 = piece.GetVertex(0).TexCoord.Y;
    const float v1 = piece.GetVertex(10 * 50).TexCoord.Y;
    EXPECT_NEAR(v1 - v0, (end - start) / 0.032f, 1e-4f) << "one V unit every 32 mm";
    // The 1e-6 keeps a start that lies on a tenth, give or take float error, from skipping to the
    // next tenth.
    const double mark = std::ceil(start / 0.1 - 1e-6) * 0.1;
    const double vAtMark = v0 + (v1 - v0) * (mark - start) / (end - start);
    EXPECT_NEAR(vAtMark, 0.5, 1e-4) << "piece " << i;
  }
}

TEST(EndoscopeGeometry, PieceShorterThanHalfAResolutionStepIsLeftOut) {
  TEndoscope e;
  TEndoscopeParameters p = DefaultEndoscopeParameters;
  p.NumLinks = 5;
  // Default pieces have 11 rings over 0.1 m, which is 0.01 m apart. The 4 mm remainder is under
  // half that step, so only the angulation mesh, one piece, two collars and the disc remain.
  p.BendingSectionLinkLength = 0.104f;  // one piece of 0.1 m, then 4 mm: too short for two rings
  LayStraight(e, p);
  EXPECT_EQ(e.GetFrame().MeshCount(), 1 + 1 + 3);
}

// A fresh scope has no meshes and no valid geometry. After Clear, a rebuilt frame must also be
// empty.
TEST(EndoscopeGeometry, EmptyScopeBuildsNoMeshesAndShowsNothingOfAnEarlierOne) {
  TEndoscope e;
  EXPECT_EQ(e.GetFrame().MeshCount(), 0);
  EXPECT_FALSE(e.IsGeometryValid());

  LayDefault(e);
  EXPECT_EQ(e.GetFrame().MeshCount(), 10);
  e.Clear();
  EXPECT_EQ(e.GetFrame().MeshCount(), 0);
  EXPECT_FALSE(e.IsGeometryValid());
}

// The first build must allocate. Moving node 8 only invalidates the geometry and keeps the same
// make-up. The rebuild must then allocate nothing, keep the same mesh object and vertex buffer for
// piece 2, and still change its positions and keep its texture.
TEST(EndoscopeGeometry, RebuildOfTheSameMakeUpReusesEverythingAndAllocatesNothing) {
  TEndoscope e;
  LayDefault(e);
  e.SetTextureStrip(MakeStrip(6, 8));
  TAllocationWatch first;
  TGraphics3DFrame& frame = e.GetFrame();
  EXPECT_GT(first.Count(), 0);
  const TGraphics3DMesh* mesh = frame.Meshes(3);
  const TGraphics3DVertex* vertices = mesh->Vertices().data();
  const float before = mesh->GetVertex(0).Position.Y;

  TPlacement moved = e.GetNodePlacement(8);
  moved.Position.Y += 0.01f;
  e.SetNodePlacement(8, moved);
  EXPECT_FALSE(e.IsGeometryValid());
  TAllocationWatch rebuild;
  e.GetFrame();
  EXPECT_EQ(rebuild.Count(), 0);
  EXPECT_EQ(frame.Meshes(3), mesh);
  EXPECT_EQ(mesh->Vertices().data(), vertices);
  EXPECT_NE(mesh->GetVertex(0).Position.Y, before);
  EXPECT_TRUE(mesh->Textured);
}

TEST(EndoscopeGeometry, MeshesLetGoOfTilesThatAreFreed) {
  // A viewer may hold the frame between builds: its meshes must never point
  // at freed tiles.
  auto expectUnhooked = [](const TGraphics3DFrame& frame) {
    ASSERT_EQ(frame.MeshCount(), 10);
    for (int32_t i = 0; i < frame.MeshCount(); ++i) {
      EXPECT_EQ(frame.Meshes(i)->Texture, nullptr) << "mesh " << i;
      EXPECT_FALSE(frame.Meshes(i)->Textured) << "mesh " << i;
    }
  };
  // Before new tiles are built or the old ones are freed, every mesh must drop its texture
  // pointer. This holds even though the frame itself keeps its ten meshes until the next GetFrame.
  TEndoscope e;
  LayDefault(e);
  e.SetTextureStrip(MakeStrip(2, 8));
  TGraphics3DFrame& frame = e.GetFrame();
  ASSERT_TRUE(frame.Meshes(1)->Textured);

  e.SetTextureStrip(MakeStrip(1, 8));
  e.BuildTextures();  // new tiles, meshes not yet rebuilt
  expectUnhooked(frame);

  ASSERT_TRUE(e.GetFrame().Meshes(1)->Textured);
  e.Clear();  // frees the tiles; the frame empties on its next build only
  expectUnhooked(frame);
}

TEST(EndoscopeGeometry, ParametersNoMeshCanHoldAreRefused) {
  struct Case {
    const char* Name;
    void (*Change)(TEndoscopeParameters&);
  };
  // Each change gives counts no mesh can hold. These are fewer than three sides, a zero axial
  // step, or a step so small or a link so long that the ring count becomes enormous.
  const Case cases[] = {
      {"TwoSides", [](TEndoscopeParameters& p) { p.NumSides = 2; }},
      {"ZeroAngulationResolution", [](TEndoscopeParameters& p) { p.MeshAxialResolutionInAngulationSection = 0; }},
      {"ZeroBendingResolution", [](TEndoscopeParameters& p) { p.MeshAxialResolutionInBendingSection = 0; }},
      {"MicroscopicResolution", [](TEndoscopeParameters& p) { p.MeshAxialResolutionInBendingSection = 1e-9f; }},
      {"EndlessLinks", [](TEndoscopeParameters& p) { p.BendingSectionLinkLength = 1e30f; }},
  };
  for (const Case& c : cases) {
    TEndoscope e;
    LayDefault(e);
    TEndoscopeParameters p = e.GetParameters();
    c.Change(p);
    e.SetParameters(p);
    // BuildGeometry is called directly so that the throw happens here. Afterwards the geometry
    // must still report invalid.
    EXPECT_THROW(e.BuildGeometry(), E_ORV_InvalidData) << c.Name;
    EXPECT_FALSE(e.IsGeometryValid()) << c.Name;
  }
}

}  // namespace
}  // namespace merivo
