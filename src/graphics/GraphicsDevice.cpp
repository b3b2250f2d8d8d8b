/*
 * Implements the graphics device: it creates an OpenGL context through a factory, builds the
 * device's own OpenGL objects in it, and tears them down again in CleanUp, which owners' handlers
 * hook into. Between the two, a fixed array of state snapshots caches what the program sets. Each
 * cached setter compares the new value with the current snapshot and either passes a change on to
 * OpenGL or marks the built-in program's uniforms stale. PopState restores by replaying the
 * previous snapshot through those same setters. Initialize must come first: setters raise until it
 * has made the base snapshot, and CleanUp drops the snapshots again.
 */
#include "graphics/GraphicsDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

#include "foundation/ErrorContext.h"
#include "foundation/Exceptions.h"
#include "foundation/FloatingPointExceptions.h"
#include "foundation/HResultMessages.h"
#include "graphics/GraphicsEffect.h"
#include "graphics/GraphicsErrors.h"
#include "graphics/internal/DeviceObjects.h"
#include "graphics/internal/ShaderProgram.h"
#include "graphics/internal/EffectProgram.h"
#include "maths/FloatChecks.h"

namespace merivo {

namespace {

void ReportToStandardError(const std::string& message) { std::cerr << message << std::endl; }

TGraphicsLeakReporter& LeakReporter() {
  // Made on first use, so the standard-error writer holds until SetGraphicsLeakReporter replaces
  // it.
  static TGraphicsLeakReporter reporter = ReportToStandardError;
  return reporter;
}

// Used by the per-stage getters and setters, so an extra sampler number that reaches this check
// raises as out of range.
void CheckStage(int32_t Stage) {
  if (Stage < 0 || Stage >= MaxTextureStages) {
    throw E_ORV_InvalidArg("Texture stage " + std::to_string(Stage) + " is out of range.");
  }
}

void CheckLight(int32_t Index) {
  if (Index < 0 || Index >= MaxLights) throw E_ORV_InvalidArg("Light index " + std::to_string(Index) + " is out of range.");
}

}  // namespace

void SetGraphicsLeakReporter(TGraphicsLeakReporter Reporter) {
  // An empty function restores the standard-error writer rather than leaving a reporter that
  // cannot be called.
  LeakReporter() = Reporter ? std::move(Reporter) : TGraphicsLeakReporter(ReportToStandardError);
}

// Count is the number of references still held after the release, e.g. Name "BackSurface" and
// Count 1 give "Failed to free COM object 'BackSurface' due to non-zero reference count (1).".
void ReportNonZeroReferenceCount(const std::string& Name, uint32_t Count) {
  LeakReporter()("Failed to free COM object '" + Name + "' due to non-zero reference count (" + std::to_string(Count) +
                 ").");
}

// Effects is given the device pointer here and is owned by the device, so it lives and dies with
// it.
TGraphicsDevice::TGraphicsDevice() : Effects(std::make_unique<TGraphicsEffects>(this)) {
  RegisterGraphicsErrorHandlers();
}

TGraphicsDevice::~TGraphicsDevice() {
  try {
    // The full CleanUp runs only when both lists are empty, because it calls every CleanUpGraphics
    // handler. Any exception from either path is swallowed below, as none may leave a destructor.
    if (RequireGraphicsHandlers.GetCount() == 0 && CleanUpGraphicsHandlers.GetCount() == 0) {
      CleanUp();
    } else {
      // Handlers of owners that may be gone: release without them.
      MakeCurrent();
      ClearStates();
      Effects->Clear();
      Initialized = false;
      ReleaseContext();
    }
  } catch (...) {
  }
}

void TGraphicsDevice::Destroy() {
  // Both checks run before anything is released, so a refusal leaves the context, states and
  // effects untouched.
  if (RequireGraphicsHandlers.GetCount() > 0) {
    throw E_ORV_ProgramError(
        "Attempting to destroy GraphicsDevice when RequireGraphics handlers are still connected.");
  }
  if (CleanUpGraphicsHandlers.GetCount() > 0) {
    throw E_ORV_ProgramError(
        "Attempting to destroy GraphicsDevice when CleanUpGraphics handlers are still connected.");
  }
  CleanUp();
}

// Methods are keyed by Owner so that a Remove call drops all of that owner's methods at once.
void TGraphicsDevice::AddRequireGraphicsHandler(const void* Owner, std::function<void()> Method) {
  RequireGraphicsHandlers.AddMethod(Owner, std::move(Method));
}
void TGraphicsDevice::RemoveRequireGraphicsHandler(const void* Owner) { RequireGraphicsHandlers.RemoveMethods(Owner); }
void TGraphicsDevice::AddCleanUpGraphicsHandler(const void* Owner, std::function<void()> Method) {
  CleanUpGraphicsHandlers.AddMethod(Owner, std::move(Method));
}
void TGraphicsDevice::RemoveCleanUpGraphicsHandler(const void* Owner) { CleanUpGraphicsHandlers.RemoveMethods(Owner); }

// ---------------------------------------------------------------------------
// Life cycle

void TGraphicsDevice::Initialize(int32_t VertexProcessing, bool VerticalSyncValue, int32_t /*Adapter*/,
                                 IGraphicsContextFactory& Window, bool /*Multithreaded*/) {
  TErrorContextScope context("Initializing graphics");
  // Stored before CleanUp and outside the try, so it keeps the new value even if initialization
  // fails.
  VerticalSync = VerticalSyncValue;
  // Releases any context from an earlier Initialize, running the CleanUpGraphics handlers, so a
  // second Initialize starts from a fresh context.
  CleanUp();
  try {
    // Checked only after CleanUp, so a bad value still leaves the earlier context released.
    if (VertexProcessing != 1 && VertexProcessing != 2) {
      throw E_ORV_InvalidArg("Vertex processing " + std::to_string(VertexProcessing) + ".");
    }
    InitializeContext(Window);
    EnableFloatingPointExceptions();
    if (!FloatingPointExceptionsEnabled()) throw E_ORV_Maths_FloatingPointExceptionsAreDisabled();

    // A context that draws only into the device's own framebuffers reports 0 x 0, which gives a
    // back surface and base viewport of that size.
    const int32_t width = Context->DefaultWidth(), height = Context->DefaultHeight();
    // The context's own framebuffer is no object of the device's: it goes with the context.
    BackSurface = MakeComObject<TGraphicsSurface>(nullptr, TSurfaceKind::Framebuffer, Context->DefaultFramebuffer(), width,
                                                  height, FormatA8R8G8B8);
    BackSurfaceDepthBuffer = MakeComObject<TGraphicsSurface>(nullptr, TSurfaceKind::Framebuffer,
                                                             Context->DefaultFramebuffer(), width, height, FormatD24X8);
    // The context is new: its state is what a new snapshot holds, once it
    // has been sent in full.
    static const TGraphicsState fresh;
    // The base snapshot lives in slot 0; Depth 1 marks it as the one PopState never removes.
    TGraphicsState& state = StateStack[0];
    state.Assign(fresh);
    state.RenderTarget = BackSurface;
    state.DepthStencil = BackSurfaceDepthBuffer;
    state.Viewport = {0, 0, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0.0f, 1.0f};
    Depth = 1;
    CurrentState = &state;
    // Sends every field of the fresh snapshot so that the cache and the context agree; only then
    // can SetDefaultStates rely on the setters' comparisons to skip unchanged values.
    SendAllState();
    SetDefaultStates();
    CheckOpenGLError();
    Initialized = true;
  } catch (E_ORV& failure) {
    // An error that names no context yet is given the current one while the scope opened above is
    // still active.
    if (failure.Context.empty()) failure.Context = CurrentErrorContext();
    // A failure during this cleanup is swallowed so that the original error is the one rethrown;
    // the second catch clause does the same for other exception types.
    try {
      CleanUp();
    } catch (...) {
    }
    throw;
  } catch (...) {
    try {
      CleanUp();
    } catch (...) {
    }
    throw;
  }
}

void TGraphicsDevice::CleanUp() {
  // Guards against a handler calling CleanUp again. The flag is also reset on the throw path, so a
  // failing handler does not lock CleanUp out for good.
  if (CleaningUp) {
    throw E_ORV_Graphics("TGraphicsDevice.CleanUp should not be called from within a OnCleanUpGraphicsHandler.");
  }
  // Made current before the handlers run so that they can delete their OpenGL objects in this
  // context; with no context this does nothing.
  MakeCurrent();
  CleaningUp = true;
  try {
    // Last-added first, so an owner that registered after another is torn down before it.
    CleanUpGraphicsHandlers.CallAllReverse();
  } catch (...) {
    CleaningUp = false;
    throw;
  }
  CleaningUp = false;
  // With no Objects this only clears the pointer; no program is bound.
  UseEffectProgram(nullptr);
  // Cleared before the releases below because the base snapshot holds BackSurface and its depth
  // buffer as render target and depth stencil, and ReleaseComObject reports any reference left.
  ClearStates();
  Effects->Clear();
  Initialized = false;
  ReleaseComObject(BackSurface, "BackSurface");
  ReleaseComObject(BackSurfaceDepthBuffer, "BackSurfaceDepthBuffer");
  // All resources still registered at this point are counted in a single report under the name
  // "OpenGLContext"; ReleaseContext then orphans them.
  if (Context && !Resources.empty()) ReportNonZeroReferenceCount("OpenGLContext", static_cast<uint32_t>(Resources.size()));
  ReleaseContext();
}

void TGraphicsDevice::RequireGraphics() {
  // Stops a handler from starting the list again while it is running.
  if (Requiring) return;
  Requiring = true;
  try {
    // After a failure the device stays died, and later calls do nothing until
    // SetGraphicsDied(false).
    if (!GraphicsDied) {
      MakeCurrent();
      RequireGraphicsHandlers.CallAll();
    }
  } catch (...) {
    try {
      CleanUp();
    } catch (...) {
    }
    // Set after the cleanup attempt, whether or not that attempt succeeded, and before rethrowing.
    GraphicsDied = true;
    Requiring = false;
    throw;
  }
  Requiring = false;
}

void TGraphicsDevice::SetGraphicsDied(bool Value) {
  // Setting false only clears the flag; no context is made here, and the next RequireGraphics runs
  // the handlers again.
  if (Value == GraphicsDied) return;
  GraphicsDied = Value;
  if (Value) CleanUp();
}

// A context that is present but lost (IsValid false) makes the device not ready even while
// Initialized is true.
bool TGraphicsDevice::IsDeviceReady() const { return Initialized && Context && Context->IsValid(); }

void TGraphicsDevice::MakeCurrent() {
  if (Context) Context->MakeCurrent();
}

void TGraphicsDevice::InitializeContext(IGraphicsContextFactory& Window) {
  // CreateContext raises when no 3.3 core context can be made; the context must be current before
  // the version query, since epoxy reports on the current context.
  Context = Window.CreateContext();
  Context->MakeCurrent();
  // epoxy gives the version times ten, so OpenGL 3.3 gives 33 and 4.6 gives 46; an OpenGL ES
  // context fails the second test whatever its version.
  if (epoxy_gl_version() < 33 || epoxy_is_desktop_gl() == 0) {
    throw E_ORV_Graphics_OpenGLIsNotInstalled("OpenGL version " + std::to_string(epoxy_gl_version()));
  }
  // The device's own OpenGL objects are kept here, and ReleaseContext deletes them with the
  // context.
  Objects = std::make_unique<internal::TDeviceObjects>();
  auto& o = *Objects;
  std::string log;
  o.FixedFunction = internal::CreateFixedFunctionProgram(o.Locations, log);
  if (!o.FixedFunction) throw E_ORV_Graphics("The built-in lighting program failed: " + log);
  internal::MakeVertexArray(o.VertexArray, o.VertexBuffer, o.IndexBuffer);
  glGenFramebuffers(1, &o.TargetFramebuffer);
  // One sampler object per stage, each bound to its own texture unit once for the life of the
  // context.
  glGenSamplers(MaxTextureStages, o.Samplers.data());
  for (int32_t unit = 0; unit < MaxTextureStages; ++unit) glBindSampler(static_cast<GLuint>(unit), o.Samplers[unit]);
  glUseProgram(o.FixedFunction);
  // BoundProgram and BoundFramebuffer mirror what OpenGL has bound, so a bind of the same name can
  // be skipped, as UseEffectProgram does.
  o.BoundProgram = o.FixedFunction;
  o.BoundFramebuffer = Context->DefaultFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, o.BoundFramebuffer);
  // Alignment 1 lets pixel rows of any width pass unpadded; with the OpenGL default of 4, a row of
  // 3 RGB pixels (9 bytes) would be taken as 12.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Culling names the faces by how they run on the screen (see SendCullAndFill).
  glFrontFace(GL_CCW);
  EffectProgram = nullptr;
  // The new program's uniforms are still unset, so the flag starts out true.
  FixedFunctionDirty = true;
  CheckOpenGLError();
}

void TGraphicsDevice::ReleaseContext() {
  // Without a context no OpenGL call can be made, so Objects is simply dropped.
  if (!Context) {
    Objects.reset();
    return;
  }
  Context->MakeCurrent();
  // Whatever is still referenced loses its OpenGL object with the context.
  const std::vector<TGraphicsResource*> orphans = Resources;
  for (TGraphicsResource* resource : orphans) resource->Orphan();
  Resources.clear();
  if (Objects) {
    auto& o = *Objects;
    glBindVertexArray(0);
    glUseProgram(0);
    if (o.FixedFunction) glDeleteProgram(o.FixedFunction);
    internal::DeleteVertexArray(o.VertexArray, o.VertexBuffer, o.IndexBuffer);
    for (auto& [mesh, buffers] : o.MeshBuffers)
      internal::DeleteVertexArray(buffers.VertexArray, buffers.VertexBuffer, buffers.IndexBuffer);
    if (o.TargetFramebuffer) glDeleteFramebuffers(1, &o.TargetFramebuffer);
    glDeleteSamplers(MaxTextureStages, o.Samplers.data());
    // Waits until the deletions have been carried out before the context itself is destroyed.
    glFinish();
    Objects.reset();
  }
  // A scene left open ends with the context, so the next BeginScene starts again from depth 0.
  SceneDepth = 0;
  Context.reset();
}

void TGraphicsDevice::RegisterResource(TGraphicsResource* Resource) { Resources.push_back(Resource); }

// A pointer that is not registered is ignored; a pointer registered more than once loses only its
// first entry.
void TGraphicsDevice::UnregisterResource(TGraphicsResource* Resource) noexcept {
  auto found = std::find(Resources.begin(), Resources.end(), Resource);
  if (found != Resources.end()) Resources.erase(found);
}

// ---------------------------------------------------------------------------
// State stack

void TGraphicsDevice::CheckInitialized() const {
  // A snapshot exists from the first step of Initialize on, so that
  // Initialize itself can set the defaults.
  if (!CurrentState) throw E_ORV_InvalidCall("The graphics device is not initialized.");
}

void TGraphicsDevice::ClearStates() {
  // Only the levels in use are cleared. With CurrentState null, the setters raise until Initialize
  // makes a base snapshot again.
  for (int32_t level = 0; level < Depth; ++level) StateStack[level].Clear();
  Depth = 0;
  CurrentState = nullptr;
}

void TGraphicsDevice::PushState() {
  CheckInitialized();
  // Depth counts the base snapshot, so MaxStateDepth 32 allows 31 pushes on top of it.
  if (Depth == MaxStateDepth) {
    throw E_ORV_InvalidCall("PushState beyond " + std::to_string(MaxStateDepth) + " saved states.");
  }
  TGraphicsState& state = StateStack[Depth];
  // The new top starts as a copy of the current snapshot, so nothing has to be sent to OpenGL
  // until a value changes.
  state.Assign(*CurrentState);
  ++Depth;
  CurrentState = &state;
}

void TGraphicsDevice::PopState() {
  // Depth 1 is the base snapshot from Initialize and Depth 0 means there is none; neither can be
  // popped.
  if (Depth <= 1) throw E_ORV_InvalidCall("PopState without PushState.");
  TGraphicsState& popped = StateStack[Depth - 1];
  TGraphicsState& previous = StateStack[Depth - 2];
  // The setters compare with the popped snapshot, which keeps its
  // references until the previous one is current again.
  struct TRestore {
    TGraphicsDevice& Device;
    TGraphicsState& Popped;
    TGraphicsState& Previous;
    // Runs on scope exit even when a setter below throws, so the stack always shrinks by one and
    // CurrentState never points at a cleared slot.
    ~TRestore() {
      Device.CurrentState = &Previous;
      --Device.Depth;
      Popped.Clear();
    }
  } restore{*this, popped, previous};
  // Each setter compares against the popped values, which are still current, so only values that
  // differ in the previous snapshot reach OpenGL.
  for (int32_t state : CapturedRenderStates()) SetRenderState(state, previous.RenderStates[state]);
  SetWorldMatrix(previous.WorldMatrix);
  SetViewMatrix(previous.ViewMatrix);
  SetProjectionMatrix(previous.ProjectionMatrix);
  SetRenderTarget(previous.RenderTarget.Get());
  SetDepthStencilSurface(previous.DepthStencil.Get());
  SetMaterial(previous.Material);
  SetViewport(previous.Viewport);
  for (int32_t stage = 0; stage < MaxTextureStages; ++stage) SetTexture(stage, previous.Textures[stage].Get());
  for (int32_t light = 0; light < MaxLights; ++light) {
    // Only the lights that the previous snapshot had set are replayed.
    if (!previous.LightSet[light]) continue;
    SetLight(light, previous.Lights[light]);
    EnableLight(light, previous.LightEnabled[light]);
  }
}

// ---------------------------------------------------------------------------
// Cached setters

void TGraphicsDevice::SetRenderState(int32_t State, int32_t Value) {
  // The range is checked before initialization, so a bad state number raises E_ORV_InvalidArg even
  // on an uninitialized device.
  if (State < 0 || State > RenderState::Highest) throw E_ORV_InvalidArg("Render state " + std::to_string(State) + ".");
  CheckInitialized();
  // Returning before SendRenderState is what keeps a repeated value away from OpenGL.
  if (CurrentState->RenderStates[State] == Value) return;
  CurrentState->RenderStates[State] = Value;
  SendRenderState(State);
}

int32_t TGraphicsDevice::GetRenderState(int32_t State) const {
  if (State < 0 || State > RenderState::Highest) throw E_ORV_InvalidArg("Render state " + std::to_string(State) + ".");
  if (!CurrentState) throw E_ORV_InvalidCall("The graphics device is not initialized.");
  return CurrentState->RenderStates[State];
}

void TGraphicsDevice::SetDepthTest(bool Value) { SetRenderState(RenderState::ZEnable, Value ? 1 : 0); }
void TGraphicsDevice::SetFillMode(int32_t Value) { SetRenderState(RenderState::FillMode, Value); }

void TGraphicsDevice::SetCullMode(int32_t Value) {
  int32_t device = Value;
  // Only 2 and 3 are exchanged; 1 and any other value pass through unchanged, e.g. 2 is stored as
  // 3.
  if (Value == CullClockwise) device = CullCounterClockwise;
  else if (Value == CullCounterClockwise) device = CullClockwise;
  SetRenderState(RenderState::CullMode, device);
}

void TGraphicsDevice::SetLighting(bool Value) { SetRenderState(RenderState::Lighting, Value ? 1 : 0); }
void TGraphicsDevice::SetSpecularEnable(bool Value) { SetRenderState(RenderState::SpecularEnable, Value ? 1 : 0); }

namespace {
// Compares raw bytes, so 0.0f and -0.0f count as different and mark the state dirty even though
// the values are equal.
bool SameBytes(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }
}  // namespace

void TGraphicsDevice::SetWorldMatrix(const TMatrix4x4& Matrix) {
  CheckInitialized();
  if (SameBytes(&CurrentState->WorldMatrix, &Matrix, sizeof Matrix)) return;
  CurrentState->WorldMatrix = Matrix;
  // Nothing is sent to OpenGL here; the flag marks the built-in program's uniforms stale.
  FixedFunctionDirty = true;
}

void TGraphicsDevice::SetViewMatrix(const TMatrix4x4& Matrix) {
  CheckInitialized();
  if (SameBytes(&CurrentState->ViewMatrix, &Matrix, sizeof Matrix)) return;
  CurrentState->ViewMatrix = Matrix;
  FixedFunctionDirty = true;
}

void TGraphicsDevice::SetProjectionMatrix(const TMatrix4x4& Matrix) {
  CheckInitialized();
  if (SameBytes(&CurrentState->ProjectionMatrix, &Matrix, sizeof Matrix)) return;
  CurrentState->ProjectionMatrix = Matrix;
  FixedFunctionDirty = true;
}

void TGraphicsDevice::SetParallelProjection(float ScaleX, float ScaleY, float NearPlane, float FarPlane) {
  // Computed in double; a near plane equal to the far plane gives CheckedDivide a zero divisor.
  const double depth = double(FarPlane) - NearPlane;
  TMatrix4x4 m = IdentityMatrix4;
  m(0, 0) = ScaleX;
  m(1, 1) = ScaleY;
  // Maps z from the near plane to 0 and from the far plane to 1, using row vectors. With near 1
  // and far 11, m(2,2) is 0.1 and m(3,2) is -0.1, so z 1 becomes 0 and z 11 becomes 1.
  m(2, 2) = static_cast<float>(CheckedDivide(1.0, depth));
  m(3, 2) = static_cast<float>(CheckedDivide(-double(NearPlane), depth));
  SetProjectionMatrix(m);
}

void TGraphicsDevice::SetPerspectiveProjection(float ScaleX, float ScaleY, float FieldOfView, float NearPlane,
                                               float FarPlane) {
  // k = Near / (tan(Fov/2) * Near) = 1 / tan(Fov/2), so a field of view of pi/2 gives k = 1. A
  // near plane of 0 gives CheckedDivide a zero divisor.
  const double h = std::tan(FieldOfView / 2.0) * NearPlane;
  const double k = CheckedDivide(NearPlane, h);
  const double depth = double(FarPlane) - NearPlane;
  TMatrix4x4 m = IdentityMatrix4;
  m(0, 0) = static_cast<float>(k * ScaleX);
  m(1, 1) = static_cast<float>(k * ScaleY);
  // With m(2,3) 1 and m(3,3) 0, w becomes z. With near 1 and far 11, m(2,2) is 1.1 and m(3,2) is
  // -1.1, so after division by w, z 1 gives 0/1 = 0 and z 11 gives 11/11 = 1.
  m(2, 2) = static_cast<float>(CheckedDivide(FarPlane, depth));
  m(2, 3) = 1.0f;
  m(3, 2) = static_cast<float>(CheckedDivide(-double(NearPlane) * FarPlane, depth));
  m(3, 3) = 0.0f;
  SetProjectionMatrix(m);
}

void TGraphicsDevice::SetViewFromCamera(const TPlacement& Camera) {
  const TVector3D& d = Camera.Direction;
  const TVector3D& up = Camera.Up;
  // The result is a pure rotation plus translation only when Direction and Up are perpendicular
  // unit vectors; nothing here normalises them.
  const TVector3D x = CrossProduct(d, up);
  const TVector3D& p = Camera.Position;
  TMatrix4x4 m = IdentityMatrix4;
  const float xs[3] = {x.X, x.Y, x.Z}, ups[3] = {up.X, up.Y, up.Z}, ds[3] = {d.X, d.Y, d.Z};
  // The three axes go in as columns, so a row vector times the matrix yields its projections onto
  // x, up and direction.
  for (int r = 0; r < 3; ++r) {
    m(r, 0) = xs[r];
    m(r, 1) = ups[r];
    m(r, 2) = ds[r];
    m(r, 3) = 0.0f;
  }
  // The last row moves the camera to the origin: the camera position times the matrix gives
  // dot(x,p) - dot(x,p) = 0 on each axis.
  m(3, 0) = -DotProduct(x, p);
  m(3, 1) = -DotProduct(up, p);
  m(3, 2) = -DotProduct(d, p);
  m(3, 3) = 1.0f;
  SetViewMatrix(m);
}

void TGraphicsDevice::SetMaterial(const TGraphicsMaterial& Material) {
  CheckInitialized();
  if (SameBytes(&CurrentState->Material, &Material, sizeof Material)) return;
  CurrentState->Material = Material;
  FixedFunctionDirty = true;
}

void TGraphicsDevice::SetViewport(const TGraphicsViewport& Viewport) {
  CheckInitialized();
  TGraphicsViewport viewport = Viewport;
  if (viewport.Width == 0) viewport.Width = 1;
  if (viewport.Height == 0) viewport.Height = 1;
  CurrentState->Viewport = viewport;
  SendViewport();
}

void TGraphicsDevice::SetRenderTarget(TGraphicsSurface* Surface) {
  CheckInitialized();
  if (CurrentState->RenderTarget.Get() == Surface) return;
  // The snapshot holds its own reference through the ComPtr; a new target also has its viewport
  // sent again.
  CurrentState->RenderTarget = ComPtr<TGraphicsSurface>(Surface);
  SendFramebuffer();
  SendViewport();
}

void TGraphicsDevice::SetDepthStencilSurface(TGraphicsSurface* Surface) {
  CheckInitialized();
  if (CurrentState->DepthStencil.Get() == Surface) return;
  CurrentState->DepthStencil = ComPtr<TGraphicsSurface>(Surface);
  SendFramebuffer();
}

void TGraphicsDevice::SetLight(int32_t Index, const TGraphicsLight& Light) {
  CheckInitialized();
  CheckLight(Index);
  // LightSet makes the first set of each light count as a change, even when its bytes equal the
  // cached values.
  if (CurrentState->LightSet[Index] && SameBytes(&CurrentState->Lights[Index], &Light, sizeof Light)) return;
  CurrentState->Lights[Index] = Light;
  CurrentState->LightSet[Index] = true;
  FixedFunctionDirty = true;
}

void TGraphicsDevice::EnableLight(int32_t Index, bool Enabled) {
  CheckInitialized();
  CheckLight(Index);
  if (CurrentState->LightEnabled[Index] == Enabled) return;
  CurrentState->LightEnabled[Index] = Enabled;
  FixedFunctionDirty = true;
}

void TGraphicsDevice::SetTexture(int32_t Stage, TGraphicsTexture* Texture) {
  CheckInitialized();
  CheckStage(Stage);
  if (CurrentState->Textures[Stage].Get() == Texture) return;
  CurrentState->Textures[Stage] = ComPtr<TGraphicsTexture>(Texture);
  SendTexture(Stage);
  // As with the stage states, only stage 0 marks the built-in program stale.
  if (Stage == 0) FixedFunctionDirty = true;
}

TGraphicsTexture* TGraphicsDevice::GetTexture(int32_t Stage) const {
  // Unlike the setters, the getter checks the stage before it checks initialization.
  CheckStage(Stage);
  CheckInitialized();
  return CurrentState->Textures[Stage].Get();
}

void TGraphicsDevice::SetTextureColourOperation(int32_t Stage, int32_t Operation, int32_t Argument1, int32_t Argument2) {
  SetTextureStageState(Stage, StageState::ColourOp, Operation);
  SetTextureStageState(Stage, StageState::ColourArg1, Argument1);
  SetTextureStageState(Stage, StageState::ColourArg2, Argument2);
}

void TGraphicsDevice::SetTextureAlphaOperation(int32_t Stage, int32_t Operation, int32_t Argument1, int32_t Argument2) {
  SetTextureStageState(Stage, StageState::AlphaOp, Operation);
  SetTextureStageState(Stage, StageState::AlphaArg1, Argument1);
  SetTextureStageState(Stage, StageState::AlphaArg2, Argument2);
}

void TGraphicsDevice::SetTextureStageState(int32_t Stage, int32_t State, int32_t Value) {
  CheckStage(Stage);
  // State numbers start at 1, so entry 0 of each row stays unused.
  if (State < 1 || State > StageState::Highest) throw E_ORV_InvalidArg("Texture stage state " + std::to_string(State) + ".");
  // These caches are kept outside the snapshots and CleanUp leaves them as they are;
  // SetDefaultStates resets the entries that ResetTextureStage covers.
  if (StageStates[Stage][State] == Value) return;
  StageStates[Stage][State] = Value;
  // Only the first stage takes part in drawing; the others are disabled.
  if (Stage == 0) FixedFunctionDirty = true;
}

int32_t TGraphicsDevice::GetTextureStageState(int32_t Stage, int32_t State) const {
  CheckStage(Stage);
  if (State < 1 || State > StageState::Highest) throw E_ORV_InvalidArg("Texture stage state " + std::to_string(State) + ".");
  return StageStates[Stage][State];
}

void TGraphicsDevice::SetSamplerState(int32_t Sampler, int32_t State, int32_t Value) {
  // Extra sampler numbers are ignored without error, before any range check.
  if (Sampler >= FirstExtraSampler && Sampler <= LastExtraSampler) return;
  CheckStage(Sampler);
  if (State < 1 || State > SamplerState::Highest) throw E_ORV_InvalidArg("Sampler state " + std::to_string(State) + ".");
  if (SamplerStates[Sampler][State] == Value) return;
  SamplerStates[Sampler][State] = Value;
  // Only a changed value is passed on to the sampler object.
  SendSamplerState(Sampler, State);
}

int32_t TGraphicsDevice::GetSamplerState(int32_t Sampler, int32_t State) const {
  CheckStage(Sampler);
  if (State < 1 || State > SamplerState::Highest) throw E_ORV_InvalidArg("Sampler state " + std::to_string(State) + ".");
  return SamplerStates[Sampler][State];
}

void TGraphicsDevice::ResetTextureStage(int32_t Stage) {
  if (Stage >= FirstExtraSampler && Stage <= LastExtraSampler) return;  // no such samplers to unbind here
  CheckStage(Stage);
  SetTexture(Stage, nullptr);
  // Stage 0 defaults to the texture times the current colour, with the texture's alpha; every
  // other stage is disabled. Coordinate set n goes to stage n, e.g. stage 2 reads set 2.
  SetTextureColourOperation(Stage, Stage == 0 ? TextureOpModulate : TextureOpDisable, TextureArgTexture,
                            TextureArgCurrent);
  SetTextureAlphaOperation(Stage, Stage == 0 ? TextureOpSelectArg1 : TextureOpDisable, TextureArgTexture,
                           TextureArgCurrent);
  SetTextureStageState(Stage, StageState::TexCoordIndex, Stage);
  SetSamplerState(Stage, SamplerState::AddressU, AddressWrap);
  SetSamplerState(Stage, SamplerState::AddressV, AddressWrap);
  SetSamplerState(Stage, SamplerState::MinFilter, FilterLinear);
  SetSamplerState(Stage, SamplerState::MagFilter, FilterLinear);
  SetSamplerState(Stage, SamplerState::MipFilter, FilterLinear);
  // The wrap render states of the stages run on from Wrap0, so stage 3 clears Wrap0 + 3.
  SetRenderState(RenderState::Wrap0 + Stage, 0);
}

void TGraphicsDevice::ResetTextureStages() {
  for (int32_t stage = 0; stage < MaxTextureStages; ++stage) ResetTextureStage(stage);
  for (int32_t sampler = FirstExtraSampler; sampler <= LastExtraSampler; ++sampler) ResetTextureStage(sampler);
}

void TGraphicsDevice::SetDefaultStates() {
  // Runs once the cache matches the fresh snapshot, so only values that differ from it are sent.
  SetLighting(true);
  SetSpecularEnable(false);
  SetDepthTest(true);
  SetFillMode(FillSolid);
  // Stored in the device as clockwise, because SetCullMode exchanges the two.
  SetCullMode(CullCounterClockwise);
  TGraphicsMaterial material;
  // White diffuse and ambient colour, each with alpha 0.
  material.Diffuse = {1, 1, 1, 0};
  material.Ambient = {1, 1, 1, 0};
  SetMaterial(material);
  SetWorldMatrix(IdentityMatrix4);
  SetViewMatrix(IdentityMatrix4);
  SetProjectionMatrix(IdentityMatrix4);
  ResetTextureStages();
}

void TGraphicsDevice::BeginScene() {
  // Checks Initialized rather than the state stack, so a scene cannot begin while Initialize is
  // still running.
  if (!Initialized) throw E_ORV_InvalidCall("The graphics device is not initialized.");
  ++SceneDepth;
}

void TGraphicsDevice::EndScene() {
  if (SceneDepth <= 0) throw E_ORV_InvalidCall("EndScene without BeginScene.");
  --SceneDepth;
  // The end of the outermost scene hands the drawing to the driver.
  if (SceneDepth == 0 && Context) {
    glFlush();
    ForgetUnusedMeshBuffers();
  }
}

void TGraphicsDevice::UseEffectProgram(internal::TEffectProgram* Program) {
  // A null program only clears the pointer; whatever program OpenGL has bound stays bound here.
  EffectProgram = Program;
  // The pass's parameters are uploaded into its program right away.
  if (Program && Objects && Objects->BoundProgram != Program->Program) {
    glUseProgram(Program->Program);
    Objects->BoundProgram = Program->Program;
  }
}

void TGraphicsDevice::SetFloat(TGraphicsEffect& Effect, const TEffectParameter* Parameter, float Value) {
  CheckHResult(Effect.SetFloat(Parameter, Value));
}

void TGraphicsDevice::SetVector4(TGraphicsEffect& Effect, const TEffectParameter* Parameter, const float* Value) {
  // The element count (4 here, 3 in SetVector3) lets the same float-array call serve both sizes.
  CheckHResult(Effect.SetFloatArray(Parameter, Value, 4));
}

void TGraphicsDevice::SetVector3(TGraphicsEffect& Effect, const TEffectParameter* Parameter, const float* Value) {
  CheckHResult(Effect.SetFloatArray(Parameter, Value, 3));
}

void TGraphicsDevice::SetMatrix(TGraphicsEffect& Effect, const TEffectParameter* Parameter, const TMatrix4x4& Value) {
  CheckHResult(Effect.SetMatrix(Parameter, Value));
}

void TGraphicsDevice::SetEffectTechnique(TGraphicsEffect& Effect, const TEffectTechnique* Technique) {
  // Every failing result becomes the same exception, carrying no detail from the effect.
  if (FAILED(Effect.SetTechnique(Technique))) throw E_ORV_Graphics_FailedToSetLightingEffectsTechnique();
}

}  // namespace merivo
