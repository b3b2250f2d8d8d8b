// A program started for other processes lives as long as they use it: the
// transport counts the objects it served them and the locks they hold on
// its class objects, and a start nobody comes to ends after the idle time.

#include <chrono>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "endoscope/EndoscopeTextureInterfaces.h"
#include "platform/ClassFactory.h"
#include "transport/RemoteClassObjects.h"
#include "transport/internal/BusEndpoint.h"
#include "ChildProgram.h"
#include "TransportTestSupport.h"

namespace merivo::testing {
namespace {

using namespace std::chrono_literals;

// A texture editor that answers every call at once.
class TQuietTextureEditor : public TComObject<IEndoscopeTextureEditor> {
 public:
  HRESULT Edit(TWindowHandle, IEndoscopeTextureData*) override { return S_OK; }
  HRESULT Reserved4() override { return E_NOTIMPL; }
  HRESULT Reserved5(TGUID*) override { return E_NOTIMPL; }
  HRESULT Reserved6(const void*) override { return E_NOTIMPL; }
};

// Handles events until Done holds; false when it did not within a
// generous bound.
template <class F>
bool HandleEventsUntil(F Done) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!Done()) {
    if (elapsed.hasExpired(30000)) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

class ServerLifetime : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_EQ(S_OK, transport.RegisterClassObject(CLSID_EndoscopeTextureEditor, textureEditors.Get(),
                                                  TInstancing::Multiple));
  }
  void TearDown() override { ReleaseEverythingServed({server, client, other}); }

  ComPtr<IClassFactory> Connect(const QDBusConnection& Client) {
    ComPtr<IClassFactory> classObject;
    EXPECT_EQ(S_OK, ConnectRemoteClassObject(Client, name, CLSID_EndoscopeTextureEditor, IID_IClassFactory,
                                             reinterpret_cast<void**>(classObject.Put())));
    return classObject;
  }
  size_t UseCount() const { return transport::TBusEndpoint::Of(server).UseCount(); }

  const QString name = QStringLiteral("com.talvane.MerivoTest.Lifetime");
  QDBusConnection server = NewBusConnection("lifetime-server");
  QDBusConnection client = NewBusConnection("lifetime-client");
  QDBusConnection other = NewBusConnection("lifetime-other");
  std::chrono::steady_clock::time_point now{};
  TBusTaskModuleTransport transport{true, name, server, {10s, [this] { return now; }}};
  ComPtr<IClassFactory> textureEditors = ComPtr<IClassFactory>(
      MakeComObject<TClassFactory>([] { return ComPtr<IUnknown>(MakeComObject<TQuietTextureEditor>().Get()); }).Get());
  // Where a served test module records its calls: it outlives the module,
  // which TearDown releases after the test's own objects are gone.
  ComPtr<TTestTaskModuleHost> timeline = MakeComObject<TTestTaskModuleHost>();
};

TEST_F(ServerLifetime, ItsInUseFromTheFirstCallerUntilTheLastObjectIsReleased) {
  ComPtr<IClassFactory> classObject = Connect(client);
  ASSERT_TRUE(classObject);
  ComPtr<IEndoscopeTextureEditor> editor;
  ASSERT_EQ(S_OK, classObject->CreateInstance(nullptr, IID_IEndoscopeTextureEditor,
                                              reinterpret_cast<void**>(editor.Put())));
  classObject.Reset();
  ASSERT_TRUE(HandleEventsUntil([&] { return UseCount() == 1; }));
  // The idle time is over, but a caller came: its object keeps the program.
  now += 1h;
  EXPECT_TRUE(transport.InUse());
  EXPECT_EQ(S_OK, editor->Edit(0, nullptr));

  editor.Reset();
  EXPECT_TRUE(HandleEventsUntil([&] { return !transport.InUse(); }));
}

TEST_F(ServerLifetime, ALockKeepsItInUseUntilItsCallerGivesItBack) {
  const int locksBefore = ServerLockCount();
  ComPtr<IClassFactory> classObject = Connect(client);
  ASSERT_TRUE(classObject);
  ASSERT_EQ(S_OK, classObject->LockServer(1));
  ASSERT_EQ(S_OK, classObject->LockServer(1));
  EXPECT_EQ(locksBefore + 2, ServerLockCount());
  classObject.Reset();
  ASSERT_TRUE(HandleEventsUntil([&] { return UseCount() == 2; }));
  EXPECT_TRUE(transport.InUse());

  // Another caller cannot give back locks it never took.
  ComPtr<IClassFactory> othersClassObject = Connect(other);
  ASSERT_TRUE(othersClassObject);
  EXPECT_EQ(S_OK, othersClassObject->LockServer(0));
  EXPECT_EQ(3u, UseCount());
  EXPECT_EQ(locksBefore + 2, ServerLockCount());
  // Its own lock it can.
  EXPECT_EQ(S_OK, othersClassObject->LockServer(1));
  EXPECT_EQ(S_OK, othersClassObject->LockServer(0));
  EXPECT_EQ(3u, UseCount());
  othersClassObject.Reset();
  ASSERT_TRUE(HandleEventsUntil([&] { return UseCount() == 2; }));

  EXPECT_EQ(S_OK, Connect(client)->LockServer(0));
  EXPECT_EQ(S_OK, Connect(client)->LockServer(0));
  EXPECT_TRUE(HandleEventsUntil([&] { return !transport.InUse(); }));
  EXPECT_EQ(locksBefore, ServerLockCount());
}

TEST_F(ServerLifetime, TheLocksOfACallerThatDiesGoWithIt) {
  const int locksBefore = ServerLockCount();
  TChildProgram child({"--lock-class", server.baseService()});
  ASSERT_TRUE(child.Ready());
  ASSERT_TRUE(HandleEventsUntil([&] { return UseCount() == 1; }));
  EXPECT_TRUE(transport.InUse());
  EXPECT_EQ(locksBefore + 1, ServerLockCount());

  child.Kill();
  EXPECT_TRUE(HandleEventsUntil([&] { return !transport.InUse(); }));
  EXPECT_EQ(locksBefore, ServerLockCount());
}

TEST_F(ServerLifetime, AStartNobodyComesToEndsAfterTheIdleTime) {
  EXPECT_TRUE(transport.InUse());
  now += 9s;
  EXPECT_TRUE(transport.InUse());
  now += 1s;
  EXPECT_FALSE(transport.InUse());
}

TEST_F(ServerLifetime, AfterTheHostsModuleGaveUpTheNameTheTextureEditorStaysUsable) {
  auto module = MakeComObject<TRecordingModule>(timeline->Calls);
  ASSERT_EQ(S_OK, transport.RegisterClassObject(TestModuleClass, ClassObjectFor(module).Get(), TInstancing::Single));
  ComPtr<IClassFactory> textureClass = Connect(client);
  ASSERT_TRUE(textureClass);
  ComPtr<IEndoscopeTextureEditor> editor;
  ASSERT_EQ(S_OK, textureClass->CreateInstance(nullptr, IID_IEndoscopeTextureEditor,
                                               reinterpret_cast<void**>(editor.Put())));

  // The host makes its module: the name goes, so the next host (or texture
  // client) starts a program of its own.
  ComPtr<IClassFactory> moduleClass;
  ASSERT_EQ(S_OK, ConnectRemoteClassObject(other, name, TestModuleClass, IID_IClassFactory,
                                           reinterpret_cast<void**>(moduleClass.Put())));
  ComPtr<ITaskModule> hostsModule;
  ASSERT_EQ(S_OK, moduleClass->CreateInstance(nullptr, IID_ITaskModule, reinterpret_cast<void**>(hostsModule.Put())));
  EXPECT_FALSE(client.interface()->isServiceRegistered(name));

  // The texture client keeps what it holds, and its class object makes more.
  EXPECT_EQ(S_OK, editor->Edit(0, nullptr));
  ComPtr<IEndoscopeTextureEditor> second;
  EXPECT_EQ(S_OK, textureClass->CreateInstance(nullptr, IID_IEndoscopeTextureEditor,
                                               reinterpret_cast<void**>(second.Put())));
  EXPECT_EQ(S_OK, second->Edit(0, nullptr));
  EXPECT_TRUE(transport.InUse());
}

}  // namespace
}  // namespace merivo::testing
