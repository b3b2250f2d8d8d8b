#include "ui/Application.h"

#include <QScreen>

#include <exception>

#include "foundation/ApplicationEvents.h"
#include "ui/internal/KeyStateTable.h"

namespace merivo {

namespace {

std::chrono::microseconds PictureInterval() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double rate = screen ? screen->refreshRate() : 0.0;
  const double hertz = rate >= 1.0 ? rate : 60.0;
  return std::chrono::microseconds(static_cast<int64_t>(1e6 / hertz));
}

int IdleSuspensions = 0;

// An exception handler that fails itself has nobody left to tell.
void PassOn(void* Sender, const std::exception_ptr& Failure) {
  try {
    ApplicationEvents().HandleException(Sender, Failure);
  } catch (...) {
  }
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv), Interval(PictureInterval()) {
  IdleTimer.setSingleShot(true);
  IdleTimer.setTimerType(Qt::PreciseTimer);
  connect(&IdleTimer, &QTimer::timeout, this, [this] { RunIdle(); });
  connect(this, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState State) { ApplicationStateChange(State); });
  Active = applicationState() == Qt::ApplicationActive;
  ScheduleIdle();
}

TApplication::~TApplication() = default;

TApplication* TApplication::Instance() { return qobject_cast<TApplication*>(QCoreApplication::instance()); }

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
  const bool ours = Receiver == &IdleTimer;
  if (!ours) internal::RecordKeyEvent(*Event);
  bool handled = false;
  try {
    handled = QApplication::notify(Receiver, Event);
  } catch (...) {
    PassOn(Receiver, std::current_exception());
  }
  // Any event but the idle timer's own ends a wait for more events.
  if (!ours) ScheduleIdle();
  return handled;
}

void TApplication::ApplicationStateChange(Qt::ApplicationState State) {
  const bool active = State == Qt::ApplicationActive;
  if (active == Active) return;
  Active = active;
  try {
    if (active) {
      ApplicationEvents().HandleActivate(this);
      ScheduleIdle();
    } else {
      internal::ForgetAllKeys();
      IdleTimer.stop();
      ApplicationEvents().HandleDeactivate(this);
    }
  } catch (...) {
    PassOn(this, std::current_exception());
  }
}

void TApplication::ScheduleIdle() {
  if (!Active || IdleTimer.isActive()) return;
  // Every call keeps its distance from the one before, also when an event
  // ends the wait: a handler whose own work posts events (a repaint) must
  // not make idle time spin.
  auto delay = std::chrono::microseconds(0);
  const auto due = LastIdle + Interval;
  const auto now = std::chrono::steady_clock::now();
  if (due > now) delay = std::chrono::duration_cast<std::chrono::microseconds>(due - now);
  IdleTimer.start(std::chrono::duration_cast<std::chrono::milliseconds>(delay + std::chrono::microseconds(999)));
}

void TApplication::RunIdle() {
  if (!Active || ApplicationEvents().IdleHandlers.GetCount() == 0) return;
  if (InIdle || IdleSuspensions > 0) {
    IdleOwed = true;  // made up for once the handler or the dialog is done
    return;
  }
  IdleOwed = false;
  LastIdle = std::chrono::steady_clock::now();
  bool done = true;
  InIdle = true;
  try {
    ApplicationEvents().HandleIdle(this, done);
  } catch (...) {
    PassOn(this, std::current_exception());
  }
  InIdle = false;
  MoreIdleWanted = !done;
  if (MoreIdleWanted || IdleOwed) ScheduleIdle();
}

TIdleSuspension::TIdleSuspension() { ++IdleSuspensions; }

TIdleSuspension::~TIdleSuspension() {
  if (--IdleSuspensions > 0) return;
  TApplication* application = TApplication::Instance();
  if (application && (application->MoreIdleWanted || application->IdleOwed)) {
    application->ScheduleIdle();
  }
}

}  // namespace merivo
