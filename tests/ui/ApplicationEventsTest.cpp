/*
 * Tests how the application dispatches idle time, activation, exceptions and key state to handlers
 * that forms register, by posting or sending events and turning the Qt event loop. Each test
 * registers through TTestForm, and the fixture makes the application active with no idle pacing
 * before each test. The tests hold that only the latest registration of a kind is served, that
 * idle time repeats only while a handler asks for more and is paced and suspended as the
 * application state requires, and that an exception goes to the latest exception handler or is
 * dropped.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <stdexcept>

#include "foundation/ExceptionMessages.h"
#include "ui/Application.h"
#include "ui/KeyState.h"
#include "ui/ORVForm.h"

namespace merivo {
namespace {

class TTestForm : public QWidget, public TORVForm {
 public:
  // QWidget is listed as the first base, so it is already constructed when TORVForm receives the
  // reference to it.
  TTestForm() : TORVForm(static_cast<QWidget&>(*this)) {}
};

// Turns the event loop a bounded number of times, as the running program
// would between user actions.
void TurnEventLoop(int Times = 20) {
  for (int i = 0; i < Times; ++i) QCoreApplication::processEvents();
}

class ApplicationEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A zero interval keeps idle steps from being held back by pacing, unless a test sets a slower
    // one.
    App().SetIdleInterval(std::chrono::microseconds(0));
    // Idle time is given only while the application is active, as the inactive test shows.
    App().ApplicationStateChange(Qt::ApplicationActive);
    TurnEventLoop();
  }
  void TearDown() override { App().ApplicationStateChange(Qt::ApplicationInactive); }
  static TApplication& App() { return *TApplication::Instance(); }
};

TEST_F(ApplicationEventsTest, OnlyTheLatestIdleRegistrationIsCalledUntilItsWindowGoes) {
  int firstCalls = 0, secondCalls = 0;
  TTestForm first;
  first.SetIdleHandler([&](void*, bool&) { ++firstCalls; });
  auto second = std::make_unique<TTestForm>();
  second->SetIdleHandler([&](void*, bool&) { ++secondCalls; });
  QCoreApplication::postEvent(&first, new QEvent(QEvent::User));
  TurnEventLoop();
  EXPECT_EQ(firstCalls, 0);
  // Only the latest registration, the second form's, is served, even though the event was posted
  // to the first form.
  EXPECT_GE(secondCalls, 1);

  second.reset();
  QCoreApplication::postEvent(&first, new QEvent(QEvent::User));
  TurnEventLoop();
  // Once the second form is destroyed, its registration goes and the first form's is served again.
  EXPECT_GE(firstCalls, 1);
}

TEST_F(ApplicationEventsTest, IdleRepeatsWhileAskedAndWaitsForAnEventAfterDone) {
  TTestForm form;
  int calls = 0;
  // Calls 1 and 2 set Done false and call 3 sets it true, so idle stops after three.
  form.SetIdleHandler([&](void*, bool& Done) { Done = ++calls >= 3; });
  QCoreApplication::postEvent(&form, new QEvent(QEvent::User));
  TurnEventLoop(50);
  EXPECT_EQ(calls, 3);  // Done after the third: no more without an event

  QCoreApplication::postEvent(&form, new QEvent(QEvent::User));
  TurnEventLoop();
  EXPECT_EQ(calls, 4);
}

TEST_F(ApplicationEventsTest, IdleIsPacedToTheDisplayWhileHandlersAskForMore) {
  TTestForm form;
  int calls = 0;
  form.SetIdleHandler([&](void*, bool& Done) {
    ++calls;
    // From the first call on, the next step is ten minutes away, far beyond what the test waits.
    App().SetIdleInterval(std::chrono::minutes(10));  // a very slow display from now on
    Done = false;
  });
  QCoreApplication::postEvent(&form, new QEvent(QEvent::User));
  TurnEventLoop(50);
  // Events arriving meanwhile do not hurry the next picture's step either.
  QCoreApplication::postEvent(&form, new QEvent(QEvent::User));
  TurnEventLoop(50);
  EXPECT_EQ(calls, 1);
}

TEST_F(ApplicationEventsTest, AHandlerWhoseWorkPostsEventsDoesNotMakeIdleTimeSpin) {
  TTestForm form;
  int calls = 0;
  form.SetIdleHandler([&](void*, bool&) {
    ++calls;
    App().SetIdleInterval(std::chrono::minutes(10));
    // Posting events and asking for a repaint from inside the step must not make idle time run
    // again before the interval.
    form.update();  // a repaint, as a view's idle step asks for
    QCoreApplication::postEvent(&form, new QEvent(QEvent::User));
  });
  QCoreApplication::postEvent(&form, new QEvent(QEvent::User));
  TurnEventLoop(50);
  EXPECT_EQ(calls, 1);
}

TEST_F(ApplicationEventsTest, AnIdleHandlerIsNotCalledAgainFromALoopItRuns) {
  TTestForm form;
  int calls = 0, deepest = 0, depth = 0;
  form.SetIdleHandler([&](void*, bool& Done) {
    ++calls;
    deepest = std::max(deepest, ++depth);
    if (calls == 1) {
      QCoreApplication::postEvent(&form, new QEvent(QEvent::User));
      // This nested loop runs while the handler is still active; depth stays 1 because the handler
      // is not re-entered from it.
      TurnEventLoop();  // as a modal dialog opened here would
    }
    --depth;
    Done = calls >= 2;
  });
  QCoreApplication::postEvent(&form, new QEvent(QEvent::User));
  TurnEventLoop();
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(calls, 2);  // it asked for more once the loop was over
}

TEST_F(ApplicationEventsTest, NoIdleTimeWhileSuspendedForASystemDialog) {
  TTestForm form;
  int calls = 0;
  form.SetIdleHandler([&](void*, bool& Done) {
    ++calls;
    Done = false;
  });
  {
    // While this object lives, no idle time is given at all; it ends at the closing brace.
    const TIdleSuspension messageBoxOpen;
    QCoreApplication::postEvent(&form, new QEvent(QEvent::User));
    TurnEventLoop();
    EXPECT_EQ(calls, 0);
  }
  TurnEventLoop();
  EXPECT_GE(calls, 1);
}

TEST_F(ApplicationEventsTest, NoIdleTimeWhileTheApplicationIsInactive) {
  TTestForm form;
  int calls = 0, activations = 0, deactivations = 0;
  form.SetActivateHandler([&](void*) { ++activations; });
  form.SetDeactivateHandler([&](void*) { ++deactivations; });
  // The application goes inactive before the handler is registered; the form's deactivate handler
  // still counts one deactivation.
  App().ApplicationStateChange(Qt::ApplicationInactive);
  form.SetIdleHandler([&](void*, bool&) { ++calls; });
  QCoreApplication::postEvent(&form, new QEvent(QEvent::User));
  TurnEventLoop();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(deactivations, 1);

  App().ApplicationStateChange(Qt::ApplicationActive);
  TurnEventLoop();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(activations, 1);
}

class TThrowingObject : public QObject {
 protected:
  bool event(QEvent* Event) override {
    if (Event->type() == QEvent::User) throw std::runtime_error("handler failed");
    return QObject::event(Event);
  }
};

TEST_F(ApplicationEventsTest, ExceptionsFromEventsAndTimersReachTheLatestExceptionHandler) {
  TTestForm main, dialog;
  std::vector<std::string> mainSaw, dialogSaw;
  main.SetExceptionHandler([&](void*, const std::exception_ptr& E) { mainSaw.push_back(GetExceptionMessage(E)); });
  // The dialog's handler is the later registration, so it alone receives both failures.
  dialog.SetExceptionHandler([&](void*, const std::exception_ptr& E) { dialogSaw.push_back(GetExceptionMessage(E)); });

  TThrowingObject thrower;
  QEvent event(QEvent::User);
  QCoreApplication::sendEvent(&thrower, &event);
  QTimer::singleShot(0, [] { throw E_ORV_InvalidArg("from a timer"); });
  TurnEventLoop();
  EXPECT_TRUE(mainSaw.empty());
  // The messages gain a trailing period, and the E_ORV_InvalidArg one is prefixed with "Invalid
  // argument.".
  EXPECT_EQ(dialogSaw, (std::vector<std::string>{"handler failed.", "Invalid argument. from a timer."}));

  // An empty handler withdraws the dialog's registration, so the next failure falls back to main.
  dialog.SetExceptionHandler({});
  QCoreApplication::sendEvent(&thrower, &event);
  EXPECT_EQ(mainSaw, std::vector<std::string>{"handler failed."});
}

TEST_F(ApplicationEventsTest, AnExceptionWithoutHandlerIsDroppedAndTheProgramGoesOn) {
  TThrowingObject thrower;
  QEvent event(QEvent::User);
  EXPECT_NO_THROW(QCoreApplication::sendEvent(&thrower, &event));
}

TEST_F(ApplicationEventsTest, WithdrawingARegistrationThatIsNotThereIsAProgramError) {
  TTestForm form;
  form.SetIdleHandler([](void*, bool&) {});
  form.SetIdleHandler({});
  try {
    // The form's registration was already withdrawn by the empty handler, so removing it again
    // throws.
    ApplicationEvents().IdleHandlers.RemoveHandlers(&form);
    FAIL() << "no exception";
  } catch (const E_ORV_ProgramError& e) {
    EXPECT_EQ(e.Message, "Not present in event list.");
  }
}

TEST_F(ApplicationEventsTest, ReplacingAHandlerKeepsOneRegistrationPerWindow) {
  TTestForm form;
  form.SetIdleHandler([](void*, bool&) {});
  form.SetIdleHandler([](void*, bool&) {});
  form.SetExceptionHandler([](void*, const std::exception_ptr&) {});
  EXPECT_EQ(ApplicationEvents().IdleHandlers.GetCount(), 1);
  EXPECT_EQ(ApplicationEvents().ExceptionHandlers.GetCount(), 1);
  form.RemoveAllHandlers();
  EXPECT_EQ(ApplicationEvents().IdleHandlers.GetCount(), 0);
  EXPECT_EQ(ApplicationEvents().ExceptionHandlers.GetCount(), 0);
}

TEST_F(ApplicationEventsTest, KeyStateFollowsPressesAndReleasesAndIsForgottenOnDeactivation) {
  QWidget widget;
  auto send = [&](QEvent::Type Type, int Key, bool Repeat = false) {
    QKeyEvent event(Type, Key, Qt::NoModifier, QString(), Repeat);
    QCoreApplication::sendEvent(&widget, &event);
  };
  send(QEvent::KeyPress, Qt::Key_Shift);
  send(QEvent::KeyPress, Qt::Key_Left);
  EXPECT_TRUE(IsShiftDown());
  EXPECT_TRUE(IsKeyDown(Qt::Key_Left));
  EXPECT_FALSE(IsControlDown());

  // A release marked as a repeat belongs to a key still held, so the key stays down.
  send(QEvent::KeyRelease, Qt::Key_Left, true);  // a held key repeating
  EXPECT_TRUE(IsKeyDown(Qt::Key_Left));
  send(QEvent::KeyRelease, Qt::Key_Left);
  EXPECT_FALSE(IsKeyDown(Qt::Key_Left));

  // Deactivation forgets every held key, including Shift, which was never released.
  App().ApplicationStateChange(Qt::ApplicationInactive);
  EXPECT_FALSE(IsShiftDown());
}

}  // namespace
}  // namespace merivo
