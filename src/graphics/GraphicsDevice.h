#pragma once
// The graphics device of a deliverable: the one OpenGL context it draws
// with and everything whose life is tied to that context. It keeps a cache
// of the state the program sets, with a stack for saving and restoring it,
// so that only real changes reach OpenGL; the effects loaded so far; and the
// two lists of handlers through which the rest of the program makes and
// releases its own device objects.
//
// Every operation that talks to OpenGL expects the device's context to be
// current; the ones that may be called from elsewhere (Initialize, CleanUp,
// RequireGraphics, the loaders) make it current themselves.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/BitmapImage.h"
#include "foundation/ProcedureMethodList.h"
#include "graphics/GraphicsContext.h"
#include "graphics/GraphicsResources.h"
#include "graphics/GraphicsState.h"
#include "graphics/GraphicsTypes.h"
#include "maths/Matrices.h"
#include "maths/Placement.h"
#include "platform/IStream.h"

namespace merivo {

class TGraphicsEffect;
class TGraphicsEffects;
struct TEffectParameter;
struct TEffectTechnique;
class TGraphics3DMesh;
namespace internal {
struct TBufferSizes;
struct TDeviceObjects;
class TEffectProgram;
}  // namespace internal

// Reports a device object that was still referenced when its release was
// due (the design's message box). The default writes to standard error;
// windowed programs put up a message box. An empty reporter restores the default.
using TGraphicsLeakReporter = std::function<void(const std::string& Message)>;
void SetGraphicsLeakReporter(TGraphicsLeakReporter Reporter);
// Releases Reference; when it was not the last one, reports "Failed to free
// COM object '" + Name + "' due to non-zero reference count (" + n + ").".
// Reference is empty afterwards in every case.
template <class T>
void ReleaseComObject(ComPtr<T>& Reference, const std::string& Name);
void ReportNonZeroReferenceCount(const std::string& Name, uint32_t Count);

class TGraphicsDevice {
 public:
  TGraphicsDevice();
  // Cleans up without calling handlers that are still connected (a program
  // error that Destroy reports).
  ~TGraphicsDevice();
  TGraphicsDevice(const TGraphicsDevice&) = delete;
  TGraphicsDevice& operator=(const TGraphicsDevice&) = delete;

  // Refuses while handlers are connected (E_ORV_ProgramError, the device
  // stays usable); otherwise CleanUp. Owners call it before deleting.
  void Destroy();

  // Handlers: one method per owner on each list. RequireGraphics handlers
  // run in the order added, CleanUpGraphics handlers last-added first.
  void AddRequireGraphicsHandler(const void* Owner, std::function<void()> Method);
  void RemoveRequireGraphicsHandler(const void* Owner);
  void AddCleanUpGraphicsHandler(const void* Owner, std::function<void()> Method);
  void RemoveCleanUpGraphicsHandler(const void* Owner);

  // Makes the context (through Window, which stands for the window the
  // device draws for) and sets the default states. VertexProcessing 1
  // (mixed) or 2 (hardware); anything else raises E_ORV_InvalidArg.
  // Adapter and Multithreaded are accepted for the callers' sake: the
  // context decides both. A failure leaves the device cleaned up.
  void Initialize(int32_t VertexProcessing, bool VerticalSync, int32_t Adapter, IGraphicsContextFactory& Window,
                  bool Multithreaded);
  // Runs the CleanUpGraphics handlers, empties the state stack and the
  // effects and destroys the context. Raises E_ORV_Graphics when called
  // from a CleanUpGraphics handler.
  void CleanUp();
  // Runs the RequireGraphics handlers unless the layer died; a nested call
  // does nothing; a failing handler cleans up and marks the layer died.
  void RequireGraphics();
  void SetGraphicsDied(bool Value);
  bool GetGraphicsDied() const { return GraphicsDied; }
  bool GetInitialized() const { return Initialized; }
  // Initialized and the context not lost.
  bool IsDeviceReady() const;
  // Makes the device's context current (nothing when there is none).
  void MakeCurrent();
  IGraphicsContext* GetContext() const { return Context.get(); }

  bool VerticalSync = false;  // render controls wait for the vertical blank themselves

  // State cache and stack. The stack holds MaxStateDepth snapshots made
  // with the device, so saving and restoring state allocates nothing; a
  // push beyond them raises E_ORV_InvalidCall.
  static constexpr int32_t MaxStateDepth = 32;
  void PushState();
  // Restores the previous snapshot through the cached setters; with only
  // the base snapshot left raises E_ORV_InvalidCall.
  void PopState();
  int32_t StateDepth() const { return Depth; }
  const TGraphicsState& GetCurrentState() const { return *CurrentState; }

  void SetRenderState(int32_t State, int32_t Value);
  int32_t GetRenderState(int32_t State) const;
  void SetDepthTest(bool Value);
  void SetFillMode(int32_t Value);
  // The program's cull mode: 1 none, 2 clockwise, 3 counter-clockwise. The
  // device gets 2 and 3 exchanged: the view transform mirrors the picture.
  void SetCullMode(int32_t Value);
  void SetLighting(bool Value);
  void SetSpecularEnable(bool Value);

  void SetWorldMatrix(const TMatrix4x4& Matrix);
  void SetViewMatrix(const TMatrix4x4& Matrix);
  void SetProjectionMatrix(const TMatrix4x4& Matrix);
  const TMatrix4x4& GetWorldMatrix() const { return CurrentState->WorldMatrix; }
  const TMatrix4x4& GetViewMatrix() const { return CurrentState->ViewMatrix; }
  const TMatrix4x4& GetProjectionMatrix() const { return CurrentState->ProjectionMatrix; }
  void SetParallelProjection(float ScaleX, float ScaleY, float NearPlane, float FarPlane);
  void SetPerspectiveProjection(float ScaleX, float ScaleY, float FieldOfView, float NearPlane, float FarPlane);
  void SetViewFromCamera(const TPlacement& Camera);

  void SetMaterial(const TGraphicsMaterial& Material);
  const TGraphicsMaterial& GetMaterial() const { return CurrentState->Material; }
  // Always sent; a width or height of 0 becomes 1.
  void SetViewport(const TGraphicsViewport& Viewport);
  const TGraphicsViewport& GetViewport() const { return CurrentState->Viewport; }
  void SetRenderTarget(TGraphicsSurface* Surface);
  void SetDepthStencilSurface(TGraphicsSurface* Surface);
  TGraphicsSurface* GetRenderTarget() const { return CurrentState->RenderTarget.Get(); }
  TGraphicsSurface* GetDepthStencilSurface() const { return CurrentState->DepthStencil.Get(); }
  // Index 0..7, else E_ORV_InvalidArg.
  void SetLight(int32_t Index, const TGraphicsLight& Light);
  void EnableLight(int32_t Index, bool Enabled);
  // Stage 0..7, else E_ORV_InvalidArg.
  void SetTexture(int32_t Stage, TGraphicsTexture* Texture);
  TGraphicsTexture* GetTexture(int32_t Stage) const;

  // Texture-stage and sampler states. Not part of the snapshots (PopState
  // leaves them); cached all the same, so a repeated value costs nothing.
  void SetTextureColourOperation(int32_t Stage, int32_t Operation, int32_t Argument1, int32_t Argument2);
  void SetTextureAlphaOperation(int32_t Stage, int32_t Operation, int32_t Argument1, int32_t Argument2);
  void SetTextureStageState(int32_t Stage, int32_t State, int32_t Value);
  int32_t GetTextureStageState(int32_t Stage, int32_t State) const;
  void SetSamplerState(int32_t Sampler, int32_t State, int32_t Value);
  int32_t GetSamplerState(int32_t Sampler, int32_t State) const;
  // Stage 0..7, or one of the extra samplers (256..260), which only lose
  // their texture; anything else raises E_ORV_InvalidArg.
  void ResetTextureStage(int32_t Stage);
  void ResetTextureStages();
  void SetDefaultStates();

  // Counted: only the outermost pair reaches the device. EndScene without
  // BeginScene raises E_ORV_InvalidCall.
  void BeginScene();
  void EndScene();
  int32_t GetSceneDepth() const { return SceneDepth; }
  // Clears the render target to Colour (0x00BBGGRR) and, when a depth
  // buffer is set, the depth buffer to 1.
  void Clear(uint32_t Colour);
  // Indexed triangle list; nothing at all when TriangleCount is 0. The
  // vertices must be the 32-byte layout (VertexFormat 0x112); an index
  // outside the vertices raises E_ORV_InvalidArg before anything is drawn.
  void DrawIndexedTriangles(int32_t VertexCount, const void* Vertices, int32_t TriangleCount, const void* Indices,
                            int32_t IndexCount, int32_t Stride, uint32_t VertexFormat);
  // The mesh's triangles, with the same checks, from buffers the device
  // keeps for the mesh: they are filled (and the texture seams worked out)
  // again only when the mesh's change stamp or the wrap state moved, so a
  // redraw of unchanged meshes sends no vertices and allocates nothing.
  // Buffers of a mesh not drawn for a while are given back.
  void DrawMesh(const TGraphics3DMesh& Mesh);

  // A texture from a picture file in the stream (from its position to its
  // end): BMP through the system's own reader, other formats through Qt's.
  // Pixels equal to ColourKey (ARGB, 0 for none) become transparent black.
  // A failure raises E_ORV_Graphics_FailedToLoadTexture.
  ComPtr<TGraphicsTexture> LoadTexture(IStream& Stream, int32_t Format, bool GenerateMipMaps, int32_t Usage,
                                       int32_t Pool, uint32_t ColourKey);
  ComPtr<TGraphicsTexture> LoadTextureFromGraphic(const TBitmapImage& Graphic, int32_t Format, bool GenerateMipMaps,
                                                  int32_t Usage, int32_t Pool, uint32_t ColourKey);
  // RGBA pixels, rows top-down.
  ComPtr<TGraphicsTexture> CreateTextureFromPixels(int32_t Width, int32_t Height, std::vector<uint8_t> Rgba,
                                                   bool GenerateMipMaps, uint32_t ColourKey);
  // A failure raises E_ORV_Graphics_FailedToCreateDepthBuffer naming size and format.
  ComPtr<TGraphicsSurface> CreateDepthBuffer(int32_t Width, int32_t Height, int32_t Format, int32_t MultiSample,
                                             int32_t MultiSampleQuality, bool Discard);
  // A render target of its own (what a render control draws into before it
  // shows the picture).
  ComPtr<TGraphicsSurface> CreateColourBuffer(int32_t Width, int32_t Height);
  // The pixels of a colour buffer, RGBA, rows top-down.
  std::vector<uint8_t> ReadPixels(TGraphicsSurface& Surface);
  // Copies a colour buffer into framebuffer Target of the context that is
  // current now (which may be another context of the same share group).
  static void CopySurfaceToFramebuffer(const TGraphicsSurface& Surface, uint32_t Target, int32_t Width,
                                       int32_t Height);
  // Waits until the device's drawing so far is visible to other contexts.
  void Flush();

  // Effects.
  TGraphicsEffects& GetEffects() { return *Effects; }
  void SetFloat(TGraphicsEffect& Effect, const TEffectParameter* Parameter, float Value);
  void SetVector4(TGraphicsEffect& Effect, const TEffectParameter* Parameter, const float* Value);
  void SetVector3(TGraphicsEffect& Effect, const TEffectParameter* Parameter, const float* Value);
  void SetMatrix(TGraphicsEffect& Effect, const TEffectParameter* Parameter, const TMatrix4x4& Value);
  void SetEffectTechnique(TGraphicsEffect& Effect, const TEffectTechnique* Technique);

  // Resources register themselves so that CleanUp can tell which ones are
  // still referenced when the context goes.
  void RegisterResource(TGraphicsResource* Resource);
  void UnregisterResource(TGraphicsResource* Resource) noexcept;
  size_t LiveResourceCount() const { return Resources.size(); }
  // Called by a surface being deleted: the target framebuffer forgets it.
  void ForgetSurface(uint32_t Name) noexcept;
  // The program of an effect pass draws instead of the built-in one, or
  // the built-in one again (nullptr).
  void UseEffectProgram(internal::TEffectProgram* Program);

 private:
  void CheckInitialized() const;
  void InitializeContext(IGraphicsContextFactory& Window);
  void ReleaseContext();
  void SendRenderState(int32_t State);
  void SendCullAndFill();
  void SendBlend();
  void SendFramebuffer();
  void SendViewport();
  void SendTexture(int32_t Stage);
  void SendSamplerState(int32_t Sampler, int32_t State);
  void SendAllState();
  void CheckFramebufferComplete();
  int32_t TargetHeight() const;
  void UploadFixedFunctionUniforms();
  // The parts of a draw.
  void CheckTriangleList(int32_t VertexCount, const void* Vertices, int32_t TriangleCount, const void* Indices,
                         int32_t Stride, uint32_t VertexFormat) const;
  int32_t TextureWrap() const;
  // Into the vertex array and buffers bound now.
  void FillBoundBuffers(internal::TBufferSizes& Sizes, int32_t VertexCount, const void* Vertices,
                        int32_t TriangleCount, const void* Indices, uint32_t Usage);
  void UseDrawingProgram();
  void ForgetUnusedMeshBuffers();
  ComPtr<TGraphicsTexture> MakeTexture(int32_t Width, int32_t Height, std::vector<uint8_t>& Rgba, bool GenerateMipMaps,
                                       uint32_t ColourKey);

  TProcedureMethodList RequireGraphicsHandlers;
  TProcedureMethodList CleanUpGraphicsHandlers;
  bool CleaningUp = false;
  std::unique_ptr<IGraphicsContext> Context;
  void ClearStates();
  TGraphicsState* CurrentState = nullptr;
  std::array<TGraphicsState, MaxStateDepth> StateStack;
  int32_t Depth = 0;
  int32_t SceneDepth = 0;
  ComPtr<TGraphicsSurface> BackSurface;
  ComPtr<TGraphicsSurface> BackSurfaceDepthBuffer;
  bool Initialized = false;
  bool GraphicsDied = false;
  std::unique_ptr<TGraphicsEffects> Effects;
  bool Requiring = false;

  std::array<std::array<int32_t, StageState::Highest + 1>, MaxTextureStages> StageStates{};
  std::array<std::array<int32_t, SamplerState::Highest + 1>, MaxTextureStages> SamplerStates{};
  std::vector<TGraphicsResource*> Resources;
  std::unique_ptr<internal::TDeviceObjects> Objects;
  internal::TEffectProgram* EffectProgram = nullptr;
  bool FixedFunctionDirty = true;
};

template <class T>
void ReleaseComObject(ComPtr<T>& Reference, const std::string& Name) {
  T* object = Reference.Detach();
  if (!object) return;
  const uint32_t remaining = object->Release();
  if (remaining != 0) ReportNonZeroReferenceCount(Name, remaining);
}

}  // namespace merivo
