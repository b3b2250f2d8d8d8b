#pragma once
// The built-in program that draws when no effect pass is active: the
// device's fixed-function lighting (per vertex, in camera space, up to eight
// directional, point and spot lights, ambient, diffuse, specular and
// emissive material) and the first texture stage's colour and alpha
// operations, with alpha test and specular added at the end.

#include <epoxy/gl.h>

#include <string>

namespace merivo::internal {

struct TFixedFunctionLocations {
  GLint World, View, Projection, NormalMatrix;
  GLint Lighting, SpecularEnable, LocalViewer, NormalizeNormals, GlobalAmbient;
  GLint MaterialDiffuse, MaterialAmbient, MaterialSpecular, MaterialEmissive, MaterialPower;
  GLint LightCount, LightType, LightDiffuse, LightSpecular, LightAmbient, LightPosition, LightDirection, LightRange,
      LightFalloff, LightAttenuation, LightCone;
  GLint ColourOp, ColourArg1, ColourArg2, AlphaOp, AlphaArg1, AlphaArg2, TextureFactor;
  GLint AlphaTest, AlphaFunc, AlphaRef;
  GLint DeviceTexture0, DeviceTextureBound0;
};

// Compiles and links the program; 0 with the messages in Log on failure.
GLuint CreateFixedFunctionProgram(TFixedFunctionLocations& Locations, std::string& Log);

}  // namespace merivo::internal
