// A peer that goes away, or stops answering, turns the calls to it into
// the disconnected result: never a hang, and what was served to it is let
// go.

#include <gtest/gtest.h>

#include "ChildProgram.h"
#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "taskmodule/TaskModuleResults.h"
#include "transport/RemoteClassObjects.h"
#include "transport/TransportResults.h"
#include "TransportTestSupport.h"

namespace merivo::testing {
namespace {

const char* const DisconnectedSentence = "COM error. The object invoked has disconnected from its clients.";

// A module in a child process, made and given a host by this one.
class ModuleInAnotherProcess : public ::testing::Test {
 public:
  void SetUp() override {
    child = std::make_unique<TChildProgram>(QStringList{"--serve-module", "com.talvane.MerivoTest.Child"});
    ASSERT_TRUE(child->Ready());
    ComPtr<IClassFactory> classObject;
    ASSERT_EQ(S_OK, ConnectRemoteClassObject(bus, child->UniqueName, TestModuleClass, IID_IClassFactory,
                                             reinterpret_cast<void**>(classObject.Put())));
    ASSERT_EQ(S_OK, classObject->CreateInstance(nullptr, IID_ITaskModule, reinterpret_cast<void**>(module.Put())));
    ASSERT_EQ(S_OK, module->SetHost(static_cast<ITaskModuleHost1*>(host.Get())));
    ASSERT_EQ(2u, host->RefCount());  // ours, and the one served to the module
  }

  void TearDown() override {
    module.Reset();
    ReleaseEverythingServed({bus});
  }

  // Every later call answers at once with the disconnected result, its out
  // values cleared, and a module's failure reads as the disconnection.
  void ExpectDisconnected() {
    int32_t processID = 5;
    EXPECT_EQ(RPC_E_DISCONNECTED, module->GetProcessID(&processID));
    EXPECT_EQ(0, processID);
    std::u16string text = u"old";
    EXPECT_EQ(RPC_E_DISCONNECTED, module->GetErrorString(&text));
    EXPECT_EQ(u"", text);
    try {
      CheckTaskModuleResult(module->Go(2, nullptr, nullptr), module.Get());
      ADD_FAILURE() << "no failure";
    } catch (const E_ORV_COMError&) {
      EXPECT_EQ(DisconnectedSentence, GetExceptionMessage());
    }
    EXPECT_EQ(1u, host->RefCount()) << "the host served to the module was not let go";
  }

  QDBusConnection bus = NewBusConnection("parent");
  ComPtr<TTestTaskModuleHost> host = MakeComObject<TTestTaskModuleHost>();
  std::unique_ptr<TChildProgram> child;
  ComPtr<ITaskModule> module;
};

TEST_F(ModuleInAnotherProcess, AKilledModuleAnswersDisconnected) {
  int32_t processID = 0;
  EXPECT_EQ(S_OK, module->GetProcessID(&processID));
  EXPECT_NE(getpid(), processID);
  child->Kill();
  ExpectDisconnected();
}

TEST_F(ModuleInAnotherProcess, AModuleThatStopsAnsweringIsGoneAfterTheTimeout) {
  SetRemoteCallTimeout(bus, std::chrono::milliseconds(200));
  child->Freeze();
  ExpectDisconnected();
}

// The host in a child process; the module is served here.
TEST(HostInAnotherProcess, AKilledHostFailsTheModulesCallsWithTheDisconnection) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  auto timeline = MakeComObject<TTestTaskModuleHost>();
  auto module = MakeComObject<TRecordingModule>(timeline->Calls);
  {
    TBusTaskModuleTransport transport(true, "com.talvane.MerivoTest.Hosted", bus);
    ASSERT_EQ(S_OK, transport.RegisterClassObject(TestModuleClass, ClassObjectFor(module).Get(), TInstancing::Single));
    TChildProgram child({"--serve-host", bus.baseService()});
    ASSERT_TRUE(child.Ready());
    ASSERT_TRUE(module->IsConnectedToHost());
    module->GetCurrentTaskInfo();
    EXPECT_EQ("Far away", module->TaskName);

    child.Kill();
    try {
      module->GetCurrentTaskInfo();
      ADD_FAILURE() << "the host answered";
    } catch (const E_ORV_COMError&) {
      EXPECT_EQ(DisconnectedSentence, GetExceptionMessage());
    }
  }
  // What the dead host held is let go: the module is ours alone again.
  EXPECT_EQ(1u, module->RefCount());
  module->Terminate(0);
}

}  // namespace
}  // namespace merivo::testing
