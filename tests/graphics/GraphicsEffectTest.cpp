/*
 * Tests effect files loaded through the device's effect cache: the shipped file, a small one
 * written at run time from PassThrough, broken variants of it, and drawing one pass of an effect.
 * Files go under MERIVO_TEST_TMP or /tmp. A path is loaded once, and later GetEffect calls with
 * that path return the same effect.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GraphicsTestSupport.h"
#include "foundation/Exceptions.h"
#include "graphics/Graphics3DObjectViewer.h"
#include "graphics/GraphicsEffect.h"
#include "graphics/ModuleDirectory.h"

namespace merivo {
namespace {

class GraphicsEffect : public testing::TDeviceFixture {
 protected:
  // Writes text to name in the test folder, replacing any earlier file, and returns the full path
  // to pass to GetEffect.
  std::string Write(const std::string& name, const std::string& text) {
    const char* tmp = std::getenv("MERIVO_TEST_TMP");
    std::filesystem::path folder = tmp ? tmp : "/tmp";
    std::filesystem::create_directories(folder);
    const auto path = folder / name;
    std::ofstream(path) << text;
    return path.string();
  }
  std::string Shipped() { return ProgramModuleDirectory() + "/Graphic objects.fx"; }
};

// One technique with one pass and a float4 parameter Tint, split into sections by @ directives;
// the fragment colour is Tint times texture stage 0 sampled at (0, 0).
constexpr const char* PassThrough = R"(
@parameter float4 Tint
@technique Plain
@pass One
@vertex
void main() { gl_Position = DeviceClipPosition(vec4(VertexPosition, 1.0)); }
@fragment
out vec4 FragColour;
void main() { FragColour = Tint * DeviceSampleTexture0(vec2(0.0)); }
)";

TEST_F(GraphicsEffect, TheShippedFileHasTheTechniqueAndTheFifteenParameters) {
  TGraphicsEffect& effect = Device.GetEffects().GetEffect(Shipped());
  EXPECT_NE(effect.GetTechnique("StandardLighting"), nullptr);
  for (const char* name :
       {"MaterialAmbient", "MaterialDiffuse", "MaterialSpecular", "MaterialSpecularPower", "LightDirection",
        "AmbientLighting", "DiffuseLighting", "SpecularLighting", "LightingAttenuation0", "LightingAttenuation1",
        "LightingAttenuation2", "CameraPoint", "World", "View", "Projection"}) {
    EXPECT_NE(effect.GetParameter(name), nullptr) << name;
  }
  // Loading the same path again returns the same object, and the cache still holds one effect.
  EXPECT_EQ(&Device.GetEffects().GetEffect(Shipped()), &effect);
  EXPECT_EQ(Device.GetEffects().GetCount(), 1);
}

TEST_F(GraphicsEffect, UnknownNamesRaiseTheDesignedErrors) {
  TGraphicsEffect& effect = Device.GetEffects().GetEffect(Write("plain.fx", PassThrough));
  try {
    effect.GetTechnique("Nope");
    FAIL();
  } catch (const E_ORV_Graphics_GraphicsEffectsTechniqueIsNotFoundInEffectsFiles& e) {
    EXPECT_EQ(e.Message, "Technique name='Nope'");
  }
  try {
    effect.GetParameter("Nope");
    FAIL();
  } catch (const E_ORV_Graphics& e) {
    EXPECT_EQ(e.Message, "Variable 'Nope' not found.");
  }
  // Tint is a float4: setting four floats succeeds, setting it as a matrix raises E_ORV_OpenGL,
  // and a null technique is refused.
  const TEffectParameter* tint = effect.GetParameter("Tint");
  const float four[4] = {1, 1, 1, 1};
  EXPECT_EQ(effect.SetFloatArray(tint, four, 4), S_OK);
  EXPECT_THROW(Device.SetMatrix(effect, tint, IdentityMatrix4), E_ORV_OpenGL);
  EXPECT_THROW(Device.SetEffectTechnique(effect, nullptr), E_ORV_Graphics_FailedToSetLightingEffectsTechnique);
}

TEST_F(GraphicsEffect, BrokenFilesRaiseTheirErrors) {
  // Appending ".absent" to a file just written gives a path that does not exist; the error message
  // names that path.
  const std::string missing = Write("x.fx", "") + ".absent";
  try {
    Device.GetEffects().GetEffect(missing);
    FAIL();
  } catch (const E_ORV_Graphics_FailedToLoadOpenGLEffectsFile& e) {
    EXPECT_EQ(e.Message, "File name='" + missing + "'");
  }
  std::string broken = PassThrough;
  // Replaces the 6 characters "Tint *" with "Tint +* ", a syntax error in the fragment shader, so
  // GetEffect fails while compiling and reports the compiler's message.
  broken.replace(broken.find("Tint *"), 6, "Tint +* ");
  try {
    Device.GetEffects().GetEffect(Write("broken.fx", broken));
    FAIL();
  } catch (const E_ORV_Graphics_ErrorInEffectsFile& e) {
    EXPECT_NE(e.Message.find("error"), std::string::npos) << e.Message;
  }
  try {
    Device.GetEffects().GetEffect(Write("directive.fx", "@shader x\n"));
    FAIL();
  } catch (const E_ORV_Graphics_ErrorInEffectsFile& e) {
    EXPECT_NE(e.Message.find("unknown directive '@shader'"), std::string::npos) << e.Message;
  }
  // A fragment shader without main compiles but does not link.
  std::string unlinked = PassThrough;
  // rfind finds the last "void main()", which belongs to the fragment shader. The file still
  // loads, and the link failure shows only when the technique is asked for.
  unlinked.replace(unlinked.rfind("void main()"), 11, "void notMain()");
  TGraphicsEffect& effect = Device.GetEffects().GetEffect(Write("unlinked.fx", unlinked));
  try {
    effect.GetTechnique("Plain");
    FAIL();
  } catch (const E_ORV_Graphics_GraphicsEffectTechniqueFailedToValidate& e) {
    EXPECT_EQ(e.Message, "Technique name='Plain'.");
  }
}

TEST_F(GraphicsEffect, PassesDrawWithTheParametersAndTheBoundTexture) {
  TGraphicsEffect& effect = Device.GetEffects().GetEffect(Write("plain.fx", PassThrough));
  const TEffectTechnique* plain = effect.GetTechnique("Plain");
  const float tint[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  Device.SetVector4(effect, effect.GetParameter("Tint"), tint);
  auto texture = Device.CreateTextureFromPixels(1, 1, {255, 255, 0, 255}, false, 0);
  Device.SetTexture(0, texture.Get());
  // CullNone makes the quad's winding irrelevant, and Clear(0) ensures that coloured pixels come
  // only from this draw.
  Device.SetCullMode(CullNone);
  Device.Clear(0);
  TGraphics3DMesh mesh;
  testing::AddQuad(mesh, -1, -1, 1, 1, 0.5f, false);
  // The technique is set on the device before Begin; Begin reports one pass, and the draw runs
  // between BeginPass and EndPass.
  Device.SetEffectTechnique(effect, plain);
  uint32_t passes = 0;
  ASSERT_EQ(effect.Begin(&passes, 0), S_OK);
  ASSERT_EQ(passes, 1u);
  ASSERT_EQ(effect.BeginPass(0), S_OK);
  Device.DrawIndexedTriangles(4, mesh.Vertices().data(), 2, mesh.Triangles().data(), 6, 32, 0x112);
  ASSERT_EQ(effect.EndPass(), S_OK);
  ASSERT_EQ(effect.End(), S_OK);
  const auto pixels = Pixels();
  EXPECT_EQ(pixels[0], 0);    // tint green times texture yellow
  EXPECT_EQ(pixels[1], 255);
  EXPECT_EQ(pixels[2], 0);
}

}  // namespace
}  // namespace merivo
