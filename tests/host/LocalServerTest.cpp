// Local servers: their registration by /RegServer and /UnregServer, and
// their start through the session bus for the class registry. Runs on a
// bus of its own whose activation files live in the private XDG_DATA_HOME
// (with-session-bus.sh).
#include <signal.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/ClassFactory.h"
#include "platform/ClassRegistry.h"
#include "support/ScratchFolder.h"
#include "transport/LocalServerActivation.h"
#include "transport/LocalServerRegistration.h"
#include "transport/TransportResults.h"

namespace merivo::testing {
namespace {

constexpr TGUID TestClass = MakeGUID("{0C6F3B1E-8D52-4A77-9E10-3A4B5C6D7E01}");

std::string Contents(const std::filesystem::path& File) {
  std::ifstream in(File);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path RegistrationOf(const TGUID& Clsid) {
  return std::filesystem::path(ClassRegistrationFolder()) / (FormatGUID(Clsid) + ".conf");
}

std::filesystem::path ActivationFileOf(const std::string& BusName) {
  return std::filesystem::path(SessionServiceFolder()) / (BusName + ".service");
}

TEST(LocalServerStart, ReadsTheSwitchesOfALocalServer) {
  const struct {
    std::vector<std::string> Arguments;
    TLocalServerStart Start;
    std::vector<std::string> Rest;
  } rows[] = {
      {{}, TLocalServerStart::User, {}},
      {{"/home/a/demo.mvo"}, TLocalServerStart::User, {"/home/a/demo.mvo"}},
      {{"/Automation"}, TLocalServerStart::Automation, {}},
      {{"-Embedding", "+dtm"}, TLocalServerStart::Automation, {"+dtm"}},
      {{"/REGSERVER"}, TLocalServerStart::RegServer, {}},
      {{"/Automation", "-unregserver"}, TLocalServerStart::UnregServer, {}},
      {{"/RegServerX", "RegServer"}, TLocalServerStart::User, {"/RegServerX", "RegServer"}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.Start, ReadLocalServerStart(row.Arguments)) << ::testing::PrintToString(row.Arguments);
    EXPECT_EQ(row.Rest, WithoutLocalServerSwitches(row.Arguments)) << ::testing::PrintToString(row.Arguments);
  }
}

TEST(LocalServerRegistration, WritesAndRemovesTheRegistrationAndTheActivationFile) {
  const TLocalServer server{"/opt/Merivo Editor/bin/merivo-editor's", "com.talvane.MerivoRegistrationTest"};
  ASSERT_EQ(S_OK, RegisterLocalServerClass(TestClass, "Merivo Test", server));
  EXPECT_EQ(server, RegisteredLocalServer(TestClass));
  // The bus reads Exec like a shell: the path stays one argument.
  EXPECT_EQ(
      "[D-BUS Service]\nName=com.talvane.MerivoRegistrationTest\n"
      "Exec='/opt/Merivo Editor/bin/merivo-editor'\\''s' /Automation\n",
      Contents(ActivationFileOf(server.BusName)));

  EXPECT_EQ(S_OK, UnregisterLocalServerClass(TestClass, server.BusName));
  EXPECT_FALSE(std::filesystem::exists(RegistrationOf(TestClass)));
  EXPECT_FALSE(std::filesystem::exists(ActivationFileOf(server.BusName)));
  EXPECT_EQ(S_OK, UnregisterLocalServerClass(TestClass, server.BusName));
}

TEST(LocalServerRegistration, RegistersThisProgramByItsSwitches) {
  const std::string busName = "com.talvane.MerivoSwitchTest";
  std::ostringstream errors;
  EXPECT_EQ(std::nullopt, RunLocalServerRegistration({"+dtm"}, TestClass, "Merivo Test", busName, errors));
  EXPECT_FALSE(std::filesystem::exists(RegistrationOf(TestClass)));

  EXPECT_EQ(0, RunLocalServerRegistration({"/RegServer"}, TestClass, "Merivo Test", busName, errors));
  EXPECT_EQ(TLocalServer({RunningProgramPath(), busName}), RegisteredLocalServer(TestClass));
  EXPECT_TRUE(std::filesystem::exists(ActivationFileOf(busName)));
  EXPECT_EQ(0, RunLocalServerRegistration({"/unregserver"}, TestClass, "Merivo Test", busName, errors));
  EXPECT_EQ(std::nullopt, RegisteredLocalServer(TestClass));
  EXPECT_FALSE(std::filesystem::exists(ActivationFileOf(busName)));
  EXPECT_EQ("", errors.str());

  EXPECT_EQ(1, RunLocalServerRegistration({"/RegServer"}, TestClass, "Merivo Test", "no-bus-name", errors));
  EXPECT_EQ("Cannot register Merivo Test (class {0C6F3B1E-8D52-4A77-9E10-3A4B5C6D7E01}): The parameter is incorrect.\n",
            errors.str());
}

TEST(LocalServerRegistration, RegistersEveryClassTheProgramServesOrNone) {
  constexpr TGUID SecondClass = MakeGUID("{0C6F3B1E-8D52-4A77-9E10-3A4B5C6D7E02}");
  const TServedClass classes[] = {{TestClass, "Merivo Test"}, {SecondClass, "Second Test"}};
  const std::string busName = "com.talvane.MerivoTwoClassTest";
  const TLocalServer server{RunningProgramPath(), busName};
  std::ostringstream errors;
  EXPECT_EQ(0, RunLocalServerRegistration({"/RegServer"}, classes, busName, errors));
  EXPECT_EQ(server, RegisteredLocalServer(TestClass));
  EXPECT_EQ(server, RegisteredLocalServer(SecondClass));
  EXPECT_TRUE(std::filesystem::exists(ActivationFileOf(busName)));
  EXPECT_EQ(0, RunLocalServerRegistration({"/UnregServer"}, classes, busName, errors));
  EXPECT_EQ(std::nullopt, RegisteredLocalServer(TestClass));
  EXPECT_EQ(std::nullopt, RegisteredLocalServer(SecondClass));
  EXPECT_FALSE(std::filesystem::exists(ActivationFileOf(busName)));
  EXPECT_EQ("", errors.str());

  // A folder where the second registration should go: it cannot be written,
  // and the first is taken back with the activation file.
  std::filesystem::create_directories(RegistrationOf(SecondClass) / "in the way");
  EXPECT_EQ(1, RunLocalServerRegistration({"/RegServer"}, classes, busName, errors));
  std::filesystem::remove_all(RegistrationOf(SecondClass));
  EXPECT_EQ(std::nullopt, RegisteredLocalServer(TestClass));
  EXPECT_FALSE(std::filesystem::exists(ActivationFileOf(busName)));
  EXPECT_TRUE(errors.str().starts_with("Cannot register Second Test (class {0C6F3B1E-8D52-4A77-9E10-3A4B5C6D7E02}): "))
      << errors.str();
}

TEST(LocalServerRegistration, LeavesNoHalfRegistrationBehind) {
  // A file where the bus's folder should be: the activation file cannot be
  // written, so the registration that would name a server the bus cannot
  // start goes again.
  const std::filesystem::path services = SessionServiceFolder();
  const std::filesystem::path saved = services.string() + ".saved";
  std::filesystem::rename(services, saved);
  std::ofstream(services) << "not a folder";
  const HRESULT result =
      RegisterLocalServerClass(TestClass, "Merivo Test", {"/usr/bin/merivo-test", "com.talvane.MerivoHalfTest"});
  std::filesystem::remove(services);
  std::filesystem::rename(saved, services);
  EXPECT_EQ(STG_E_WRITEFAULT, result);
  EXPECT_FALSE(std::filesystem::exists(RegistrationOf(TestClass)));
}

// The activator on this test's bus, with a transport that hands out a
// class object of its own and remembers whom it was asked to reach.
class LocalServerActivation : public TScratchFolderTest {
 protected:
  void SetUp() override {
    TScratchFolderTest::SetUp();
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under with-session-bus.sh";
  }
  void TearDown() override {
    UnregisterLocalServerClass(TestClass, busName);
    // Stub servers this test started end with it.
    for (const uint process : started) kill(pid_t(process), SIGTERM);
    TScratchFolderTest::TearDown();
  }

  // Registers the stub server under the bus name `Name` (its program file
  // is called that) through the bus's activation file.
  TLocalServer RegisterStub(const std::string& Name) {
    busName = Name;
    const std::filesystem::path program = Folder / Name;
    std::filesystem::create_symlink(MERIVO_LOCAL_SERVER_STUB, program);
    const TLocalServer server{program.string(), Name};
    EXPECT_EQ(S_OK, RegisterLocalServerClass(TestClass, "Merivo Test", server));
    return server;
  }

  HRESULT Create(TDBusLocalServerActivator& Activator, ComPtr<IClassFactory>& Factory) {
    TLocalServerActivation installed(Activator);
    const HRESULT result = GetClassObject(TestClass, IID_IClassFactory, reinterpret_cast<void**>(Factory.Put()));
    if (!Activator.LastPeer().isEmpty())
      started.push_back(QDBusConnection::sessionBus().interface()->servicePid(Activator.LastPeer()).value());
    return result;
  }

  TDBusLocalServerActivator::TConnect Transport() {
    return [this](QDBusConnection, const QString& Peer, const TGUID& Clsid, const TGUID& Iid, void** Object) {
      peers.push_back(Peer);
      EXPECT_EQ(TestClass, Clsid);
      if (!failures.empty()) {
        const HRESULT failure = failures.front();
        failures.erase(failures.begin());
        return failure;
      }
      return served->QueryInterface(Iid, Object);
    };
  }

  std::string busName;
  std::vector<uint> started;
  QStringList peers;
  std::vector<HRESULT> failures;  // answered by the transport first, in order
  ComPtr<TClassFactory> served = MakeComObject<TClassFactory>([] { return ComPtr<IUnknown>(); });
};

TEST_F(LocalServerActivation, StartsTheRegisteredProgramOnceAndReachesItsOwnConnection) {
  RegisterStub("com.talvane.MerivoStubA");
  TDBusLocalServerActivator activator(QDBusConnection::sessionBus(), Transport());
  ComPtr<IClassFactory> first, second;
  ASSERT_EQ(S_OK, Create(activator, first)) << activator.LastFailure().toStdString();
  EXPECT_EQ(static_cast<IClassFactory*>(served.Get()), first.Get());
  const QString owner = QDBusConnection::sessionBus().interface()->serviceOwner("com.talvane.MerivoStubA");
  EXPECT_EQ(QStringList{owner}, peers);
  EXPECT_TRUE(owner.startsWith(':'));

  // A running server is reached, not started again.
  ASSERT_EQ(S_OK, Create(activator, second));
  EXPECT_EQ((QStringList{owner, owner}), peers);
  EXPECT_EQ(started.front(), started.back());
  started.pop_back();

  // Without the activator the class is not registered for this process.
  ComPtr<IClassFactory> none;
  EXPECT_EQ(REGDB_E_CLASSNOTREG, GetClassObject(TestClass, IID_IClassFactory, reinterpret_cast<void**>(none.Put())));
}

TEST_F(LocalServerActivation, AsksOnceMoreWhenTheRunningServerWasEnding) {
  RegisterStub("com.talvane.MerivoStubC");
  TDBusLocalServerActivator activator(QDBusConnection::sessionBus(), Transport());
  ComPtr<IClassFactory> first;
  ASSERT_EQ(S_OK, Create(activator, first)) << activator.LastFailure().toStdString();

  // The running server goes as it is reached, or has withdrawn its class:
  // the activator asks again (starting the program anew were it gone).
  for (const HRESULT ending : {RPC_E_DISCONNECTED, CLASS_E_CLASSNOTAVAILABLE}) {
    peers.clear();
    failures = {ending};
    ComPtr<IClassFactory> again;
    EXPECT_EQ(S_OK, Create(activator, again)) << activator.LastFailure().toStdString();
    EXPECT_EQ(2, peers.size());
  }
  // Once only, and not for other failures.
  peers.clear();
  failures = {RPC_E_DISCONNECTED, RPC_E_DISCONNECTED};
  ComPtr<IClassFactory> none;
  EXPECT_EQ(RPC_E_DISCONNECTED, Create(activator, none));
  EXPECT_EQ(2, peers.size());
  peers.clear();
  failures = {E_ACCESSDENIED};
  EXPECT_EQ(E_ACCESSDENIED, Create(activator, none));
  EXPECT_EQ(1, peers.size());
}

TEST_F(LocalServerActivation, RefusesANameHeldByAnotherProgram) {
  RegisterStub("com.talvane.MerivoStubB");
  ASSERT_TRUE(QDBusConnection::sessionBus().registerService("com.talvane.MerivoStubB"));
  TDBusLocalServerActivator activator(QDBusConnection::sessionBus(), Transport());
  ComPtr<IClassFactory> factory;
  EXPECT_EQ(E_ACCESSDENIED, Create(activator, factory));
  EXPECT_FALSE(factory);
  EXPECT_TRUE(peers.isEmpty());
  EXPECT_TRUE(activator.LastFailure().contains("not by the registered")) << activator.LastFailure().toStdString();
  QDBusConnection::sessionBus().unregisterService("com.talvane.MerivoStubB");
}

TEST_F(LocalServerActivation, SaysWhyAProgramDidNotStart) {
  // A program that ends at once, and a class whose activation file is gone.
  busName = "com.talvane.MerivoEndsAtOnce";
  ASSERT_EQ(S_OK, RegisterLocalServerClass(TestClass, "Merivo Test", {"/bin/false", busName}));
  TDBusLocalServerActivator activator(QDBusConnection::sessionBus(), Transport(), std::chrono::seconds(20));
  ComPtr<IClassFactory> factory;
  EXPECT_EQ(CO_E_SERVER_EXEC_FAILURE, Create(activator, factory));
  EXPECT_TRUE(activator.LastFailure().startsWith("com.talvane.MerivoEndsAtOnce could not be started: "))
      << activator.LastFailure().toStdString();

  std::filesystem::remove(ActivationFileOf(busName));
  EXPECT_EQ(CO_E_SERVER_EXEC_FAILURE, Create(activator, factory));
  EXPECT_TRUE(peers.isEmpty());
}

}  // namespace
}  // namespace merivo::testing
