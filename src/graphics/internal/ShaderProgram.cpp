/*
 * Compiles and links the GLSL shaders of the device and defines the preludes every shader starts
 * with. CompileShader and LinkProgram each return a GL name, or 0 with Log filled and their object
 * deleted. InfoLog reads the driver's message for either kind of object.
 */
#include "graphics/internal/ShaderProgram.h"

#include <vector>

namespace merivo::internal {

const char* const VertexPrelude = R"(
in vec3 VertexPosition;
in vec3 VertexNormal;
in vec2 VertexTexCoord;
vec4 DeviceClipPosition(vec4 p) { return vec4(p.x, p.y, 2.0 * p.z - p.w, p.w); }
)";

const char* const FragmentPrelude = R"(
uniform sampler2D DeviceTexture0;
uniform bool DeviceTextureBound0;
vec4 DeviceSampleTexture0(vec2 uv) { return DeviceTextureBound0 ? texture(DeviceTexture0, uv) : vec4(1.0); }
)";

namespace {

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // The reported length counts the terminating null, so 1 or less means no message.
  if (length <= 1) return {};
  std::vector<char> text(static_cast<size_t>(length));
  if (program) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  return std::string(text.data());
}

}  // namespace

GLuint CompileShader(GLenum Type, const std::string& Source, std::string& Log) {
  const GLuint shader = glCreateShader(Type);
  const char* text = Source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  Log = InfoLog(shader, false);
  // A failure without any driver message still leaves a non-empty Log.
  if (Log.empty()) Log = "The shader did not compile.";
  glDeleteShader(shader);
  return 0;
}

GLuint LinkProgram(GLuint VertexShader, GLuint FragmentShader, std::string& Log) {
  const GLuint program = glCreateProgram();
  glAttachShader(program, VertexShader);
  glAttachShader(program, FragmentShader);
  // Attribute bindings only take effect at link time, so they must come before glLinkProgram for
  // every program to share slots 0 to 2.
  glBindAttribLocation(program, AttributePosition, "VertexPosition");
  glBindAttribLocation(program, AttributeNormal, "VertexNormal");
  glBindAttribLocation(program, AttributeTexCoord, "VertexTexCoord");
  glLinkProgram(program);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  // Detaching right after the link lets a later glDeleteShader free the shaders, since the program
  // no longer holds them.
  glDetachShader(program, VertexShader);
  glDetachShader(program, FragmentShader);
  if (ok == GL_TRUE) return program;
  Log = InfoLog(program, true);
  if (Log.empty()) Log = "The program did not link.";
  glDeleteProgram(program);
  return 0;
}

}  // namespace merivo::internal
