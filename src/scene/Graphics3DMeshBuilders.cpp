// The tube, grid and disc topologies the models build their meshes from.
// Every builder writes into the mesh's own arrays, so rebuilding a mesh of
// unchanged size allocates nothing.

#include <limits>
#include <string>

#include "foundation/Exceptions.h"
#include "maths/Circles.h"
#include "maths/Rotations.h"
#include "scene/Graphics3DMesh.h"

namespace merivo {

namespace {

// A count the arrays and the 32-bit indices can hold.
int32_t CheckedCount(int64_t Count, const char* what) {
  // Callers compute counts in 64 bits, so a product such as 2 x 50000 x 49999 is caught here
  // instead of wrapping.
  if (Count < 0 || Count > std::numeric_limits<int32_t>::max()) {
    throw E_ORV_InvalidArg(std::string("Invalid ") + what + " count " + std::to_string(Count));
  }
  return static_cast<int32_t>(Count);
}

// The two triangles of the quad between vertices j, k of one row (from a)
// and of the next (from b).
void WriteQuad(TGraphics3DTriangle* out, int32_t a, int32_t b, int32_t j, int32_t k, bool ReverseWinding) {
  // Both windings use the same four vertices a+j, a+k, b+j and b+k; ReverseWinding swaps the last
  // two indices of each triangle, which flips the side that faces front.
  if (ReverseWinding) {
    out[0] = {a + j, b + j, a + k};
    out[1] = {a + k, b + j, b + k};
  } else {
    out[0] = {a + j, a + k, b + j};
    out[1] = {a + k, b + k, b + j};
  }
}

}  // namespace

void TGraphics3DMesh::BuildTubeTriangles(int32_t VerticesPerRing, int32_t RingCount, bool ReverseWinding) {
  // Zero vertices per ring is accepted and gives empty arrays. A single ring gives vertices but no
  // triangles.
  if (VerticesPerRing < 0 || RingCount < 1) {
    throw E_ORV_InvalidArg("A tube needs at least one ring and no negative vertex count");
  }
  const int64_t v = VerticesPerRing, r = RingCount;
  // Example: 20 vertices per ring and 10 rings give 2 x 20 x 9 = 360 triangles and 200 vertices.
  // Each ring has as many quads as vertices, because its last vertex joins its first.
  const int32_t triangleCount = CheckedCount(2 * v * (r - 1), "triangle");
  const int32_t vertexCount = CheckedCount(v * r, "vertex");
  // Both counts are checked before either array is resized, so an overflowing request leaves the
  // mesh unchanged.
  SetTriangleCount(triangleCount);
  SetVertexCount(vertexCount);
  TGraphics3DTriangle* out = FTriangles.data();
  for (int32_t ring = 0; ring + 1 < RingCount; ++ring) {
    const int32_t a = ring * VerticesPerRing, b = a + VerticesPerRing;
    for (int32_t j = 0; j < VerticesPerRing; ++j, out += 2) {
      // (j + 1) % VerticesPerRing takes the last quad of a ring back to vertex 0, which closes the
      // tube.
      WriteQuad(out, a, b, j, (j + 1) % VerticesPerRing, ReverseWinding);
    }
  }
}

void TGraphics3DMesh::BuildGridTriangles(int32_t Columns, int32_t Rows, bool ReverseWinding) {
  if (Columns < 1 || Rows < 1) throw E_ORV_InvalidArg("A grid needs at least one row and one column");
  const int64_t c = Columns, r = Rows;
  // An open grid has Columns - 1 quads per row. Example: 4 columns and 3 rows give 6 x 2 = 12
  // triangles over 12 vertices; a single row or column gives none.
  const int32_t triangleCount = CheckedCount((2 * c - 2) * (r - 1), "triangle");
  const int32_t vertexCount = CheckedCount(c * r, "vertex");
  SetTriangleCount(triangleCount);
  SetVertexCount(vertexCount);
  TGraphics3DTriangle* out = FTriangles.data();
  for (int32_t row = 0; row + 1 < Rows; ++row) {
    const int32_t a = row * Columns, b = a + Columns;
    for (int32_t j = 0; j + 1 < Columns; ++j, out += 2) WriteQuad(out, a, b, j, j + 1, ReverseWinding);
  }
}

void TGraphics3DMesh::CalculateTubeNormals(int32_t VerticesPerRing, int32_t RingCount, bool InvertNormals) {
  if (RingCount < 2) throw E_ORV_InvalidArg();
  // At least one vertex per ring is needed for the wrapped neighbour lookups below. The mesh may
  // hold more vertices than the tube, and the extra ones are left as they are.
  if (VerticesPerRing < 1 || int64_t(VerticesPerRing) * RingCount > int64_t(FVertices.size())) {
    throw E_ORV_InvalidArg("The tube has more vertices than the mesh");
  }
  Changed();
  const int32_t v = VerticesPerRing;
  TGraphics3DVertex* vertices = FVertices.data();
  for (int32_t ring = 0; ring < RingCount; ++ring) {
    const int32_t first = ring * v;
    for (int32_t j = 0; j < v; ++j) {
      const int32_t i = first + j;
      const TVector3D& p = vertices[i].Position;
      const TVector3D& previous = vertices[first + (j == 0 ? v - 1 : j - 1)].Position;
      const TVector3D& next = vertices[first + (j == v - 1 ? 0 : j + 1)].Position;
      // The tangent around the ring adds the unit edges to and from the two ring neighbours, so
      // the normal averages both edges; vertex 0's previous neighbour is the last vertex of its
      // ring.
      const TVector3D around =
          AddVectors(NormalizeVector(SubtractVectors(p, previous)), NormalizeVector(SubtractVectors(next, p)));
      TVector3D along;
      // The first and last rings have only one neighbouring ring, so the tangent along the tube
      // uses that single edge; inner rings add the unit edges on both sides.
      if (ring == 0) {
        along = NormalizeVector(SubtractVectors(vertices[i + v].Position, p));
      } else if (ring == RingCount - 1) {
        along = NormalizeVector(SubtractVectors(p, vertices[i - v].Position));
      } else {
        along = AddVectors(NormalizeVector(SubtractVectors(p, vertices[i - v].Position)),
                           NormalizeVector(SubtractVectors(vertices[i + v].Position, p)));
      }
      // The cross product is perpendicular to both tangents; which side it points to follows from
      // the vertex order, and InvertNormals flips it.
      const TVector3D normal = NormalizeVector(CrossProduct(around, along));
      vertices[i].Normal = InvertNormals ? NegateVector(normal) : normal;
    }
  }
}

void TGraphics3DMesh::BuildDisc(int32_t Segments, const TPlacement& Centre, float Radius) {
  if (Segments < 3) throw E_ORV_InvalidArg();
  // INT32_MAX is refused because the vertex count Segments + 1 would overflow.
  if (Segments == std::numeric_limits<int32_t>::max()) throw E_ORV_InvalidArg("Too many disc segments");
  SetTriangleCount(Segments);
  SetVertexCount(Segments + 1);
  const TVector2D noTexture{0, 0};
  for (int32_t i = 0; i < Segments; ++i) {
    // Rim vertex i is UnitCirclePoint2D(i, Segments) scaled by Radius, then laid into the plane
    // across Centre.Direction.
    const TVector2D onCircle = Scale2D(UnitCirclePoint2D(i, Segments), Radius);
    const TVector3D offset = LocalToWorld(MakeVector3DFrom2D(onCircle, 0), Centre.Direction, Centre.Up);
    // Every vertex takes the facing direction as its normal and a zero texture coordinate, so the
    // disc is lit flat.
    FVertices[i] = MakeVertex(AddVectors(Centre.Position, offset), Centre.Direction, noTexture);
    // Each triangle fans from the centre vertex at index Segments to two neighbouring rim
    // vertices, and the last one wraps to vertex 0. Example: 3 segments give {3,0,1}, {3,1,2},
    // {3,2,0}.
    FTriangles[i] = {Segments, i, i + 1 == Segments ? 0 : i + 1};
  }
  // The centre goes after the rim, at index Segments.
  FVertices[Segments] = MakeVertex(Centre.Position, Centre.Direction, noTexture);
}

}  // namespace merivo
