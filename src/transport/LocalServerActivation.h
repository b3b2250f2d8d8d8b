#pragma once
// Local servers on the session bus: the class registry's activator. Asked
// for a class that a program serves, it has the bus start the program
// (D-Bus activation by the registered bus name, which does nothing when it
// runs already), makes sure the name's owner is that program, run by this
// user, and reaches the class object through a proxy on the owner's own
// connection, so that every later call goes to that process and no other.

#include <QDBusConnection>
#include <QString>

#include <chrono>
#include <functional>

#include "platform/ClassRegistry.h"

namespace merivo {

class TDBusLocalServerActivator : public ILocalServerActivator {
 public:
  // Reaches the class object `Clsid` that `Peer` (a unique bus name)
  // serves, asked for `Iid`: the transport's proxy.
  using TConnect = std::function<HRESULT(QDBusConnection Connection, const QString& Peer, const TGUID& Clsid,
                                         const TGUID& Iid, void** Object)>;

  // `StartTimeout` bounds the wait for a program to take its name.
  TDBusLocalServerActivator(QDBusConnection Connection, TConnect Connect,
                            std::chrono::milliseconds StartTimeout = std::chrono::seconds(30));

  // CO_E_SERVER_EXEC_FAILURE when the program cannot be started or does
  // not take its name in time, E_ACCESSDENIED when the name belongs to
  // another program or user; LastFailure says why.
  HRESULT GetClassObject(const TGUID& Clsid, const TLocalServer& Server, const TGUID& Iid, void** Object) override;

  // Why the last activation failed, in a sentence; empty after a success.
  const QString& LastFailure() const { return Failure; }
  // The unique bus name of the server reached last.
  const QString& LastPeer() const { return Peer; }

 private:
  HRESULT Fail(HRESULT Result, const QString& Why);
  HRESULT CheckOwner(const TLocalServer& Server);

  QDBusConnection Connection;
  TConnect Connect;
  std::chrono::milliseconds StartTimeout;
  QString Failure;
  QString Peer;
};

// Installs an activator into the class registry for as long as it lives.
class TLocalServerActivation {
 public:
  explicit TLocalServerActivation(ILocalServerActivator& Activator);
  ~TLocalServerActivation();
  TLocalServerActivation(const TLocalServerActivation&) = delete;
  TLocalServerActivation& operator=(const TLocalServerActivation&) = delete;

 private:
  ILocalServerActivator* Replaced;
};

}  // namespace merivo
