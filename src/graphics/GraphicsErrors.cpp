/*
 * Turns result codes of the graphics facility range into text, names device surface-format codes,
 * and connects both to the program's error module. CheckOpenGLError reads a pending OpenGL error,
 * packs it with OpenGLErrorCode and passes it to CheckHResult. The raiser registered here throws
 * E_ORV_OpenGL for any code in the range. The exception-message provider rethrows that exception
 * to find its code and builds the text with OpenGLErrorText. Registration happens once, either
 * when a device is made or on the first reported error.
 */
#include "graphics/GraphicsErrors.h"

#include <epoxy/gl.h>

#include <exception>
#include <mutex>

#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "foundation/HResultMessages.h"

namespace merivo {

namespace {

// Compares only the top 16 bits. For example 0x88760502 gives 0x88760000, which lies inside the
// range, and 0x88790001 gives 0x88790000, which also lies inside.
bool InGraphicsRange(HRESULT code) {
  const uint32_t facility = static_cast<uint32_t>(code) & 0xFFFF0000u;
  return code != 0 && facility >= GraphicsFacilityFirst && facility <= GraphicsFacilityLast;
}

struct TFormatNameEntry {
  int32_t Code;
  const char* Name;
};

// Packs four characters with the first in the lowest byte, so each entry can be compared directly
// with a format code held as int32_t.
constexpr int32_t FourCC(char a, char b, char c, char d) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>(a)) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24));
}

// Searched linearly by FormatName, so the order of entries does not matter. A duplicate code would
// return the earlier name.
constexpr TFormatNameEntry FormatNames[] = {
    {20, "R8G8B8"},        {21, "A8R8G8B8"},       {22, "X8R8G8B8"},       {23, "R5G6B5"},
    {24, "X1R5G5B5"},      {25, "A1R5G5B5"},       {26, "A4R4G4B4"},       {27, "R3G3B2"},
    {28, "A8"},            {29, "A8R3G3B2"},       {30, "X4R4G4B4"},       {31, "A2B10G10R10"},
    {32, "A8B8G8R8"},      {33, "X8B8G8R8"},       {34, "G16R16"},         {35, "A2R10G10B10"},
    {36, "A16B16G16R16"},  {40, "A8P8"},           {41, "P8"},             {50, "L8"},
    {51, "A8L8"},          {52, "A4L4"},           {60, "V8U8"},           {61, "L6V5U5"},
    {62, "X8L8V8U8"},      {63, "Q8W8V8U8"},       {64, "V16U16"},         {67, "A2W10V10U10"},
    {70, "D16_LOCKABLE"},  {71, "D32"},            {73, "D15S1"},          {75, "D24S8"},
    {77, "D24X8"},         {79, "D24X4S4"},        {80, "D16"},            {81, "L16"},
    {82, "D32F_LOCKABLE"}, {83, "D24FS8"},         {100, "VERTEXDATA"},    {101, "INDEX16"},
    {102, "INDEX32"},      {110, "Q16W16V16U16"},  {111, "R16F"},          {112, "G16R16F"},
    {113, "A16B16G16R16F"}, {114, "R32F"},         {115, "G32R32F"},       {116, "A32B32G32R32F"},
    {117, "CxV8U8"},
    {FourCC('U', 'Y', 'V', 'Y'), "UYVY"},          {FourCC('R', 'G', 'B', 'G'), "R8G8_B8G8"},
    {FourCC('Y', 'U', 'Y', '2'), "YUY2"},          {FourCC('G', 'R', 'G', 'B'), "G8R8_G8B8"},
    {FourCC('D', 'X', 'T', '1'), "DXT1"},          {FourCC('D', 'X', 'T', '2'), "DXT2"},
    {FourCC('D', 'X', 'T', '3'), "DXT3"},          {FourCC('D', 'X', 'T', '4'), "DXT4"},
    {FourCC('D', 'X', 'T', '5'), "DXT5"},          {FourCC('M', 'E', 'T', '1'), "MULTI2_ARGB8"},
};

}  // namespace

// The fixed codes are tested first, so GraphicsInvalidCall's low half is never read as an OpenGL
// enum. Only codes whose top half is exactly GraphicsFacilityFirst go on to the enum table; other
// codes in the range get "Unknown error".
std::string OpenGLErrorDescription(HRESULT code) {
  switch (static_cast<uint32_t>(code)) {
    case 0x88790001u: return "Too many unique state obejcts";
    case 0x88790002u: return "File not found";
    case static_cast<uint32_t>(GraphicsInvalidCall): return "Invalid call";
    default: break;
  }
  if ((static_cast<uint32_t>(code) & 0xFFFF0000u) != GraphicsFacilityFirst) return "Unknown error";
  switch (static_cast<uint32_t>(code) & 0xFFFFu) {
    case GL_INVALID_ENUM: return "Invalid enumeration value";
    case GL_INVALID_VALUE: return "Invalid value";
    case GL_INVALID_OPERATION: return "Invalid operation";
    case GL_STACK_OVERFLOW: return "Stack overflow";
    case GL_STACK_UNDERFLOW: return "Stack underflow";
    case GL_OUT_OF_MEMORY: return "Out of memory";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "Invalid framebuffer operation";
    case GL_FRAMEBUFFER_UNDEFINED: return "Framebuffer undefined";
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "Incomplete framebuffer attachment";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "Framebuffer has no attachment";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER: return "Incomplete framebuffer draw buffer";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER: return "Incomplete framebuffer read buffer";
    case GL_FRAMEBUFFER_UNSUPPORTED: return "Unsupported framebuffer format";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE: return "Incomplete framebuffer multisampling";
    default: return "Unknown error";
  }
}

// For example, 0x88760502 gives "OpenGL error: Invalid operation (88760502h).", while 0 or any
// code outside the range gives "".
std::string OpenGLErrorText(HRESULT code) {
  if (!InGraphicsRange(code)) return {};
  return "OpenGL error: " + OpenGLErrorDescription(code) + " (" + FormatHex32(static_cast<uint32_t>(code)) + "h).";
}

// A code not in the table, such as 999, gives "Unknown (999)".
std::string FormatName(int32_t format) {
  for (const auto& entry : FormatNames) {
    if (entry.Code == format) return entry.Name;
  }
  return "Unknown (" + std::to_string(format) + ")";
}

// std::call_once lets every device call this, from any thread, without registering the providers
// twice.
void RegisterGraphicsErrorHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Rethrowing is the only way to test the exception's type. Any other exception gives "", and
    // the code is read from the object that was caught.
    RegisterExceptionMessageProvider([](const std::exception_ptr& exception) -> std::string {
      try {
        std::rethrow_exception(exception);
      } catch (const E_ORV_OpenGL& failure) {
        return OpenGLErrorText(failure.HResult);
      } catch (...) {
        return {};
      }
    });
    RegisterHResultMessageProvider([](HRESULT code) { return OpenGLErrorText(code); });
    RegisterHResultRaiser([](HRESULT code) {
      // Codes outside the range return without throwing.
      if (InGraphicsRange(code)) throw E_ORV_OpenGL(code);
    });
  });
}

void CheckOpenGLError() {
  const GLenum error = glGetError();
  if (error == GL_NO_ERROR) return;
  // Drain the rest so that the next check reports only what follows.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
  // Registers first, so the raiser for this range is in place before CheckHResult sees the code,
  // even when no device has registered it yet.
  RegisterGraphicsErrorHandlers();
  CheckHResult(OpenGLErrorCode(error));
}

}  // namespace merivo
