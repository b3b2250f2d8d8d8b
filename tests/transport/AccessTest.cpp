// Served objects answer only the peer they were made for, and messages that
// do not read are refused whole.

#include <gtest/gtest.h>

#include <QDBusMessage>

#include "transport/internal/BusEndpoint.h"
#include "transport/internal/RemoteObject.h"
#include "transport/internal/Wire.h"
#include "TransportTestSupport.h"

namespace merivo::testing {
namespace {

using transport::TBusEndpoint;
using transport::TWireWriter;

class ServedObjects : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_EQ(S_OK, sides.HostsModule->SetHost(static_cast<ITaskModuleHost1*>(sides.Host.Get())));
  }

  // What `From` gets when it calls slot `Slot` of `Iid` on the object `Proxy` reaches.
  HRESULT CallAs(QDBusConnection From, IUnknown* Proxy, const TGUID& Iid, int32_t Slot, const QByteArray& Arguments) {
    QString peer;
    uint64_t objectID = 0;
    if (!transport::RemoteAddressOf(Proxy, peer, objectID)) return E_UNEXPECTED;
    TWireWriter iid;
    iid.Guid(Iid);
    QDBusMessage call =
        QDBusMessage::createMethodCall(peer, TBusEndpoint::ObjectPath(objectID), TBusEndpoint::InterfaceName(), "Call");
    call << iid.Data << Slot << Arguments;
    // The served side is in this process: wait in an event loop.
    const QDBusMessage reply = From.call(call, QDBus::BlockWithGui);
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toInt() : E_UNEXPECTED;
  }
  static QByteArray WantsOneOut() {
    TWireWriter writer;
    writer.Number<uint8_t>(1);
    return writer.Data;
  }

  TModuleAndHost sides{TWiring::SessionBus};
  QDBusConnection foreign = NewBusConnection("foreign");
};

TEST_F(ServedObjects, AnotherPeerIsRefused) {
  EXPECT_EQ(E_ACCESSDENIED, CallAs(foreign, sides.HostsModule.Get(), IID_ITaskModule, 4, WantsOneOut()));
  EXPECT_EQ(E_ACCESSDENIED, CallAs(foreign, sides.Module->Host.Get(), IID_ITaskModuleHost1, 28, WantsOneOut()));
  // The peer it was made for is served.
  EXPECT_EQ(S_OK, CallAs(sides.HostConnection, sides.HostsModule.Get(), IID_ITaskModule, 4, WantsOneOut()));

  // Nor can another peer let it go.
  QString peer;
  uint64_t objectID = 0;
  ASSERT_TRUE(transport::RemoteAddressOf(sides.HostsModule.Get(), peer, objectID));
  foreign.call(QDBusMessage::createMethodCall(peer, TBusEndpoint::ObjectPath(objectID), TBusEndpoint::InterfaceName(),
                                              "Release"),
               QDBus::BlockWithGui);
  int32_t processID = 0;
  EXPECT_EQ(S_OK, sides.HostsModule->GetProcessID(&processID));
}

TEST_F(ServedObjects, MessagesThatDoNotReadAreRefused) {
  const IUnknown* module = sides.HostsModule.Get();
  const struct {
    const char* Name;
    TGUID Iid;
    int32_t Slot;
    QByteArray Arguments;
    HRESULT Expected;
  } rows[] = {
      {"no arguments", IID_ITaskModule, 4, {}, E_INVALIDARG},
      {"arguments left over", IID_ITaskModule, 9, WantsOneOut(), E_INVALIDARG},
      {"a slot past the end", IID_ITaskModule, 12, {}, E_NOTIMPL},
      {"an interface it lacks", IID_ITaskModuleHost1, 3, WantsOneOut(), E_NOINTERFACE},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(row.Expected,
              CallAs(sides.HostConnection, const_cast<IUnknown*>(module), row.Iid, row.Slot, row.Arguments));
  }
  // A damaged string to the host: refused before anything is sized by it.
  TWireWriter setLast;
  setLast.Number<uint8_t>(0);  // no data stream
  setLast.Number<uint64_t>(uint64_t(1) << 40);
  EXPECT_EQ(E_INVALIDARG, CallAs(sides.ModuleConnection, sides.Module->Host.Get(), IID_ITaskModuleHost1, 33,
                                 setLast.Data));
  EXPECT_TRUE(sides.Host->Calls.empty());
}

}  // namespace
}  // namespace merivo::testing
