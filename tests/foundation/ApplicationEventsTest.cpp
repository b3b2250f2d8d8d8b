/*
 * Tests dispatch of application-wide idle, activate, deactivate and exception events to handler
 * lists keyed by an owner pointer. A window registers with AddHandler under its own address, the
 * matching Handle call runs the handlers, and RemoveHandlers withdraws every registration of that
 * address. The cases check that an idle event reaches only the latest handler, that each event
 * reaches only its own list, and that events with no handlers are dropped. They also check that
 * removing an absent owner is a program error, that a handler may withdraw itself mid-dispatch,
 * and that the process-wide instance behaves the same way.
 */
#include "foundation/ApplicationEvents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace merivo {
namespace {

using ::testing::ElementsAre;

// Each test gets a fresh event object. The two ints are never read; only their addresses serve as
// owner keys. The calls list records the order in which handlers ran.
class ApplicationEventsDispatch : public ::testing::Test {
 protected:
  TApplicationEvents events;
  int mainWindow = 0, dialog = 0;  // two windows, known by identity
  std::vector<std::string> calls;
};

// The first HandleIdle reaches only the dialog's handler, which leaves done true. Once the dialog
// is removed, the main window's handler runs and clears done. That gives calls the order dialog,
// main, so main did not run the first time.
TEST_F(ApplicationEventsDispatch, OnlyTheMostRecentIdleHandlerRuns) {
  events.IdleHandlers.AddHandler(&mainWindow, [&](void*, bool& done) {
    calls.push_back("main");
    done = false;
  });
  events.IdleHandlers.AddHandler(&dialog, [&](void*, bool&) { calls.push_back("dialog"); });
  bool done = true;
  events.HandleIdle(nullptr, done);
  EXPECT_TRUE(done);
  events.IdleHandlers.RemoveHandlers(&dialog);  // the dialog is destroyed
  events.HandleIdle(nullptr, done);
  EXPECT_FALSE(done);
  EXPECT_THAT(calls, ElementsAre("dialog", "main"));
}

// The activate handler compares the sender with the main window's address, which shows that the
// sender given to HandleActivate reaches the handler unchanged.
TEST_F(ApplicationEventsDispatch, EachEventGoesToItsOwnList) {
  events.ActivateHandlers.AddHandler(&mainWindow, [&](void* sender) {
    calls.push_back(sender == &mainWindow ? "activate from main" : "activate");
  });
  events.DeactivateHandlers.AddHandler(&mainWindow, [&](void*) { calls.push_back("deactivate"); });
  events.ExceptionHandlers.AddHandler(&mainWindow, [&](void*, const std::exception_ptr& e) {
    try {
      std::rethrow_exception(e);
    } catch (const E_ORV_Failed& failure) {
      calls.push_back("exception " + failure.Message);
    }
  });
  events.HandleDeactivate(nullptr);
  events.HandleActivate(&mainWindow);
  events.HandleException(nullptr, std::make_exception_ptr(E_ORV_Failed("x")));
  EXPECT_THAT(calls, ElementsAre("deactivate", "activate from main", "exception x"));
}

// With empty lists the done flag keeps its input value, and no Handle call throws.
TEST_F(ApplicationEventsDispatch, EventsWithoutHandlersAreDropped) {
  bool done = true;
  events.HandleIdle(nullptr, done);
  EXPECT_TRUE(done);
  EXPECT_NO_THROW(events.HandleException(nullptr, std::make_exception_ptr(E_ORV_Failed())));
  EXPECT_NO_THROW(events.HandleActivate(nullptr));
  EXPECT_NO_THROW(events.HandleDeactivate(nullptr));
}

TEST_F(ApplicationEventsDispatch, RemoveHandlersTakesEveryRegistrationOfTheWindow) {
  events.ActivateHandlers.AddHandler(&mainWindow, [&](void*) { calls.push_back("main 1"); });
  events.ActivateHandlers.AddHandler(&dialog, [&](void*) { calls.push_back("dialog"); });
  events.ActivateHandlers.AddHandler(&mainWindow, [&](void*) { calls.push_back("main 2"); });
  // Both of the main window's registrations go at once; the dialog's registration, added between
  // them, stays.
  events.ActivateHandlers.RemoveHandlers(&mainWindow);
  EXPECT_FALSE(events.ActivateHandlers.HasHandlers(&mainWindow));
  events.HandleActivate(nullptr);
  EXPECT_THAT(calls, ElementsAre("dialog"));
  // One list held the main window and lost it; the other never held it. Either way a removal with
  // nothing to remove throws.
  for (auto* list : {&events.ActivateHandlers, &events.DeactivateHandlers}) {
    try {
      list->RemoveHandlers(&mainWindow);
      FAIL() << "removed a window that had no handler";
    } catch (const E_ORV_ProgramError& e) {
      EXPECT_EQ("Not present in event list.", e.Message);
    }
  }
}

// The handler empties the list it is being dispatched from. The dispatch must survive that and
// leave a count of zero.
TEST_F(ApplicationEventsDispatch, AHandlerMayWithdrawItselfWhileItRuns) {
  events.IdleHandlers.AddHandler(&dialog, [&](void*, bool&) {
    events.IdleHandlers.RemoveHandlers(&dialog);
    calls.push_back("dialog closes");
  });
  bool done = true;
  events.HandleIdle(nullptr, done);
  EXPECT_THAT(calls, ElementsAre("dialog closes"));
  EXPECT_EQ(0, events.IdleHandlers.GetCount());
}

// A window registers through the process's instance; the program's event
// loop, asking the instance again, reaches that window's handler.
TEST(ApplicationEventsInstance, OnePerProcess) {
  const int window = 0;
  int activations = 0;
  merivo::ApplicationEvents().ActivateHandlers.AddHandler(&window, [&](void*) { ++activations; });
  // Each call returns the same instance, so the handler added through one call is reached through
  // another.
  merivo::ApplicationEvents().HandleActivate(nullptr);
  // Removing the handler keeps the shared instance free of it for later tests, and the second
  // HandleActivate shows it no longer runs.
  merivo::ApplicationEvents().ActivateHandlers.RemoveHandlers(&window);
  merivo::ApplicationEvents().HandleActivate(nullptr);
  EXPECT_EQ(1, activations);
}

}  // namespace
}  // namespace merivo
