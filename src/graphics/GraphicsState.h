#pragma once
// A snapshot of the device state that the program sets, as the device
// keeps it on its stack for drawing code to save and restore.

#include <array>
#include <cstdint>
#include <span>

#include "foundation/ORVList.h"
#include "graphics/GraphicsResources.h"
#include "graphics/GraphicsTypes.h"
#include "maths/Matrices.h"

namespace merivo {

// The render states a snapshot captures and restores, in ascending order:
// every number the device defines, 103 of them.
std::span<const int32_t> CapturedRenderStates();
// The value a new device starts with for each of them.
int32_t DefaultRenderStateValue(int32_t State);

class TGraphicsState : public TORVObject {
  MERIVO_ORV_CLASS(TGraphicsState)

 public:
  TGraphicsState();
  // Copies every field, taking references on surfaces and textures.
  void Assign(const TORVObject& Source) override;
  // Drops every reference.
  void Clear() override;

  std::array<int32_t, RenderState::Highest + 1> RenderStates{};
  // Row vectors, translation in the last row.
  TMatrix4x4 WorldMatrix = IdentityMatrix4;
  TMatrix4x4 ViewMatrix = IdentityMatrix4;
  TMatrix4x4 ProjectionMatrix = IdentityMatrix4;
  ComPtr<TGraphicsSurface> RenderTarget;
  ComPtr<TGraphicsSurface> DepthStencil;
  TGraphicsMaterial Material;
  TGraphicsViewport Viewport;
  std::array<ComPtr<TGraphicsTexture>, MaxTextureStages> Textures;
  std::array<bool, MaxLights> LightSet{};
  std::array<TGraphicsLight, MaxLights> Lights{};
  std::array<bool, MaxLights> LightEnabled{};
};

}  // namespace merivo
