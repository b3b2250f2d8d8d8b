#pragma once
// One process's presence on one bus connection: the objects it serves to
// other processes, the class objects it offers, and the calls it makes.
//
// An object handed to a peer is exported for that peer alone (its unique
// bus name): calls from anyone else are refused with E_ACCESSDENIED. It is
// let go when the peer releases its proxy or leaves the bus.
//
// Calls wait handling events, and so keep serving calls coming in, so
// that calls nest as in a single-threaded apartment: while the host waits
// for Go, the module's calls back into the host are answered. Every call
// has a time limit; a peer that leaves the bus, or does not answer in time,
// is gone for good and every later call to it answers RPC_E_DISCONNECTED
// at once.
//
// What other processes hold here (objects served and locks on class
// objects) is counted, so that a program started for them can end when
// they are done with it.
//
// Lives on the thread of the application's event loop; made on first use
// and ended with the application.

#include <chrono>
#include <cstdint>
#include <map>
#include <set>

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>

#include "platform/ComPtr.h"
#include "platform/IClassFactory.h"

class QDBusServiceWatcher;

namespace merivo::transport {

class TWireReader;
class TWireWriter;

// What a peer answered: its result and the bytes of the out values.
// Delivered is false when the call never reached it (its result then says
// why, and there are no out values).
struct TCallAnswer {
  HRESULT Result = S_OK;
  QByteArray Outs;
  bool Delivered = true;
};

inline constexpr std::chrono::milliseconds DefaultCallTimeout = std::chrono::minutes(5);

class TBusEndpoint final : public QDBusVirtualObject {
 public:
  // The endpoint of `Connection`, made on first use.
  static TBusEndpoint& Of(const QDBusConnection& Connection);

  // Where objects are served, and the D-Bus interface of their methods.
  static QString ObjectPath(uint64_t ObjectID);
  static QString InterfaceName();

  void SetTimeout(std::chrono::milliseconds Timeout) { timeout = Timeout; }

  // --- Serving ---
  // Exports `Object` for `Peer` and writes the reference that reaches it.
  void WriteReference(TWireWriter& Writer, IUnknown* Object, const QString& Peer);
  // A proxy of the object a reference from `Peer` names; null when the
  // reference does not read.
  ComPtr<IUnknown> ReadReference(TWireReader& Reader, const QString& Peer);
  // Offers a class object to every caller; each gets an export of its own.
  void OfferClassObject(const TGUID& Clsid, ComPtr<IClassFactory> Factory);
  void WithdrawClassObject(const TGUID& Clsid);
  // Lets go of everything served here, as when the application ends.
  void ReleaseExports() { DropExports({}); }

  // --- Use by other processes ---
  // Peer locks ClassObject (LockServer), or gives a lock back; the lock is
  // passed on to it. A peer gives back only locks it took; any other
  // give-back is ignored (S_OK). The locks of a peer that leaves are given
  // back for it.
  HRESULT LockClassObject(const QString& Peer, IClassFactory& ClassObject, bool Lock);
  // Objects served and locks held, over every peer: while above zero,
  // other processes hold something of this one.
  size_t UseCount() const { return exports.size() + locks.size(); }
  // Objects served so far, released or not.
  uint64_t ObjectsServed() const { return nextObjectID - 1; }

  // --- Calling ---
  TCallAnswer Call(const QString& Peer, uint64_t ObjectID, const TGUID& Iid, int32_t Slot, const QByteArray& Arguments);
  // The class object `Clsid` that `Service` offers (a unique or well-known
  // name; a well-known one may start its program), as a proxy bound to the
  // unique name that answered.
  HRESULT GetClassObject(const QString& Service, const TGUID& Clsid, ComPtr<IUnknown>& Object);
  // The proxy of ObjectID was released.
  void Release(const QString& Peer, uint64_t ObjectID);
  bool IsGone(const QString& Peer) const { return gone.count(Peer) != 0; }

  // QDBusVirtualObject
  QString introspect(const QString& Path) const override;
  bool handleMessage(const QDBusMessage& Message, const QDBusConnection& Connection) override;

 private:
  explicit TBusEndpoint(const QDBusConnection& Connection);
  ~TBusEndpoint() override;

  struct TExport {
    ComPtr<IUnknown> Object;
    QString Peer;
  };

  TCallAnswer Serve(const QString& Sender, uint64_t ObjectID, const QByteArray& Iid, int32_t Slot,
                    const QByteArray& Arguments);
  TCallAnswer ServeClassObject(const QString& Sender, const QByteArray& Clsid);
  // Waits for the answer, serving incoming calls meanwhile.
  QDBusMessage Await(const QDBusMessage& Call);
  void Watch(const QString& Peer);
  void PeerLeft(const QString& Peer);
  void DropExports(const QString& Peer);

  QDBusConnection connection;
  std::chrono::milliseconds timeout = DefaultCallTimeout;
  std::map<uint64_t, TExport> exports;
  uint64_t nextObjectID = 1;
  std::map<TGUID, ComPtr<IClassFactory>, bool (*)(const TGUID&, const TGUID&)> classObjects;
  std::multimap<QString, ComPtr<IClassFactory>> locks;  // by peer
  std::set<QString> watched;
  std::set<QString> gone;
  QDBusServiceWatcher* watcher = nullptr;
};

}  // namespace merivo::transport
