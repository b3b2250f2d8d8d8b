#include "ui/ORVForm.h"

namespace merivo {

namespace {

template <class TList, class TMethod>
void Register(TList& List, const TORVForm* Form, TMethod& Stored, TMethod Handler) {
  if (Stored) List.RemoveHandlers(Form);
  Stored = std::move(Handler);
  if (Stored) List.AddHandler(Form, Stored);
}

}  // namespace

// Registrations are only ever withdrawn through the form, so this cannot
// find one missing; a destructor must not raise in any case.
TORVForm::~TORVForm() {
  try {
    RemoveAllHandlers();
  } catch (...) {
  }
}

void TORVForm::SetExceptionHandler(TExceptionEvent Handler) {
  Register(ApplicationEvents().ExceptionHandlers, this, ExceptionHandler, std::move(Handler));
}

void TORVForm::SetActivateHandler(TNotifyEvent Handler) {
  Register(ApplicationEvents().ActivateHandlers, this, ActivateHandler, std::move(Handler));
}

void TORVForm::SetDeactivateHandler(TNotifyEvent Handler) {
  Register(ApplicationEvents().DeactivateHandlers, this, DeactivateHandler, std::move(Handler));
}

void TORVForm::SetIdleHandler(TIdleEvent Handler) {
  Register(ApplicationEvents().IdleHandlers, this, IdleHandler, std::move(Handler));
}

void TORVForm::RemoveAllHandlers() {
  SetExceptionHandler({});
  SetActivateHandler({});
  SetDeactivateHandler({});
  SetIdleHandler({});
}

}  // namespace merivo
