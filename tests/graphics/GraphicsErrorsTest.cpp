/*
 * Checks the text given for result codes in the OpenGL range and the names given to format
 * numbers. It also checks that, once RegisterGraphicsErrorHandlers has run, CheckHResult turns a
 * code of that range into E_ORV_OpenGL with its text.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "foundation/HResultMessages.h"
#include "graphics/GraphicsErrors.h"

namespace merivo {
namespace {

TEST(GraphicsErrors, TextsOfResultCodes) {
  // Codes outside the range give empty text, while a code inside it with no known text gives
  // "Unknown error".
  EXPECT_EQ(OpenGLErrorText(0), "");
  EXPECT_EQ(OpenGLErrorText(E_FAIL), "");
  EXPECT_EQ(OpenGLErrorText(MakeHResult(0x88790001)), "OpenGL error: Too many unique state obejcts (88790001h).");
  // OpenGLErrorCode puts the OpenGL error number in the low bits, so GL_INVALID_OPERATION, 0x0502,
  // becomes 88760502h.
  EXPECT_EQ(OpenGLErrorText(OpenGLErrorCode(GL_INVALID_OPERATION)), "OpenGL error: Invalid operation (88760502h).");
  EXPECT_EQ(OpenGLErrorText(OpenGLErrorCode(GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT)),
            "OpenGL error: Framebuffer has no attachment (88768CD7h).");
  EXPECT_EQ(OpenGLErrorText(MakeHResult(0x887F0000)), "OpenGL error: Unknown error (887F0000h).");
  EXPECT_EQ(OpenGLErrorText(MakeHResult(0x88800000)), "");
}

TEST(GraphicsErrors, FormatNames) {
  // Numbers without a name print as Unknown followed by the number, negative numbers included.
  EXPECT_EQ(FormatName(0), "Unknown (0)");
  EXPECT_EQ(FormatName(75), "D24S8");
  EXPECT_EQ(FormatName(77), "D24X8");
  EXPECT_EQ(FormatName(20), "R8G8B8");
  EXPECT_EQ(FormatName(0x31545844), "DXT1");
  EXPECT_EQ(FormatName(0x3154454D), "MULTI2_ARGB8");
  EXPECT_EQ(FormatName(-5), "Unknown (-5)");
}

TEST(GraphicsErrors, ResultCodesOfTheRangeBecomeOpenGLFailuresWithTheirText) {
  RegisterGraphicsErrorHandlers();
  try {
    CheckHResult(OpenGLErrorCode(GL_OUT_OF_MEMORY));
    FAIL();
  } catch (const E_ORV_OpenGL& e) {
    EXPECT_EQ(static_cast<uint32_t>(e.HResult), 0x88760505u);
    EXPECT_EQ(GetExceptionMessage(), "OpenGL error: Out of memory (88760505h).");
  }
  // E_FAIL lies outside the range and stays a plain E_ORV_COMError.
  EXPECT_THROW(CheckHResult(E_FAIL), E_ORV_COMError);
}

}  // namespace
}  // namespace merivo
