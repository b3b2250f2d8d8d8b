/*
 * Tests GetExceptionMessage, which turns a given or current exception into one sentence built from
 * the class default, the exception's own text and an optional context. Standard and run-time
 * failures map to fixed sentences. Registered providers may supply a class default.
 * AppendToExceptionMessage and PrefixExceptionMessage change the exception being handled, so a
 * rethrow carries the change. The error-context stack is tested last. Each case raises inside
 * SentenceOf and compares the sentence it returns.
 */
#include "foundation/ExceptionMessages.h"

#include <any>
#include <functional>
#include <ios>
#include <new>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/ErrorContext.h"
#include "foundation/Exceptions.h"
#include "support/Sentences.h"

namespace merivo {
namespace {

using testing::SentenceOf;

// Takes the exception by value, sets Context and returns it, so a single throw expression can
// carry a context.
template <class E>
E WithContext(E e, std::string context) {
  e.Context = std::move(context);
  return e;
}

struct TSentenceCase {
  const char* Name;
  std::function<void()> Raise;
  std::string Expected;
};

TEST(GetExceptionMessage, ComposesDefaultOwnTextAndContext) {
  // Joining adds a period to each part: "Invalid argument." plus "Index 4" gives "Invalid
  // argument. Index 4.". A context comes first with a colon, loses a trailing period and keeps an
  // existing colon. A result code gives the platform's text for that code.
  const std::vector<TSentenceCase> cases = {
      {"default and own text get a period", [] { throw E_ORV_InvalidArg("Index 4"); }, "Invalid argument. Index 4."},
      {"own text keeps its period", [] { throw E_ORV_InvalidArg("Index 4."); }, "Invalid argument. Index 4."},
      {"root class has no default",
       [] { throw E_ORV("Attempting to assign object to self."); },
       "Attempting to assign object to self."},
      {"default alone", [] { throw E_ORV_NotImplemented(); }, "Not implemented."},
      {"graphics catch-all", [] { throw E_ORV_Graphics("Mesh texture is not set."); },
       "Graphics error. Mesh texture is not set."},
      {"subclass default wins", [] { throw E_ORV_ErrorOpeningFileForReading(); }, "Error opening file for reading."},
      {"maths subclass", [] { throw E_ORV_Maths_AttemptingToNormalizeAZeroLengthVector(); },
       "Attempting to normalize a zero length vector."},
      {"context before the message",
       [] { throw WithContext(E_ORV_ErrorOpeningFile("File name='a.mvo'"), "Opening the animation"); },
       "Opening the animation: Error opening file. File name='a.mvo'."},
      {"context loses its final period", [] { throw WithContext(E_ORV_SavingError(), "Saving the task."); },
       "Saving the task: Saving error."},
      {"context keeps its colon", [] { throw WithContext(E_ORV_SavingError(), "Saving:"); }, "Saving: Saving error."},
      {"nothing known", [] { throw E_ORV(); }, "Unknown error."},
      {"application class without default", [] { throw E_APP_TaskModuleHost("Host refused"); }, "Host refused."},
      {"result code class", [] { throw E_ORVWithHResult(E_INVALIDARG); }, "The parameter is incorrect."},
      {"result code class with text", [] { throw E_ORVWithHResult(E_FAIL, "Loading texture"); },
       "Unspecified error. Loading texture."},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Expected, SentenceOf(c.Raise)) << c.Name;
}

TEST(GetExceptionMessage, GivesRunTimeFailuresTheirSentences) {
  // Standard library throws are mapped by type: reserve past max_size gives "Out of memory.", a
  // bad any_cast gives "Invalid cast." and at on an empty vector gives "Integer range error.". A
  // system_error yields its reason, other standard exceptions yield their text with a period, and
  // a thrown int is unknown.
  const std::vector<TSentenceCase> cases = {
      {"abort", [] { throw EAbort(); }, "Abort."},
      {"out of memory", [] { throw std::bad_alloc(); }, "Out of memory."},
      {"too large an array", [] { std::vector<int>().reserve(std::vector<int>().max_size() + 1); },
       "Out of memory."},
      {"stream failure", [] { throw std::ios_base::failure("basic_ios::clear"); }, "I/O error."},
      {"cast", [] { (void)std::any_cast<int>(std::any(1.5)); }, "Invalid cast."},
      {"range", [] { (void)std::vector<int>().at(3); }, "Integer range error."},
      {"overflow", [] { throw std::overflow_error("x"); }, "Integer overflow error."},
      {"invalid operation", [] { throw EInvalidFloatingPointOperation(); }, "Invalid floating point maths operation."},
      {"divide by zero", [] { throw EFloatingPointDivideByZero(); }, "Floating point divide by zero error."},
      {"floating overflow", [] { throw EFloatingPointOverflow(); }, "Floating point overflow error."},
      {"other floating", [] { throw EFloatingPointError(); }, "Floating point maths error."},
      {"own text replaces the run-time sentence", [] { throw EFloatingPointDivideByZero("Twist angle"); },
       "Twist angle."},
      {"operating system reason",
       [] { throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory)); },
       "No such file or directory."},
      {"other standard exception", [] { throw std::runtime_error("Broken pipe"); }, "Broken pipe."},
      {"not an exception class", [] { throw 42; }, "Unknown error."},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Expected, SentenceOf(c.Raise)) << c.Name;
}

TEST(GetExceptionMessage, OutsideACatchBlockIsUnknown) {
  // No exception is being handled, and a null pointer names none either.
  EXPECT_EQ("Unknown error.", GetExceptionMessage());
  EXPECT_EQ("Unknown error.", GetExceptionMessage(std::exception_ptr()));
}

TEST(GetExceptionMessage, WithPrefixJoinsWithABlank) {
  try {
    throw E_ORV_LoadingError();
  } catch (...) {
    // The prefix and the message are joined by a blank; an empty prefix adds nothing.
    EXPECT_EQ("Could not open. Loading error.", GetExceptionMessageWithPrefix("Could not open."));
    EXPECT_EQ("Loading error.", GetExceptionMessageWithPrefix(""));
  }
}

// A class only this test raises, so the provider registered here leaves
// every other test's sentences alone.
class ETestProvided : public E_ORV {
 public:
  using E_ORV::E_ORV;
  // The provider's answer "Provided default." takes the place of this class default, as the
  // expected sentence shows.
  std::string DefaultMessage() const override { return "Class default."; }
};

TEST(GetExceptionMessage, RegisteredProviderGivesTheDefaultMessage) {
  // Returns empty for every other class, which lets those classes keep their own defaults.
  RegisterExceptionMessageProvider([](const std::exception_ptr& e) -> std::string {
    try {
      std::rethrow_exception(e);
    } catch (const ETestProvided&) {
      return "Provided default.";
    } catch (...) {
      return {};
    }
  });
  // A provider that throws neither stops the sentence nor changes it.
  RegisterExceptionMessageProvider([](const std::exception_ptr&) -> std::string { throw 1; });
  EXPECT_EQ("Provided default. Own.", SentenceOf([] { throw ETestProvided("Own"); }));
  EXPECT_EQ("Loading error.", SentenceOf([] { throw E_ORV_LoadingError(); }));
}

struct TChangeCase {
  const char* Name;
  std::function<void()> Raise;
  std::function<void()> Change;
  std::string Expected;
};

TEST(ExceptionMessageChanges, AppendAndPrefixReachTheRethrownException) {
  // "Prefix to empty": the prefix becomes the own text after the default, giving "Failed.
  // Reading.". A bad_alloc keeps its fixed sentence, while a run-time failure accepts an appended
  // part.
  const std::vector<TChangeCase> cases = {
      {"append after text", [] { throw E_ORV_LoadingError("Bad count"); },
       [] { AppendToExceptionMessage("File name='a'."); }, "Loading error. Bad count. File name='a'."},
      {"append to empty", [] { throw E_ORV_LoadingError(); }, [] { AppendToExceptionMessage("File name='a'."); },
       "Loading error. File name='a'."},
      {"append nothing", [] { throw E_ORV_LoadingError("x"); }, [] { AppendToExceptionMessage(""); },
       "Loading error. x."},
      {"prefix before text", [] { throw E_ORV("old text"); }, [] { PrefixExceptionMessage("Reading"); },
       "Reading. old text."},
      {"prefix to empty", [] { throw E_ORV_Failed(); }, [] { PrefixExceptionMessage("Reading."); },
       "Failed. Reading."},
      {"run-time failure keeps its sentence", [] { throw EFloatingPointDivideByZero(); },
       [] { AppendToExceptionMessage("File name='a'."); }, "Floating point divide by zero error. File name='a'."},
      {"fixed-text exception unchanged", [] { throw std::bad_alloc(); },
       [] { AppendToExceptionMessage("File name='a'."); }, "Out of memory."},
  };
  for (const auto& c : cases) {
    // The change runs inside the catch block and throw; rethrows the same object, so the sentence
    // shows the change.
    const std::string sentence = SentenceOf([&] {
      try {
        c.Raise();
      } catch (...) {
        c.Change();
        throw;
      }
    });
    EXPECT_EQ(c.Expected, sentence) << c.Name;
  }
}

TEST(ExceptionMessageChanges, DoNothingOutsideACatchBlock) {
  EXPECT_NO_THROW(AppendToExceptionMessage("text"));
  EXPECT_NO_THROW(PrefixExceptionMessage("text"));
  // Nothing is kept for the next failure either.
  EXPECT_EQ("Loading error.", SentenceOf([] { throw E_ORV_LoadingError(); }));
}

TEST(ErrorContext, IsAStackWithAnEmptyBottom) {
  EXPECT_EQ("", CurrentErrorContext());
  PushErrorContext("outer");
  {
    // The scope pushes on construction and pops when the block ends.
    TErrorContextScope inner("inner");
    EXPECT_EQ("inner", CurrentErrorContext());
  }
  EXPECT_EQ("outer", CurrentErrorContext());
  PopErrorContext();
  // This second pop finds the stack already empty; it does not throw, and the bottom context stays
  // empty.
  PopErrorContext();
  EXPECT_EQ("", CurrentErrorContext());
}

}  // namespace
}  // namespace merivo
