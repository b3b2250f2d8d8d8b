#pragma once
// A triangle mesh and how it is to look: the vocabulary in which the models
// describe their appearance. Plain data; the object viewer draws it.

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/ORVList.h"
#include "maths/Placement.h"
#include "scene/Graphics3DVertex.h"

namespace merivo {

class TGraphics3DBitmap;

// How a mesh is to look, with the defaults of a new or cleared mesh.
// Colours are Windows colour values (0x00BBGGRR), used as they stand.
struct TGraphics3DMeshSettings {
  uint32_t Colour = 0xFFFFFF;
  float AmbientFactor = 0.3f;  // ambient material = Colour x factor
  float DiffuseFactor = 1.0f;
  float SpecularFactor = 0.0f;
  bool Textured = false;
  TGraphics3DBitmap* Texture = nullptr;  // not owned
  bool SpecularEnabled = false;
  float SpecularPower = 5.0f;
  bool FrontTranslucent = false;
  float FrontOpacity = 0.5f;
  bool BackTranslucent = false;
  float BackOpacity = 0.5f;
  bool WrapTextureU = false;  // repeat in U and interpolate across the seam, else clamp
  bool WrapTextureV = false;
  int32_t TextureFilter = 0;  // 0 the viewer's filter, 1 point, 2 linear
  int32_t FrontFaces = 2;     // 0 never, 1 always, 2 when the viewer shows front faces
  int32_t BackFaces = 2;      // the same for back faces
  int32_t FillMode = 2;       // 0 solid, 1 wireframe, 2 as the viewer's wireframe setting
  bool Visible = true;
};

// Not persistent: models rebuild their meshes whenever they change.
class TGraphics3DMesh : public TORVObject, public TGraphics3DMeshSettings {
  MERIVO_ORV_CLASS(TGraphics3DMesh)

 public:
  TGraphics3DMesh() = default;

  // Back to the default settings, with no vertices and no triangles. The
  // arrays keep their memory, so a mesh rebuilt to the same size after a
  // Clear allocates nothing.
  void Clear() override;

  int32_t VertexCount() const { return static_cast<int32_t>(FVertices.size()); }
  int32_t TriangleCount() const { return static_cast<int32_t>(FTriangles.size()); }
  // Resize, keeping existing elements; new ones are zero. A negative count
  // raises E_ORV_InvalidArg.
  void SetVertexCount(int32_t Count);
  void SetTriangleCount(int32_t Count);

  // Indices outside the arrays raise E_ORV_InvalidArg.
  TGraphics3DVertex GetVertex(int32_t Index) const;
  void SetVertex(int32_t Index, const TGraphics3DVertex& Vertex);
  TGraphics3DTriangle GetTriangle(int32_t Index) const;
  void SetTriangle(int32_t Index, const TGraphics3DTriangle& Triangle);

  // Direct access: model code writes positions in place. Handing out the
  // arrays for writing counts as a change.
  std::span<TGraphics3DVertex> Vertices() {
    Changed();
    return FVertices;
  }
  std::span<const TGraphics3DVertex> Vertices() const { return FVertices; }
  std::span<TGraphics3DTriangle> Triangles() {
    Changed();
    return FTriangles;
  }
  std::span<const TGraphics3DTriangle> Triangles() const { return FTriangles; }

  // Changes with every change of the arrays and is never the same for two
  // meshes, nor for two states of one: a device keeps what it made of the
  // arrays (its buffers) for as long as the stamp stays.
  uint64_t ChangeStamp() const { return FChangeStamp; }

  // A closed tube of RingCount rings of VerticesPerRing vertices (vertex
  // r * VerticesPerRing + j is vertex j of ring r); sets both counts and the
  // triangles, leaves the vertex data to the caller.
  void BuildTubeTriangles(int32_t VerticesPerRing, int32_t RingCount, bool ReverseWinding);
  // An open grid of Rows rows of Columns vertices; as the tube without the
  // wrap from the last column to the first.
  void BuildGridTriangles(int32_t Columns, int32_t Rows, bool ReverseWinding);
  // Normals of a tube laid out as by BuildTubeTriangles, from its positions.
  // Fewer than 2 rings, or more vertices than the mesh holds, raise
  // E_ORV_InvalidArg; coinciding neighbours raise the zero-length error.
  void CalculateTubeNormals(int32_t VerticesPerRing, int32_t RingCount, bool InvertNormals);
  // A flat disc of Segments triangles around Centre.Position in the plane
  // across Centre.Direction, facing along it. Fewer than 3 segments raise
  // E_ORV_InvalidArg.
  void BuildDisc(int32_t Segments, const TPlacement& Centre, float Radius);

 private:
  static uint64_t NextChangeStamp() {
    static std::atomic<uint64_t> Stamps{0};
    return Stamps.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  void Changed() { FChangeStamp = NextChangeStamp(); }

  std::vector<TGraphics3DVertex> FVertices;
  std::vector<TGraphics3DTriangle> FTriangles;
  uint64_t FChangeStamp = NextChangeStamp();
};

class TGraphics3DMeshes : public TORVListOf<TGraphics3DMesh> {
 public:
  TGraphics3DMeshes() : TORVListOf<TGraphics3DMesh>(true) {}
  TORVObject* CreateItem() override { return new TGraphics3DMesh(); }
};

}  // namespace merivo
