#pragma once
// Internal to the message routines: what an exception contributes to the
// user's sentence.

#include <exception>
#include <string>

namespace merivo::internal {

struct TFailureDescription {
  std::string ClassDefault;  // default message of an E_ORV class
  std::string RunTimeText;   // run-time failure text, used when nothing else is known
  std::string OwnMessage;    // the exception's own text
  std::string Context;       // E_ORV context
};

// May raise only when memory runs out while copying the texts.
TFailureDescription DescribeFailure(const std::exception_ptr& exception);

}  // namespace merivo::internal
