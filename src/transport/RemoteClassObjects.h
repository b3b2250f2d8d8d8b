#pragma once
// Reaching objects that another process serves on the session bus.
//
// Proxies answer every slot of ITaskModule, ITaskModuleHost1,
// ITaskModuleEventLogger, IClassFactory, IEndoscopeTextureEditor and
// IEndoscopeTextureData; results, error texts and out values arrive as the
// object gave them, and streams travel as bytes. An interface pointer
// passed as an argument (the host given to SetHost, the data object given
// to Edit) is served by the caller to that peer alone and arrives as a
// proxy.
//
// Calls wait in a local event loop that keeps serving the other side's
// calls, so they nest; all of this runs on the thread of the application's
// event loop. A peer that leaves the bus or does not answer within the time
// limit is gone: every later call answers RPC_E_DISCONNECTED
// (transport/TransportResults.h).

#include <chrono>

#include <QDBusConnection>
#include <QString>

#include "platform/Guid.h"
#include "platform/HResult.h"

namespace merivo {

// The class object `Clsid` that `Peer` offers, asked for `Iid`
// (IID_IClassFactory). `Peer` is best the unique name of the serving
// process, so that every later call reaches that process; a well-known name
// also works and may start its program through D-Bus activation.
HRESULT ConnectRemoteClassObject(QDBusConnection Connection, const QString& Peer, const TGUID& Clsid,
                                 const TGUID& Iid, void** Object);

// How long a call over `Connection` may wait for its answer (five minutes
// unless set: long enough for a person answering a question the other side
// asks inside the call; a peer that leaves is noticed at once).
void SetRemoteCallTimeout(QDBusConnection Connection, std::chrono::milliseconds Timeout);

}  // namespace merivo
