/*
 * Finds, for an interface id and a method slot, the function that decodes a call's arguments,
 * calls the served object and encodes its out values. For most interfaces a table is built at
 * compile time from TInterfaceSlots<I>::Methods, with one RunSlot instance per method, indexed
 * from the interface's FirstSlot. IClassFactory is served by two hand-written stubs instead. An
 * unknown interface or slot gives null.
 */
#include "transport/internal/Stubs.h"

#include <array>
#include <utility>

#include "transport/internal/InterfaceSlots.h"
#include "transport/internal/SlotCodec.h"

namespace merivo::transport {

// Holds six entries to match RemoteInterfaceCount, each also handled by FindStub.
const TGUID RemoteInterfaces[RemoteInterfaceCount] = {
    IID_ITaskModule,       IID_ITaskModuleHost1,          IID_ITaskModuleEventLogger,
    IID_IClassFactory,     IID_IEndoscopeTextureEditor,   IID_IEndoscopeTextureData};

namespace {

template <class I, auto Method>
HRESULT RunSlot(void* Interface, TWireReader& Reader, TWireWriter& Writer, TMarshalContext& Context) {
  using Params = typename TMethodTraits<decltype(Method)>::Params;
  return TStub<Params>::template Run<I, Method>(*static_cast<I*>(Interface), Reader, Writer, Context);
}

// Expands the index pack into one RunSlot instance per entry of Methods, in slot order.
template <class I, size_t... Index>
constexpr auto MakeStubs(std::index_sequence<Index...>) {
  return std::array<TStubFunction, sizeof...(Index)>{&RunSlot<I, std::get<Index>(TInterfaceSlots<I>::Methods)>...};
}

template <class I>
TStubFunction StubOf(int32_t Slot) {
  // A function-local static, so each interface's table is built once.
  static constexpr auto stubs = MakeStubs<I>(std::make_index_sequence<SlotCount<I>>());
  // With FirstSlot 3 and SlotCount 4, slots 3 to 6 map to entries 0 to 3; slot 2 gives index -1
  // and slot 7 gives 4, and both return null.
  const int32_t index = Slot - TInterfaceSlots<I>::FirstSlot;
  return index >= 0 && index < SlotCount<I> ? stubs[static_cast<size_t>(index)] : nullptr;
}

// The new object is made as IUnknown and exported for the caller, who
// asks its proxy for the interface it wanted.
HRESULT RunCreateInstance(void* Interface, TWireReader& Reader, TWireWriter& Writer, TMarshalContext& Context) {
  // Trailing bytes after the guid refuse the call with E_INVALIDARG before any object is made.
  const TGUID iid = Reader.Guid();
  if (!Reader.AtEnd()) return E_INVALIDARG;
  ComPtr<IUnknown> made;
  HRESULT result = static_cast<IClassFactory*>(Interface)->CreateInstance(
      nullptr, IID_IUnknown, reinterpret_cast<void**>(made.Put()));
  // A success turns into E_NOINTERFACE when the new object does not answer the requested iid,
  // although the object is exported as IUnknown.
  if (SUCCEEDED(result) && !made.As<IUnknown>(iid)) result = E_NOINTERFACE;
  // The flag byte, 1 or 0, tells the reader whether an object reference follows.
  Writer.Number<uint8_t>(SUCCEEDED(result));
  if (SUCCEEDED(result)) Context.Endpoint.WriteReference(Writer, made.Get(), Context.Peer);
  return result;
}

// Locks are kept per caller: the program lives while other processes hold
// them, and a caller that leaves gives its own back.
HRESULT RunLockServer(void* Interface, TWireReader& Reader, TWireWriter&, TMarshalContext& Context) {
  // Any nonzero int32 means lock; zero means unlock.
  const bool lock = Reader.Number<int32_t>() != 0;
  if (!Reader.AtEnd()) return E_INVALIDARG;
  // The lock is recorded against the calling peer by the endpoint.
  return Context.Endpoint.LockClassObject(Context.Peer, *static_cast<IClassFactory*>(Interface), lock);
}

}  // namespace

// Class factory calls accept only CreateInstanceSlot and LockServerSlot.
TStubFunction FindStub(const TGUID& Iid, int32_t Slot) {
  if (Iid == IID_ITaskModule) return StubOf<ITaskModule>(Slot);
  if (Iid == IID_ITaskModuleHost1) return StubOf<ITaskModuleHost1>(Slot);
  if (Iid == IID_ITaskModuleEventLogger) return StubOf<ITaskModuleEventLogger>(Slot);
  if (Iid == IID_IClassFactory) {
    if (Slot == CreateInstanceSlot) return &RunCreateInstance;
    if (Slot == LockServerSlot) return &RunLockServer;
    return nullptr;
  }
  if (Iid == IID_IEndoscopeTextureEditor) return StubOf<IEndoscopeTextureEditor>(Slot);
  if (Iid == IID_IEndoscopeTextureData) return StubOf<IEndoscopeTextureData>(Slot);
  return nullptr;
}

}  // namespace merivo::transport
