/*
 * One endpoint per named connection serves this process's objects and class objects to peers, and
 * carries calls to the peers' objects. Incoming calls reach handleMessage on the root path or a
 * per-object path and go to ServeClassObject, Serve or a release. Outgoing Call, GetClassObject
 * and Release build messages to a peer; the first two wait for answers in Await. Exports and
 * class-object locks are keyed by the peer that received them, and a watcher marks departed peers
 * as gone, so that DropExports frees all they held.
 */
#include "transport/internal/BusEndpoint.h"

#include <cstring>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QPointer>

#include "transport/TransportResults.h"
#include "transport/internal/RemoteObject.h"
#include "transport/internal/SlotCodec.h"
#include "transport/internal/Stubs.h"
#include "transport/internal/Wire.h"

namespace merivo::transport {
namespace {

const QString RootPath = QStringLiteral("/com/talvane/Merivo");
const QString ObjectsPath = QStringLiteral("/com/talvane/Merivo/objects/");
const QString ObjectsInterface = QStringLiteral("com.talvane.Merivo.Objects");

// Every object reference names at most these many interfaces.
constexpr uint32_t MaxReferenceInterfaces = 16;

// Byte order gives the class-object map a consistent strict ordering of GUIDs; the order itself
// has no meaning.
bool GuidLess(const TGUID& a, const TGUID& b) {
  return std::memcmp(&a, &b, sizeof(TGUID)) < 0;
}

QByteArray GuidBytes(const TGUID& Guid) {
  TWireWriter writer;
  writer.Guid(Guid);
  return writer.Data;
}

// True only when the reader is at its end after one GUID, so trailing bytes are rejected.
bool GuidFromBytes(const QByteArray& Bytes, TGUID& Guid) {
  TWireReader reader(Bytes);
  Guid = reader.Guid();
  return reader.AtEnd();
}

// "<objects path>42" gives 42; another prefix, an empty suffix or a non-numeric suffix gives
// false.
bool ObjectIDOf(const QString& Path, uint64_t& ObjectID) {
  if (!Path.startsWith(ObjectsPath)) return false;
  bool ok = false;
  ObjectID = Path.mid(ObjectsPath.size()).toULongLong(&ok);
  return ok;
}

QDBusMessage CallMessage(const QString& Service, const QString& Path, const QString& Member) {
  return QDBusMessage::createMethodCall(Service, Path, ObjectsInterface, Member);
}

// A QPointer becomes null when its endpoint is deleted, so Of then builds a fresh one for that
// connection name.
std::map<QString, QPointer<TBusEndpoint>>& Endpoints() {
  static std::map<QString, QPointer<TBusEndpoint>> endpoints;
  return endpoints;
}

}  // namespace

QString TBusEndpoint::ObjectPath(uint64_t ObjectID) { return ObjectsPath + QString::number(ObjectID); }

QString TBusEndpoint::InterfaceName() { return ObjectsInterface; }

TBusEndpoint& TBusEndpoint::Of(const QDBusConnection& Connection) {
  // operator[] inserts a null entry for a new name, which the next line fills.
  QPointer<TBusEndpoint>& endpoint = Endpoints()[Connection.name()];
  if (!endpoint) endpoint = new TBusEndpoint(Connection);
  return *endpoint;
}

TBusEndpoint::TBusEndpoint(const QDBusConnection& Connection)
    : QDBusVirtualObject(QCoreApplication::instance()), connection(Connection), classObjects(&GuidLess) {
  RegisterTransportResultTexts();
  // SubPath routes every path below the root, including each object path, to handleMessage.
  connection.registerVirtualObject(RootPath, this, QDBusConnection::SubPath);
  watcher = new QDBusServiceWatcher(this);
  watcher->setConnection(connection);
  // Only departures are watched; they feed PeerLeft.
  watcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
  QObject::connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this,
                   [this](const QString& peer) { PeerLeft(peer); });
  // Objects served die while the program is still whole, not with the
  // statics after it.
  if (QCoreApplication* application = QCoreApplication::instance())
    QObject::connect(application, &QCoreApplication::aboutToQuit, this, [this] { DropExports({}); });
}

TBusEndpoint::~TBusEndpoint() {
  // The tree is unregistered first, so no new call is routed in while exports are dropped.
  connection.unregisterObject(RootPath, QDBusConnection::UnregisterTree);
  DropExports({});
}

void TBusEndpoint::WriteReference(TWireWriter& Writer, IUnknown* Object, const QString& Peer) {
  // Exports are keyed by the object's IUnknown identity; only the RemoteInterfaces it answers are
  // listed for the peer.
  ComPtr<IUnknown> identity = ComPtr<IUnknown>(Object).As<IUnknown>(IID_IUnknown);
  std::vector<TGUID> interfaces;
  for (const TGUID& iid : RemoteInterfaces)
    if (identity && ComPtr<IUnknown>(identity).As<IUnknown>(iid)) interfaces.push_back(iid);
  // Every write makes a new export with a new ID, even for an object already exported, and each
  // needs its own Release.
  const uint64_t id = nextObjectID++;
  exports[id] = TExport{identity, Peer};
  // Watched so that this export goes when the peer leaves.
  Watch(Peer);
  Writer.Number(id);
  Writer.Number(static_cast<uint32_t>(interfaces.size()));
  for (const TGUID& iid : interfaces) Writer.Guid(iid);
}

ComPtr<IUnknown> TBusEndpoint::ReadReference(TWireReader& Reader, const QString& Peer) {
  const uint64_t id = Reader.Number<uint64_t>();
  const uint32_t count = Reader.Number<uint32_t>();
  // More than MaxReferenceInterfaces fails the reader; then no interface is read and null is
  // answered.
  if (count > MaxReferenceInterfaces) Reader.Fail();
  std::vector<TGUID> interfaces;
  for (uint32_t i = 0; i < count && !Reader.Failed(); ++i) interfaces.push_back(Reader.Guid());
  if (Reader.Failed()) return nullptr;
  Watch(Peer);
  return MakeRemoteObject(*this, Peer, id, std::move(interfaces));
}

void TBusEndpoint::OfferClassObject(const TGUID& Clsid, ComPtr<IClassFactory> Factory) {
  // Replaces any factory offered earlier for the same CLSID.
  classObjects[Clsid] = std::move(Factory);
}

void TBusEndpoint::WithdrawClassObject(const TGUID& Clsid) {
  const auto found = classObjects.find(Clsid);
  if (found == classObjects.end()) return;
  // Moved out before erasing, so the factory is released after the map no longer holds it, at the
  // function's end.
  ComPtr<IClassFactory> withdrawn = std::move(found->second);
  classObjects.erase(found);
}

HRESULT TBusEndpoint::LockClassObject(const QString& Peer, IClassFactory& ClassObject, bool Lock) {
  // A lock is recorded only when LockServer succeeds; the multimap lets one peer hold several
  // locks, and each unlock removes one matching entry.
  if (Lock) {
    const HRESULT result = ClassObject.LockServer(1);
    if (SUCCEEDED(result)) locks.emplace(Peer, ComPtr<IClassFactory>(&ClassObject));
    return result;
  }
  const auto [first, last] = locks.equal_range(Peer);
  for (auto it = first; it != last; ++it) {
    if (it->second.Get() != &ClassObject) continue;
    // Out of the table before it is given back: giving back may call out.
    const ComPtr<IClassFactory> locked = std::move(it->second);
    locks.erase(it);
    return locked->LockServer(0);
  }
  // Not this caller's to give back.
  return S_OK;
}

QString TBusEndpoint::introspect(const QString&) const { return {}; }

bool TBusEndpoint::handleMessage(const QDBusMessage& Message, const QDBusConnection& Connection) {
  // Answering false leaves any other message to other handlers.
  if (Message.type() != QDBusMessage::MethodCallMessage || Message.interface() != ObjectsInterface) return false;
  // The sender's unique name is what Serve and Release check against the export's peer.
  const QString sender = Message.service();
  const QList<QVariant> arguments = Message.arguments();
  TCallAnswer answer;
  uint64_t id = 0;
  if (Message.path() == RootPath && Message.member() == QLatin1String("GetClassObject") &&
      Message.signature() == QLatin1String("ay")) {
    answer = ServeClassObject(sender, arguments[0].toByteArray());
  } else if (ObjectIDOf(Message.path(), id) && Message.member() == QLatin1String("Call") &&
             Message.signature() == QLatin1String("ayiay")) {
    answer = Serve(sender, id, arguments[0].toByteArray(), arguments[1].toInt(), arguments[2].toByteArray());
  } else if (ObjectIDOf(Message.path(), id) && Message.member() == QLatin1String("Release")) {
    const auto found = exports.find(id);
    // A release of an unknown ID or by another peer is ignored, but still answered.
    if (found != exports.end() && found->second.Peer == sender) {
      // Out of the table before it goes: its last release may call out.
      ComPtr<IUnknown> released = std::move(found->second.Object);
      exports.erase(found);
    }
    if (Message.isReplyRequired()) Connection.send(Message.createReply());
    return true;
  } else {
    return false;
  }
  // The reply's signature "iay" is what Call and GetClassObject require.
  Connection.send(Message.createReply(QList<QVariant>{answer.Result, answer.Outs}));
  return true;
}

TCallAnswer TBusEndpoint::Serve(const QString& Sender, uint64_t ObjectID, const QByteArray& Iid, int32_t Slot,
                                const QByteArray& Arguments) {
  const auto found = exports.find(ObjectID);
  // Checks run in order: an unknown ID answers RPC_E_DISCONNECTED, another peer's export
  // E_ACCESSDENIED, bad IID bytes E_INVALIDARG, no stub E_NOTIMPL.
  if (found == exports.end()) return {RPC_E_DISCONNECTED, {}};
  if (found->second.Peer != Sender) return {E_ACCESSDENIED, {}};
  TGUID iid;
  if (!GuidFromBytes(Iid, iid)) return {E_INVALIDARG, {}};
  const TStubFunction stub = FindStub(iid, Slot);
  if (!stub) return {E_NOTIMPL, {}};
  // Held for the call: a release that arrives while it nests must not free it.
  const ComPtr<IUnknown> object = found->second.Object;
  void* interface = nullptr;
  if (FAILED(object->QueryInterface(iid, &interface))) return {E_NOINTERFACE, {}};
  // Attach takes over the reference QueryInterface added, so it is released on return.
  const ComPtr<IUnknown> held = ComPtr<IUnknown>::Attach(static_cast<IUnknown*>(interface));
  TMarshalContext context{*this, Sender};
  TWireReader reader(Arguments);
  TWireWriter writer;
  try {
    const HRESULT result = stub(interface, reader, writer, context);
    // The outs are sent with the result even when the stub answers a failure code.
    return {result, writer.Data};
  } catch (const std::bad_alloc&) {
    return {E_OUTOFMEMORY, {}};
  } catch (...) {
    return {E_UNEXPECTED, {}};
  }
}

TCallAnswer TBusEndpoint::ServeClassObject(const QString& Sender, const QByteArray& Clsid) {
  TGUID clsid;
  if (!GuidFromBytes(Clsid, clsid)) return {E_INVALIDARG, {}};
  const auto found = classObjects.find(clsid);
  if (found == classObjects.end()) return {CLASS_E_CLASSNOTAVAILABLE, {}};
  TWireWriter writer;
  WriteReference(writer, found->second.Get(), Sender);
  return {S_OK, writer.Data};
}

TCallAnswer TBusEndpoint::Call(const QString& Peer, uint64_t ObjectID, const TGUID& Iid, int32_t Slot,
                               const QByteArray& Arguments) {
  // A peer known to be gone is answered at once, with nothing sent.
  if (IsGone(Peer)) return {RPC_E_DISCONNECTED, {}, false};
  QDBusMessage call = CallMessage(Peer, ObjectPath(ObjectID), QStringLiteral("Call"));
  // An object path belongs to one running process, so a call must not start a new program under
  // that name.
  call.setAutoStartService(false);
  call << GuidBytes(Iid) << Slot << Arguments;
  const QDBusMessage reply = Await(call);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("iay")) {
    // Not there, or not answering in time: gone for every later call too.
    PeerLeft(Peer);
    return {RPC_E_DISCONNECTED, {}, false};
  }
  const QList<QVariant> values = reply.arguments();
  return {values[0].toInt(), values[1].toByteArray(), true};
}

HRESULT TBusEndpoint::GetClassObject(const QString& Service, const TGUID& Clsid, ComPtr<IUnknown>& Object) {
  Object.Reset();
  if (IsGone(Service)) return RPC_E_DISCONNECTED;
  // Auto-start is left on here, so a well-known name may be activated.
  QDBusMessage call = CallMessage(Service, RootPath, QStringLiteral("GetClassObject"));
  call << GuidBytes(Clsid);
  const QDBusMessage reply = Await(call);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("iay"))
    return Service.startsWith(QLatin1Char(':')) ? RPC_E_DISCONNECTED : REGDB_E_CLASSNOTREG;
  const QList<QVariant> values = reply.arguments();
  const HRESULT result = values[0].toInt();
  if (FAILED(result)) return result;
  const QByteArray outs = values[1].toByteArray();
  TWireReader reader(outs);
  // The reference is bound to reply.service(), the answering process's unique name, not to the
  // well-known name, so later calls reach that process.
  Object = ReadReference(reader, reply.service());
  return Object && reader.AtEnd() ? S_OK : E_UNEXPECTED;
}

void TBusEndpoint::Release(const QString& Peer, uint64_t ObjectID) {
  if (IsGone(Peer)) return;
  QDBusMessage release = CallMessage(Peer, ObjectPath(ObjectID), QStringLiteral("Release"));
  release.setAutoStartService(false);
  // Sent without waiting for any answer.
  connection.send(release);
}

QDBusMessage TBusEndpoint::Await(const QDBusMessage& Call) {
  QDBusPendingCall pending = connection.asyncCall(Call, static_cast<int>(timeout.count()));
  // The watcher's signal wakes the wait when the answer (or the time limit)
  // comes. Events are handled one by one rather than in a nested QEventLoop,
  // which an application that is quitting would end at once, cutting the
  // call off from its answer. The user's input waits; calls coming in,
  // painting and timers go on.
  const QDBusPendingCallWatcher answered(pending);
  // Incoming calls are served inside this loop, so exports and locks may change during any
  // outgoing call.
  while (!pending.isFinished())
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
  return pending.reply();
}

void TBusEndpoint::Watch(const QString& Peer) {
  // Only unique names are watched; a peer already marked gone is never watched again and stays
  // gone for this endpoint.
  if (!Peer.startsWith(QLatin1Char(':')) || watched.count(Peer) || gone.count(Peer)) return;
  watched.insert(Peer);
  watcher->addWatchedService(Peer);
  // It may have left before the watch began.
  if (!connection.interface()->isServiceRegistered(Peer)) PeerLeft(Peer);
}

void TBusEndpoint::PeerLeft(const QString& Peer) {
  // Repeat notices for one peer do nothing after the first.
  if (!gone.insert(Peer).second) return;
  if (watched.erase(Peer)) watcher->removeWatchedService(Peer);
  DropExports(Peer);
}

void TBusEndpoint::DropExports(const QString& Peer) {
  // A peer's locks go with it: a client that died holding one must not
  // keep this program alive.
  std::vector<ComPtr<IClassFactory>> unlocked;
  for (auto it = locks.begin(); it != locks.end();) {
    // An empty Peer selects every peer; this is how the application's quit and the destructor drop
    // everything.
    if (Peer.isEmpty() || it->first == Peer) {
      unlocked.push_back(std::move(it->second));
      it = locks.erase(it);
    } else {
      ++it;
    }
  }
  // Locks are given back only after the table no longer lists them.
  for (const ComPtr<IClassFactory>& classObject : unlocked) classObject->LockServer(0);
  // Collected first: releasing an object may call out and nest.
  std::vector<ComPtr<IUnknown>> dropped;
  // The collected objects are released when dropped goes out of scope, after exports no longer
  // lists them.
  for (auto it = exports.begin(); it != exports.end();) {
    if (Peer.isEmpty() || it->second.Peer == Peer) {
      dropped.push_back(std::move(it->second.Object));
      it = exports.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace merivo::transport
