#pragma once
// Failing results that come back across the task-module boundary become
// exceptions, carrying the other side's own explanation when it has one.

#include <stdexcept>

#include "platform/HResult.h"

namespace merivo {

class ITaskModule;
class ITaskModuleHost1;

// The failures a task module raises with its fixed texts ("Task module type
// is not supported.", "Invalid presentation type.", ...): of no class of the
// system's family, so the user's sentence is the text alone.
class ETaskModuleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Nothing for a result that is not negative. Otherwise the exception the
// code stands for (CheckHResult), given the top of the error context stack
// as its context; then, when Host is given and its GetErrorString answers a
// text, E_APP_TaskModuleHost with that text (and the same context) instead.
void CheckHostResult(HRESULT Code, ITaskModuleHost1* Host);
// The same for a task module, raising E_APP_TaskModule with its text.
void CheckTaskModuleResult(HRESULT Code, ITaskModule* Module);

}  // namespace merivo
