#pragma once
// Compiling and linking GLSL programs for the device: the built-in program
// and the passes of effect files share the vertex attribute slots and the
// device's own uniforms.

#include <epoxy/gl.h>

#include <string>

namespace merivo::internal {

// Vertex attribute slots of the 32-byte vertex.
inline constexpr GLuint AttributePosition = 0;
inline constexpr GLuint AttributeNormal = 1;
inline constexpr GLuint AttributeTexCoord = 2;

// What every vertex shader of the device begins with (after #version):
// the vertex inputs and DeviceClipPosition, which turns a clip position
// whose depth runs from 0 to w (the projections of the device) into
// OpenGL's, whose depth runs from -w to w.
extern const char* const VertexPrelude;
// What every fragment shader begins with: the texture of stage 0 and
// DeviceSampleTexture0, which gives opaque white while none is bound.
extern const char* const FragmentPrelude;

// The shader's name, or 0 with the compiler's messages in Log.
GLuint CompileShader(GLenum Type, const std::string& Source, std::string& Log);
// The program's name, or 0 with the linker's messages in Log. Binds the
// attribute slots before linking.
GLuint LinkProgram(GLuint VertexShader, GLuint FragmentShader, std::string& Log);

}  // namespace merivo::internal
