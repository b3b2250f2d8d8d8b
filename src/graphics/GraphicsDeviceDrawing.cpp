// Drawing triangles: the checks of a triangle list, the texture seams, the
// buffers the vertices and indices go into, the program that draws them.
// A list handed over as pointers goes through the device's stream buffers on
// every draw; a mesh keeps buffers of its own, filled again only when the
// mesh changed.

#include <epoxy/gl.h>

#include <string>

#include "foundation/Exceptions.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/GraphicsEffect.h"
#include "graphics/GraphicsErrors.h"
#include "graphics/internal/DeviceObjects.h"
#include "graphics/internal/EffectProgram.h"
#include "graphics/internal/ShaderProgram.h"
#include "graphics/internal/FloatingPointGuard.h"
#include "graphics/internal/TextureSeams.h"
#include "scene/Graphics3DMesh.h"

namespace merivo {

namespace {

// Mesh buffers not drawn for this many scenes are given back.
constexpr uint64_t MeshBuffersKeptForScenes = 120;

// Describes one interleaved 32-byte vertex: three position floats at offset 0, three normal floats
// at 12 and two texture floats at 24. Each pointer is an offset into whatever buffer is bound to
// GL_ARRAY_BUFFER at the time, so that buffer must be bound first. The layout is stored in the
// vertex array that is bound when this runs.
void SetVertexLayout() {
  glEnableVertexAttribArray(internal::AttributePosition);
  glEnableVertexAttribArray(internal::AttributeNormal);
  glEnableVertexAttribArray(internal::AttributeTexCoord);
  glVertexAttribPointer(internal::AttributePosition, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(0));
  glVertexAttribPointer(internal::AttributeNormal, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(12));
  glVertexAttribPointer(internal::AttributeTexCoord, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(24));
}

// Fills a buffer bound to Target, growing its store only when the data no
// longer fits.
void FillBuffer(GLenum Target, GLsizeiptr& Capacity, const void* Data, GLsizeiptr Bytes, GLenum Usage) {
  // Capacity holds the size of the store and never shrinks. If the store is 3200 bytes, 2000 bytes
  // are written into it in place, leaving the rest unused. 4000 bytes make a new 4000-byte store.
  if (Bytes > Capacity) {
    glBufferData(Target, Bytes, Data, Usage);
    Capacity = Bytes;
  } else {
    glBufferSubData(Target, 0, Bytes, Data);
  }
}

}  // namespace

// The index buffer binding is part of the vertex array's state, so binding this vertex array again
// later brings its index buffer back with it. Only the array buffer has to be bound again before
// filling. This leaves the new vertex array bound.
void internal::MakeVertexArray(GLuint& VertexArray, GLuint& VertexBuffer, GLuint& IndexBuffer) {
  glGenVertexArrays(1, &VertexArray);
  glGenBuffers(1, &VertexBuffer);
  glGenBuffers(1, &IndexBuffer);
  glBindVertexArray(VertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, VertexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, IndexBuffer);
  SetVertexLayout();
}

// A zero name is skipped, and all three names are reset to 0. A second call therefore does
// nothing, and DrawMesh's test of VertexArray sees the arrays as absent.
void internal::DeleteVertexArray(GLuint& VertexArray, GLuint& VertexBuffer, GLuint& IndexBuffer) {
  if (VertexArray) glDeleteVertexArrays(1, &VertexArray);
  if (VertexBuffer) glDeleteBuffers(1, &VertexBuffer);
  if (IndexBuffer) glDeleteBuffers(1, &IndexBuffer);
  VertexArray = VertexBuffer = IndexBuffer = 0;
}

void TGraphicsDevice::CheckTriangleList(int32_t VertexCount, const void* Vertices, int32_t TriangleCount,
                                        const void* Indices, int32_t Stride, uint32_t VertexFormat) const {
  CheckInitialized();
  if (!Context) throw E_ORV_InvalidCall("The graphics device is not initialized.");
  if (TriangleCount < 0 || VertexCount <= 0 || !Vertices || !Indices) {
    throw E_ORV_InvalidArg("Triangle list of " + std::to_string(VertexCount) + " vertices and " +
                           std::to_string(TriangleCount) + " triangles.");
  }
  // Only the 32-byte position, normal and one-texture layout that SetVertexLayout describes is
  // accepted.
  if (Stride != 32 || VertexFormat != (VertexFormatPosition | VertexFormatNormal | VertexFormatTex1)) {
    throw E_ORV_InvalidArg("Vertex layout " + std::to_string(VertexFormat) + " of " + std::to_string(Stride) +
                           " bytes.");
  }
  // An index beyond the vertices would make OpenGL read memory it was not given.
  const auto* indices = static_cast<const uint32_t*>(Indices);
  // The count is multiplied in size_t; TriangleCount was already checked to be non-negative.
  const size_t indexCount = size_t{3} * static_cast<size_t>(TriangleCount);
  for (size_t i = 0; i < indexCount; ++i) {
    // With 4 vertices, index 3 passes and index 4 is refused. The message shows the index as
    // signed, so 0xFFFFFFFF appears as -1.
    if (indices[i] >= static_cast<uint32_t>(VertexCount)) {
      throw E_ORV_InvalidArg("Vertex index " + std::to_string(static_cast<int32_t>(indices[i])) + " is out of range.");
    }
  }
}

// Only the two lowest coordinate-wrap bits of Wrap0 are kept. A nonzero result sends the vertices
// through the seam handling in FillBoundBuffers.
int32_t TGraphicsDevice::TextureWrap() const {
  return CurrentState->RenderStates[RenderState::Wrap0] & (WrapCoordinate0 | WrapCoordinate1);
}

// Expects a vertex array and its array buffer to be bound already. With wrapping on,
// WrapAcrossSeams writes into the device's scratch vectors and returns the new vertex total. The
// index count stays three per triangle.
void TGraphicsDevice::FillBoundBuffers(internal::TBufferSizes& Sizes, int32_t VertexCount, const void* Vertices,
                                       int32_t TriangleCount, const void* Indices, GLenum Usage) {
  auto& o = *Objects;
  const void* vertexData = Vertices;
  const void* indexData = Indices;
  size_t vertexTotal = static_cast<size_t>(VertexCount);
  const size_t indexCount = size_t{3} * static_cast<size_t>(TriangleCount);
  if (const int32_t wrap = TextureWrap(); wrap != 0) {
    vertexTotal = internal::WrapAcrossSeams(wrap, Vertices, vertexTotal, static_cast<const uint32_t*>(Indices),
                                            indexCount, o.VertexScratch, o.IndexScratch);
    vertexData = o.VertexScratch.data();
    indexData = o.IndexScratch.data();
  }
  // At 32 bytes a vertex and 4 an index, 10 vertices and 4 triangles give 320 and 48 bytes.
  FillBuffer(GL_ARRAY_BUFFER, Sizes.VertexBytes, vertexData, static_cast<GLsizeiptr>(vertexTotal * 32), Usage);
  FillBuffer(GL_ELEMENT_ARRAY_BUFFER, Sizes.IndexBytes, indexData, static_cast<GLsizeiptr>(indexCount * 4), Usage);
}

// glUniform acts on the program in use, so the program is chosen before any uniform is set.
// glUseProgram is skipped when the cached name already matches. An effect gets its texture unit
// and texture-bound flag on every draw. The fixed-function uniforms are sent only after
// SendRenderState or SendAllState has marked them dirty.
void TGraphicsDevice::UseDrawingProgram() {
  auto& o = *Objects;
  if (EffectProgram) {
    if (o.BoundProgram != EffectProgram->Program) {
      glUseProgram(EffectProgram->Program);
      o.BoundProgram = EffectProgram->Program;
    }
    if (EffectProgram->DeviceTexture0 >= 0) glUniform1i(EffectProgram->DeviceTexture0, 0);
    if (EffectProgram->DeviceTextureBound0 >= 0) {
      glUniform1i(EffectProgram->DeviceTextureBound0, CurrentState->Textures[0].Get() != nullptr);
    }
    if (EffectProgram->Effect) EffectProgram->Effect->CommitChanges();
  } else {
    if (o.BoundProgram != o.FixedFunction) {
      glUseProgram(o.FixedFunction);
      o.BoundProgram = o.FixedFunction;
    }
    if (FixedFunctionDirty) {
      UploadFixedFunctionUniforms();
      FixedFunctionDirty = false;
    }
  }
}

void TGraphicsDevice::DrawIndexedTriangles(int32_t VertexCount, const void* Vertices, int32_t TriangleCount,
                                           const void* Indices, int32_t /*IndexCount*/, int32_t Stride,
                                           uint32_t VertexFormat) {
  // An empty list returns before any check, even when its pointers are null.
  if (TriangleCount == 0) return;
  CheckTriangleList(VertexCount, Vertices, TriangleCount, Indices, Stride, VertexFormat);
  internal::TFloatingPointGuard guard;
  CheckFramebufferComplete();
  auto& o = *Objects;
  glBindVertexArray(o.VertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, o.VertexBuffer);
  // The stream buffers are shared by every pointer draw and are refilled each time.
  FillBoundBuffers(o.StreamSizes, VertexCount, Vertices, TriangleCount, Indices, GL_STREAM_DRAW);
  UseDrawingProgram();
  // The indices come from offset 0 of the element buffer that the vertex array brought back.
  glDrawElements(GL_TRIANGLES, 3 * TriangleCount, GL_UNSIGNED_INT, nullptr);
  CheckOpenGLError();
}

void TGraphicsDevice::DrawMesh(const TGraphics3DMesh& Mesh) {
  if (Mesh.TriangleCount() == 0) return;
  CheckInitialized();
  if (!Context) throw E_ORV_InvalidCall("The graphics device is not initialized.");
  auto& o = *Objects;
  // Entries are keyed by the mesh's address, and the first draw of a mesh creates an empty entry.
  // LastScene is set even when the check below throws.
  internal::TMeshBuffers& buffers = o.MeshBuffers[&Mesh];
  buffers.LastScene = o.ScenesEnded;
  const int32_t wrap = TextureWrap();
  // The buffers are reused only when they exist, the mesh's stamp is unchanged, and the wrap bits
  // match those used for the last fill.
  const bool current = buffers.VertexArray != 0 && buffers.Stamp == Mesh.ChangeStamp() && buffers.Wrap == wrap;
  if (!current) {
    // Checked before anything of it reaches OpenGL; a refused mesh leaves
    // its buffers marked out of date.
    buffers.Stamp = 0;
    CheckTriangleList(Mesh.VertexCount(), Mesh.Vertices().data(), Mesh.TriangleCount(), Mesh.Triangles().data(),
                      Graphics3DVertexStride, Graphics3DVertexFormat);
  }
  internal::TFloatingPointGuard guard;
  CheckFramebufferComplete();
  // The vertex array is created only after the checks have passed.
  if (!buffers.VertexArray) internal::MakeVertexArray(buffers.VertexArray, buffers.VertexBuffer, buffers.IndexBuffer);
  glBindVertexArray(buffers.VertexArray);
  if (!current) {
    glBindBuffer(GL_ARRAY_BUFFER, buffers.VertexBuffer);
    FillBoundBuffers(buffers.Sizes, Mesh.VertexCount(), Mesh.Vertices().data(), Mesh.TriangleCount(),
                     Mesh.Triangles().data(), GL_DYNAMIC_DRAW);
    // The stamp and wrap bits are recorded only after a fill has finished.
    buffers.Stamp = Mesh.ChangeStamp();
    buffers.Wrap = wrap;
  }
  UseDrawingProgram();
  glDrawElements(GL_TRIANGLES, 3 * Mesh.TriangleCount(), GL_UNSIGNED_INT, nullptr);
  CheckOpenGLError();
}

// Each call counts one more ended scene, and only every 16th call sweeps the buffers.
void TGraphicsDevice::ForgetUnusedMeshBuffers() {
  auto& o = *Objects;
  ++o.ScenesEnded;
  if (o.ScenesEnded % 16 != 0) return;
  for (auto entry = o.MeshBuffers.begin(); entry != o.MeshBuffers.end();) {
    // A mesh last drawn in scene 10 passes 130, so it is removed at the first sweep after that,
    // when the count reaches 144.
    if (entry->second.LastScene + MeshBuffersKeptForScenes < o.ScenesEnded) {
      internal::DeleteVertexArray(entry->second.VertexArray, entry->second.VertexBuffer, entry->second.IndexBuffer);
      entry = o.MeshBuffers.erase(entry);
    } else {
      ++entry;
    }
  }
}

}  // namespace merivo
