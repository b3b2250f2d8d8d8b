/*
 * Passes each application event to the most recent handler of its list, through the single
 * instance that ApplicationEvents builds.
 */
#include "foundation/ApplicationEvents.h"

namespace merivo {

void TApplicationEvents::HandleException(void* Sender, const std::exception_ptr& E) {
  if (auto handler = ExceptionHandlers.Current()) handler(Sender, E);
}

void TApplicationEvents::HandleActivate(void* Sender) {
  if (auto handler = ActivateHandlers.Current()) handler(Sender);
}

void TApplicationEvents::HandleDeactivate(void* Sender) {
  if (auto handler = DeactivateHandlers.Current()) handler(Sender);
}

void TApplicationEvents::HandleIdle(void* Sender, bool& Done) {
  if (auto handler = IdleHandlers.Current()) handler(Sender, Done);
}

TApplicationEvents& ApplicationEvents() {
  // Initialised on the first call, so a registration made from another static's constructor still
  // finds it built.
  static TApplicationEvents instance;
  return instance;
}

}  // namespace merivo
