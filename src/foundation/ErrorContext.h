#pragma once
// A stack of texts saying what the program is doing, so that a failure deep
// inside an operation can name it (CheckHResultWithContext takes the top when
// it is given no context of its own).

#include <string>

namespace merivo {

void PushErrorContext(std::string text);
// Dropping from an empty stack does nothing.
void PopErrorContext();
// The top of the stack, or the empty string.
std::string CurrentErrorContext();

// Pushes on construction and pops on destruction, however the scope is left.
class TErrorContextScope {
 public:
  explicit TErrorContextScope(std::string text) { PushErrorContext(std::move(text)); }
  ~TErrorContextScope() { PopErrorContext(); }
  TErrorContextScope(const TErrorContextScope&) = delete;
  TErrorContextScope& operator=(const TErrorContextScope&) = delete;
};

}  // namespace merivo
