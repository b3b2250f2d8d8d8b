// How the device's cached state reaches OpenGL, and Clear.

#include <epoxy/gl.h>

#include <cmath>
#include <cstring>

#include "foundation/Exceptions.h"
#include "foundation/HResultMessages.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/GraphicsEffect.h"
#include "graphics/GraphicsErrors.h"
#include "graphics/internal/DeviceObjects.h"
#include "graphics/internal/EffectProgram.h"
#include "graphics/internal/FloatingPointGuard.h"

namespace merivo {

namespace {

// Device blend numbers become OpenGL factors, and 0 or any unknown number becomes GL_ONE. Values
// 12 and 13 yield a single source-side factor, so the destination factor still comes from
// DestBlend.
GLenum BlendFactor(int32_t value) {
  switch (value) {
    case 1: return GL_ZERO;
    case 2: return GL_ONE;
    case 3: return GL_SRC_COLOR;
    case 4: return GL_ONE_MINUS_SRC_COLOR;
    case 5: return GL_SRC_ALPHA;
    case 6: return GL_ONE_MINUS_SRC_ALPHA;
    case 7: return GL_DST_ALPHA;
    case 8: return GL_ONE_MINUS_DST_ALPHA;
    case 9: return GL_DST_COLOR;
    case 10: return GL_ONE_MINUS_DST_COLOR;
    case 11: return GL_SRC_ALPHA_SATURATE;
    case 12: return GL_SRC_ALPHA;            // both source alpha
    case 13: return GL_ONE_MINUS_SRC_ALPHA;  // both inverse source alpha
    case 14: return GL_CONSTANT_COLOR;
    case 15: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
  }
}

// Values 1, 0 and any unknown number all give addition.
GLenum BlendEquation(int32_t value) {
  switch (value) {
    case 2: return GL_FUNC_SUBTRACT;
    case 3: return GL_FUNC_REVERSE_SUBTRACT;
    case 4: return GL_MIN;
    case 5: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

// Value 8 and any unknown number pass every fragment.
GLenum CompareFunction(int32_t value) {
  switch (value) {
    case 1: return GL_NEVER;
    case 2: return GL_LESS;
    case 3: return GL_EQUAL;
    case 4: return GL_LEQUAL;
    case 5: return GL_GREATER;
    case 6: return GL_NOTEQUAL;
    case 7: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

// AddressWrap and any unknown mode fall to GL_REPEAT. Value 5 gets the same mirrored repeat as
// AddressMirror.
GLint AddressMode(int32_t value) {
  switch (value) {
    case AddressMirror: return GL_MIRRORED_REPEAT;
    case AddressClamp: return GL_CLAMP_TO_EDGE;
    case AddressBorder: return GL_CLAMP_TO_BORDER;
    case 5: return GL_MIRRORED_REPEAT;  // mirror once
    default: return GL_REPEAT;
  }
}

// An ARGB value as four singles r, g, b, a.
void ArgbToFloats(int32_t argb, float out[4]) {
  // 0x80FF0000 gives r = 1, g = 0, b = 0 and a = 128 / 255, about 0.502.
  const auto v = static_cast<uint32_t>(argb);
  out[0] = float((v >> 16) & 0xFF) / 255.0f;
  out[1] = float((v >> 8) & 0xFF) / 255.0f;
  out[2] = float(v & 0xFF) / 255.0f;
  out[3] = float((v >> 24) & 0xFF) / 255.0f;
}

void EnableIf(GLenum capability, bool on) {
  if (on) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
}

// Row vector times the upper 3 x 3 of a device matrix (and its translation).
void TransformRow(const TMatrix4x4& m, const TVector3D& v, bool translate, float out[3]) {
  for (int c = 0; c < 3; ++c) {
    out[c] = v.X * m(0, c) + v.Y * m(1, c) + v.Z * m(2, c) + (translate ? m(3, c) : 0.0f);
  }
}

}  // namespace

// Sends one state from the snapshot to OpenGL. States that feed the fixed-function program only
// set FixedFunctionDirty, and UseDrawingProgram uploads them before the next draw.
void TGraphicsDevice::SendRenderState(int32_t State) {
  const auto& rs = CurrentState->RenderStates;
  switch (State) {
    case RenderState::ZEnable: EnableIf(GL_DEPTH_TEST, rs[State] != 0); break;
    case RenderState::FillMode:
    // Both states go through SendCullAndFill because it reads both of them.
    case RenderState::CullMode: SendCullAndFill(); break;
    case RenderState::ZWriteEnable: glDepthMask(rs[State] != 0 ? GL_TRUE : GL_FALSE); break;
    case RenderState::ZFunc: glDepthFunc(CompareFunction(rs[State])); break;
    case RenderState::AlphaBlendEnable: EnableIf(GL_BLEND, rs[State] != 0); break;
    case RenderState::SrcBlend:
    case RenderState::DestBlend:
    case RenderState::BlendOp:
    case RenderState::SeparateAlphaBlendEnable:
    case RenderState::SrcBlendAlpha:
    case RenderState::DestBlendAlpha:
    // Every blend state resends all factors and equations, since OpenGL sets colour and alpha
    // together.
    case RenderState::BlendOpAlpha: SendBlend(); break;
    case RenderState::BlendFactor: {
      float c[4];
      ArgbToFloats(rs[State], c);
      glBlendColor(c[0], c[1], c[2], c[3]);
      break;
    }
    case RenderState::ColorWriteEnable: {
      const int32_t mask = rs[State];
      // Bit 1 is red, 2 green, 4 blue and 8 alpha, so 0x5 writes only red and blue.
      glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
      break;
    }
    case RenderState::ScissorTestEnable: EnableIf(GL_SCISSOR_TEST, rs[State] != 0); break;
    case RenderState::Lighting:
    case RenderState::SpecularEnable:
    case RenderState::Ambient:
    case RenderState::LocalViewer:
    case RenderState::NormalizeNormals:
    case RenderState::AlphaTestEnable:
    case RenderState::AlphaRef:
    case RenderState::AlphaFunc:
    case RenderState::TextureFactor: FixedFunctionDirty = true; break;
    default:
      // Kept in the snapshot only: no drawing of this system depends on it
      // (fog, stencil, point sprites, tessellation, ...). The texture-wrap
      // states act when the triangles are drawn.
      break;
  }
}

void TGraphicsDevice::SendCullAndFill() {
  const auto& rs = CurrentState->RenderStates;
  // Values other than FillPoint and FillWireframe fill solid.
  switch (rs[RenderState::FillMode]) {
    case FillPoint: glPolygonMode(GL_FRONT_AND_BACK, GL_POINT); break;
    case FillWireframe: glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); break;
    default: glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); break;
  }
  // Turning the rows upside down does not turn the picture: what runs
  // clockwise on the screen runs clockwise in OpenGL's window coordinates
  // too, where the counter-clockwise faces are the front ones.
  switch (rs[RenderState::CullMode]) {
    // Clockwise faces are back faces to OpenGL, so culling clockwise means culling the back.
    case CullClockwise:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      break;
    case CullCounterClockwise:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
      break;
    default: glDisable(GL_CULL_FACE); break;
  }
}

void TGraphicsDevice::SendBlend() {
  const auto& rs = CurrentState->RenderStates;
  // With separate alpha off, the alpha channel reuses the colour factors and equation.
  const bool separate = rs[RenderState::SeparateAlphaBlendEnable] != 0;
  const GLenum source = BlendFactor(rs[RenderState::SrcBlend]);
  const GLenum destination = BlendFactor(rs[RenderState::DestBlend]);
  glBlendFuncSeparate(source, destination, separate ? BlendFactor(rs[RenderState::SrcBlendAlpha]) : source,
                      separate ? BlendFactor(rs[RenderState::DestBlendAlpha]) : destination);
  const GLenum equation = BlendEquation(rs[RenderState::BlendOp]);
  glBlendEquationSeparate(equation, separate ? BlendEquation(rs[RenderState::BlendOpAlpha]) : equation);
}

// A Framebuffer-kind target binds its own name. A ColourBuffer-kind target is attached to the
// device's TargetFramebuffer. Anything else, including no target, uses the context's default.
// Bindings and attachments are compared with cached names, and any attachment change clears
// FramebufferChecked so the next draw or Clear checks again.
void TGraphicsDevice::SendFramebuffer() {
  auto& o = *Objects;
  TGraphicsSurface* target = CurrentState->RenderTarget.Get();
  TGraphicsSurface* depth = CurrentState->DepthStencil.Get();
  GLuint framebuffer = Context->DefaultFramebuffer();
  if (target && target->GetKind() == TSurfaceKind::Framebuffer) framebuffer = target->GetName();
  if (target && target->GetKind() == TSurfaceKind::ColourBuffer) {
    framebuffer = o.TargetFramebuffer;
    if (o.BoundFramebuffer != framebuffer) glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    o.BoundFramebuffer = framebuffer;
    if (o.AttachedColour != target->GetName()) {
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target->GetName());
      o.AttachedColour = target->GetName();
      o.FramebufferChecked = false;
    }
    const bool hasDepth = depth && depth->GetKind() == TSurfaceKind::DepthBuffer;
    const GLuint wanted = hasDepth ? depth->GetName() : 0;
    // A D24S8 buffer takes the combined depth-stencil point, and any other depth buffer takes the
    // depth point only.
    const GLenum point = hasDepth && depth->GetFormat() == FormatD24S8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    if (o.AttachedDepth != wanted || o.AttachedDepthPoint != point) {
      // The old buffer is detached from its own point, because the point may change. Going from a
      // D24S8 buffer to a depth-only one clears the depth-stencil point and then fills the depth
      // point.
      if (o.AttachedDepth != 0) glFramebufferRenderbuffer(GL_FRAMEBUFFER, o.AttachedDepthPoint, GL_RENDERBUFFER, 0);
      if (wanted != 0) glFramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, wanted);
      o.AttachedDepth = wanted;
      o.AttachedDepthPoint = point;
      o.FramebufferChecked = false;
    }
    return;
  }
  if (o.BoundFramebuffer != framebuffer) glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  o.BoundFramebuffer = framebuffer;
}

// Detaches the renderbuffer Name from the device's target framebuffer wherever it is attached.
// That framebuffer is bound for the change, and the cached binding is restored afterwards. It does
// nothing without Objects, for name 0, or when Name is not attached.
void TGraphicsDevice::ForgetSurface(uint32_t Name) noexcept {
  if (!Objects || Name == 0) return;
  auto& o = *Objects;
  if (o.AttachedColour != Name && o.AttachedDepth != Name) return;
  glBindFramebuffer(GL_FRAMEBUFFER, o.TargetFramebuffer);
  if (o.AttachedColour == Name) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    o.AttachedColour = 0;
  }
  if (o.AttachedDepth == Name) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, o.AttachedDepthPoint, GL_RENDERBUFFER, 0);
    o.AttachedDepth = 0;
  }
  o.FramebufferChecked = false;
  glBindFramebuffer(GL_FRAMEBUFFER, o.BoundFramebuffer);
}

int32_t TGraphicsDevice::TargetHeight() const {
  const TGraphicsSurface* target = CurrentState->RenderTarget.Get();
  return target ? target->GetHeight() : Context->DefaultHeight();
}

void TGraphicsDevice::SendViewport() {
  const TGraphicsViewport& v = CurrentState->Viewport;
  // OpenGL counts rows from the bottom of the target.
  const int64_t y = int64_t{TargetHeight()} - int64_t{v.Y} - int64_t{v.Height};
  glViewport(static_cast<GLint>(v.X), static_cast<GLint>(y), static_cast<GLsizei>(v.Width),
             static_cast<GLsizei>(v.Height));
  glDepthRange(v.MinZ, v.MaxZ);
}

void TGraphicsDevice::SendTexture(int32_t Stage) {
  const TGraphicsTexture* texture = CurrentState->Textures[Stage].Get();
  // This leaves the active unit at Stage, so SendAllState switches back to unit 0 when it is done.
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(Stage));
  glBindTexture(GL_TEXTURE_2D, texture ? texture->GetName() : 0);
}

void TGraphicsDevice::SendSamplerState(int32_t Sampler, int32_t State) {
  // Each stage has its own sampler object. Its values come from the SamplerStates cache, not from
  // the snapshot.
  const GLuint sampler = Objects->Samplers[Sampler];
  const auto& s = SamplerStates[Sampler];
  switch (State) {
    case SamplerState::AddressU: glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, AddressMode(s[State])); break;
    case SamplerState::AddressV: glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, AddressMode(s[State])); break;
    case SamplerState::AddressW: glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, AddressMode(s[State])); break;
    case SamplerState::BorderColour: {
      float c[4];
      ArgbToFloats(s[State], c);
      glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, c);
      break;
    }
    case SamplerState::MagFilter:
      glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, s[State] == FilterPoint ? GL_NEAREST : GL_LINEAR);
      break;
    case SamplerState::MinFilter:
    case SamplerState::MipFilter: {
      // The minify and mip filters make one OpenGL value, so a change to either recomputes it from
      // both. Linear minify with point mips gives GL_LINEAR_MIPMAP_NEAREST. With FilterNone no mip
      // levels are used.
      const bool linear = s[SamplerState::MinFilter] != FilterPoint;
      GLint filter;
      switch (s[SamplerState::MipFilter]) {
        case FilterPoint: filter = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST; break;
        case FilterNone: filter = linear ? GL_LINEAR : GL_NEAREST; break;
        default: filter = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR; break;
      }
      glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter);
      break;
    }
    default: break;  // mip-map bias, anisotropy and the rest keep OpenGL's values
  }
}

void TGraphicsDevice::SendAllState() {
  // A new context: make OpenGL hold what the snapshot and the stage and
  // sampler caches say.
  for (int32_t state : CapturedRenderStates()) SendRenderState(state);
  SendFramebuffer();
  SendViewport();
  for (int32_t stage = 0; stage < MaxTextureStages; ++stage) {
    SendTexture(stage);
    auto& stageStates = StageStates[stage];
    // The snapshot's render states and textures are kept, but the stage and sampler caches are
    // reset to fixed defaults. Stage 0 modulates, and the other stages are disabled.
    stageStates.fill(0);
    stageStates[StageState::ColourOp] = stage == 0 ? TextureOpModulate : TextureOpDisable;
    stageStates[StageState::ColourArg1] = TextureArgTexture;
    stageStates[StageState::ColourArg2] = TextureArgCurrent;
    stageStates[StageState::AlphaOp] = stage == 0 ? TextureOpSelectArg1 : TextureOpDisable;
    stageStates[StageState::AlphaArg1] = TextureArgTexture;
    stageStates[StageState::AlphaArg2] = TextureArgCurrent;
    stageStates[StageState::TexCoordIndex] = stage;
    auto& samplerStates = SamplerStates[stage];
    samplerStates.fill(0);
    samplerStates[SamplerState::AddressU] = AddressWrap;
    samplerStates[SamplerState::AddressV] = AddressWrap;
    samplerStates[SamplerState::AddressW] = AddressWrap;
    samplerStates[SamplerState::MagFilter] = FilterPoint;
    samplerStates[SamplerState::MinFilter] = FilterPoint;
    samplerStates[SamplerState::MipFilter] = FilterNone;
    // Sampler states are numbered from 1, and each one up to Highest is sent.
    for (int32_t state = 1; state <= SamplerState::Highest; ++state) SendSamplerState(stage, state);
  }
  // Unit 0 is made active again, since SendTexture left the last stage's unit active.
  glActiveTexture(GL_TEXTURE0);
  FixedFunctionDirty = true;
}

// Only the device's own target framebuffer is checked; the default and surface framebuffers are
// skipped. An incomplete status goes to CheckHResult. The flag is set only after that call
// returns, and it holds until an attachment changes.
void TGraphicsDevice::CheckFramebufferComplete() {
  auto& o = *Objects;
  if (o.BoundFramebuffer != o.TargetFramebuffer || o.FramebufferChecked) return;
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) CheckHResult(OpenGLErrorCode(status));
  o.FramebufferChecked = true;
}

// Write masks and scissor are opened for the clear, then restored from the snapshot with
// SendRenderState. Depth and stencil are cleared only when a depth-stencil surface is set.
void TGraphicsDevice::Clear(uint32_t Colour) {
  CheckInitialized();
  if (!Context) throw E_ORV_InvalidCall("The graphics device is not initialized.");
  CheckFramebufferComplete();
  const auto& rs = CurrentState->RenderStates;
  const bool depth = CurrentState->DepthStencil.Get() != nullptr;
  // The whole target is cleared, whatever the write masks and scissor say.
  if (rs[RenderState::ColorWriteEnable] != 0xF) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The depth mask matters only when depth is being cleared.
  if (depth && rs[RenderState::ZWriteEnable] == 0) glDepthMask(GL_TRUE);
  if (rs[RenderState::ScissorTestEnable] != 0) glDisable(GL_SCISSOR_TEST);
  // The low byte of Colour is red, so 0x00FF0000 clears to blue. Alpha is always cleared to 0.
  glClearColor(float(Colour & 0xFF) / 255.0f, float((Colour >> 8) & 0xFF) / 255.0f,
               float((Colour >> 16) & 0xFF) / 255.0f, 0.0f);
  glClearDepth(1.0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
  if (rs[RenderState::ColorWriteEnable] != 0xF) SendRenderState(RenderState::ColorWriteEnable);
  if (depth && rs[RenderState::ZWriteEnable] == 0) SendRenderState(RenderState::ZWriteEnable);
  if (rs[RenderState::ScissorTestEnable] != 0) SendRenderState(RenderState::ScissorTestEnable);
  CheckOpenGLError();
}

// Sends the fixed-function program its matrices, normal matrix, lighting, material, enabled
// lights, stage-0 texture combination and alpha test. glUniform targets the program in use, so
// UseDrawingProgram binds FixedFunction before calling this.
void TGraphicsDevice::UploadFixedFunctionUniforms() {
  const auto& L = Objects->Locations;
  const TGraphicsState& s = *CurrentState;
  const auto& rs = s.RenderStates;
  glUniformMatrix4fv(L.World, 1, GL_FALSE, s.WorldMatrix.Items);
  glUniformMatrix4fv(L.View, 1, GL_FALSE, s.ViewMatrix.Items);
  glUniformMatrix4fv(L.Projection, 1, GL_FALSE, s.ProjectionMatrix.Items);
  // Normals go to camera space by the inverse of the world-view rotation
  // (the inverse transpose, for the device's row vectors).
  const TMatrix4x4 wv = MultiplyMatrices4(s.WorldMatrix, s.ViewMatrix);
  double a[3][3];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) a[r][c] = wv(r, c);
  }
  const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                     a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                     a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  float normal[9];
  // The inverse is the adjugate divided by the determinant, stored by rows. If the matrix is near
  // singular (|det| ≤ 1e-30), the transpose of the world-view rotation is stored instead.
  if (std::fabs(det) > 1e-30) {
    const double inverse[9] = {
        (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det, (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det,
        (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det, (a[1][2] * a[2][0] - a[1][0] * a[2][2]) / det,
        (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det, (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det,
        (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det, (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det,
        (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det};
    for (int i = 0; i < 9; ++i) normal[i] = static_cast<float>(inverse[i]);
  } else {
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) normal[3 * r + c] = static_cast<float>(a[c][r]);
    }
  }
  // GL_TRUE transposes the row-major array, so the shader gets the inverse transposed. In the
  // singular case it gets the world-view rotation itself.
  glUniformMatrix3fv(L.NormalMatrix, 1, GL_TRUE, normal);
  glUniform1i(L.Lighting, rs[RenderState::Lighting] != 0);
  glUniform1i(L.SpecularEnable, rs[RenderState::SpecularEnable] != 0);
  glUniform1i(L.LocalViewer, rs[RenderState::LocalViewer] != 0);
  glUniform1i(L.NormalizeNormals, rs[RenderState::NormalizeNormals] != 0);
  float colour[4];
  ArgbToFloats(rs[RenderState::Ambient], colour);
  glUniform4fv(L.GlobalAmbient, 1, colour);
  glUniform4fv(L.MaterialDiffuse, 1, &s.Material.Diffuse.R);
  glUniform4fv(L.MaterialAmbient, 1, &s.Material.Ambient.R);
  glUniform4fv(L.MaterialSpecular, 1, &s.Material.Specular.R);
  glUniform4fv(L.MaterialEmissive, 1, &s.Material.Emissive.R);
  glUniform1f(L.MaterialPower, s.Material.Power);

  GLint types[MaxLights];
  float diffuse[MaxLights * 4], specular[MaxLights * 4], ambient[MaxLights * 4];
  float position[MaxLights * 3], direction[MaxLights * 3], attenuation[MaxLights * 3];
  float range[MaxLights], falloff[MaxLights], cone[MaxLights * 2];
  int count = 0;
  // Only lights that are both set and enabled are packed, in slot order. If slots 0 and 3 are
  // enabled, count is 2 and slot 3 goes to shader index 1.
  for (int32_t i = 0; i < MaxLights; ++i) {
    if (!s.LightSet[i] || !s.LightEnabled[i]) continue;
    const TGraphicsLight& light = s.Lights[i];
    types[count] = light.Type;
    // Sixteen bytes are four floats, the colour's r, g, b and a.
    std::memcpy(&diffuse[4 * count], &light.Diffuse, 16);
    std::memcpy(&specular[4 * count], &light.Specular, 16);
    std::memcpy(&ambient[4 * count], &light.Ambient, 16);
    // Lights go to camera space by the view matrix alone: positions with its translation,
    // directions without.
    TransformRow(s.ViewMatrix, light.Position, true, &position[3 * count]);
    TransformRow(s.ViewMatrix, light.Direction, false, &direction[3 * count]);
    attenuation[3 * count] = light.Attenuation0;
    attenuation[3 * count + 1] = light.Attenuation1;
    attenuation[3 * count + 2] = light.Attenuation2;
    range[count] = light.Range;
    falloff[count] = light.Falloff;
    // The shader gets the cosines of half of Theta and of half of Phi.
    cone[2 * count] = std::cos(light.Theta / 2.0f);
    cone[2 * count + 1] = std::cos(light.Phi / 2.0f);
    ++count;
  }
  glUniform1i(L.LightCount, count);
  // With no enabled lights, only the count of 0 is sent.
  if (count > 0) {
    glUniform1iv(L.LightType, count, types);
    glUniform4fv(L.LightDiffuse, count, diffuse);
    glUniform4fv(L.LightSpecular, count, specular);
    glUniform4fv(L.LightAmbient, count, ambient);
    glUniform3fv(L.LightPosition, count, position);
    glUniform3fv(L.LightDirection, count, direction);
    glUniform1fv(L.LightRange, count, range);
    glUniform1fv(L.LightFalloff, count, falloff);
    glUniform3fv(L.LightAttenuation, count, attenuation);
    glUniform2fv(L.LightCone, count, cone);
  }
  // Only stage 0's combination reaches the shader.
  const auto& stage = StageStates[0];
  glUniform1i(L.ColourOp, stage[StageState::ColourOp]);
  // & 0xF keeps the low four bits of each argument and drops any higher bits.
  glUniform1i(L.ColourArg1, stage[StageState::ColourArg1] & 0xF);
  glUniform1i(L.ColourArg2, stage[StageState::ColourArg2] & 0xF);
  glUniform1i(L.AlphaOp, stage[StageState::AlphaOp]);
  glUniform1i(L.AlphaArg1, stage[StageState::AlphaArg1] & 0xF);
  glUniform1i(L.AlphaArg2, stage[StageState::AlphaArg2] & 0xF);
  ArgbToFloats(rs[RenderState::TextureFactor], colour);
  glUniform4fv(L.TextureFactor, 1, colour);
  glUniform1i(L.AlphaTest, rs[RenderState::AlphaTestEnable] != 0);
  glUniform1i(L.AlphaFunc, rs[RenderState::AlphaFunc]);
  // AlphaRef's low byte is sent as 0 to 255, not scaled to 0 to 1, so 0x180 gives 128.
  glUniform1f(L.AlphaRef, float(rs[RenderState::AlphaRef] & 0xFF));
  // The fixed-function sampler reads texture unit 0, where stage 0's texture is bound.
  glUniform1i(L.DeviceTexture0, 0);
  glUniform1i(L.DeviceTextureBound0, s.Textures[0].Get() != nullptr);
}

}  // namespace merivo
