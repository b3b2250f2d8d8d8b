/*
 * Tests the HRESULT helpers: eight-digit hex formatting, the message chosen for a code, and
 * CheckHResult and CheckHResultWithContext. Those two let success codes pass and throw for
 * failures. Test-only codes are served by a message provider and two raisers, registered once for
 * the whole process by RegisterTestHandlersOnce. Every test that relies on them calls it first.
 */
#include "foundation/HResultMessages.h"

#include <gtest/gtest.h>

#include "foundation/ErrorContext.h"
#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "support/Sentences.h"

namespace merivo {
namespace {

// Codes only these tests use, so the registrations below stay out of the
// way of everything else.
constexpr HRESULT kProvidedCode = MakeHResult(0xA0001234);
constexpr HRESULT kRaisedCode = MakeHResult(0xA0005678);
constexpr HRESULT kForeignRaisedCode = MakeHResult(0xA0009ABC);

// A separate exception type, so a test can tell that a raiser threw rather than the default COM
// error.
class ETestRaised : public E_ORV {
 public:
  using E_ORV::E_ORV;
};

// The static initialiser runs the registrations on the first call only, so calls from several
// tests add no duplicate handlers.
void RegisterTestHandlersOnce() {
  static bool registered = [] {
    // Codes it does not know get an empty string, after which the lookup goes on to the system
    // text or the number.
    RegisterHResultMessageProvider([](HRESULT code) { return code == kProvidedCode ? "Provided text." : ""; });
    RegisterHResultRaiser([](HRESULT code) {
      if (code == kRaisedCode) throw ETestRaised("raised by the test raiser");
    });
    RegisterHResultRaiser([](HRESULT code) {
      // This raiser throws a type outside the COM error path, which is used to check how a context
      // is joined to it.
      if (code == kForeignRaisedCode) throw EFloatingPointError("foreign failure");
    });
    return true;
  }();
  (void)registered;
}

TEST(FormatHex32, GivesEightUpperCaseDigits) {
  EXPECT_EQ("00000000", FormatHex32(0));
  EXPECT_EQ("0000ABCD", FormatHex32(0xABCD));
  EXPECT_EQ("80004005", FormatHex32(0x80004005));
  EXPECT_EQ("FFFFFFFF", FormatHex32(0xFFFFFFFF));
}

TEST(HResultToMessage, PicksProviderThenSystemTextThenTheCode) {
  RegisterTestHandlersOnce();
  struct {
    HRESULT Code;
    const char* Expected;
  } cases[] = {
      {S_OK, ""},
      {E_FAIL, "Unspecified error."},
      {E_NOTIMPL, "Not implemented."},
      {E_NOINTERFACE, "No such interface supported."},
      {E_INVALIDARG, "The parameter is incorrect."},
      {E_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
      {STG_E_FILENOTFOUND, "The file could not be found."},
      {MakeHResult(0xC0000005), "Access violation."},
      {kProvidedCode, "Provided text."},
      {MakeHResult(0x8badf00d), "HRESULT=8BADF00DH"},
      {S_FALSE, "HRESULT=00000001H"},
  };
  // The provider wins, then the known system text, then the code as HRESULT= with eight hex digits
  // and a trailing H. S_OK gives an empty message, while S_FALSE falls through to its number.
  for (const auto& c : cases) EXPECT_EQ(c.Expected, HResultToMessage(c.Code)) << FormatHex32(c.Code);
}

TEST(CheckHResult, PassesSuccessAndRaisesForFailure) {
  RegisterTestHandlersOnce();
  EXPECT_NO_THROW(CheckHResult(S_OK));
  // S_FALSE is a success code, so it passes as well.
  EXPECT_NO_THROW(CheckHResult(S_FALSE));
  try {
    CheckHResult(E_NOTIMPL);
    FAIL();
  } catch (const E_ORV_COMError&) {
    // The message prefixes the code's text with COM error.
    EXPECT_EQ("COM error. Not implemented.", GetExceptionMessage());
  }
  // A registered raiser that recognises the code throws its own type instead of the COM error.
  EXPECT_THROW(CheckHResult(kRaisedCode), ETestRaised);
}

TEST(CheckHResultWithContext, GivesTheExceptionAContext) {
  RegisterTestHandlersOnce();
  EXPECT_NO_THROW(CheckHResultWithContext(S_OK, "never"));

  const auto sentence = [](HRESULT code, std::string_view context) {
    return testing::SentenceOf([&] { CheckHResultWithContext(code, context); });
  };
  EXPECT_EQ("Creating the mesh: COM error. Unspecified error.", sentence(E_FAIL, "Creating the mesh"));
  // With an empty context and no active scope, no prefix is added.
  EXPECT_EQ("COM error. Unspecified error.", sentence(E_FAIL, ""));
  {
    TErrorContextScope scope("Drawing the scene.");
    // Inside a TErrorContextScope, the scope's text without its final full stop is the prefix when
    // the call gives none. An explicit context replaces it.
    EXPECT_EQ("Drawing the scene: COM error. Unspecified error.", sentence(E_FAIL, ""));
    EXPECT_EQ("Resetting: COM error. Unspecified error.", sentence(E_FAIL, "Resetting"));
  }
  // For the exception from the foreign raiser, the context is joined with a full stop instead of a
  // colon.
  EXPECT_EQ("Loading. foreign failure.", sentence(kForeignRaisedCode, "Loading"));
}

}  // namespace
}  // namespace merivo
