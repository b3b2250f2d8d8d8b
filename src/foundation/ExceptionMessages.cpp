#include "foundation/ExceptionMessages.h"

#include <vector>

#include "foundation/Exceptions.h"
#include "foundation/internal/FailureDescription.h"

namespace merivo {
namespace {

std::vector<TExceptionMessageProvider>& Providers() {
  static std::vector<TExceptionMessageProvider> providers;
  return providers;
}

bool EndsWith(std::string_view text, char c) { return !text.empty() && text.back() == c; }

std::string WithFinalPeriod(std::string text) {
  if (!text.empty() && !EndsWith(text, '.')) text += '.';
  return text;
}

// Either text alone when the other is empty, else both with a blank between.
std::string JoinWithBlank(const std::string& first, const std::string& second) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + " " + second;
}

// "Saving the file." becomes "Saving the file:".
std::string AsContextPrefix(std::string context) {
  if (EndsWith(context, '.')) context.pop_back();
  if (!EndsWith(context, ':')) context += ':';
  return context;
}

std::string AskProviders(const std::exception_ptr& exception) {
  for (const auto& provider : Providers()) {
    try {
      std::string message = provider(exception);
      if (!message.empty()) return message;
    } catch (...) {
      // A provider that fails knows nothing useful about this exception.
    }
  }
  return {};
}

// Gives `change` the current message of the exception being handled and
// stores what it returns. A run-time failure without a text of its own
// starts from its run-time sentence, so that the added text does not hide
// what failed.
template <class Change>
void ChangeCurrentMessage(Change change) {
  std::exception_ptr current = std::current_exception();
  if (!current) return;
  try {
    std::rethrow_exception(current);
  } catch (E_ORV& e) {
    e.Message = change(e.Message);
  } catch (EAbort& e) {
    e.Message = change(e.Message.empty() ? internal::DescribeFailure(current).RunTimeText : e.Message);
  } catch (EFloatingPointError& e) {
    e.Message = change(e.Message.empty() ? internal::DescribeFailure(current).RunTimeText : e.Message);
  } catch (...) {
  }
}

}  // namespace

std::string GetExceptionMessage(const std::exception_ptr& exception) {
  try {
    internal::TFailureDescription failure = internal::DescribeFailure(exception);
    std::string defaultMessage = AskProviders(exception);
    if (defaultMessage.empty()) defaultMessage = failure.ClassDefault;
    if (defaultMessage.empty() && failure.OwnMessage.empty()) defaultMessage = failure.RunTimeText;
    std::string text = JoinWithBlank(defaultMessage, WithFinalPeriod(failure.OwnMessage));
    if (!failure.Context.empty()) text = JoinWithBlank(AsContextPrefix(failure.Context), text);
    return text.empty() ? "Unknown error." : text;
  } catch (...) {
    return "Unknown error.";
  }
}

std::string GetExceptionMessage() { return GetExceptionMessage(std::current_exception()); }

std::string GetExceptionMessageWithPrefix(std::string_view prefix) {
  return JoinWithBlank(std::string(prefix), GetExceptionMessage());
}

void AppendToExceptionMessage(std::string_view text) {
  if (text.empty()) return;
  ChangeCurrentMessage([&](const std::string& old) { return JoinWithBlank(WithFinalPeriod(old), std::string(text)); });
}

void PrefixExceptionMessage(std::string_view text) {
  if (text.empty()) return;
  ChangeCurrentMessage([&](const std::string& old) { return JoinWithBlank(WithFinalPeriod(std::string(text)), old); });
}

void RegisterExceptionMessageProvider(TExceptionMessageProvider provider) {
  Providers().push_back(std::move(provider));
}

}  // namespace merivo
