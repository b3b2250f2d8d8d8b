#pragma once
// The proxy of an object that another process serves: it answers
// QueryInterface for the interfaces the object has (those that cross
// processes), forwards every slot of them, and tells the server when the
// last reference goes.

#include <cstdint>
#include <vector>

#include <QString>

#include "platform/ComPtr.h"
#include "platform/Guid.h"

namespace merivo::transport {

class TBusEndpoint;

ComPtr<IUnknown> MakeRemoteObject(TBusEndpoint& Endpoint, const QString& Peer, uint64_t ObjectID,
                                  std::vector<TGUID> Interfaces);

// Where the proxy `Object` sends its calls; false when it is no proxy.
bool RemoteAddressOf(IUnknown* Object, QString& Peer, uint64_t& ObjectID);

}  // namespace merivo::transport
