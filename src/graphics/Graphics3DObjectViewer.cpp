/*
 * Draws a scene's frame through the graphics device. DrawScene sets the projection, camera,
 * lighting and scene texture filter, then walks the frame twice, front faces then back faces.
 * DrawFrame picks the meshes for each pass, and DrawMesh sets fill, material, texture and blending
 * before DrawTriangles draws once, or once per effect pass. With UseLightingEffects,
 * RequireGraphics must have found the effect first. Device state is pushed and popped around the
 * scene and each mesh, and TryFinally unwinds it on failure.
 */
#include "graphics/Graphics3DObjectViewer.h"

#include <cmath>

#include "foundation/Exceptions.h"
#include "foundation/HResultMessages.h"
#include "graphics/ModuleDirectory.h"

namespace merivo {

namespace {

// Runs the clean-up step however the scope is left; a failure of the
// clean-up itself does not hide the failure that is already on its way.
template <class Body, class Finally>
void TryFinally(Body&& body, Finally&& finally) {
  // On failure the clean-up runs, its own failure is swallowed and the original is rethrown. On
  // success the clean-up runs outside the try, so its failure does propagate.
  try {
    body();
  } catch (...) {
    try {
      finally();
    } catch (...) {
    }
    throw;
  }
  finally();
}

// Byte 0 is red, byte 1 green, byte 2 blue, each scaled to 0..1 and then by factor: 0x0000FF with
// factor 0.5 gives (0.5, 0, 0, 0). Alpha is always 0.
TColourValue ColourOf(uint32_t colour, float factor) {
  return {float(colour & 0xFF) / 255.0f * factor, float((colour >> 8) & 0xFF) / 255.0f * factor,
          float((colour >> 16) & 0xFF) / 255.0f * factor, 0.0f};
}

}  // namespace

// Opacity 0.5 gives 127.5, rounded to 128, so 0x80808080. NaN fails the >= test and becomes 0, as
// do negatives, and values above 1 clamp to 255.
uint32_t OpacityBlendFactor(float Opacity) {
  double channel = std::nearbyint(double(Opacity) * 255.0);
  if (!(channel >= 0.0)) channel = 0.0;
  if (channel > 255.0) channel = 255.0;
  const auto c = static_cast<uint32_t>(channel);
  return (c << 24) | (c << 16) | (c << 8) | c;
}

TGraphics3DObjectViewer::TGraphics3DObjectViewer() = default;

// A destructor must not throw, so a failing clean-up is swallowed.
TGraphics3DObjectViewer::~TGraphics3DObjectViewer() {
  try {
    CleanUpGraphics();
  } catch (...) {
  }
}

void TGraphics3DObjectViewer::Clear() {
  CleanUpGraphics();
  ResetProjection();
  TextureMode = 2;
  ShowFrontFaces = true;
  ShowBackFaces = false;
  Wireframe = false;
  DepthTest = true;
}

TGraphicsDevice& TGraphics3DObjectViewer::Device() const {
  if (!Graphics) throw E_ORV_InvalidState("The object viewer has no graphics device.");
  return *Graphics;
}

std::string TGraphics3DObjectViewer::EffectFileName() const {
  if (!EffectFileOverride.empty()) return EffectFileOverride;
  return FindProgramDataFile(GraphicObjectsEffectFileName);
}

void TGraphics3DObjectViewer::RequireGraphics() {
  // Without lighting effects the device's own lighting is used and no effect is looked up, so
  // Effect may stay null.
  if (!UseLightingEffects) return;
  // The device asks before every draw: the effect found once serves until
  // the graphics are cleaned up or another effect file is named.
  if (Effect && EffectFoundFor == EffectFileOverride) return;
  // Device() throws when no device is set. Effect and EffectFoundFor are recorded only after
  // GetEffect returns, so a failed lookup is tried again on the next call.
  TGraphicsEffect& effect = Device().GetEffects().GetEffect(EffectFileName());
  Effect = &effect;
  EffectFoundFor = EffectFileOverride;
  StandardLightingTechnique = effect.GetTechnique("StandardLighting");
  MaterialAmbientParameter = effect.GetParameter("MaterialAmbient");
  MaterialDiffuseParameter = effect.GetParameter("MaterialDiffuse");
  MaterialSpecularParameter = effect.GetParameter("MaterialSpecular");
  MaterialSpecularPowerParameter = effect.GetParameter("MaterialSpecularPower");
  LightDirectionParameter = effect.GetParameter("LightDirection");
  AmbientLightingParameter = effect.GetParameter("AmbientLighting");
  DiffuseLightingParameter = effect.GetParameter("DiffuseLighting");
  SpecularLightingParameter = effect.GetParameter("SpecularLighting");
  LightingAttenuation0Parameter = effect.GetParameter("LightingAttenuation0");
  LightingAttenuation1Parameter = effect.GetParameter("LightingAttenuation1");
  LightingAttenuation2Parameter = effect.GetParameter("LightingAttenuation2");
  CameraPointParameter = effect.GetParameter("CameraPoint");
  WorldParameter = effect.GetParameter("World");
  ViewParameter = effect.GetParameter("View");
  ProjectionParameter = effect.GetParameter("Projection");
}

// Textures are released first. The effect, technique and parameter pointers are then set to null,
// so RequireGraphics looks them up again.
void TGraphics3DObjectViewer::CleanUpGraphics() {
  ClearTextures();
  Effect = nullptr;
  StandardLightingTechnique = nullptr;
  MaterialAmbientParameter = MaterialDiffuseParameter = MaterialSpecularParameter = nullptr;
  MaterialSpecularPowerParameter = LightDirectionParameter = nullptr;
  AmbientLightingParameter = DiffuseLightingParameter = SpecularLightingParameter = nullptr;
  LightingAttenuation0Parameter = LightingAttenuation1Parameter = LightingAttenuation2Parameter = nullptr;
  CameraPointParameter = WorldParameter = ViewParameter = ProjectionParameter = nullptr;
}

void TGraphics3DObjectViewer::ClearTextures() {
  // Only each entry's texture is reset. The entries and their bitmap keys remain, so DeviceTexture
  // finds them and reloads the texture on next use.
  for (int32_t i = 0; i < Textures.GetCount(); ++i) Textures.GetItem(i)->Texture.Reset();
}

void TGraphics3DObjectViewer::ClearBackground() {
  Device().Clear(static_cast<uint32_t>(ColorToRGB(BackgroundColour)));
}

void TGraphics3DObjectViewer::DrawScene(const TGraphics3DScene& Scene, const TGraphics3DFrame& Frame) {
  TGraphicsDevice& device = Device();
  // Refreshes ScaleX and ScaleY before the projection below uses them.
  UpdateScales();
  // This PushState is matched by PopState in the outer TryFinally, and BeginScene by EndScene in
  // the inner one, so a throw anywhere inside still restores the device.
  device.PushState();
  TryFinally(
      [&] {
        switch (Projection) {
          case PerspectiveProjection:
            device.SetPerspectiveProjection(ScaleX, ScaleY, FieldOfView, NearPlane, FarPlane);
            break;
          case ParallelProjection:
            device.SetParallelProjection(ScaleX, ScaleY, NearPlane, FarPlane);
            break;
          default:
            throw E_ORV_EnumerationOutOfRange("Projection " + std::to_string(Projection));
        }
        device.SetViewFromCamera(Camera);

        if (UseLightingEffects) {
          // DrawFrame, DrawMesh and DrawTriangles use *Effect without checking, so a missing
          // effect is refused here, before anything is drawn.
          if (!Effect) throw E_ORV_InvalidState("The lighting effects are not loaded.");
          const float a = Scene.AmbientLighting, d = Scene.DiffuseLighting, s = Scene.SpecularLighting;
          const float ambient[4] = {a, a, a, a}, diffuse[4] = {d, d, d, d}, specular[4] = {s, s, s, s};
          device.SetVector4(*Effect, AmbientLightingParameter, ambient);
          device.SetVector4(*Effect, DiffuseLightingParameter, diffuse);
          device.SetVector4(*Effect, SpecularLightingParameter, specular);
          device.SetFloat(*Effect, LightingAttenuation0Parameter, Scene.LightingAttenuation0);
          device.SetFloat(*Effect, LightingAttenuation1Parameter, Scene.LightingAttenuation1);
          device.SetFloat(*Effect, LightingAttenuation2Parameter, Scene.LightingAttenuation2);
          // In both lighting paths the light shines along the camera's direction.
          device.SetVector3(*Effect, LightDirectionParameter, &Camera.Direction.X);
          device.SetVector3(*Effect, CameraPointParameter, &Camera.Position.X);
        } else {
          TGraphicsLight light;
          light.Type = LightDirectional;
          const float d = Scene.DiffuseLighting, s = Scene.SpecularLighting, a = Scene.AmbientLighting;
          light.Diffuse = {d, d, d, 0};
          light.Specular = {s, s, s, 0};
          light.Ambient = {a, a, a, 0};
          light.Direction = Camera.Direction;
          light.Attenuation0 = Scene.LightingAttenuation0;
          light.Attenuation1 = Scene.LightingAttenuation1;
          light.Attenuation2 = Scene.LightingAttenuation2;
          device.SetLight(0, light);
          device.EnableLight(0, true);
        }

        switch (TextureMode) {
          // 0 is refused with a graphics error; values outside 0..2 are reported as out of range.
          case 0:
            throw E_ORV_Graphics("Invalid texture mode.");
          case 1:
          case 2:
            // The scene-wide filter. A mesh with TextureFilter 1 or 2 overrides it inside its own
            // pushed state.
            device.SetSamplerState(0, SamplerState::MinFilter, TextureMode == 1 ? FilterPoint : FilterLinear);
            device.SetSamplerState(0, SamplerState::MagFilter, TextureMode == 1 ? FilterPoint : FilterLinear);
            break;
          default:
            throw E_ORV_EnumerationOutOfRange("TextureMode " + std::to_string(TextureMode));
        }
        device.SetDepthTest(DepthTest);

        device.BeginScene();
        TryFinally(
            [&] {
              DrawFrame(Frame, FrontFacePass);
              DrawFrame(Frame, BackFacePass);
            },
            [&] { device.EndScene(); });
      },
      [&] { device.PopState(); });
}

void TGraphics3DObjectViewer::DrawFrame(const TGraphics3DFrame& Frame, int32_t Pass) {
  // An invisible frame draws nothing in either pass.
  if (!Frame.Visible) return;
  // Graphics was already checked through Device() in DrawScene, the only caller.
  TGraphicsDevice& device = *Graphics;
  // The frame's matrix is for column vectors; the device takes row vectors.
  device.SetWorldMatrix(TransposeMatrix4(Frame.GetWorldMatrix()));
  if (UseLightingEffects) {
    // The effect reads the matrices from its own parameters, so the device's world, view and
    // projection are copied in for each frame.
    device.SetMatrix(*Effect, WorldParameter, device.GetWorldMatrix());
    device.SetMatrix(*Effect, ViewParameter, device.GetViewMatrix());
    device.SetMatrix(*Effect, ProjectionParameter, device.GetProjectionMatrix());
  }
  for (int32_t i = 0; i < Frame.MeshCount(); ++i) {
    const TGraphics3DMesh& mesh = *Frame.Meshes(i);
    if (!mesh.Visible) continue;
    // A face setting of 1 always draws, 2 follows the viewer's switch, and any other value hides
    // those faces.
    const bool frontOn = mesh.FrontFaces == 1 || (mesh.FrontFaces == 2 && ShowFrontFaces);
    const bool backOn = mesh.BackFaces == 1 || (mesh.BackFaces == 2 && ShowBackFaces);
    if (Pass == FrontFacePass ? !frontOn : !backOn) continue;
    // Meshes without vertices are skipped before any state is pushed.
    if (mesh.VertexCount() == 0) continue;
    device.PushState();
    TryFinally([&] { DrawMesh(mesh, Pass); }, [&] { device.PopState(); });
  }
}

void TGraphics3DObjectViewer::DrawMesh(const TGraphics3DMesh& Mesh, int32_t Pass) {
  TGraphicsDevice& device = *Graphics;
  switch (Mesh.FillMode) {
    case 0: device.SetFillMode(FillSolid); break;
    case 1: device.SetFillMode(FillWireframe); break;
    case 2: device.SetFillMode(Wireframe ? FillWireframe : FillSolid); break;
    default: throw E_ORV_EnumerationOutOfRange("FillMode " + std::to_string(Mesh.FillMode));
  }
  // Read back from the device so that mode 2, resolved through Wireframe, counts too; a wireframe
  // mesh gets no texture below.
  const bool wireframe = device.GetRenderState(RenderState::FillMode) == FillWireframe;

  const TColourValue ambient = ColourOf(Mesh.Colour, Mesh.AmbientFactor);
  const TColourValue diffuse = ColourOf(Mesh.Colour, Mesh.DiffuseFactor);
  const TColourValue specular = ColourOf(Mesh.Colour, Mesh.SpecularFactor);
  if (UseLightingEffects) {
    device.SetVector4(*Effect, MaterialAmbientParameter, &ambient.R);
    device.SetVector4(*Effect, MaterialDiffuseParameter, &diffuse.R);
    device.SetVector4(*Effect, MaterialSpecularParameter, &specular.R);
    device.SetFloat(*Effect, MaterialSpecularPowerParameter, Mesh.SpecularPower);
  } else {
    TGraphicsMaterial material;
    material.Diffuse = diffuse;
    material.Ambient = ambient;
    material.Specular = specular;
    material.Power = Mesh.SpecularPower;
    device.SetMaterial(material);
  }

  if (Mesh.Textured && !wireframe) {
    if (!Mesh.Texture) throw E_ORV_Graphics("Mesh texture is not set.");
    device.SetTexture(0, DeviceTexture(*Mesh.Texture));
    // Colour is the texture times the lit colour; alpha comes from the texture alone.
    device.SetTextureColourOperation(0, TextureOpModulate, TextureArgTexture, TextureArgCurrent);
    device.SetTextureAlphaOperation(0, TextureOpSelectArg1, TextureArgTexture, TextureArgCurrent);
    device.SetSamplerState(0, SamplerState::AddressU, Mesh.WrapTextureU ? AddressWrap : AddressClamp);
    device.SetSamplerState(0, SamplerState::AddressV, Mesh.WrapTextureV ? AddressWrap : AddressClamp);
    device.SetRenderState(RenderState::Wrap0,
                          (Mesh.WrapTextureU ? WrapCoordinate0 : 0) | (Mesh.WrapTextureV ? WrapCoordinate1 : 0));
    switch (Mesh.TextureFilter) {
      // 0 keeps the filter set in DrawScene.
      case 0: break;
      case 1:
      case 2:
        device.SetSamplerState(0, SamplerState::MinFilter, Mesh.TextureFilter == 1 ? FilterPoint : FilterLinear);
        device.SetSamplerState(0, SamplerState::MagFilter, Mesh.TextureFilter == 1 ? FilterPoint : FilterLinear);
        break;
      default: throw E_ORV_EnumerationOutOfRange("TextureFilter " + std::to_string(Mesh.TextureFilter));
    }
  }
  device.SetSpecularEnable(Mesh.SpecularEnabled);

  const bool translucent = Pass == FrontFacePass ? Mesh.FrontTranslucent : Mesh.BackTranslucent;
  const float opacity = Pass == FrontFacePass ? Mesh.FrontOpacity : Mesh.BackOpacity;
  // With the constant blend factor each channel becomes src*opacity + dest*(1-opacity). Opacity
  // 0.25 gives the factor 0x40404040, 64/255 per channel.
  if (translucent) {
    device.SetRenderState(RenderState::BlendFactor, static_cast<int32_t>(OpacityBlendFactor(opacity)));
    device.SetRenderState(RenderState::AlphaBlendEnable, 1);
    device.SetRenderState(RenderState::SrcBlend, BlendFactorBlend);
    device.SetRenderState(RenderState::DestBlend, BlendInvFactor);
  } else if (Mesh.Textured && Mesh.Texture && Mesh.Texture->Transparent) {
    device.SetRenderState(RenderState::AlphaBlendEnable, 1);
    device.SetRenderState(RenderState::SrcBlend, BlendSrcAlpha);
    device.SetRenderState(RenderState::DestBlend, BlendInvSrcAlpha);
  }
  // The front pass culls counter-clockwise triangles and the back pass clockwise ones, so each
  // pass draws only the other winding.
  device.SetCullMode(Pass == FrontFacePass ? CullCounterClockwise : CullClockwise);

  DrawTriangles(Mesh);

  if (translucent) {
    device.SetRenderState(RenderState::AlphaBlendEnable, 0);
    device.SetRenderState(RenderState::SrcBlend, BlendOne);
    device.SetRenderState(RenderState::DestBlend, BlendZero);
  }
  // Unbinds texture stage 0 so the next mesh does not draw with this one's texture.
  device.ResetTextureStage(0);
}

void TGraphics3DObjectViewer::DrawTriangles(const TGraphics3DMesh& Mesh) {
  TGraphicsDevice& device = *Graphics;
  auto draw = [&] { device.DrawMesh(Mesh); };
  // Without effects the device lighting set in DrawScene applies, and the mesh is drawn once.
  if (!UseLightingEffects) {
    draw();
    return;
  }
  device.SetEffectTechnique(*Effect, StandardLightingTechnique);
  uint32_t passes = 0;
  // Begin reports how many passes the technique needs. The mesh is drawn once per pass, between
  // BeginPass and EndPass, and End runs even if a pass throws. Every HRESULT goes through
  // CheckHResult.
  CheckHResult(Effect->Begin(&passes, 0));
  TryFinally(
      [&] {
        for (uint32_t pass = 0; pass < passes; ++pass) {
          CheckHResult(Effect->BeginPass(pass));
          TryFinally(draw, [&] { CheckHResult(Effect->EndPass()); });
        }
      },
      [&] { CheckHResult(Effect->End()); });
}

TGraphicsTexture* TGraphics3DObjectViewer::DeviceTexture(const TGraphics3DBitmap& Bitmap) {
  TGraphics3DTexture* entry = nullptr;
  // A linear search by bitmap address: the same bitmap object always maps to the same entry, while
  // equal pictures in different bitmaps do not.
  for (int32_t i = 0; i < Textures.GetCount(); ++i) {
    if (Textures.GetItem(i)->Bitmap == &Bitmap) {
      entry = Textures.GetItem(i);
      break;
    }
  }
  if (!entry) {
    entry = new TGraphics3DTexture();
    entry->Bitmap = &Bitmap;
    // Transparency is copied once, so a later change on the bitmap does not reach an existing
    // entry.
    entry->Transparent = Bitmap.Transparent;
    entry->TransparentColour = Bitmap.TransparentColour;
    Textures.Add(entry);
  }
  if (!entry->Texture) {
    uint32_t key = 0;
    if (entry->Transparent) {
      const auto rgb = static_cast<uint32_t>(ColorToRGB(static_cast<TColor>(entry->TransparentColour)));
      // The low byte, red in ColourOf, moves to bits 16..23, blue drops to bits 0..7, and alpha FF
      // goes on top. Red 0x0000FF gives the key 0xFFFF0000. Without transparency the key stays 0.
      key = 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    }
    entry->Texture = Graphics->LoadTextureFromGraphic(Bitmap.Picture, FormatUnknown, true, 0, 0, key);
  }
  // The cache holds the texture's reference until ClearTextures or CleanUpGraphics resets it.
  return entry->Texture.Get();
}

}  // namespace merivo
