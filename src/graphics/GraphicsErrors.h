#pragma once
// Texts of the graphics device's failure codes and of its format codes, and
// the hooks that teach the error module about them.
//
// An OpenGL error becomes a result code in the device's facility range:
// OpenGLErrorCode(GL_INVALID_OPERATION) is 0x88760502. E_ORV_OpenGL carries
// such a code and is shown with OpenGLErrorText.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/HResult.h"

namespace merivo {

inline constexpr uint32_t GraphicsFacilityFirst = 0x88760000u;
inline constexpr uint32_t GraphicsFacilityLast = 0x887F0000u;

// The result code of an OpenGL error (GL_INVALID_ENUM ...) or of a
// framebuffer status that is not complete.
constexpr HRESULT OpenGLErrorCode(uint32_t glError) { return MakeHResult(GraphicsFacilityFirst | (glError & 0xFFFFu)); }
// The device refused a call it cannot do with these arguments.
inline constexpr HRESULT GraphicsInvalidCall = MakeHResult(0x8876086Cu);

// The description of a code of the device's range.
std::string OpenGLErrorDescription(HRESULT code);
// Empty for 0 and for codes outside the range; otherwise "OpenGL error: " +
// description + " (" + eight hexadecimal digits + "h).".
std::string OpenGLErrorText(HRESULT code);
// The name of a device format code ("D24X8"), or "Unknown (" + code + ")".
std::string FormatName(int32_t format);

// Registers the exception-message provider, the result-code message
// provider and the raiser of E_ORV_OpenGL with the error module. Runs once;
// every device calls it when it is made.
void RegisterGraphicsErrorHandlers();

// Raises E_ORV_OpenGL for the first pending OpenGL error of the current
// context (and drops any further ones); nothing when there is none.
void CheckOpenGLError();

}  // namespace merivo
