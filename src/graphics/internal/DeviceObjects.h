#pragma once
// The OpenGL objects the device itself keeps in its context: the vertex
// arrays and buffers it draws from, the framebuffer it composes render
// target and depth buffer in, one sampler per texture stage and the
// built-in program.

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "graphics/GraphicsTypes.h"
#include "graphics/internal/FixedFunctionProgram.h"

namespace merivo::internal {

// Sizes of a vertex and an index buffer's stores, so that a fill of the same
// size reuses them.
struct TBufferSizes {
  GLsizeiptr VertexBytes = 0;
  GLsizeiptr IndexBytes = 0;
};

// What the device keeps of one mesh: a vertex array with buffers of its own
// and the change stamp and wrap mode they were filled for.
struct TMeshBuffers {
  GLuint VertexArray = 0;
  GLuint VertexBuffer = 0;
  GLuint IndexBuffer = 0;
  TBufferSizes Sizes;
  uint64_t Stamp = 0;
  int32_t Wrap = 0;
  uint64_t LastScene = 0;
};

// A vertex array of the device's vertex layout over two new buffers.
void MakeVertexArray(GLuint& VertexArray, GLuint& VertexBuffer, GLuint& IndexBuffer);
void DeleteVertexArray(GLuint& VertexArray, GLuint& VertexBuffer, GLuint& IndexBuffer);

struct TDeviceObjects {
  GLuint VertexArray = 0;
  GLuint VertexBuffer = 0;
  GLuint IndexBuffer = 0;
  GLuint TargetFramebuffer = 0;
  std::array<GLuint, MaxTextureStages> Samplers{};
  GLuint FixedFunction = 0;
  TFixedFunctionLocations Locations{};
  GLuint BoundProgram = 0;
  // What the target framebuffer holds now.
  GLuint AttachedColour = 0;
  GLuint AttachedDepth = 0;
  GLenum AttachedDepthPoint = GL_DEPTH_ATTACHMENT;
  GLuint BoundFramebuffer = 0;
  bool FramebufferChecked = false;
  // Scratch blocks for vertices and indices that must be rewritten before
  // they are filled in (texture coordinates wrapped around a seam); they
  // only grow.
  std::vector<uint8_t> VertexScratch;
  std::vector<uint32_t> IndexScratch;
  TBufferSizes StreamSizes;
  // Buffers of the meshes drawn lately, by mesh; outermost scenes ended so far.
  std::unordered_map<const void*, TMeshBuffers> MeshBuffers;
  uint64_t ScenesEnded = 0;
};

}  // namespace merivo::internal
