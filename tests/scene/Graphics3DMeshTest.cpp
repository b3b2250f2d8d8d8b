/*
 * Tests mesh storage and the builders that fill it. Vertex and triangle arrays resize like
 * vectors: they keep old elements, zero new ones, and refuse negative counts or indices outside
 * them. The tube and grid builders set the vertex count to the product of their two sizes and
 * write triangle indices. The tube wraps each ring back to its first vertex, while the grid does
 * not. Normals are computed from positions the caller fills in afterwards, and the disc builder
 * fans its segment points around a centre vertex stored last.
 */
#include "scene/Graphics3DMesh.h"

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Exceptions.h"
#include "maths/Angles.h"
#include "support/MathsPrinting.h"

namespace merivo {
namespace {

using Triangles = std::vector<TGraphics3DTriangle>;

// Copies the triangles into a vector so whole lists can be compared with EXPECT_EQ.
Triangles TrianglesOf(const TGraphics3DMesh& mesh) { return {mesh.Triangles().begin(), mesh.Triangles().end()}; }

TEST(Graphics3DMesh, NewAndClearedMeshesHaveTheDefaultSettings) {
  TGraphics3DMesh mesh;
  EXPECT_EQ(0xFFFFFFu, mesh.Colour);
  EXPECT_EQ(0.3f, mesh.AmbientFactor);
  EXPECT_EQ(1.0f, mesh.DiffuseFactor);
  EXPECT_EQ(5.0f, mesh.SpecularPower);
  EXPECT_EQ(2, mesh.FrontFaces);
  EXPECT_EQ(2, mesh.FillMode);
  EXPECT_TRUE(mesh.Visible);
  EXPECT_EQ(nullptr, mesh.Texture);

  mesh.Colour = 0x123456;
  mesh.BackTranslucent = true;
  mesh.Visible = false;
  // The builder's output must also go on Clear, which empties both arrays.
  mesh.BuildGridTriangles(3, 3, false);
  mesh.Clear();
  EXPECT_EQ(0xFFFFFFu, mesh.Colour);
  EXPECT_FALSE(mesh.BackTranslucent);
  EXPECT_TRUE(mesh.Visible);
  EXPECT_EQ(0, mesh.VertexCount());
  EXPECT_EQ(0, mesh.TriangleCount());
}

TEST(Graphics3DMesh, ResizingKeepsElementsAndZeroesNewOnes) {
  TGraphics3DMesh mesh;
  mesh.SetVertexCount(2);
  const TGraphics3DVertex v = MakeVertex({1, 2, 3}, {0, 0, 1}, {0.5f, 0.25f});
  mesh.SetVertex(1, v);
  mesh.SetVertexCount(3);
  EXPECT_EQ(v, mesh.GetVertex(1));
  // A vertex added by growing the array equals a value-initialised one.
  EXPECT_EQ(TGraphics3DVertex{}, mesh.GetVertex(2));
  mesh.SetTriangleCount(1);
  mesh.SetTriangle(0, MakeTriangle(0, 1, 2));
  EXPECT_EQ(MakeTriangle(0, 1, 2), mesh.Triangles()[0]);
}

TEST(Graphics3DMesh, IndicesAndCountsOutsideTheArraysAreInvalidArguments) {
  TGraphics3DMesh mesh;
  mesh.SetVertexCount(2);
  mesh.SetTriangleCount(1);
  EXPECT_THROW(mesh.GetVertex(2), E_ORV_InvalidArg);
  EXPECT_THROW(mesh.GetVertex(-1), E_ORV_InvalidArg);
  EXPECT_THROW(mesh.SetVertex(2, {}), E_ORV_InvalidArg);
  EXPECT_THROW(mesh.SetTriangle(1, {}), E_ORV_InvalidArg);
  EXPECT_THROW(mesh.SetTriangle(-1, {}), E_ORV_InvalidArg);
  EXPECT_THROW(mesh.SetVertexCount(-1), E_ORV_InvalidArg);
  EXPECT_THROW(mesh.SetTriangleCount(-5), E_ORV_InvalidArg);
  EXPECT_EQ(2, mesh.VertexCount());
}

TEST(Graphics3DMesh, TubeTriangles) {
  struct Case {
    int32_t perRing, rings;
    bool reverse;
    Triangles expected;
  };
  // Each quad between ring vertices j and j+1 and the next ring gives two triangles. For 3 x 2, j
  // = 0 gives {0,1,3} and {1,4,3}, and j = 2 wraps to vertex 0, giving {2,0,5} and {0,3,5}.
  // Reversing swaps the last two indices of every triangle. A single ring has no quad and so no
  // triangles.
  const Case cases[] = {
      {3, 2, false, {{0, 1, 3}, {1, 4, 3}, {1, 2, 4}, {2, 5, 4}, {2, 0, 5}, {0, 3, 5}}},
      {3, 2, true, {{0, 3, 1}, {1, 3, 4}, {1, 4, 2}, {2, 4, 5}, {2, 5, 0}, {0, 5, 3}}},
      {2, 3, false, {{0, 1, 2}, {1, 3, 2}, {1, 0, 3}, {0, 2, 3}, {2, 3, 4}, {3, 5, 4}, {3, 2, 5}, {2, 4, 5}}},
      {4, 1, false, {}},
  };
  for (const Case& c : cases) {
    TGraphics3DMesh mesh;
    mesh.BuildTubeTriangles(c.perRing, c.rings, c.reverse);
    EXPECT_EQ(c.perRing * c.rings, mesh.VertexCount());
    EXPECT_EQ(c.expected, TrianglesOf(mesh)) << c.perRing << "x" << c.rings << (c.reverse ? " reversed" : "");
  }
}

TEST(Graphics3DMesh, TubeTrianglesCoverEveryQuadOnceAndShareEachEdgeTwice) {
  TGraphics3DMesh mesh;
  const int32_t perRing = 7, rings = 5;
  mesh.BuildTubeTriangles(perRing, rings, false);
  // Seven quads per ring pair over four ring pairs, two triangles each, makes 56.
  ASSERT_EQ(2 * perRing * (rings - 1), mesh.TriangleCount());
  // Inner edges of a consistently wound surface run once each way.
  std::multiset<std::pair<int32_t, int32_t>> directed;
  for (const TGraphics3DTriangle& t : mesh.Triangles()) {
    for (auto [from, to] : {std::pair{t.A, t.B}, std::pair{t.B, t.C}, std::pair{t.C, t.A}}) {
      ASSERT_GE(from, 0);
      ASSERT_LT(from, perRing * rings);
      // Meeting a directed edge twice would mean two triangles wind the same way across it.
      EXPECT_EQ(0u, directed.count({from, to})) << from << "->" << to;
      directed.insert({from, to});
    }
  }
  int32_t boundary = 0;
  // An edge whose reverse never appears lies on an open rim, and each of the two end rings has
  // perRing such edges.
  for (const auto& [from, to] : directed) boundary += directed.count({to, from}) == 0;
  EXPECT_EQ(2 * perRing, boundary);  // the open first and last rings
}

TEST(Graphics3DMesh, GridTriangles) {
  struct Case {
    int32_t columns, rows;
    bool reverse;
    Triangles expected;
  };
  // The quads split as in the tube but without wrapping: 3 x 2 has columns - 1 = 2 quads in its
  // single row, so four triangles. A single column or a single row has none.
  const Case cases[] = {
      {2, 2, false, {{0, 1, 2}, {1, 3, 2}}},
      {2, 2, true, {{0, 2, 1}, {1, 2, 3}}},
      {3, 2, false, {{0, 1, 3}, {1, 4, 3}, {1, 2, 4}, {2, 5, 4}}},
      {2, 3, false, {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}, {3, 5, 4}}},
      {1, 4, false, {}},
      {5, 1, false, {}},
  };
  for (const Case& c : cases) {
    TGraphics3DMesh mesh;
    mesh.BuildGridTriangles(c.columns, c.rows, c.reverse);
    EXPECT_EQ(c.columns * c.rows, mesh.VertexCount());
    EXPECT_EQ(c.expected, TrianglesOf(mesh)) << c.columns << "x" << c.rows;
  }
}

TEST(Graphics3DMesh, TopologyBuildersRefuseCountsTheArraysCannotHold) {
  TGraphics3DMesh mesh;
  EXPECT_THROW(mesh.BuildTubeTriangles(3, 0, false), E_ORV_InvalidArg);
  EXPECT_THROW(mesh.BuildTubeTriangles(-1, 2, false), E_ORV_InvalidArg);
  // 100000 x 100000 vertices is more than a 32-bit count can hold.
  EXPECT_THROW(mesh.BuildTubeTriangles(100000, 100000, false), E_ORV_InvalidArg);
  EXPECT_THROW(mesh.BuildGridTriangles(0, 2, false), E_ORV_InvalidArg);
  EXPECT_THROW(mesh.BuildGridTriangles(2, 0, false), E_ORV_InvalidArg);
  // None of the refused calls left any vertices behind.
  EXPECT_EQ(0, mesh.VertexCount());
}

TEST(Graphics3DMesh, RebuildingTheSameSizeKeepsTheArrays) {
  TGraphics3DMesh mesh;
  // The test requires the builder to reuse storage when the size is unchanged, across a reversed
  // rebuild and a Clear, because the data pointers must stay equal.
  mesh.BuildTubeTriangles(16, 10, false);
  const TGraphics3DVertex* vertices = mesh.Vertices().data();
  const TGraphics3DTriangle* triangles = mesh.Triangles().data();
  mesh.BuildTubeTriangles(16, 10, true);
  mesh.Clear();
  mesh.BuildTubeTriangles(16, 10, false);
  EXPECT_EQ(vertices, mesh.Vertices().data());
  EXPECT_EQ(triangles, mesh.Triangles().data());
}

// A cylinder of radius 1 around the z axis: rings anticlockwise seen from +z,
// following each other towards +z.
void MakeCylinder(TGraphics3DMesh& mesh, int32_t perRing, int32_t rings) {
  mesh.BuildTubeTriangles(perRing, rings, false);
  for (int32_t r = 0; r < rings; ++r) {
    for (int32_t j = 0; j < perRing; ++j) {
      // Angle of vertex j around its ring; each ring sits 0.5 higher in z than the one before.
      const double a = 2 * Pi * j / perRing;
      mesh.Vertices()[r * perRing + j].Position = MakeVector3D(std::cos(a), std::sin(a), 0.5f * r);
    }
  }
}

TEST(Graphics3DMesh, TubeNormalsPointAwayFromTheAxisOrToItWhenInverted) {
  for (bool invert : {false, true}) {
    TGraphics3DMesh mesh;
    MakeCylinder(mesh, 8, 3);
    mesh.CalculateTubeNormals(8, 3, invert);
    for (const TGraphics3DVertex& v : mesh.Vertices()) {
      const TVector3D outwards{v.Position.X, v.Position.Y, 0};
      // On a cylinder around z, the outward normal is the position with z dropped, and it already
      // has unit length because the radius is 1.
      EXPECT_THAT(v.Normal, VectorNear(invert ? NegateVector(outwards) : outwards, 1e-6f)) << invert;
    }
  }
}

TEST(Graphics3DMesh, TubeNormalsRefuseTooFewRingsAndCoincidingNeighbours) {
  TGraphics3DMesh mesh;
  MakeCylinder(mesh, 4, 2);
  EXPECT_THROW(mesh.CalculateTubeNormals(4, 1, false), E_ORV_InvalidArg);
  // Four per ring times three rings needs twelve vertices, but the mesh holds eight.
  EXPECT_THROW(mesh.CalculateTubeNormals(4, 3, false), E_ORV_InvalidArg);  // more than the mesh holds
  EXPECT_THROW(mesh.CalculateTubeNormals(0, 2, false), E_ORV_InvalidArg);
  // Vertex 5 is ring 1, position 1; placing it on vertex 1 makes the difference along the tube
  // zero, which normalising refuses.
  mesh.Vertices()[5].Position = mesh.Vertices()[1].Position;  // a ring on top of the one before it
  EXPECT_THROW(mesh.CalculateTubeNormals(4, 2, false), E_ORV_Maths_AttemptingToNormalizeAZeroLengthVector);
}

TEST(Graphics3DMesh, DiscFansAroundItsCentre) {
  TGraphics3DMesh mesh;
  // Facing +x with +z up: the circle's local x (side) is +y, local y is +z.
  const TPlacement centre{{1, 2, 3}, {1, 0, 0}, {0, 0, 1}};
  // Three segments plus a centre make four vertices, with the centre last at index 3.
  mesh.BuildDisc(3, centre, 2.0f);
  ASSERT_EQ(4, mesh.VertexCount());
  EXPECT_EQ((Triangles{{3, 0, 1}, {3, 1, 2}, {3, 2, 0}}), TrianglesOf(mesh));
  EXPECT_EQ(MakeVertex({1, 2, 3}, {1, 0, 0}, {0, 0}), mesh.GetVertex(3));
  // Point 0 of the unit circle is local (0, 1): straight up.
  EXPECT_THAT(mesh.GetVertex(0).Position, VectorNear(TVector3D{1, 2, 5}, 1e-6f));
  // Point 1 is 120 degrees further round: local (-sin 120, cos 120) times radius 2 is -sqrt(3)
  // along +y and -1 along +z, giving (1, 2 - sqrt(3), 2).
  EXPECT_THAT(mesh.GetVertex(1).Position, VectorNear(TVector3D{1, 2 - std::sqrt(3.0f), 2}, 1e-6f));
  for (const TGraphics3DVertex& v : mesh.Vertices()) {
    EXPECT_EQ((TVector3D{1, 0, 0}), v.Normal);
    EXPECT_EQ((TVector2D{0, 0}), v.TexCoord);
    EXPECT_NEAR(1.0f, v.Position.X, 1e-6f);
  }
  // The fan faces along the centre's direction: anticlockwise seen from +x.
  const TVector3D p0 = mesh.GetVertex(3).Position, p1 = mesh.GetVertex(0).Position, p2 = mesh.GetVertex(1).Position;
  // The first triangle's normal has a positive dot product with the centre's direction.
  EXPECT_GT(DotProduct(CrossProduct(SubtractVectors(p1, p0), SubtractVectors(p2, p0)), centre.Direction), 0);
}

TEST(Graphics3DMesh, DiscNeedsThreeSegments) {
  TGraphics3DMesh mesh;
  // Fewer than three segments enclose no area.
  EXPECT_THROW(mesh.BuildDisc(2, DefaultPlacement, 1), E_ORV_InvalidArg);
  EXPECT_THROW(mesh.BuildDisc(-1, DefaultPlacement, 1), E_ORV_InvalidArg);
}

}  // namespace
}  // namespace merivo
