#include "foundation/ErrorContext.h"

#include <vector>

namespace merivo {
namespace {

// One stack per thread: every user of it runs on the user-interface thread,
// and a stray worker can then never see or corrupt that thread's contexts.
std::vector<std::string>& Stack() {
  thread_local std::vector<std::string> stack;
  return stack;
}

}  // namespace

void PushErrorContext(std::string text) { Stack().push_back(std::move(text)); }

void PopErrorContext() {
  if (!Stack().empty()) Stack().pop_back();
}

std::string CurrentErrorContext() { return Stack().empty() ? std::string() : Stack().back(); }

}  // namespace merivo
