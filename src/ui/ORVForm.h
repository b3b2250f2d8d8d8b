#pragma once
// The base of every window and dialog: it registers the window's handlers of
// the application events (foundation/ApplicationEvents.h), withdraws them
// when the window goes, and records whether the window's creation succeeded.
//
// A window derives from its Qt class first and from TORVForm second:
//
//   class TMain : public QMainWindow, public TORVForm {
//    public:
//     TMain() : TORVForm(static_cast<QWidget&>(*this)) {
//       SetIdleHandler([this](void*, bool& Done) { IdleStep(Done); });
//     }
//   };
//
// Only the most recent registration of each event is called, so a dialog
// that registers an idle handler takes idle time from the main window while
// it lives. A window whose handlers use members of its own class withdraws
// them at the start of its destructor (RemoveAllHandlers), before those
// members go.

#include <QWidget>

#include <string>

#include "foundation/ApplicationEvents.h"

namespace merivo {

class TORVForm {
 public:
  explicit TORVForm(QWidget& Window) : FormWindow(Window) {}
  virtual ~TORVForm();
  TORVForm(const TORVForm&) = delete;
  TORVForm& operator=(const TORVForm&) = delete;

  // Each replaces the window's registration of that event; an empty handler
  // only withdraws it.
  void SetExceptionHandler(TExceptionEvent Handler);
  void SetActivateHandler(TNotifyEvent Handler);
  void SetDeactivateHandler(TNotifyEvent Handler);
  void SetIdleHandler(TIdleEvent Handler);
  void RemoveAllHandlers();

  bool HasExceptionHandler() const { return static_cast<bool>(ExceptionHandler); }
  bool HasActivateHandler() const { return static_cast<bool>(ActivateHandler); }
  bool HasDeactivateHandler() const { return static_cast<bool>(DeactivateHandler); }
  bool HasIdleHandler() const { return static_cast<bool>(IdleHandler); }

  QWidget& Window() const { return FormWindow; }

  // Set by the window's own creation code: whether it finished, and the
  // message of the failure when it did not.
  bool Created = false;
  std::string CreationError;

 private:
  QWidget& FormWindow;
  TExceptionEvent ExceptionHandler;
  TNotifyEvent ActivateHandler;
  TNotifyEvent DeactivateHandler;
  TIdleEvent IdleHandler;
};

}  // namespace merivo
