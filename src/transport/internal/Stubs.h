#pragma once
// The callee's side: the stub that makes a call on the object served.

#include <cstdint>

#include "platform/Guid.h"
#include "platform/HResult.h"

namespace merivo::transport {

class TWireReader;
class TWireWriter;
struct TMarshalContext;

// `Interface` is the object's pointer for the interface of the slot.
using TStubFunction = HRESULT (*)(void* Interface, TWireReader& Reader, TWireWriter& Writer, TMarshalContext& Context);

// Null when `Slot` is no slot of the interface `Iid` or the interface does
// not cross processes.
TStubFunction FindStub(const TGUID& Iid, int32_t Slot);

// The interfaces an exported object may be reached by, besides IUnknown.
inline constexpr int RemoteInterfaceCount = 6;
extern const TGUID RemoteInterfaces[RemoteInterfaceCount];

}  // namespace merivo::transport
