#pragma once
// The application object of every Merivo program. It feeds the process-wide
// application events (foundation/ApplicationEvents.h), whose most recent
// registrations (windows register through TORVForm) receive them:
//
//  - unhandled exceptions: anything that escapes an event handler, slot or
//    timer reaches the exception handlers instead of ending the program;
//  - activation and deactivation of the application;
//  - idle time: called when the application is active and its event queue
//    has run dry; again and again while a handler leaves Done false; after
//    Done true, only once more events have arrived; never while the
//    application is inactive. Calls come no more often than the display
//    shows pictures, so a simulation that runs from idle time steps once per
//    picture, and a handler whose work posts events cannot make it spin.
//
// Idle calls come from the event loop, so they go on while one of the
// program's own modal dialogs runs its loop; but not while a message box or
// a file, colour or font dialog is open (TIdleSuspension: those hold the
// application in loops of their own), and an idle handler is never called
// again while it runs (a dialog it opens does not idle into it). It also
// keeps the key-state table of ui/KeyState.h.

#include <QApplication>
#include <QTimer>

#include <chrono>

namespace merivo {

class TApplication : public QApplication {
  Q_OBJECT

 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  // The program's application object; nullptr when it is not a TApplication.
  static TApplication* Instance();

  bool notify(QObject* Receiver, QEvent* Event) override;

  bool IsActive() const { return Active; }
  // Time between idle calls while handlers ask for more: one picture of the
  // primary screen at first. Zero makes idle calls follow each other as
  // fast as the event loop turns.
  std::chrono::microseconds IdleInterval() const { return Interval; }
  void SetIdleInterval(std::chrono::microseconds Value) { Interval = Value; }

  // What the application does when the window system reports a new state;
  // tests use it to make the application active or inactive.
  void ApplicationStateChange(Qt::ApplicationState State);

 private:
  friend class TIdleSuspension;
  void ScheduleIdle();
  void RunIdle();

  QTimer IdleTimer;
  bool Active = false;
  bool InIdle = false;
  bool IdleOwed = false;  // a call fell due while idle time was held
  bool MoreIdleWanted = false;  // the last handler left Done false
  std::chrono::microseconds Interval;
  std::chrono::steady_clock::time_point LastIdle;
};

// No idle calls while one lives. The message boxes and the file, colour
// and font dialogs of Dialogs() hold one while they are open, as the
// system's own loops of such dialogs never idled the application: a
// simulation step that fails and reports its failure in a box is not run
// again behind that box.
class TIdleSuspension {
 public:
  TIdleSuspension();
  ~TIdleSuspension();
  TIdleSuspension(const TIdleSuspension&) = delete;
  TIdleSuspension& operator=(const TIdleSuspension&) = delete;
};

}  // namespace merivo
