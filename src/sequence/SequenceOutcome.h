#pragma once
// What a sequence operation that the editor would answer with a message box
// reports instead: success, or the exact sentence to show and, when another
// failure lies behind it, that failure's own sentence. The core never shows
// anything; the window toolkit decides how to tell the user.

#include <string>

namespace merivo {

struct TSequenceOutcome {
  bool Succeeded = true;
  std::string Message;  // the sentence for the user, when it failed
  std::string Detail;   // the underlying failure's sentence, if any

  explicit operator bool() const { return Succeeded; }

  static TSequenceOutcome Success() { return {}; }
  static TSequenceOutcome Failure(std::string Message, std::string Detail = {}) {
    return {false, std::move(Message), std::move(Detail)};
  }
};

}  // namespace merivo
