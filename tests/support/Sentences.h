#pragma once
// The sentence a user would be shown for whatever an action raises.

#include <functional>
#include <string>

#include "foundation/ExceptionMessages.h"

namespace merivo::testing {

inline std::string SentenceOf(const std::function<void()>& Action) {
  try {
    Action();
  } catch (...) {
    return GetExceptionMessage();
  }
  return "(nothing raised)";
}

}  // namespace merivo::testing
