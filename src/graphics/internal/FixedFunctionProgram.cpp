/*
 * Builds the program that draws when no effect pass is active. CreateFixedFunctionProgram puts the
 * version line and the shared preludes in front of the two sources here, compiles and links them,
 * and stores every uniform's location in TFixedFunctionLocations for the device to set before
 * drawing. The vertex shader lights each vertex and hands a diffuse and a specular colour on. The
 * fragment shader combines them with the stage-0 texel, adds specular and applies the alpha test.
 */
#include "graphics/internal/FixedFunctionProgram.h"

#include "graphics/internal/ShaderProgram.h"

namespace merivo::internal {

namespace {

// Lighting runs in camera space. A light of type 3 shines along LightDirection with no position,
// range or attenuation. Any other type sits at LightPosition, is skipped beyond LightRange and is
// divided by a.x + a.y d + a.z d², so a = (1, 0, 0) leaves it at full strength. Type 2 is also cut
// to a cone: with cosines (0.9, 0.7) and rho 0.8, the factor is ((0.8 - 0.7) / 0.2)^falloff, which
// is 0.5 for falloff 1, and rho at or below 0.7 adds nothing. Ambient counts even for faces turned
// away from the light, but diffuse and specular do not.
const char* const VertexSource = R"(
uniform mat4 World;
uniform mat4 View;
uniform mat4 Projection;
uniform mat3 NormalMatrix;
uniform bool Lighting;
uniform bool SpecularEnable;
uniform bool LocalViewer;
uniform bool NormalizeNormals;
uniform vec4 GlobalAmbient;
uniform vec4 MaterialDiffuse;
uniform vec4 MaterialAmbient;
uniform vec4 MaterialSpecular;
uniform vec4 MaterialEmissive;
uniform float MaterialPower;
uniform int LightCount;
uniform int LightType[8];
uniform vec4 LightDiffuse[8];
uniform vec4 LightSpecular[8];
uniform vec4 LightAmbient[8];
uniform vec3 LightPosition[8];   // camera space
uniform vec3 LightDirection[8];  // camera space, the way the light travels
uniform float LightRange[8];
uniform float LightFalloff[8];
uniform vec3 LightAttenuation[8];
uniform vec2 LightCone[8];       // cosines of half the inner and outer angles
out vec4 FragDiffuse;
out vec4 FragSpecular;
out vec2 FragTexCoord;

void main() {
  vec4 position = View * (World * vec4(VertexPosition, 1.0));
  gl_Position = DeviceClipPosition(Projection * position);
  FragTexCoord = VertexTexCoord;
  if (!Lighting) {
    FragDiffuse = vec4(1.0);
    FragSpecular = vec4(0.0);
    return;
  }
  vec3 normal = NormalMatrix * VertexNormal;
  if (NormalizeNormals) normal = normalize(normal);
  vec3 toViewer = LocalViewer ? -normalize(position.xyz) : vec3(0.0, 0.0, -1.0);
  vec3 ambient = vec3(0.0), diffuse = vec3(0.0), specular = vec3(0.0);
  for (int i = 0; i < LightCount; ++i) {
    vec3 toLight;
    float attenuation = 1.0;
    if (LightType[i] == 3) {
      toLight = -normalize(LightDirection[i]);
    } else {
      vec3 offset = LightPosition[i] - position.xyz;
      float distance = length(offset);
      if (distance > LightRange[i]) continue;
      toLight = offset / max(distance, 1e-20);
      vec3 a = LightAttenuation[i];
      attenuation = 1.0 / max(a.x + a.y * distance + a.z * distance * distance, 1e-20);
      if (LightType[i] == 2) {
        float rho = dot(-toLight, normalize(LightDirection[i]));
        if (rho <= LightCone[i].y) continue;
        if (rho < LightCone[i].x) {
          attenuation *= pow((rho - LightCone[i].y) / max(LightCone[i].x - LightCone[i].y, 1e-20), LightFalloff[i]);
        }
      }
    }
    ambient += attenuation * LightAmbient[i].rgb;
    float lambert = dot(normal, toLight);
    if (lambert > 0.0) {
      diffuse += attenuation * lambert * LightDiffuse[i].rgb;
      if (SpecularEnable) {
        float highlight = dot(normal, normalize(toViewer + toLight));
        if (highlight > 0.0) specular += attenuation * pow(highlight, MaterialPower) * LightSpecular[i].rgb;
      }
    }
  }
  vec3 colour = MaterialEmissive.rgb + MaterialAmbient.rgb * (GlobalAmbient.rgb + ambient) + MaterialDiffuse.rgb * diffuse;
  FragDiffuse = vec4(clamp(colour, 0.0, 1.0), clamp(MaterialDiffuse.a, 0.0, 1.0));
  FragSpecular = vec4(clamp(MaterialSpecular.rgb * specular, 0.0, 1.0), 0.0);
}
)";

// Argument picks the texel (2), TextureFactor (3), the specular colour (4) or else the diffuse
// colour. Operate selects a or b, multiplies them (once, doubled or quadrupled) or adds them, and
// any other code gives the diffuse colour. ColourOp 1 leaves the diffuse colour whole, alpha
// included, and AlphaOp is only applied when ColourOp is not 1. Passes rounds alpha to the 0 to
// 255 scale before comparing it with AlphaRef, so 0.5 becomes floor(127.5 + 0.5) = 128. AlphaFunc
// 1 drops every fragment, and unknown codes keep every fragment.
const char* const FragmentSource = R"(
uniform int ColourOp, ColourArg1, ColourArg2;
uniform int AlphaOp, AlphaArg1, AlphaArg2;
uniform vec4 TextureFactor;
uniform bool SpecularEnable;
uniform bool AlphaTest;
uniform int AlphaFunc;
uniform float AlphaRef;
in vec4 FragDiffuse;
in vec4 FragSpecular;
in vec2 FragTexCoord;
out vec4 FragColour;

vec4 Argument(int which, vec4 texel) {
  if (which == 2) return texel;
  if (which == 3) return TextureFactor;
  if (which == 4) return FragSpecular;
  return FragDiffuse;  // diffuse, and the current colour of the first stage
}

vec4 Operate(int op, vec4 a, vec4 b) {
  if (op == 2) return a;
  if (op == 3) return b;
  if (op == 4) return a * b;
  if (op == 5) return 2.0 * a * b;
  if (op == 6) return 4.0 * a * b;
  if (op == 7) return a + b;
  return FragDiffuse;
}

bool Passes(float alpha) {
  float a = floor(alpha * 255.0 + 0.5);
  if (AlphaFunc == 1) return false;
  if (AlphaFunc == 2) return a < AlphaRef;
  if (AlphaFunc == 3) return a == AlphaRef;
  if (AlphaFunc == 4) return a <= AlphaRef;
  if (AlphaFunc == 5) return a > AlphaRef;
  if (AlphaFunc == 6) return a != AlphaRef;
  if (AlphaFunc == 7) return a >= AlphaRef;
  return true;
}

void main() {
  vec4 texel = DeviceSampleTexture0(FragTexCoord);
  vec4 colour = FragDiffuse;
  if (ColourOp != 1) {
    colour.rgb = clamp(Operate(ColourOp, Argument(ColourArg1, texel), Argument(ColourArg2, texel)).rgb, 0.0, 1.0);
    if (AlphaOp != 1) {
      colour.a = clamp(Operate(AlphaOp, Argument(AlphaArg1, texel), Argument(AlphaArg2, texel)).a, 0.0, 1.0);
    }
  }
  if (SpecularEnable) colour.rgb = clamp(colour.rgb + FragSpecular.rgb, 0.0, 1.0);
  if (AlphaTest && !Passes(colour.a)) discard;
  FragColour = colour;
}
)";

}  // namespace

GLuint CreateFixedFunctionProgram(TFixedFunctionLocations& L, std::string& Log) {
  const std::string version = "#version 330 core\n";
  // The preludes must sit after #version and before the sources, which use the inputs,
  // DeviceClipPosition and DeviceSampleTexture0 declared in them.
  const GLuint vs = CompileShader(GL_VERTEX_SHADER, version + VertexPrelude + VertexSource, Log);
  if (!vs) return 0;
  const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, version + FragmentPrelude + FragmentSource, Log);
  if (!fs) {
    // Each failure deletes what was already made, so nothing is left behind when 0 is returned
    // with Log filled.
    glDeleteShader(vs);
    return 0;
  }
  const GLuint program = LinkProgram(vs, fs, Log);
  // LinkProgram has already detached both shaders, so deleting them here frees them whether or not
  // the link succeeded.
  glDeleteShader(vs);
  glDeleteShader(fs);
  if (!program) return 0;
  // A missing or unused name gives -1, which OpenGL's uniform calls ignore. An array's bare name
  // gives the location of element 0.
  auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
  L.World = at("World");
  L.View = at("View");
  L.Projection = at("Projection");
  L.NormalMatrix = at("NormalMatrix");
  L.Lighting = at("Lighting");
  L.SpecularEnable = at("SpecularEnable");
  L.LocalViewer = at("LocalViewer");
  L.NormalizeNormals = at("NormalizeNormals");
  L.GlobalAmbient = at("GlobalAmbient");
  L.MaterialDiffuse = at("MaterialDiffuse");
  L.MaterialAmbient = at("MaterialAmbient");
  L.MaterialSpecular = at("MaterialSpecular");
  L.MaterialEmissive = at("MaterialEmissive");
  L.MaterialPower = at("MaterialPower");
  L.LightCount = at("LightCount");
  L.LightType = at("LightType");
  L.LightDiffuse = at("LightDiffuse");
  L.LightSpecular = at("LightSpecular");
  L.LightAmbient = at("LightAmbient");
  L.LightPosition = at("LightPosition");
  L.LightDirection = at("LightDirection");
  L.LightRange = at("LightRange");
  L.LightFalloff = at("LightFalloff");
  L.LightAttenuation = at("LightAttenuation");
  L.LightCone = at("LightCone");
  L.ColourOp = at("ColourOp");
  L.ColourArg1 = at("ColourArg1");
  L.ColourArg2 = at("ColourArg2");
  L.AlphaOp = at("AlphaOp");
  L.AlphaArg1 = at("AlphaArg1");
  L.AlphaArg2 = at("AlphaArg2");
  L.TextureFactor = at("TextureFactor");
  L.AlphaTest = at("AlphaTest");
  L.AlphaFunc = at("AlphaFunc");
  L.AlphaRef = at("AlphaRef");
  L.DeviceTexture0 = at("DeviceTexture0");
  L.DeviceTextureBound0 = at("DeviceTextureBound0");
  return program;
}

}  // namespace merivo::internal
