/*
 * Loads a text effect file into techniques of GLSL passes plus a list of named float parameters,
 * and drives them through a begin, pass and end sequence. Load parses the structure, then compiles
 * every shader with the parameter uniforms and the common block put in front. Linking waits until
 * GetTechnique first asks for a technique, which also looks up each pass's uniform locations. Each
 * parameter carries a version bumped on every change, and each pass's program keeps the version it
 * last uploaded, so CommitChanges sends only what changed. Calls go SetTechnique, Begin, then
 * BeginPass and EndPass for each pass, then End.
 */
#include "graphics/GraphicsEffect.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "foundation/Exceptions.h"
#include "foundation/FloatingPointExceptions.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/GraphicsErrors.h"
#include "graphics/internal/EffectProgram.h"
#include "graphics/internal/FloatingPointGuard.h"
#include "graphics/internal/ShaderProgram.h"

namespace merivo {

// Load compiles the shaders, GetTechnique links the programs, and Linked is set only when every
// pass has linked.
struct TEffectTechnique {
  struct TPass {
    std::string Name;
    std::string VertexSource, FragmentSource;
    // File lines of the @vertex and @fragment directives; 0 means that section never appeared,
    // which Load reports.
    int32_t VertexLine = 0, FragmentLine = 0;
    GLuint VertexShader = 0, FragmentShader = 0;
    internal::TEffectProgram Program;
  };
  std::string Name;
  std::vector<TPass> Passes;
  bool Linked = false;
};

// Parameters and Techniques own the handles. Current points into Techniques and ActivePass into a
// pass of Current, so both stay valid while Data lives.
struct TGraphicsEffect::TData {
  std::vector<std::unique_ptr<TEffectParameter>> Parameters;
  std::vector<std::unique_ptr<TEffectTechnique>> Techniques;
  const TEffectTechnique* Current = nullptr;
  // Begun is true between Begin and End; ActivePass is non-null between BeginPass and EndPass.
  bool Begun = false;
  internal::TEffectProgram* ActivePass = nullptr;
};

namespace {

// GLSL type of a parameter's uniform, e.g. float4x4 becomes mat4; values outside the enum fall
// back to float.
const char* GlslType(TEffectParameterType type) {
  switch (type) {
    case TEffectParameterType::Float: return "float";
    case TEffectParameterType::Float3: return "vec3";
    case TEffectParameterType::Float4: return "vec4";
    case TEffectParameterType::Float4x4: return "mat4";
  }
  return "float";
}

// Floats per type, the upper bound on SetFloatArray's count.
int32_t ValueCount(TEffectParameterType type) {
  switch (type) {
    case TEffectParameterType::Float: return 1;
    case TEffectParameterType::Float3: return 3;
    case TEffectParameterType::Float4: return 4;
    case TEffectParameterType::Float4x4: return 16;
  }
  return 1;
}

// On false, type is left untouched.
bool ParseType(const std::string& text, TEffectParameterType& type) {
  if (text == "float") type = TEffectParameterType::Float;
  else if (text == "float3") type = TEffectParameterType::Float3;
  else if (text == "float4") type = TEffectParameterType::Float4;
  else if (text == "float4x4") type = TEffectParameterType::Float4x4;
  else return false;
  return true;
}

// Letters, digits and underscores, not starting with a digit: "_x1" passes, while "2d" and "a-b"
// fail.
bool IsIdentifier(const std::string& text) {
  if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  for (char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

void DeleteTechniqueObjects(TEffectTechnique& technique) {
  for (auto& pass : technique.Passes) {
    if (pass.VertexShader) glDeleteShader(pass.VertexShader);
    if (pass.FragmentShader) glDeleteShader(pass.FragmentShader);
    if (pass.Program.Program) glDeleteProgram(pass.Program.Program);
    // Names are zeroed, so running this twice deletes nothing twice, as when the destructor
    // follows a failed Load.
    pass.VertexShader = pass.FragmentShader = pass.Program.Program = 0;
  }
}

}  // namespace

TGraphicsEffect::TGraphicsEffect() : Data(std::make_unique<TData>()) {}

TGraphicsEffect::~TGraphicsEffect() {
  // A still-active pass's program is unbound from the device first.
  if (Graphics && Data->ActivePass) Graphics->UseEffectProgram(nullptr);
  // The device empties its effects while its context is current.
  if (Graphics && Graphics->GetContext()) {
    for (auto& technique : Data->Techniques) DeleteTechniqueObjects(*technique);
  }
}

void TGraphicsEffect::Load(TGraphicsDevice& Device, const std::string& Name) {
  // The device is stored before reading, so the destructor can reach it even when Load throws.
  Graphics = &Device;
  FileName = Name;
  std::ifstream file(Name, std::ios::binary);
  std::stringstream content;
  if (file) content << file.rdbuf();
  if (!file || file.bad()) throw E_ORV_Graphics_FailedToLoadOpenGLEffectsFile("File name='" + Name + "'");

  // Parse the structure.
  std::string messages;
  // Errors are collected rather than thrown, so one load reports all of them, one "Name(line):
  // text" per line.
  auto fail = [&](int32_t line, const std::string& text) {
    messages += Name + "(" + std::to_string(line) + "): " + text + "\n";
  };
  std::string common;
  int32_t commonLine = 0;
  enum { None, Common, Vertex, Fragment } section = None;
  std::string line;
  int32_t number = 0;
  while (std::getline(content, line)) {
    ++number;
    // The trailing CR is dropped so files with CRLF endings parse the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '@') {
      std::istringstream words(line.substr(1));
      std::string directive, first, second, extra;
      // Up to three words after the directive, with extra catching a fourth: "@parameter float4
      // Tint" passes, "@parameter float4 Tint x" fails.
      words >> directive >> first >> second >> extra;
      if (directive == "parameter") {
        TEffectParameterType type;
        if (!ParseType(first, type) || !IsIdentifier(second) || !extra.empty()) {
          fail(number, "a parameter needs a type (float, float3, float4, float4x4) and a name");
        } else {
          auto parameter = std::make_unique<TEffectParameter>();
          parameter->Name = second;
          parameter->Type = type;
          // Index is the position in Parameters; CommitChanges uses it to pair a parameter with a
          // pass's Locations and Versions.
          parameter->Index = static_cast<int32_t>(Data->Parameters.size());
          Data->Parameters.push_back(std::move(parameter));
        }
        // After a structural directive, GLSL lines are errors until a new section opens.
        section = None;
      } else if (directive == "technique") {
        if (first.empty() || !second.empty()) {
          fail(number, "a technique needs one name");
        } else {
          auto technique = std::make_unique<TEffectTechnique>();
          technique->Name = first;
          Data->Techniques.push_back(std::move(technique));
        }
        section = None;
      } else if (directive == "pass") {
        if (Data->Techniques.empty()) {
          fail(number, "a pass outside a technique");
        } else {
          // A pass joins the last technique; its name is not checked and may be empty.
          Data->Techniques.back()->Passes.emplace_back();
          Data->Techniques.back()->Passes.back().Name = first;
        }
        section = None;
      } else if (directive == "common") {
        section = Common;
        // A later @common keeps appending to the same text, and commonLine moves to that latest
        // directive.
        commonLine = number;
      } else if (directive == "vertex" || directive == "fragment") {
        if (Data->Techniques.empty() || Data->Techniques.back()->Passes.empty()) {
          fail(number, "a shader outside a pass");
          section = None;
        } else {
          auto& pass = Data->Techniques.back()->Passes.back();
          // The directive's line is recorded so that #line can map compiler messages back to the
          // file.
          section = directive == "vertex" ? Vertex : Fragment;
          (section == Vertex ? pass.VertexLine : pass.FragmentLine) = number;
        }
      } else {
        fail(number, "unknown directive '@" + directive + "'");
      }
      continue;
    }
    auto append = [&](std::string& text) { text += line + "\n"; };
    switch (section) {
      case Common: append(common); break;
      case Vertex: append(Data->Techniques.back()->Passes.back().VertexSource); break;
      case Fragment: append(Data->Techniques.back()->Passes.back().FragmentSource); break;
      case None: {
        const auto text = line.find_first_not_of(" \t");
        // Outside a section only blank lines and lines starting with // are accepted.
        if (text != std::string::npos && line.compare(text, 2, "//") != 0) fail(number, "text outside a shader");
        break;
      }
    }
  }
  for (const auto& technique : Data->Techniques) {
    for (const auto& pass : technique->Passes) {
      if (pass.VertexLine == 0 || pass.FragmentLine == 0) {
        // A pass missing a shader has no single line, so it is reported at the file's last line
        // number.
        fail(number, "pass '" + pass.Name + "' of technique '" + technique->Name + "' needs a vertex and a fragment shader");
      }
    }
  }
  // Structural errors stop the load before anything is compiled.
  if (!messages.empty()) throw E_ORV_Graphics_ErrorInEffectsFile(messages);

  // Compile every shader now, so that errors show when the file is loaded.
  std::string declarations;
  // Every parameter becomes a uniform in every shader: "@parameter float4x4 World" yields "uniform
  // mat4 World;".
  for (const auto& parameter : Data->Parameters) {
    declarations += std::string("uniform ") + GlslType(parameter->Type) + " " + parameter->Name + ";\n";
  }
  internal::TFloatingPointGuard guard;
  for (auto& technique : Data->Techniques) {
    for (auto& pass : technique->Passes) {
      auto source = [&](const char* prelude, const std::string& body, int32_t firstLine) {
        // #line keeps the compiler's line numbers those of the file.
        return std::string("#version 330 core\n") + prelude + declarations + "#line " + std::to_string(commonLine + 1) +
               "\n" + common + "#line " + std::to_string(firstLine + 1) + "\n" + body;
      };
      std::string log;
      pass.VertexShader = internal::CompileShader(
          GL_VERTEX_SHADER, source(internal::VertexPrelude, pass.VertexSource, pass.VertexLine), log);
      // Compilation goes on after a failure, so the logs of every broken shader are reported
      // together.
      if (!pass.VertexShader) messages += log;
      log.clear();
      pass.FragmentShader = internal::CompileShader(
          GL_FRAGMENT_SHADER, source(internal::FragmentPrelude, pass.FragmentSource, pass.FragmentLine), log);
      if (!pass.FragmentShader) messages += log;
    }
  }
  if (!messages.empty()) {
    // Any failure deletes every shader compiled so far before raising with all the logs.
    for (auto& technique : Data->Techniques) DeleteTechniqueObjects(*technique);
    throw E_ORV_Graphics_ErrorInEffectsFile(messages);
  }
}

// Empties only the name cache; programs and Linked stay in Data, so the next lookup rebuilds an
// entry without relinking.
void TGraphicsEffect::Clear() { Techniques.Clear(); }

const TEffectTechnique* TGraphicsEffect::GetTechnique(const std::string& Name) {
  for (int32_t i = 0; i < Techniques.GetCount(); ++i) {
    if (Techniques.GetItem(i)->Name == Name) return Techniques.GetItem(i)->Handle;
  }
  TEffectTechnique* found = nullptr;
  for (auto& technique : Data->Techniques) {
    if (technique->Name == Name) {
      found = technique.get();
      break;
    }
  }
  if (!found) throw E_ORV_Graphics_GraphicsEffectsTechniqueIsNotFoundInEffectsFiles("Technique name='" + Name + "'");
  // Passes that already hold a program are skipped, so after a link failure a retry links only the
  // remaining passes.
  if (!found->Linked) {
    internal::TFloatingPointGuard guard;
    bool ok = true;
    for (auto& pass : found->Passes) {
      if (pass.Program.Program) continue;
      std::string log;
      const GLuint program = internal::LinkProgram(pass.VertexShader, pass.FragmentShader, log);
      if (!program) {
        ok = false;
        break;
      }
      auto& p = pass.Program;
      p.Program = program;
      p.Effect = this;
      // Uniforms the program does not use give location -1, which CommitChanges skips.
      p.DeviceTexture0 = glGetUniformLocation(program, "DeviceTexture0");
      p.DeviceTextureBound0 = glGetUniformLocation(program, "DeviceTextureBound0");
      p.Locations.clear();
      for (const auto& parameter : Data->Parameters) {
        p.Locations.push_back(glGetUniformLocation(program, parameter->Name.c_str()));
      }
      // Versions start at 0 while each parameter's Version starts at 1, so a pass's first
      // CommitChanges uploads every parameter it uses.
      p.Versions.assign(Data->Parameters.size(), 0);
    }
    if (!ok) throw E_ORV_Graphics_GraphicsEffectTechniqueFailedToValidate("Technique name='" + found->Name + "'.");
    found->Linked = true;
  }
  // One cache entry is added per miss; Handle points into Data and stays valid as long as the
  // effect does.
  auto* item = new TTechnique();
  item->Name = Name;
  item->Handle = found;
  Techniques.Add(item);
  return found;
}

const TEffectParameter* TGraphicsEffect::GetParameter(const std::string& Name) {
  for (const auto& parameter : Data->Parameters) {
    if (parameter->Name == Name) return parameter.get();
  }
  throw E_ORV_Graphics("Variable '" + Name + "' not found.");
}

namespace {
// Gives back the owned, writable parameter only when the handle belongs to this effect; any other
// pointer yields null, so the setters fail.
TEffectParameter* Writable(const std::vector<std::unique_ptr<TEffectParameter>>& parameters,
                           const TEffectParameter* handle) {
  for (const auto& parameter : parameters) {
    if (parameter.get() == handle) return parameter.get();
  }
  return nullptr;
}
}  // namespace

HRESULT TGraphicsEffect::SetFloat(const TEffectParameter* Parameter, float Value) {
  return SetFloatArray(Parameter, &Value, 1);
}

HRESULT TGraphicsEffect::SetFloatArray(const TEffectParameter* Parameter, const float* Values, int32_t Count) {
  TEffectParameter* parameter = Writable(Data->Parameters, Parameter);
  // Count runs from 1 to the type's float count; a float3 takes 1 to 3, and a shorter array
  // changes only the leading values.
  if (!parameter || !Values || Count < 1 || Count > ValueCount(parameter->Type)) return GraphicsInvalidCall;
  // Version moves only when the bytes differ, so setting the same value again uploads nothing.
  if (std::memcmp(parameter->Value.data(), Values, sizeof(float) * static_cast<size_t>(Count)) != 0) {
    std::memcpy(parameter->Value.data(), Values, sizeof(float) * static_cast<size_t>(Count));
    ++parameter->Version;
  }
  return S_OK;
}

HRESULT TGraphicsEffect::SetMatrix(const TEffectParameter* Parameter, const TMatrix4x4& Value) {
  TEffectParameter* parameter = Writable(Data->Parameters, Parameter);
  if (!parameter || parameter->Type != TEffectParameterType::Float4x4) return GraphicsInvalidCall;
  return SetFloatArray(Parameter, Value.Items, 16);
}

HRESULT TGraphicsEffect::SetTechnique(const TEffectTechnique* Technique) {
  for (const auto& technique : Data->Techniques) {
    // Only this effect's techniques that GetTechnique has linked can be set.
    if (technique.get() == Technique && technique->Linked) {
      Data->Current = Technique;
      return S_OK;
    }
  }
  return GraphicsInvalidCall;
}

HRESULT TGraphicsEffect::Begin(uint32_t* Passes, uint32_t /*Flags*/) {
  // Begin needs a technique set and cannot be nested.
  if (!Data->Current || Data->Begun || !Passes) return GraphicsInvalidCall;
  Data->Begun = true;
  *Passes = static_cast<uint32_t>(Data->Current->Passes.size());
  return S_OK;
}

HRESULT TGraphicsEffect::BeginPass(uint32_t Pass) {
  // Only one pass can be active at a time. The device receives the pass's program, then every
  // changed parameter is uploaded so the pass starts with current values.
  if (!Data->Begun || Data->ActivePass || Pass >= Data->Current->Passes.size() || !Graphics) return GraphicsInvalidCall;
  auto* technique = const_cast<TEffectTechnique*>(Data->Current);
  Data->ActivePass = &technique->Passes[Pass].Program;
  Graphics->UseEffectProgram(Data->ActivePass);
  CommitChanges();
  return S_OK;
}

HRESULT TGraphicsEffect::EndPass() {
  if (!Data->ActivePass) return GraphicsInvalidCall;
  Data->ActivePass = nullptr;
  if (Graphics) Graphics->UseEffectProgram(nullptr);
  return S_OK;
}

HRESULT TGraphicsEffect::End() {
  if (!Data->Begun) return GraphicsInvalidCall;
  // A pass left open is closed first.
  if (Data->ActivePass) EndPass();
  Data->Begun = false;
  return S_OK;
}

void TGraphicsEffect::CommitChanges() {
  internal::TEffectProgram* pass = Data->ActivePass;
  if (!pass) return;
  for (const auto& parameter : Data->Parameters) {
    const auto i = static_cast<size_t>(parameter->Index);
    const GLint location = pass->Locations[i];
    // Versions are kept per pass, so each program catches up on its own changes when it next
    // becomes active.
    if (location < 0 || pass->Versions[i] == parameter->Version) continue;
    pass->Versions[i] = parameter->Version;
    const float* v = parameter->Value.data();
    switch (parameter->Type) {
      case TEffectParameterType::Float: glUniform1f(location, v[0]); break;
      case TEffectParameterType::Float3: glUniform3fv(location, 1, v); break;
      case TEffectParameterType::Float4: glUniform4fv(location, 1, v); break;
      // The matrix goes up untransposed, in the order Value holds it.
      case TEffectParameterType::Float4x4: glUniformMatrix4fv(location, 1, GL_FALSE, v); break;
    }
  }
}

TGraphicsEffect& TGraphicsEffects::GetEffect(const std::string& FileName) {
  for (int32_t i = 0; i < GetCount(); ++i) {
    // Names are compared as exact strings, so two spellings of the same path load the file twice.
    if (GetItem(i)->FileName == FileName) return *GetItem(i);
  }
  auto effect = std::make_unique<TGraphicsEffect>();
  // The context is made current first because Load compiles shaders.
  Graphics->MakeCurrent();
  effect->Load(*Graphics, FileName);
  // If Load throws, the unique_ptr deletes the effect; after Add, release gives up that deletion
  // and the listed effect is returned.
  Add(effect.get());
  return *effect.release();
}

}  // namespace merivo
