#pragma once
// The flexible endoscope: a chain of rigid nodes joined by links, with a
// steerable tip section (the angulation section) and a long bending section
// behind it, its parameters, the current angulation of the tip and the strip
// of texture pictures it is drawn with.
//
// Node 0 is the distal tip; link k joins node k and node k + 1. Only nodes
// 0..NumLinks and links 0..NumLinks - 1 are in use; the fixed arrays hold the
// rest as zeros and are never reallocated, so the simulation step allocates
// nothing.
//
// Derived data are cached behind three flags: ShapeValid (link curves),
// TexturesValid (tiles cut from the strip) and GeometryValid (the meshes in
// the frame). Every change of node placements clears the first and the last,
// every change of the strip the last two; the data are rebuilt lazily.

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "endoscope/EndoscopeNode.h"
#include "endoscope/EndoscopeParameters.h"
#include "foundation/BitmapImage.h"
#include "foundation/ORVObject.h"
#include "maths/Placement.h"

namespace merivo {

class TGraphics3DBitmaps;
class TGraphics3DFrame;
class TGraphics3DMesh;

// Edits a copy of the parameters (the properties dialog); Defaults are what
// its "Default" button restores. True when the user confirmed.
using TEndoscopePropertiesEditor =
    std::function<bool(TEndoscopeParameters& Parameters, const TEndoscopeParameters& Defaults)>;

class TEndoscope : public TORVObject {
  MERIVO_ORV_CLASS(TEndoscope)

 public:
  // Format GUIDs of the endoscope block.
  static const TGUID FormatGUID;       // the one written
  static const TGUID OlderFormatGUID;  // doubles everywhere, read only

  // Most vertices a ring can have: the size of the circle table.
  static constexpr int32_t MaxSides = 128;

  TEndoscope();  // an empty endoscope: no nodes, all parameters zero
  ~TEndoscope() override;

  // ---- TORVObject ----

  // No nodes, all parameters zero (not the defaults), zero angulation, an
  // empty texture strip and no textures.
  void Clear() override;
  void Assign(const TORVObject& Source) override;
  // The endoscope block. A failed load leaves the endoscope cleared.
  void LoadFromStream(IStream& Stream) override;
  void SaveToStream(IStream& Stream) const override;

  // ---- Parameters ----

  const TEndoscopeParameters& GetParameters() const { return Parameters; }
  // Replaces the parameters as they stand; no range is applied and no cached
  // data is invalidated. NumLinks and NumAngulationSectionLinks must fit the
  // chain (0 <= NumAngulationSectionLinks <= NumLinks <= 128), else
  // E_ORV_InvalidArg.
  void SetParameters(const TEndoscopeParameters& Value);
  void ResetParameters();  // the factory defaults
  // Runs Editor on a copy of the parameters with the factory defaults; the
  // edited copy replaces the parameters when Editor answers true.
  bool EditProperties(const TEndoscopePropertiesEditor& Editor);

  int32_t GetNumLinks() const { return Parameters.NumLinks; }
  int32_t GetNumAngulationSectionLinks() const { return Parameters.NumAngulationSectionLinks; }
  float GetAngulationSectionLinkLength() const { return Parameters.AngulationSectionLinkLength; }
  float GetBendingSectionLinkLength() const { return Parameters.BendingSectionLinkLength; }
  float GetTipSphereRadius() const { return Parameters.TipSphereRadius; }
  // Rest length of the whole scope.
  float GetLength() const;
  // Rest length along the scope from the tip (node 0) to node Index.
  float GetLengthToNode(int32_t Index) const;
  // Rest length of link Index: angulation-section links are shorter.
  float GetLinkRestLength(int32_t Index) const;

  // ---- Steering: nominally -1..1; acts through the forces only ----

  float GetAngulationX() const { return static_cast<float>(AngulationX); }
  void SetAngulationX(float Value) { AngulationX = Value; }
  float GetAngulationY() const { return static_cast<float>(AngulationY); }
  void SetAngulationY(float Value) { AngulationY = Value; }

  // ---- Nodes (Index 0..128, the capacity of the chain, else E_ORV_InvalidArg) ----

  // Inline, as AddForce: the coupling asks for nodes every step.
  const TEndoscopeNode& GetNode(int32_t Index) const {
    if (Index < 0 || Index >= EndoscopeNodeCapacity) RaiseBadNodeIndex();
    return Nodes[static_cast<size_t>(Index)];
  }
  const TEndoscopeLink& GetLink(int32_t Index) const;  // 0..127
  TPlacement GetNodePlacement(int32_t Index) const { return GetNode(Index).Placement; }
  void SetNodePlacement(int32_t Index, const TPlacement& Placement);
  bool GetNodeFixed(int32_t Index) const { return GetNode(Index).Fixed != 0; }
  void SetNodeFixed(int32_t Index, bool Fixed);
  // Node 0 reversed: its Direction looks forward out of the tip.
  TPlacement GetTipPlacement() const;
  // Centre of the sphere that stands for the tip in contact with the colon.
  TVector3D GetTipSphereCentre() const;
  void ClearVelocities();
  void ClearForces();
  void AddForce(int32_t Index, const TVector3D& Force) {
    TEndoscopeNode& node = Node(Index);
    node.Force = AddVectors(node.Force, Force);
  }
  // As AddForce for each of Forces in turn. The sum of two floats in double
  // rounded to single is the single-precision sum (double rounding is
  // harmless there), so the sums are made in single precision.
  void AddForces(int32_t Index, std::span<const TVector3D> Forces) {
    TEndoscopeNode& node = Node(Index);
    float x = node.Force.X, y = node.Force.Y, z = node.Force.Z;
    for (const TVector3D& force : Forces) x += force.X, y += force.Y, z += force.Z;
    node.Force = {x, y, z};
  }

  // ---- Invalidation ----

  void InvalidateShape();
  void InvalidateTextures();
  bool IsShapeValid() const { return ShapeValid; }
  bool AreTexturesValid() const { return TexturesValid; }
  bool IsGeometryValid() const { return GeometryValid; }

  // ---- Texture strip: every texture side by side, each a square tile ----

  const TBitmapImage& GetTextureStrip() const { return TextureStrip; }
  // Writes the strip as a BMP image (the empty strip as a picture of 0 x 0).
  void SaveTextureToStream(IStream& Stream) const;
  // Reads the strip from a BMP image. On failure (E_ORV_LoadingError) the
  // strip stays as it was.
  void LoadTextureFromStream(IStream& Stream);
  void SetTextureStrip(const TBitmapImage& Strip);

  // ---- Shape (EndoscopeShape.cpp) ----

  // The link curves from the node placements, unless they are current.
  void UpdateCurves();
  // The tip's steering target in a node's local frame:
  // (0.3 AngulationX, -0.3 AngulationY, the rest of a unit vector).
  TVector3D GetAngulationDirection() const;
  // The centre line of link Link at T in [0, 1]; the curves must be current.
  TVector3D GetLinkPoint(int32_t Link, float T) const {
    if (Link < 0 || Link >= Parameters.NumLinks) RaiseBadLinkIndex();
    return EvaluateCubic(Links[static_cast<size_t>(Link)].Curve, T);
  }
  // The placement at Position links from the tip (0..NumLinks); the curves
  // must be current.
  TPlacement GetPlacementAt(float Position) const;

  // ---- Simulation step (EndoscopeForces.cpp, EndoscopeIntegration.cpp) ----
  // ClearForces, ComputeInternalForces, the colon coupling, Integrate.

  // Adds the spring forces and torques of every link to its two nodes.
  // Raises E_ORV_InvalidData "Endoscope nodes are invalid." when a node of
  // the angulation section has an Up that is not perpendicular to its
  // Direction, and EFloatingPointDivideByZero for a link of zero length.
  void ComputeInternalForces();
  // Moves every node that is not fixed by one explicit time step. Raises
  // (and leaves the nodes as they were) when a step would divide by a zero
  // mass or leave a value that is not finite.
  void Integrate(float TimeStep);

  // ---- Drawing (EndoscopeTextures.cpp, EndoscopeGeometry.cpp) ----

  // The tiles of the strip as texture pictures.
  void BuildTextures();
  const TGraphics3DBitmaps& GetTextures() const { return *Textures; }
  // The meshes of the current shape, rebuilt when anything changed.
  void BuildGeometry();
  TGraphics3DFrame& GetFrame();

 private:
  [[noreturn]] static void RaiseBadLinkIndex();
  [[noreturn]] static void RaiseBadNodeIndex();
  // Spring forces of link k on its two nodes towards the target directions
  // G0 (at node k) and G1 (at node k + 1), stored in Links[k].
  void LinkForces(int32_t k, float RestLength, const TVector3D& G0, const TVector3D& G1);

  // Mesh building: rings of NumSides vertices appended to CurrentMesh.
  void BeginMesh(TGraphics3DMesh& Mesh, int32_t Rings);
  void AddRing(const TPlacement& Placement, bool ReverseU, float Radius, float V);
  void BuildAngulationSection(TGraphics3DMesh& Mesh, int32_t Rings);
  void BuildCollar(TGraphics3DMesh& Mesh, const TPlacement& Centre, const double (&Offsets)[4],
                   const double (&Widenings)[4]);

  TEndoscopeNode& Node(int32_t Index) { return const_cast<TEndoscopeNode&>(GetNode(Index)); }
  // Frees the tiles, unhooking every mesh that shows one.
  void ClearTextures();

  // Geometry scratch, used only while meshes are built.
  int32_t VertexCounter = 0;
  TGraphics3DMesh* CurrentMesh = nullptr;
  std::array<TVector3D, MaxSides> CircleTable{};

  bool GeometryValid = false;
  bool ShapeValid = false;
  TGraphics3DFrame* Frame = nullptr;  // owned
  TEndoscopeParameters Parameters{};
  TGraphics3DBitmaps* Textures = nullptr;  // owned
  bool TexturesValid = false;
  TBitmapImage TextureStrip;
  double AngulationX = 0.0;
  double AngulationY = 0.0;
  // Zeroed by Clear, which the constructor calls.
  std::array<TEndoscopeNode, EndoscopeNodeCapacity> Nodes;
  std::array<TEndoscopeLink, EndoscopeLinkCapacity> Links;
};

}  // namespace merivo
