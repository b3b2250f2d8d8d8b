#pragma once
// The one sentence the user sees for a failure, and the routines that add to
// the message of the exception being handled.

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace merivo {

// The sentence for the exception being handled (call it inside a catch
// block): the class's default message, the exception's own text and its
// context, or the run-time failure text for a failure of the language's
// run time. Never raises; "Unknown error." when nothing better is known.
std::string GetExceptionMessage();
std::string GetExceptionMessage(const std::exception_ptr& exception);

// Prefix + " " + the sentence, or whichever of them is not empty.
std::string GetExceptionMessageWithPrefix(std::string_view prefix);

// Change the message of the exception being handled, so that a `throw;`
// afterwards passes the longer text on. Exceptions of the family and the
// run-time failures of Exceptions.h take the text; the standard library's
// exceptions have a fixed text and are left as they are.
//   Append: old message, "." if missing, " ", then `text`.
//   Prefix: `text`, "." if missing, " ", then the old message.
void AppendToExceptionMessage(std::string_view text);
void PrefixExceptionMessage(std::string_view text);

// Registry of exception message providers, asked in registration order for
// the default message before the class's own; they answer with the empty
// string for an exception they do not know.
using TExceptionMessageProvider = std::function<std::string(const std::exception_ptr& exception)>;
void RegisterExceptionMessageProvider(TExceptionMessageProvider provider);

}  // namespace merivo
