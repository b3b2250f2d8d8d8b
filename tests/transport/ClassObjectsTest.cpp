// Class objects offered on the bus: found by bus name, a single-use class
// withdrawn with its name once it has made its object, and an interface
// pointer of any kind that crosses (the event logger's) served in full.

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>

#include "platform/ClassFactory.h"
#include "platform/IDispatch.h"
#include "transport/RemoteClassObjects.h"
#include "TransportTestSupport.h"

namespace merivo::testing {
namespace {

// The class ID under which this file's logger factory is offered; no other test registers it.
inline constexpr TGUID LoggerClass = MakeGUID("{5A9E1C62-3F0B-4E7A-8D15-6B2C9F40A7E1}");

class TRecordingLogger : public TNoLateBinding<TComObject<ITaskModuleEventLogger>> {
 public:
  // Every entry is recorded, including an empty one, but an empty text returns E_INVALIDARG. This
  // lets the test check both the stored entry and the failure result as it comes back across the
  // bus.
  HRESULT WriteEntry(int32_t Kind, const std::u16string& Text) override {
    Entries.emplace_back(Kind, Text);
    return Text.empty() ? E_INVALIDARG : S_OK;
  }
  std::vector<std::pair<int32_t, std::u16string>> Entries;
};

// On failure the returned pointer is empty; the HRESULT is reported only when Result is given.
template <class I>
ComPtr<I> Create(IClassFactory& ClassObject, const TGUID& Iid, HRESULT* Result = nullptr) {
  ComPtr<I> object;
  const HRESULT result = ClassObject.CreateInstance(nullptr, Iid, reinterpret_cast<void**>(object.Put()));
  if (Result) *Result = result;
  return object;
}

class ClassObjectsOnTheBus : public ::testing::Test {
 public:
  // Always connects through the client connection, so each call crosses the bus to whatever the
  // server connection offers.
  ComPtr<IClassFactory> Connect(const QString& Service, const TGUID& Clsid, HRESULT* Result = nullptr) {
    ComPtr<IClassFactory> classObject;
    const HRESULT result =
        ConnectRemoteClassObject(client, Service, Clsid, IID_IClassFactory, reinterpret_cast<void**>(classObject.Put()));
    if (Result) *Result = result;
    return classObject;
  }

  // Releases what each connection served, so objects do not outlive the test.
  void TearDown() override { ReleaseEverythingServed({server, client}); }

  QDBusConnection server = NewBusConnection("server");
  QDBusConnection client = NewBusConnection("client");
  ComPtr<TTestTaskModuleHost> timeline = MakeComObject<TTestTaskModuleHost>();
  // The module records its calls into the host's Calls list.
  ComPtr<TRecordingModule> module = MakeComObject<TRecordingModule>(timeline->Calls);
};

TEST_F(ClassObjectsOnTheBus, ASingleUseClassMakesOneObjectAndGivesUpItsName) {
  const QString name = QStringLiteral("com.talvane.MerivoTest.SingleUse");
  TBusTaskModuleTransport transport(true, name, server);
  ASSERT_EQ(S_OK, transport.RegisterClassObject(TestModuleClass, ClassObjectFor(module).Get(), TInstancing::Single));
  EXPECT_TRUE(client.interface()->isServiceRegistered(name));

  ComPtr<IClassFactory> classObject = Connect(name, TestModuleClass);
  ASSERT_TRUE(classObject);
  EXPECT_TRUE(Create<ITaskModule>(*classObject, IID_ITaskModule));
  // Making one object is enough for a Single class to drop its bus name.
  EXPECT_FALSE(client.interface()->isServiceRegistered(name));

  HRESULT result = S_OK;
  // The class object the client already holds refuses to make a second object.
  EXPECT_FALSE(Create<ITaskModule>(*classObject, IID_ITaskModule, &result));
  EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, result);
  // Connecting by the released well-known name fails with "not registered", while the unique name
  // below still reaches the server and answers "not available".
  Connect(name, TestModuleClass, &result);
  EXPECT_EQ(REGDB_E_CLASSNOTREG, result);
  Connect(server.baseService(), TestModuleClass, &result);
  EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, result);
}

TEST_F(ClassObjectsOnTheBus, TheEventLoggerCrossesWithItsDispatchSlotsAnsweredHere) {
  std::vector<ComPtr<TRecordingLogger>> made;
  // Each logger the factory makes is kept in made, so the test can read what reached the served
  // side.
  auto factory = MakeComObject<TClassFactory>([&] {
    made.push_back(MakeComObject<TRecordingLogger>());
    return ComPtr<IUnknown>(static_cast<ITaskModuleEventLogger*>(made.back().Get()));
  });
  TBusTaskModuleTransport transport(false, QStringLiteral("com.talvane.MerivoTest.Logger"), server);
  ASSERT_EQ(S_OK, transport.RegisterClassObject(LoggerClass, factory.Get(), TInstancing::Multiple));

  ComPtr<IClassFactory> classObject = Connect(server.baseService(), LoggerClass);
  ASSERT_TRUE(classObject);
  ComPtr<ITaskModuleEventLogger> logger = Create<ITaskModuleEventLogger>(*classObject, IID_ITaskModuleEventLogger);
  ASSERT_TRUE(logger);
  // The non-ASCII text is checked byte for byte against the stored entry further down.
  EXPECT_EQ(S_OK, logger->WriteEntry(1, u"Editor started – ünïcode"));
  EXPECT_EQ(E_INVALIDARG, logger->WriteEntry(1, u""));
  ASSERT_EQ(1u, made.size());
  EXPECT_EQ((std::pair<int32_t, std::u16string>{1, u"Editor started – ünïcode"}), made[0]->Entries[0]);

  ComPtr<IDispatch> dispatch = logger.As<IDispatch>(IID_IDispatch);
  ASSERT_TRUE(dispatch);
  // count starts at 9, so reading 0 afterwards shows the call actually wrote it.
  uint32_t count = 9;
  EXPECT_EQ(S_OK, dispatch->GetTypeInfoCount(&count));
  EXPECT_EQ(0u, count);
  // The proxy answers only for the interfaces the object has, so asking for ITaskModule gives
  // nothing.
  EXPECT_FALSE(logger.As<ITaskModule>(IID_ITaskModule));

  // Multiple instancing makes a new one each time and keeps the class offered.
  EXPECT_TRUE(Create<ITaskModuleEventLogger>(*classObject, IID_ITaskModuleEventLogger));
  EXPECT_EQ(2u, made.size());
  HRESULT result = S_OK;
  // TestModuleClass was never registered on this transport, so it is not available here.
  Connect(server.baseService(), TestModuleClass, &result);
  EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, result);
}

}  // namespace
}  // namespace merivo::testing
