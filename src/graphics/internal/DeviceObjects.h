#pragma once
// The OpenGL objects the device itself keeps in its context: the vertex
// arrays and buffers it draws from, the framebuffer it composes render
// target and depth buffer in, one sampler per texture stage and the
// built-in program.

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <vector>

#include "graphics/GraphicsTypes.h"
#include "graphics/internal/FixedFunctionProgram.h"

namespace merivo::internal {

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
  // drawing (texture coordinates wrapped around a seam); they only grow.
  std::vector<uint8_t> VertexScratch;
  std::vector<uint32_t> IndexScratch;
  // Sizes of the buffers' stores, so that a draw of the same size reuses them.
  GLsizeiptr VertexBufferSize = 0;
  GLsizeiptr IndexBufferSize = 0;
};

}  // namespace merivo::internal
