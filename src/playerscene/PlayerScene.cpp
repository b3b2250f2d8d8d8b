/*
 * Assembles what the player draws: a bright scene for the endoscope and arrow, a dim one for the
 * colon, mesenteries and background, and the layers that pair each frame with its scene.
 * LoadPictures reads the sequence's textures and marks the background quad stale, and
 * CollectLayers rebuilds that quad lazily when it is next shown. ShowArrow places a textured tube
 * just before the colon's entry, turned toward the camera, and hides it on any exception.
 * ArrowShown and the frame's Visible flag are set and cleared together.
 */
#include "playerscene/PlayerScene.h"

#include <array>

#include "colon/Colon.h"
#include "endoscope/Endoscope.h"
#include "foundation/StreamIO.h"
#include "maths/Circles.h"
#include "maths/Rotations.h"
#include "maths/Vectors.h"
#include "sequence/ColonoscopySequence.h"

namespace merivo {

namespace {

void SetLighting(TGraphics3DScene& Scene, float Ambient, float Diffuse, float Specular) {
  Scene.AmbientLighting = Ambient;
  Scene.DiffuseLighting = Diffuse;
  Scene.SpecularLighting = Specular;
  Scene.LightingAttenuation0 = 1.0f;
  Scene.LightingAttenuation1 = 0.0f;
  Scene.LightingAttenuation2 = 0.0f;
}

constexpr int32_t ArrowRings = 10;
constexpr int32_t ArrowVerticesPerRing = 20;
constexpr float ArrowLength = 0.04f;
constexpr float ArrowRadius = 0.025f;
// The arrow stands this far in front of the colon's entry.
constexpr float ArrowSetBack = 0.03f;

}  // namespace

TPlayerScene::TPlayerScene() {
  SetLighting(EndoscopeScene, 1.0f, 1.0f, 1.0f);
  SetLighting(ColonScene, 0.1f, 1.0f, 0.0f);
  ArrowFrame.Visible = false;
}

void TPlayerScene::Reset() {
  ArrowFrame.Clear();
  HideArrow();
  BackgroundBitmap.Clear();
  BackgroundFrame.Clear();
  BackgroundValid = false;
}

void TPlayerScene::LoadPictures(TColonoscopySequence& Sequence) {
  TColon& colon = Sequence.GetColon();
  const ComPtr<IStream> wall = Sequence.GetColonWallTextureData();
  // Each stream is rewound so that loading starts at its first byte, whatever position an earlier
  // reader left.
  RewindStream(*wall);
  colon.LoadWallTexture(*wall);
  if (Sequence.HasMesenteryTexture) {
    const ComPtr<IStream> mesentery = Sequence.GetMesenteryTextureData();
    RewindStream(*mesentery);
    colon.LoadMesenteryTexture(*mesentery);
  }
  // This is cleared even without a bitmap, so the next CollectLayers rebuilds the quad from the
  // current sequence's corners.
  BackgroundValid = false;
  if (Sequence.HasBackgroundBitmap) {
    const ComPtr<IStream> background = Sequence.GetBackgroundBitmapData();
    RewindStream(*background);
    BackgroundBitmap.LoadFromStream(*background);
  }
  Sequence.LoadArrowTextures();
}

void TPlayerScene::SetCamera(TViewProjection& View, float ViewAngle) {
  // The camera sits on the unit circle in the XZ plane, ViewAngle about Y from +Z, looking at the
  // origin with Y up. Under parallel projection, the picture's scale comes from ViewSize, not from
  // this distance.
  const TVector3D position = RotateAboutY({0, 0, 1}, ViewAngle);
  View.Camera = MakePlacement(position, NegateVector(position), {0, 1, 0});
  View.Projection = TViewProjection::ParallelProjection;
  View.NearPlane = NearPlane;
  View.FarPlane = FarPlane;
  View.ViewSize = ViewSize;
}

void TPlayerScene::ShowArrow(TColonoscopySequence& Sequence, const TVector3D& CameraDirection, int32_t ActionIndex) {
  try {
    const TPlacement entry = Sequence.GetColon().GetEntryPlacement();
    const TVector3D& d = entry.Direction;
    // For a direction d, d × (c × d) equals c(d·d) − d(d·c): the part of the camera direction
    // perpendicular to d. Normalising that gives an up vector square to the arrow's axis.
    const TVector3D up = NormalizeVector(CrossProduct(d, CrossProduct(CameraDirection, d)));
    // Subtracting d scaled by ArrowSetBack moves the arrow 0.03 against the entry direction.
    ArrowFrame.SetPlacement(MakePlacement(SubtractVectors(entry.Position, ScaleVector(d, ArrowSetBack)), d, up));
    ArrowFrame.Visible = true;
    BuildArrowMesh(ArrowFrame, ActionIndex, Sequence.GetArrowTextures());
    ArrowShown = true;
  } catch (...) {
    HideArrow();
  }
}

void TPlayerScene::HideArrow() {
  ArrowFrame.Visible = false;
  ArrowShown = false;
}

std::vector<TSceneLayer> TPlayerScene::Layers(TColonoscopySequence& Sequence) {
  std::vector<TSceneLayer> layers;
  CollectLayers(Sequence, layers);
  return layers;
}

void TPlayerScene::CollectLayers(TColonoscopySequence& Sequence, std::vector<TSceneLayer>& layers) {
  TColon& colon = Sequence.GetColon();
  colon.SetUseCutaway(Sequence.UseCutaway);
  // The vector is cleared first so a caller can reuse it. The push order fixes the layer order:
  // endoscope, mesenteries, background, colon wall, arrow.
  layers.clear();
  if (Sequence.ViewEndoscope) layers.push_back({&EndoscopeScene, &Sequence.GetEndoscope().GetFrame()});
  if (Sequence.ViewMesenteries) layers.push_back({&ColonScene, &colon.GetMesenteryFrame()});
  if (Sequence.ViewBackgroundBitmap && Sequence.HasBackgroundBitmap) {
    // The quad is built only on first use after LoadPictures or Reset marked it stale.
    if (!BackgroundValid) BuildBackground(Sequence);
    layers.push_back({&ColonScene, &BackgroundFrame});
  }
  if (Sequence.ViewColon) layers.push_back({&ColonScene, &colon.GetWallFrame()});
  // This needs both the view option and a successful ShowArrow.
  if (Sequence.ViewArrows && ArrowShown) layers.push_back({&EndoscopeScene, &ArrowFrame});
}

void TPlayerScene::BuildBackground(const TColonoscopySequence& Sequence) {
  BackgroundFrame.Clear();
  TGraphics3DMesh& mesh = *BackgroundFrame.AddMesh();
  mesh.SetVertexCount(4);
  mesh.SetTriangleCount(2);
  const TVector3D normal{0, 0, 1};
  // Corners 0 and 1 take v = 1 and corners 2 and 3 take v = 0, with u = 0 at even indices and u =
  // 1 at odd ones. The bitmap therefore spans BackgroundCorners as a 2-by-2 grid.
  const TVector2D corners[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
  for (int32_t i = 0; i < 4; ++i) mesh.SetVertex(i, MakeVertex(Sequence.BackgroundCorners[i], normal, corners[i]));
  // Triangles (0,1,2) and (2,1,3) split the quad along its 1–2 diagonal.
  mesh.SetTriangle(0, MakeTriangle(0, 1, 2));
  mesh.SetTriangle(1, MakeTriangle(2, 1, 3));
  mesh.Textured = true;
  mesh.Texture = &BackgroundBitmap;
  BackgroundValid = true;
}

void BuildArrowMesh(TGraphics3DFrame& Frame, int32_t Index, TGraphics3DBitmaps& ArrowTextures) {
  Frame.ClearContents();
  // The frame is emptied first, so an index past LastArrowAction leaves no arrow at all rather
  // than an old one.
  if (Index > TPlayerScene::LastArrowAction) return;
  TGraphics3DBitmap* texture = ArrowTextures.GetItem(Index);
  TGraphics3DMesh& mesh = *Frame.AddMesh();
  // The loop below fills vertex i * ArrowVerticesPerRing + k for ring i and place k, 200 vertices
  // in all.
  mesh.BuildTubeTriangles(ArrowVerticesPerRing, ArrowRings, false);
  std::array<TVector3D, ArrowVerticesPerRing> circle;
  UnitCircle3D(ArrowVerticesPerRing, circle);
  for (int32_t i = 0; i < ArrowRings; ++i) {
    // The rings are spaced evenly from −ArrowLength/2 to +ArrowLength/2: ring 0 sits at −0.02 and
    // ring 9 at +0.02, which centres the tube on the frame's origin.
    const float z = (float(i) / (ArrowRings - 1) - 0.5f) * ArrowLength;
    for (int32_t k = 0; k < ArrowVerticesPerRing; ++k) {
      const TVector3D& q = circle[k];
      // Each position is the ring centre minus the circle point times the radius, while the normal
      // is the circle point itself. Texture u runs 0 to 0.95 around a ring, and v runs from 1 at
      // ring 0 down to 0 at the last ring.
      mesh.SetVertex(i * ArrowVerticesPerRing + k,
                     MakeVertex(SubtractVectors({0, 0, z}, ScaleVector(q, ArrowRadius)), NormalizeVector(q),
                                {float(k) / ArrowVerticesPerRing, 1.0f - float(i) / (ArrowRings - 1)}));
    }
  }
  mesh.Colour = 0xFFFFFF;
  mesh.AmbientFactor = 0.0f;
  mesh.DiffuseFactor = 1.0f;
  mesh.SpecularFactor = 0.75f;
  mesh.Textured = true;
  mesh.Texture = texture;
  // U wraps because u goes around the ring, and V stays unwrapped along the tube's length.
  mesh.WrapTextureU = true;
  mesh.WrapTextureV = false;
}

}  // namespace merivo
