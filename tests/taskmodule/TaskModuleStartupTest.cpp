// The start-up decision of a task-module program: standalone or waiting for
// the host, and the class object only for the host.

#include <gtest/gtest.h>

#include "platform/ClassRegistry.h"
#include "taskmodule/TaskModuleStartup.h"
#include "TaskModuleTestSupport.h"

namespace merivo::testing {
namespace {

constexpr TGUID EditorClass = MakeGUID("{257D73EC-D556-467F-9A0A-D663152D7C6F}");

// An application whose event loop is a script: each handled event runs the
// next step (a host's call, a quit).
class TScriptedApplication : public ITaskModuleApplication {
 public:
  bool CreateMainWindow() override {
    Events.push_back("CreateMainWindow");
    Window = WindowCreates;
    return Window;
  }
  bool MainWindowExists() const override { return Window; }
  void ProcessOneMessage() override {
    Events.push_back("ProcessOneMessage");
    if (Script.empty()) {
      Quit = true;  // nothing more will come: the test would otherwise wait forever
      return;
    }
    auto step = std::move(Script.front());
    Script.erase(Script.begin());
    step();
  }
  bool Terminated() const override { return Quit; }
  int RunMessageLoop() override {
    Events.push_back("RunMessageLoop");
    return 0;
  }

  std::vector<std::function<void()>> Script;
  std::vector<std::string> Events;
  bool Window = false;
  bool WindowCreates = true;
  bool Quit = false;
};

class TaskModuleStartup : public ::testing::Test {
 public:
  // The module the class object makes; it makes the window when the host says Go.
  ComPtr<IUnknown> MakeModule() {
    ++made;
    auto module = MakeComObject<TRecordingModule>(timeline);
    return ComPtr<IUnknown>(static_cast<ITaskModule*>(module.Get()));
  }
  TTaskModuleObjectMaker Maker() {
    return [this] { return MakeModule(); };
  }

  std::vector<std::string> timeline;
  int made = 0;
  TScriptedApplication application;
};

TEST_F(TaskModuleStartup, ReadsTheDtmSwitchWithoutRegardToCase) {
  const struct {
    std::vector<std::string> Arguments;
    bool Dtm;
  } rows[] = {
      {{}, false},
      {{"+dtm"}, true},
      {{"+DTM"}, true},
      {{"/fd", "/home/u/a.mvo", "+Dtm"}, true},
      {{"-dtm"}, false},
      {{"a.mvo", "b.mvo", "+dtm"}, false},  // a command line that does not parse asks for nothing
  };
  for (const auto& row : rows) {
    TInProcessTaskModuleTransport transport(false);
    const TTaskModuleStartup startup = RegisterTaskModuleClass(row.Arguments, transport, EditorClass, Maker());
    EXPECT_EQ(row.Dtm, startup.DtmSwitch) << ::testing::PrintToString(row.Arguments);
    EXPECT_EQ(row.Dtm, startup.ClassRegistered);
  }
}

TEST_F(TaskModuleStartup, StandaloneMakesTheWindowAtOnceAndOffersNoClass) {
  TInProcessTaskModuleTransport transport(false);
  const TTaskModuleStartup startup = RegisterTaskModuleClass({"a.mvo"}, transport, EditorClass, Maker());
  EXPECT_FALSE(startup.Hosted());
  EXPECT_FALSE(startup.ClassRegistered);
  EXPECT_FALSE(CreateComObject<ITaskModule>(EditorClass, IID_ITaskModule));
  EXPECT_EQ(0, RunTaskModuleProgram(startup, application, transport));
  EXPECT_EQ((std::vector<std::string>{"CreateMainWindow", "RunMessageLoop"}), application.Events);
}

TEST_F(TaskModuleStartup, StandaloneEndsWhenTheWindowCannotBeMade) {
  TInProcessTaskModuleTransport transport(false);
  application.WindowCreates = false;
  const TTaskModuleStartup startup = RegisterTaskModuleClass({}, transport, EditorClass, Maker());
  EXPECT_NE(0, RunTaskModuleProgram(startup, application, transport));
  EXPECT_EQ(std::vector<std::string>{"CreateMainWindow"}, application.Events);
}

TEST_F(TaskModuleStartup, HostedWaitsUntilTheHostsCallMadeTheWindow) {
  for (bool startedByHost : {true, false}) {
    SCOPED_TRACE(startedByHost);
    application = TScriptedApplication();
    made = 0;
    {
      TInProcessTaskModuleTransport transport(startedByHost);
      const TTaskModuleStartup startup =
          RegisterTaskModuleClass(startedByHost ? std::vector<std::string>{} : std::vector<std::string>{"+dtm"},
                                  transport, EditorClass, Maker());
      ASSERT_TRUE(startup.Hosted());
      ASSERT_TRUE(startup.ClassRegistered);
      ComPtr<ITaskModule> module;
      application.Script = {
          [] {},  // an event unrelated to the host
          [&] {
            // The host makes the module by its class; one object per process.
            module = CreateComObject<ITaskModule>(EditorClass, IID_ITaskModule);
            EXPECT_TRUE(module);
            EXPECT_FALSE(CreateComObject<ITaskModule>(EditorClass, IID_ITaskModule));
          },
          [&] { application.Window = true; },  // its Go made the main window
      };
      EXPECT_EQ(0, RunTaskModuleProgram(startup, application, transport));
      EXPECT_EQ(1, made);
    }
    EXPECT_EQ((std::vector<std::string>{"ProcessOneMessage", "ProcessOneMessage", "ProcessOneMessage",
                                        "RunMessageLoop"}),
              application.Events);
    // The transport took its class away again.
    EXPECT_FALSE(CreateComObject<ITaskModule>(EditorClass, IID_ITaskModule));
  }
}

TEST_F(TaskModuleStartup, HostedEndsWhenTerminatedBeforeAWindowExists) {
  TInProcessTaskModuleTransport transport(true);
  const TTaskModuleStartup startup = RegisterTaskModuleClass({}, transport, EditorClass, Maker());
  application.Script = {[] {}, [&] { application.Quit = true; }};
  EXPECT_EQ(0, RunTaskModuleProgram(startup, application, transport));
  EXPECT_EQ((std::vector<std::string>{"ProcessOneMessage", "ProcessOneMessage"}), application.Events);
}

// A transport whose use by other processes the test decides.
class TUsedTransport : public TInProcessTaskModuleTransport {
 public:
  using TInProcessTaskModuleTransport::TInProcessTaskModuleTransport;
  bool InUse() const override { return Used; }
  bool Used = true;
};

TEST_F(TaskModuleStartup, AProgramAHostStartedEndsWhenItsCallersAreDoneBeforeAWindowExists) {
  TUsedTransport transport(true);
  const TTaskModuleStartup startup = RegisterTaskModuleClass({}, transport, EditorClass, Maker());
  application.Script = {[] {}, [&] { transport.Used = false; }, [] { ADD_FAILURE() << "waited on"; }};
  EXPECT_EQ(0, RunTaskModuleProgram(startup, application, transport));
  EXPECT_EQ((std::vector<std::string>{"ProcessOneMessage", "ProcessOneMessage"}), application.Events);
}

TEST_F(TaskModuleStartup, OnceTheWindowExistsOrForAUsersDtmStartTheUseDecidesNothing) {
  {
    // The host's Go made the window, then every object went: the window rules.
    TUsedTransport transport(true);
    const TTaskModuleStartup startup = RegisterTaskModuleClass({}, transport, EditorClass, Maker());
    application.Script = {[&] {
      application.Window = true;
      transport.Used = false;
    }};
    EXPECT_EQ(0, RunTaskModuleProgram(startup, application, transport));
    EXPECT_EQ((std::vector<std::string>{"ProcessOneMessage", "RunMessageLoop"}), application.Events);
  }
  application = TScriptedApplication();
  {
    // A user's "+dtm" waits for its host whatever the transport says.
    TUsedTransport transport(false);
    transport.Used = false;
    const TTaskModuleStartup startup = RegisterTaskModuleClass({"+dtm"}, transport, EditorClass, Maker());
    application.Script = {[] {}, [&] { application.Window = true; }};
    EXPECT_EQ(0, RunTaskModuleProgram(startup, application, transport));
    EXPECT_EQ((std::vector<std::string>{"ProcessOneMessage", "ProcessOneMessage", "RunMessageLoop"}),
              application.Events);
  }
}

}  // namespace
}  // namespace merivo::testing
