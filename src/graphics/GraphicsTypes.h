#pragma once
// The value types of the graphics device: colours, material, lights and
// viewport as the drawing code sets them, and the device's numbering of its
// render states, texture-stage states and sampler states. The numbering is
// the program's own vocabulary; the device turns each number it knows into
// the OpenGL state that has the same effect.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "maths/Vectors.h"

namespace merivo {

// A colour as four singles, red, green, blue, alpha.
struct TColourValue {
  float R = 0, G = 0, B = 0, A = 0;
  bool operator==(const TColourValue&) const = default;
};

struct TGraphicsMaterial {
  TColourValue Diffuse;
  TColourValue Ambient;
  TColourValue Specular;
  TColourValue Emissive;
  float Power = 0;
  bool operator==(const TGraphicsMaterial&) const = default;
};

enum TLightType : int32_t { LightPoint = 1, LightSpot = 2, LightDirectional = 3 };

struct TGraphicsLight {
  int32_t Type = LightDirectional;
  TColourValue Diffuse;
  TColourValue Specular;
  TColourValue Ambient;
  TVector3D Position;
  TVector3D Direction;
  float Range = 0;
  float Falloff = 0;
  float Attenuation0 = 0;
  float Attenuation1 = 0;
  float Attenuation2 = 0;
  float Theta = 0;  // inner cone angle of a spot light, radians
  float Phi = 0;    // outer cone angle
  bool operator==(const TGraphicsLight&) const = default;
};

// X and Y from the top left corner of the render target, in pixels.
struct TGraphicsViewport {
  uint32_t X = 0, Y = 0, Width = 0, Height = 0;
  float MinZ = 0, MaxZ = 1;
  bool operator==(const TGraphicsViewport&) const = default;
};

// The state snapshot compares these byte by byte: no padding may hide in them.
static_assert(sizeof(TColourValue) == 16);
static_assert(sizeof(TGraphicsMaterial) == 68);
static_assert(sizeof(TGraphicsLight) == 104);
static_assert(sizeof(TGraphicsViewport) == 24);
static_assert(std::is_trivially_copyable_v<TGraphicsLight> && std::is_trivially_copyable_v<TGraphicsMaterial>);

inline constexpr int32_t MaxTextureStages = 8;
inline constexpr int32_t MaxLights = 8;

// Render-state numbers.
namespace RenderState {
inline constexpr int32_t ZEnable = 7;
inline constexpr int32_t FillMode = 8;
inline constexpr int32_t ShadeMode = 9;
inline constexpr int32_t ZWriteEnable = 14;
inline constexpr int32_t AlphaTestEnable = 15;
inline constexpr int32_t SrcBlend = 19;
inline constexpr int32_t DestBlend = 20;
inline constexpr int32_t CullMode = 22;
inline constexpr int32_t ZFunc = 23;
inline constexpr int32_t AlphaRef = 24;
inline constexpr int32_t AlphaFunc = 25;
inline constexpr int32_t AlphaBlendEnable = 27;
inline constexpr int32_t SpecularEnable = 29;
inline constexpr int32_t TextureFactor = 60;
inline constexpr int32_t Wrap0 = 128;  // Wrap0 + stage, for stages 0..7
inline constexpr int32_t Lighting = 137;
inline constexpr int32_t Ambient = 139;
inline constexpr int32_t LocalViewer = 142;
inline constexpr int32_t NormalizeNormals = 143;
inline constexpr int32_t ColorWriteEnable = 168;
inline constexpr int32_t BlendOp = 171;
inline constexpr int32_t ScissorTestEnable = 174;
inline constexpr int32_t BlendFactor = 193;
inline constexpr int32_t SeparateAlphaBlendEnable = 206;
inline constexpr int32_t SrcBlendAlpha = 207;
inline constexpr int32_t DestBlendAlpha = 208;
inline constexpr int32_t BlendOpAlpha = 209;
inline constexpr int32_t Highest = 209;
}  // namespace RenderState

// Values of some render states.
inline constexpr int32_t FillPoint = 1, FillWireframe = 2, FillSolid = 3;
inline constexpr int32_t CullNone = 1, CullClockwise = 2, CullCounterClockwise = 3;
inline constexpr int32_t BlendZero = 1, BlendOne = 2, BlendSrcAlpha = 5, BlendInvSrcAlpha = 6,
                         BlendFactorBlend = 14, BlendInvFactor = 15;
inline constexpr int32_t WrapCoordinate0 = 1, WrapCoordinate1 = 2;  // bits of Wrap0..7: U and V

// Texture-stage states and their operations and arguments.
namespace StageState {
inline constexpr int32_t ColourOp = 1;
inline constexpr int32_t ColourArg1 = 2;
inline constexpr int32_t ColourArg2 = 3;
inline constexpr int32_t AlphaOp = 4;
inline constexpr int32_t AlphaArg1 = 5;
inline constexpr int32_t AlphaArg2 = 6;
inline constexpr int32_t TexCoordIndex = 11;
inline constexpr int32_t Highest = 32;
}  // namespace StageState
inline constexpr int32_t TextureOpDisable = 1, TextureOpSelectArg1 = 2, TextureOpSelectArg2 = 3,
                         TextureOpModulate = 4, TextureOpModulate2x = 5, TextureOpModulate4x = 6, TextureOpAdd = 7;
inline constexpr int32_t TextureArgDiffuse = 0, TextureArgCurrent = 1, TextureArgTexture = 2,
                         TextureArgFactor = 3, TextureArgSpecular = 4;

// Sampler states and their values.
namespace SamplerState {
inline constexpr int32_t AddressU = 1;
inline constexpr int32_t AddressV = 2;
inline constexpr int32_t AddressW = 3;
inline constexpr int32_t BorderColour = 4;
inline constexpr int32_t MagFilter = 5;
inline constexpr int32_t MinFilter = 6;
inline constexpr int32_t MipFilter = 7;
inline constexpr int32_t Highest = 13;
}  // namespace SamplerState
inline constexpr int32_t AddressWrap = 1, AddressMirror = 2, AddressClamp = 3, AddressBorder = 4;
inline constexpr int32_t FilterNone = 0, FilterPoint = 1, FilterLinear = 2, FilterAnisotropic = 3;
// Samplers beyond the texture stages (a displacement map and four vertex
// textures). This device has none of them; unbinding them does nothing.
inline constexpr int32_t FirstExtraSampler = 256, LastExtraSampler = 260;

// Surface format codes of the device (a depth format names the depth buffer
// to make; FormatName gives their names).
inline constexpr int32_t FormatUnknown = 0;
inline constexpr int32_t FormatA8R8G8B8 = 21;
inline constexpr int32_t FormatD32 = 71;
inline constexpr int32_t FormatD24S8 = 75;
inline constexpr int32_t FormatD24X8 = 77;
inline constexpr int32_t FormatD16 = 80;
inline constexpr int32_t FormatD32FLockable = 82;

// Vertex layout codes: position, normal and one texture pair is all the device draws.
inline constexpr uint32_t VertexFormatPosition = 0x002, VertexFormatNormal = 0x010, VertexFormatTex1 = 0x100;

}  // namespace merivo
