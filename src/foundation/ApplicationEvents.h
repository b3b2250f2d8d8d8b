#pragma once
// The application's four event slots (unhandled exceptions, activation,
// deactivation, idle time) shared by several windows: windows register
// handlers, and each event goes to the handler registered most recently, so
// that a dialog takes idle time from the main window while it is open and the
// main window gets it back when the dialog goes.
//
// This part knows no window toolkit. A window is known only by its identity
// (Form), and the toolkit's application object passes its events to the
// Handle... operations of ApplicationEvents().

#include <exception>
#include <functional>

#include "foundation/Exceptions.h"
#include "foundation/ORVList.h"

namespace merivo {

using TExceptionEvent = std::function<void(void* Sender, const std::exception_ptr& E)>;
using TNotifyEvent = std::function<void(void* Sender)>;
using TIdleEvent = std::function<void(void* Sender, bool& Done)>;

template <class TMethod>
class TEventListItem : public TORVObject {
 public:
  const void* Form = nullptr;  // the registering window
  TMethod Method;
};

class TExceptionEventListItem : public TEventListItem<TExceptionEvent> {};
class TNotifyEventListItem : public TEventListItem<TNotifyEvent> {};
class TIdleEventListItem : public TEventListItem<TIdleEvent> {};

template <class TItem>
class TEventList : public TORVListOf<TItem> {
 public:
  using TMethod = decltype(TItem::Method);

  TEventList() : TORVListOf<TItem>(true) {}

  void AddHandler(const void* Form, TMethod Method) {
    auto* item = new TItem;
    item->Form = Form;
    item->Method = std::move(Method);
    try {
      this->Add(item);
    } catch (...) {
      delete item;
      throw;
    }
  }

  // Deletes every registration of the window, last first; raises
  // E_ORV_ProgramError "Not present in event list." when it has none.
  void RemoveHandlers(const void* Form) {
    bool found = false;
    for (int32_t i = this->GetCount() - 1; i >= 0; --i) {
      if (this->GetItem(i)->Form == Form) {
        this->Delete(i);
        found = true;
      }
    }
    if (!found) throw E_ORV_ProgramError("Not present in event list.");
  }

  bool HasHandlers(const void* Form) const {
    for (int32_t i = 0; i < this->GetCount(); ++i) {
      if (this->GetItem(i)->Form == Form) return true;
    }
    return false;
  }

  // The handler of the most recent registration; empty when there is none.
  // A copy: the handler may withdraw its own registration while it runs.
  TMethod Current() const { return this->GetCount() == 0 ? TMethod() : this->GetItem(this->GetCount() - 1)->Method; }
};

class TExceptionEventList : public TEventList<TExceptionEventListItem> {};
class TNotifyEventList : public TEventList<TNotifyEventListItem> {};
class TIdleEventList : public TEventList<TIdleEventListItem> {};

class TApplicationEvents {
 public:
  TApplicationEvents() = default;
  TApplicationEvents(const TApplicationEvents&) = delete;
  TApplicationEvents& operator=(const TApplicationEvents&) = delete;

  // Each passes the event to the most recent handler of its list and does
  // nothing when the list is empty. An exception that no handler takes is
  // dropped without a message.
  void HandleException(void* Sender, const std::exception_ptr& E);
  void HandleActivate(void* Sender);
  void HandleDeactivate(void* Sender);
  void HandleIdle(void* Sender, bool& Done);

  TExceptionEventList ExceptionHandlers;
  TNotifyEventList ActivateHandlers;
  TNotifyEventList DeactivateHandlers;
  TIdleEventList IdleHandlers;
};

// The one instance of the process, made on first use and freed at exit.
TApplicationEvents& ApplicationEvents();

}  // namespace merivo
