// The endoscope's meshes, swept along the link curves as rings of NumSides
// vertices: a dark grey angulation section, a white bending section in pieces
// of 0.1 m that each carry one texture tile (the depth marks), a black collar
// at the joint of the two sections, a black collar at the tip and a dark grey
// disc closing the tip.
//
// Every rebuild of the same shape reuses the frame's meshes and their arrays,
// so drawing a moving endoscope allocates nothing.

#include <cmath>

#include "endoscope/Endoscope.h"
#include "foundation/Exceptions.h"
#include "maths/Circles.h"
#include "maths/Matrices.h"
#include "scene/Graphics3DBitmap.h"
#include "scene/Graphics3DFrame.h"

namespace merivo {

namespace {

constexpr float kPieceLength = 0.1f;       // bending section piece: one texture tile
constexpr double kTextureRepeat = 0.032;   // metres of scope per texture V unit
constexpr double kMarkSetback = 0.016;     // half a repeat: V = 0.5 lands on the mark
// Far more rings than any scope of the properties dialog needs at its default
// resolutions; a file asking for more would exhaust memory or never finish.
constexpr double kMaxRings = 20000;

constexpr uint32_t kDarkGrey = 0x333333;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kDiscGrey = 0x404040;

[[noreturn]] void RaiseBadMesh() { throw E_ORV_InvalidData("The endoscope's mesh resolution is invalid."); }

// Halves go to the even neighbour.
int32_t RoundHalfEven(double x) { return static_cast<int32_t>(std::nearbyint(x)); }

// round(Length / Resolution) + 1, refusing what no mesh can hold.
int32_t RingCount(double Length, double Resolution) {
  const double rings = Length / Resolution;
  if (!(Resolution > 0.0) || !std::isfinite(rings) || std::fabs(rings) > kMaxRings) RaiseBadMesh();
  return RoundHalfEven(rings) + 1;
}

// The pieces of the bending section, from the angulation section to the end.
class TBendingPieces {
 public:
  explicit TBendingPieces(const TEndoscopeParameters& P)
      : Resolution(P.MeshAxialResolutionInBendingSection),
        Remaining(static_cast<float>(double(P.NumLinks - P.NumAngulationSectionLinks) * P.BendingSectionLinkLength)),
        Start(static_cast<float>(double(P.NumAngulationSectionLinks) * P.AngulationSectionLinkLength)) {}

  // The next piece, false when the rest is too short for two rings.
  bool Next() {
    if (Index >= 0) {
      Remaining -= Length;
      Start += Length;
    }
    ++Index;
    Length = Remaining < kPieceLength ? Remaining : kPieceLength;
    Rings = RingCount(Length, Resolution);
    return Rings >= 2;
  }

  // V of ring j: one unit every 0.032 m, 0.5 on the next whole 0.1 m from the tip.
  float RingV(int32_t j) const {
    const double e = Length / kTextureRepeat;
    const double mark = std::ceil(Start / double(kPieceLength)) * double(kPieceLength);
    const double offset = (mark - kMarkSetback - Start) * e / Length;
    return static_cast<float>(double(j) / (Rings - 1) * e - offset);
  }

  int32_t Index = -1;
  int32_t Rings = 0;
  float Length = 0.0f;

 private:
  float Resolution;
  float Remaining;
  float Start;
};

void SetLook(TGraphics3DMesh& Mesh, uint32_t Colour, float Diffuse, float Specular, bool SpecularEnabled) {
  Mesh.Colour = Colour;
  Mesh.AmbientFactor = 0.0f;
  Mesh.DiffuseFactor = Diffuse;
  Mesh.SpecularFactor = Specular;
  Mesh.SpecularEnabled = SpecularEnabled;
}

TPlacement Shifted(const TPlacement& Centre, float Along) {
  return MakePlacement(AddVectors(Centre.Position, ScaleVector(Centre.Direction, Along)), Centre.Direction, Centre.Up);
}

}  // namespace

void TEndoscope::BeginMesh(TGraphics3DMesh& Mesh, int32_t Rings) {
  Mesh.BuildTubeTriangles(Parameters.NumSides, Rings, false);
  CurrentMesh = &Mesh;
  VertexCounter = 0;
}

void TEndoscope::AddRing(const TPlacement& Placement, bool ReverseU, float Radius, float V) {
  const TMatrix3x3 rotation = RotationMatrixFromAxes(Placement.Direction, Placement.Up);
  const int32_t sides = Parameters.NumSides;
  std::span<TGraphics3DVertex> vertices = CurrentMesh->Vertices();
  for (int32_t k = 0; k < sides; ++k) {
    const TVector3D normal = MultiplyMatrixVector(rotation, CircleTable[k]);
    const float across = static_cast<float>(double(k) / (sides - 1));
    vertices[VertexCounter++] = MakeVertex(AddVectors(Placement.Position, ScaleVector(normal, Radius)), normal,
                                           MakeVector2DFromSingles(ReverseU ? 1.0f - across : across, V));
  }
}

void TEndoscope::BuildAngulationSection(TGraphics3DMesh& Mesh, int32_t Rings) {
  SetLook(Mesh, kDarkGrey, 1.0f, 0.5f, true);
  BeginMesh(Mesh, Rings);
  const float radius = Parameters.VisualDiameter / 2;
  const float step = Parameters.MeshAxialResolutionInAngulationSection / Parameters.AngulationSectionLinkLength;
  float p = 0.0f;
  for (int32_t j = 0; j < Rings - 1; ++j, p += step) AddRing(GetPlacementAt(p), true, radius, 0.0f);
  AddRing(Nodes[Parameters.NumAngulationSectionLinks].Placement, true, radius, 0.0f);
}

void TEndoscope::BuildCollar(TGraphics3DMesh& Mesh, const TPlacement& Centre, const float (&Offsets)[4],
                             const float (&Widenings)[4]) {
  SetLook(Mesh, kBlack, 1.0f, 0.0f, false);
  BeginMesh(Mesh, 4);
  const float radius = Parameters.VisualDiameter / 2;
  for (int i = 0; i < 4; ++i) AddRing(Shifted(Centre, Offsets[i]), true, radius + Widenings[i], 0.0f);
}

void TEndoscope::BuildGeometry() {
  if (GeometryValid) return;
  if (Parameters.NumLinks == 0) {
    // No scope: nothing of an earlier one may stay on show.
    if (Frame->MeshCount() != 0) Frame->Clear();
    return;
  }
  const int32_t sides = Parameters.NumSides;
  if (sides < 3 || sides > MaxSides) throw E_ORV_InvalidData("The endoscope's number of sides is invalid.");

  // Count first, so that a frame of the same make-up is refilled in place.
  const int32_t angulationRings =
      RingCount(double(Parameters.NumAngulationSectionLinks) * Parameters.AngulationSectionLinkLength,
                Parameters.MeshAxialResolutionInAngulationSection);
  if (angulationRings < 1) RaiseBadMesh();
  double rings = angulationRings;
  TBendingPieces counter(Parameters);
  while (counter.Next())
    if ((rings += counter.Rings) > kMaxRings) RaiseBadMesh();
  const int32_t pieces = counter.Index;
  const int32_t meshCount = pieces + 4;

  BuildTextures();
  UpdateCurves();
  if (Frame->MeshCount() == meshCount) {
    Frame->SetPlacement(DefaultPlacement);
    Frame->Visible = true;
    for (int32_t i = 0; i < meshCount; ++i) Frame->Meshes(i)->Clear();
  } else {
    Frame->Clear();
    for (int32_t i = 0; i < meshCount; ++i) Frame->AddMesh();
  }
  UnitCircle3D(sides, CircleTable);

  BuildAngulationSection(*Frame->Meshes(0), angulationRings);

  const float radius = Parameters.VisualDiameter / 2;
  const float step = Parameters.MeshAxialResolutionInBendingSection / Parameters.BendingSectionLinkLength;
  float p = static_cast<float>(Parameters.NumAngulationSectionLinks);
  TBendingPieces piece(Parameters);
  while (piece.Next()) {
    TGraphics3DMesh& mesh = *Frame->Meshes(1 + piece.Index);
    SetLook(mesh, kWhite, 1.0f, 0.5f, true);
    if (piece.Index < Textures->GetCount()) {
      mesh.Textured = true;
      mesh.Texture = Textures->GetItem(piece.Index);
    }
    mesh.WrapTextureU = true;
    mesh.WrapTextureV = false;
    BeginMesh(mesh, piece.Rings);
    for (int32_t j = 0; j < piece.Rings; ++j) {
      AddRing(GetPlacementAt(p), true, radius, piece.RingV(j));
      // The next piece starts on the last ring of this one.
      if (j < piece.Rings - 1) p += step;
    }
  }

  BuildCollar(*Frame->Meshes(pieces + 1), Nodes[Parameters.NumAngulationSectionLinks].Placement,
              {-0.003f, -0.002f, 0.002f, 0.003f}, {0.0f, 0.001f, 0.001f, 0.0f});
  BuildCollar(*Frame->Meshes(pieces + 2), Nodes[0].Placement, {0.0f, 0.002f, 0.01f, 0.012f},
              {0.0f, 0.0007f, 0.0007f, 0.0f});

  TGraphics3DMesh& disc = *Frame->Meshes(pieces + 3);
  SetLook(disc, kDiscGrey, 0.5f, 0.5f, false);
  disc.BuildDisc(sides, GetTipPlacement(), radius);

  CurrentMesh = nullptr;
  GeometryValid = true;
}

TGraphics3DFrame& TEndoscope::GetFrame() {
  BuildGeometry();
  return *Frame;
}

}  // namespace merivo
