/*
 * Thin entry points onto the connection's shared bus endpoint: one fetches a peer's class object
 * and hands back the asked interface, the other sets the endpoint's call time limit.
 */
#include "transport/RemoteClassObjects.h"

#include "transport/TransportResults.h"
#include "transport/internal/BusEndpoint.h"

namespace merivo {

HRESULT ConnectRemoteClassObject(QDBusConnection Connection, const QString& Peer, const TGUID& Clsid,
                                 const TGUID& Iid, void** Object) {
  if (!Object) return E_POINTER;
  *Object = nullptr;
  // *Object is already null here, so every failure leaves the caller with a null pointer.
  if (!Connection.isConnected()) return RPC_E_DISCONNECTED;
  ComPtr<IUnknown> classObject;
  const HRESULT result = transport::TBusEndpoint::Of(Connection).GetClassObject(Peer, Clsid, classObject);
  if (FAILED(result)) return result;
  // The endpoint's proxy is asked for Iid; the local reference is released on return.
  return classObject->QueryInterface(Iid, Object);
}

void SetRemoteCallTimeout(QDBusConnection Connection, std::chrono::milliseconds Timeout) {
  transport::TBusEndpoint::Of(Connection).SetTimeout(Timeout);
}

}  // namespace merivo
