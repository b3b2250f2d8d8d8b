#pragma once
// Effect files: techniques of GLSL passes and named parameters, as the
// object viewer uses them for its lighting ("Graphic objects.fx").
//
// The file is text. Lines that begin with "@" give its structure; every
// other line is GLSL of the section it stands in:
//   @parameter TYPE NAME      float, float3, float4 or float4x4; a uniform
//                             of that name is declared in every shader
//   @common                   GLSL put before both shaders of every pass
//   @technique NAME
//   @pass NAME                a pass of the last technique
//   @vertex, @fragment        the pass's two shaders
// Vertex shaders get the inputs VertexPosition, VertexNormal and
// VertexTexCoord and DeviceClipPosition (see internal/ShaderProgram.h);
// fragment shaders get DeviceSampleTexture0, the texture the device has
// bound to stage 0 (opaque white while none is). Matrices come in the
// device's layout, so a GLSL shader writes Projection * View * World * p.
//
// Parameter values live in the effect and reach a pass's program when the
// pass begins and before each draw, as far as they changed.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ORVList.h"
#include "maths/Matrices.h"
#include "platform/HResult.h"

namespace merivo {

class TGraphicsDevice;
namespace internal {
class TEffectProgram;
}

enum class TEffectParameterType { Float, Float3, Float4, Float4x4 };

// A parameter handle: what GetParameter hands out.
struct TEffectParameter {
  std::string Name;
  TEffectParameterType Type = TEffectParameterType::Float;
  int32_t Index = 0;
  std::array<float, 16> Value{};
  uint64_t Version = 1;
};

// A technique handle.
struct TEffectTechnique;

class TTechnique : public TORVObject {
  MERIVO_ORV_CLASS(TTechnique)

 public:
  std::string Name;
  const TEffectTechnique* Handle = nullptr;
};

class TTechniques : public TORVListOf<TTechnique> {
 public:
  TTechniques() : TORVListOf<TTechnique>(true) {}
  TORVObject* CreateItem() override { return new TTechnique(); }
};

class TGraphicsEffect : public TORVObject {
  MERIVO_ORV_CLASS(TGraphicsEffect)

 public:
  TGraphicsEffect();
  ~TGraphicsEffect() override;

  // Reads and compiles the file; the device's context is current. A file
  // that cannot be read raises E_ORV_Graphics_FailedToLoadOpenGLEffectsFile
  // ("File name='...'"); a file with errors raises
  // E_ORV_Graphics_ErrorInEffectsFile whose text is the messages.
  void Load(TGraphicsDevice& Device, const std::string& FileName);

  // Empties the technique cache.
  void Clear() override;
  // From the cache by exact name, else looked up, linked and cached. An
  // unknown name raises E_ORV_Graphics_GraphicsEffectsTechniqueIsNotFoundInEffectsFiles,
  // a technique whose passes do not link raises
  // E_ORV_Graphics_GraphicsEffectTechniqueFailedToValidate.
  const TEffectTechnique* GetTechnique(const std::string& Name);
  // Not cached; an unknown name raises E_ORV_Graphics ("Variable '...' not found.").
  const TEffectParameter* GetParameter(const std::string& Name);

  // The effect library's calls: a result code, failing for a parameter of
  // another type or size, a missing handle or a call out of order.
  HRESULT SetFloat(const TEffectParameter* Parameter, float Value);
  HRESULT SetFloatArray(const TEffectParameter* Parameter, const float* Values, int32_t Count);
  HRESULT SetMatrix(const TEffectParameter* Parameter, const TMatrix4x4& Value);
  HRESULT SetTechnique(const TEffectTechnique* Technique);
  // The number of passes of the technique set.
  HRESULT Begin(uint32_t* Passes, uint32_t Flags);
  HRESULT BeginPass(uint32_t Pass);
  HRESULT EndPass();
  HRESULT End();
  // Uploads the parameters that changed since the active pass last saw them.
  void CommitChanges();

  TGraphicsDevice* Graphics = nullptr;
  std::string FileName;
  TTechniques Techniques;

 private:
  struct TData;
  std::unique_ptr<TData> Data;
};

class TGraphicsEffects : public TORVListOf<TGraphicsEffect> {
 public:
  explicit TGraphicsEffects(TGraphicsDevice* Graphics) : TORVListOf<TGraphicsEffect>(true), Graphics(Graphics) {}
  TORVObject* CreateItem() override { return new TGraphicsEffect(); }
  // The loaded effect of that exact file name, else the file loaded and appended.
  TGraphicsEffect& GetEffect(const std::string& FileName);

  TGraphicsDevice* Graphics;
};

}  // namespace merivo
