#include "taskmodule/TaskModuleResults.h"

#include <exception>
#include <string>

#include "foundation/ErrorContext.h"
#include "foundation/Exceptions.h"
#include "foundation/HResultMessages.h"
#include "platform/TextEncoding.h"
#include "taskmodule/TaskModuleInterfaces.h"

namespace merivo {
namespace {

// The other side's explanation of its last failure; empty when it has none
// or cannot say.
template <class Side>
std::string ErrorTextOf(Side* side) {
  if (side == nullptr) return {};
  try {
    std::u16string text;
    side->GetErrorString(&text);  // its own result does not matter: the text does
    return Utf16ToUtf8(text);
  } catch (...) {
    return {};
  }
}

template <class Replacement, class Side>
void CheckResult(HRESULT code, Side* side) {
  if (SUCCEEDED(code)) return;
  const std::string context = CurrentErrorContext();
  std::exception_ptr failure;
  try {
    CheckHResult(code);
    throw E_ORV_COMError();  // not reached: a failing code always raises
  } catch (E_ORV& e) {
    if (!context.empty()) e.Context = context;
    failure = std::current_exception();
  } catch (...) {
    failure = std::current_exception();
  }
  const std::string text = ErrorTextOf(side);
  if (!text.empty()) {
    Replacement replacement(text);
    replacement.Context = context;
    throw replacement;
  }
  std::rethrow_exception(failure);
}

}  // namespace

void CheckHostResult(HRESULT Code, ITaskModuleHost1* Host) { CheckResult<E_APP_TaskModuleHost>(Code, Host); }

void CheckTaskModuleResult(HRESULT Code, ITaskModule* Module) { CheckResult<E_APP_TaskModule>(Code, Module); }

}  // namespace merivo
