/*
 * Builds the caller's side of an object that another process serves, and tells a caller where such
 * a proxy sends its calls. A TRemoteObject holds the peer's unique name, the object's ID and the
 * list of interfaces the object has, plus one forwarding member per interface, and all of these
 * members share its identity and reference count. Each forwarding method names its slot, which
 * picks the parameter types from the marshalling table; TRemoteObject::Invoke then hands the
 * arguments to TForwarder, which sends them through TBusEndpoint::Call and fills the out values
 * from the answer. CreateInstance is marshalled by hand here because the caller picks the
 * interface of its result at run time. When the last reference goes, the endpoint is told the
 * proxy was released, unless the endpoint no longer exists.
 */
#include "transport/internal/RemoteObject.h"

#include <algorithm>
#include <utility>

#include <QPointer>

#include "endoscope/EndoscopeTextureInterfaces.h"
#include "platform/ComObject.h"
#include "platform/IDispatch.h"
#include "taskmodule/TaskModuleInterfaces.h"
#include "transport/TransportResults.h"
#include "transport/internal/BusEndpoint.h"
#include "transport/internal/InterfaceSlots.h"
#include "transport/internal/SlotCodec.h"

namespace merivo::transport {
namespace {

// Identifies proxies among the objects a QueryInterface may return.
inline constexpr TGUID IID_RemoteObject = MakeGUID("{6C0F5E0B-4B7E-4C55-9A0B-2D3C7A61E5D4}");

class TRemoteObject;

// One interface of the proxy; its identity and count are the proxy's.
template <class I>
class TInterfaceProxy : public I {
 public:
  explicit TInterfaceProxy(TRemoteObject& Owner) : owner(Owner) {}
  HRESULT QueryInterface(const TGUID& iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

 protected:
  // Slot must be a member's number in TInterfaceSlots<I>, because MethodAt takes the parameter
  // types from the table rather than from the override. A wrong number sends another member's
  // slot, or fails to compile when it is out of range or the arguments do not fit.
  template <int32_t Slot, class... Arguments>
  HRESULT Forward(Arguments&&... arguments);

  // The owner outlives this reference, because every interface proxy is a member of the
  // TRemoteObject it refers to.
  TRemoteObject& owner;
};

class TTaskModuleProxy final : public TInterfaceProxy<ITaskModule> {
 public:
  using TInterfaceProxy::TInterfaceProxy;
  HRESULT SetHost(IUnknown* Host) override { return Forward<3>(Host); }
  HRESULT GetProcessID(int32_t* ID) override { return Forward<4>(ID); }
  HRESULT GetWindowHandle(HWND* Handle) override { return Forward<5>(Handle); }
  HRESULT GetPresentationType(int32_t* Type) override { return Forward<6>(Type); }
  HRESULT Go(int32_t TaskModuleType, IUnknown* Source, IUnknown* Source2) override {
    return Forward<7>(TaskModuleType, Source, Source2);
  }
  HRESULT Terminate(int32_t Reserved) override { return Forward<8>(Reserved); }
  HRESULT ResizeDisplay() override { return Forward<9>(); }
  HRESULT BringToFront() override { return Forward<10>(); }
  HRESULT GetErrorString(std::u16string* Text) override { return Forward<11>(Text); }
};

// Each Forward number is the member's index in the table plus FirstSlot. For example,
// OpenTaskVersion is entry 12, so 12 + 3 gives Forward<15>.
class THostProxy final : public TInterfaceProxy<ITaskModuleHost1> {
 public:
  using TInterfaceProxy::TInterfaceProxy;
  HRESULT GetErrorString(std::u16string* Text) override { return Forward<3>(Text); }
  HRESULT Reserved4(int32_t Value) override { return Forward<4>(Value); }
  HRESULT RequestTerminate() override { return Forward<5>(); }
  HRESULT GetHostDisplayInfo(int32_t* Info1, int32_t* Info2, int32_t* Info3, int32_t* Info4,
                             HWND* ParentWindow) override {
    return Forward<6>(Info1, Info2, Info3, Info4, ParentWindow);
  }
  HRESULT GetHostColour(int32_t Index, int32_t* Colour) override { return Forward<7>(Index, Colour); }
  HRESULT GetHostOption(int32_t Index, WordBool* Value) override { return Forward<8>(Index, Value); }
  HRESULT Reserved9() override { return Forward<9>(); }
  HRESULT GetUserInfo(TGUID* UserID, std::u16string* Text1, std::u16string* Text2, int32_t* Flags) override {
    return Forward<10>(UserID, Text1, Text2, Flags);
  }
  HRESULT GetTaskList(IStream* Filter, IStream* Result) override { return Forward<11>(Filter, Result); }
  HRESULT GetTaskVersionList(TGUID TaskID, IStream* Result) override { return Forward<12>(TaskID, Result); }
  HRESULT Reserved13() override { return Forward<13>(); }
  HRESULT GetTaskInfo(TGUID TaskID, TGUID* SecondID, std::u16string* Name, std::u16string* Description,
                      int32_t* Value) override {
    return Forward<14>(TaskID, SecondID, Name, Description, Value);
  }
  HRESULT OpenTaskVersion(TGUID VersionID, IStream** Data) override { return Forward<15>(VersionID, Data); }
  HRESULT Reserved16() override { return Forward<16>(); }
  HRESULT OpenLastTaskVersion(TGUID TaskID, TGUID* VersionID, IStream** Data) override {
    return Forward<17>(TaskID, VersionID, Data);
  }
  HRESULT CloseTaskVersion(TGUID VersionID) override { return Forward<18>(VersionID); }
  HRESULT Reserved19() override { return Forward<19>(); }
  HRESULT Reserved20(int32_t* Value) override { return Forward<20>(Value); }
  HRESULT Reserved21() override { return Forward<21>(); }
  HRESULT GetTaskRecordingInfo(TGUID RecordingID, TGUID* SecondID, std::u16string* Name, std::u16string* Text,
                               int32_t* Value1, int32_t* Value2, int32_t* Value3) override {
    return Forward<22>(RecordingID, SecondID, Name, Text, Value1, Value2, Value3);
  }
  HRESULT Reserved23() override { return Forward<23>(); }
  HRESULT Reserved24() override { return Forward<24>(); }
  HRESULT Reserved25(int32_t* Value) override { return Forward<25>(Value); }
  HRESULT Reserved26(int32_t* Value) override { return Forward<26>(Value); }
  HRESULT Reserved27() override { return Forward<27>(); }
  HRESULT CurrentTask_GetID(TGUID* TaskID) override { return Forward<28>(TaskID); }
  HRESULT Reserved29(std::u16string* Text) override { return Forward<29>(Text); }
  HRESULT CurrentTask_GetRunInfo(int32_t Kind, WordBool* Value) override { return Forward<30>(Kind, Value); }
  HRESULT CurrentTask_GetNotePages(IStream* Result) override { return Forward<31>(Result); }
  HRESULT Reserved32() override { return Forward<32>(); }
  HRESULT CurrentTask_SetLastVersion(IStream* Data, const std::u16string& Comment, WordBool FlagA, WordBool FlagB,
                                     IStream* Extra) override {
    return Forward<33>(Data, Comment, FlagA, FlagB, Extra);
  }
  HRESULT CurrentTask_SetNewVersion(IStream* Data, const std::u16string& Comment, WordBool FlagA, WordBool FlagB,
                                    IStream* Extra) override {
    return Forward<34>(Data, Comment, FlagA, FlagB, Extra);
  }
  HRESULT CurrentTask_DeleteVersion(TGUID VersionID) override { return Forward<35>(VersionID); }
  HRESULT CurrentTask_SetRunResult(int32_t Result) override { return Forward<36>(Result); }
  HRESULT Reserved37() override { return Forward<37>(); }
  HRESULT Reserved38(int32_t* Value) override { return Forward<38>(Value); }
  HRESULT CanStartTaskRun(WordBool* Allowed) override { return Forward<39>(Allowed); }
  HRESULT CurrentTask_RunFinished() override { return Forward<40>(); }
  HRESULT Reserved41() override { return Forward<41>(); }
  HRESULT Reserved42(int32_t* Value) override { return Forward<42>(Value); }
  HRESULT Reserved43() override { return Forward<43>(); }
  HRESULT CurrentTaskRecording_GetID(TGUID* RecordingID) override { return Forward<44>(RecordingID); }
  HRESULT Reserved45() override { return Forward<45>(); }
  HRESULT Reserved46(int32_t* Value) override { return Forward<46>(Value); }
  HRESULT Reserved47() override { return Forward<47>(); }
  HRESULT Reserved48() override { return Forward<48>(); }
  HRESULT Reserved49() override { return Forward<49>(); }
  HRESULT Reserved50(int32_t* Value) override { return Forward<50>(Value); }
  HRESULT Reserved51(int32_t* Value) override { return Forward<51>(Value); }
  HRESULT Reserved52(int32_t* Value) override { return Forward<52>(Value); }
  HRESULT Reserved53(std::u16string* Language) override { return Forward<53>(Language); }
  HRESULT Reserved54(int32_t* Value) override { return Forward<54>(Value); }
};

// Late binding stays on this side: the system never uses it.
class TEventLoggerProxy final : public TNoLateBinding<TInterfaceProxy<ITaskModuleEventLogger>> {
 public:
  using TNoLateBinding::TNoLateBinding;
  // The logger's FirstSlot is 7, so WriteEntry is the first entry of its table and the four
  // dispatch slots before it never reach the wire.
  HRESULT WriteEntry(int32_t Kind, const std::u16string& Text) override { return Forward<7>(Kind, Text); }
};

class TClassFactoryProxy final : public TInterfaceProxy<IClassFactory> {
 public:
  using TInterfaceProxy::TInterfaceProxy;
  HRESULT CreateInstance(IUnknown* outer, const TGUID& iid, void** object) override;
  HRESULT LockServer(int32_t lock) override { return Forward<4>(lock); }
};

class TTextureEditorProxy final : public TInterfaceProxy<IEndoscopeTextureEditor> {
 public:
  using TInterfaceProxy::TInterfaceProxy;
  HRESULT Edit(TWindowHandle ParentWindow, IEndoscopeTextureData* Data) override {
    return Forward<3>(ParentWindow, Data);
  }
  HRESULT Reserved4() override { return Forward<4>(); }
  HRESULT Reserved5(TGUID* Value) override { return Forward<5>(Value); }
  // A variant does not cross.
  HRESULT Reserved6(const void*) override { return E_NOTIMPL; }
};

class TTextureDataProxy final : public TInterfaceProxy<IEndoscopeTextureData> {
 public:
  using TInterfaceProxy::TInterfaceProxy;
  HRESULT Reserved3() override { return Forward<3>(); }
  HRESULT GetData(IStream* Stream) override { return Forward<4>(Stream); }
  HRESULT SetData(IStream* Stream) override { return Forward<5>(Stream); }
};

class TRemoteObject final : public TComObject<IUnknown> {
 public:
  // Interfaces lists the IIDs the served object has, and FindInterface answers only from this
  // list.
  TRemoteObject(TBusEndpoint& Endpoint, QString Peer, uint64_t ObjectID, std::vector<TGUID> Interfaces)
      : endpoint(&Endpoint), peer(std::move(Peer)), objectID(ObjectID), interfaces(std::move(Interfaces)) {}

  // Sends one call: P... are the slot's parameter types.
  template <class Params, class... Arguments>
  HRESULT Invoke(const TGUID& Iid, int32_t Slot, Arguments&&... arguments) {
    // The QPointer reads null once the endpoint is destroyed. Every later call then answers
    // RPC_E_DISCONNECTED, with its out values cleared, without touching the endpoint.
    TBusEndpoint* served = endpoint.data();
    if (!served) return TForwarder<Params>::Fail(RPC_E_DISCONNECTED, std::forward<Arguments>(arguments)...);
    // The peer in the context decides who any object passed as an argument is exported for, and
    // from whom references in the answer are read.
    TMarshalContext context{*served, peer};
    // The lambda captures by reference and is only run inside TForwarder::Call, while served, peer
    // and bytes are all still alive.
    const auto deliver = [&](const QByteArray& bytes) { return served->Call(peer, objectID, Iid, Slot, bytes); };
    return TForwarder<Params>::Call(context, deliver, std::forward<Arguments>(arguments)...);
  }
  TBusEndpoint* Endpoint() const { return endpoint.data(); }
  const QString& Peer() const { return peer; }
  uint64_t ObjectID() const { return objectID; }

 protected:
  void* FindInterface(const TGUID& iid) noexcept override {
    if (iid == IID_RemoteObject) return static_cast<IUnknown*>(this);
    // An IID outside the list is refused, with one exception: IDispatch is answered only when the
    // logger is listed. IUnknown passes this check and, matching no member below, falls through to
    // the base lookup.
    if (iid != IID_IUnknown && std::find(interfaces.begin(), interfaces.end(), iid) == interfaces.end()) {
      // IDispatch comes with the logger, the one dispatch-derived interface.
      if (iid != IID_IDispatch || !Has(IID_ITaskModuleEventLogger)) return nullptr;
      return static_cast<IDispatch*>(&logger);
    }
    // Each listed IID maps to its member proxy. A listed IID that none of the six members
    // implements also ends in the base lookup.
    if (iid == IID_ITaskModule) return static_cast<ITaskModule*>(&module);
    if (iid == IID_ITaskModuleHost1) return static_cast<ITaskModuleHost1*>(&host);
    if (iid == IID_ITaskModuleEventLogger) return static_cast<ITaskModuleEventLogger*>(&logger);
    if (iid == IID_IClassFactory) return static_cast<IClassFactory*>(&factory);
    if (iid == IID_IEndoscopeTextureEditor) return static_cast<IEndoscopeTextureEditor*>(&textureEditor);
    if (iid == IID_IEndoscopeTextureData) return static_cast<IEndoscopeTextureData*>(&textureData);
    return TComObject::FindInterface(iid);
  }
  // Runs as the last reference goes. If the endpoint is already gone, nothing is sent.
  void BeforeDestruction() noexcept override {
    if (TBusEndpoint* served = endpoint.data()) served->Release(peer, objectID);
  }

 private:
  bool Has(const TGUID& iid) const { return std::find(interfaces.begin(), interfaces.end(), iid) != interfaces.end(); }

  QPointer<TBusEndpoint> endpoint;
  QString peer;
  uint64_t objectID;
  std::vector<TGUID> interfaces;
  // All six members exist in every proxy. FindInterface hands out only those whose IID is listed
  // (plus IDispatch with the logger), so callers can reach only the interfaces the served object
  // has.
  TTaskModuleProxy module{*this};
  THostProxy host{*this};
  TEventLoggerProxy logger{*this};
  TClassFactoryProxy factory{*this};
  TTextureEditorProxy textureEditor{*this};
  TTextureDataProxy textureData{*this};
};

// The interface members hold no count of their own. A pointer to any one of them keeps the whole
// proxy alive, and its QueryInterface sees the same list.
template <class I>
HRESULT TInterfaceProxy<I>::QueryInterface(const TGUID& iid, void** object) {
  return owner.QueryInterface(iid, object);
}
template <class I>
ULONG TInterfaceProxy<I>::AddRef() {
  return owner.AddRef();
}
template <class I>
ULONG TInterfaceProxy<I>::Release() {
  return owner.Release();
}
// Params are the table member's parameter types. The remove_cv is needed because MethodAt is a
// constexpr variable, so its decltype is const, and TMethodTraits only matches the plain
// member-pointer type.
template <class I>
template <int32_t Slot, class... Arguments>
HRESULT TInterfaceProxy<I>::Forward(Arguments&&... arguments) {
  using Params = typename TMethodTraits<std::remove_cv_t<decltype(MethodAt<I, Slot>)>>::Params;
  return owner.template Invoke<Params>(TInterfaceInfo<I>::IID, Slot, std::forward<Arguments>(arguments)...);
}

// Marshalled by hand at slot 3: only the requested IID goes out. The answer is a one-byte flag
// saying whether an object was made, followed, when it was, by a reference that must be the last
// thing in the answer.
HRESULT TClassFactoryProxy::CreateInstance(IUnknown* outer, const TGUID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Aggregation is refused before anything is sent.
  if (outer) return CLASS_E_NOAGGREGATION;
  TBusEndpoint* served = owner.Endpoint();
  if (!served) return RPC_E_DISCONNECTED;
  TWireWriter writer;
  writer.Guid(iid);
  const TCallAnswer answer = served->Call(owner.Peer(), owner.ObjectID(), IID_IClassFactory, CreateInstanceSlot,
                                          writer.Data);
  // When the call never reached the peer, its result already says why and there are no out bytes
  // to read.
  if (!answer.Delivered) return answer.Result;
  TWireReader reader(answer.Outs);
  const bool made = reader.Number<uint8_t>() != 0;
  // If the flag is zero and the peer still answered S_OK, the result is E_UNEXPECTED, so the
  // caller never sees success together with a null object.
  if (!made) return FAILED(answer.Result) ? answer.Result : E_UNEXPECTED;
  ComPtr<IUnknown> proxy = served->ReadReference(reader, owner.Peer());
  // A reference that does not read, or bytes left after it, makes the whole answer unusable.
  if (!proxy || !reader.AtEnd()) return E_UNEXPECTED;
  // This can still fail if the new object's interface list lacks iid. The local ComPtr drops its
  // reference on return, leaving the caller only the reference that QueryInterface added.
  return proxy->QueryInterface(iid, object);
}

}  // namespace

ComPtr<IUnknown> MakeRemoteObject(TBusEndpoint& Endpoint, const QString& Peer, uint64_t ObjectID,
                                  std::vector<TGUID> Interfaces) {
  return ComPtr<IUnknown>(new TRemoteObject(Endpoint, Peer, ObjectID, std::move(Interfaces)));
}

// Proxies answer IID_RemoteObject with their own IUnknown, so the casts below are valid only for
// them. An object that refuses that IID gives false, and Peer and ObjectID are left untouched.
bool RemoteAddressOf(IUnknown* Object, QString& Peer, uint64_t& ObjectID) {
  void* found = nullptr;
  if (!Object || FAILED(Object->QueryInterface(IID_RemoteObject, &found))) return false;
  auto* remote = static_cast<TRemoteObject*>(static_cast<IUnknown*>(found));
  Peer = remote->Peer();
  ObjectID = remote->ObjectID();
  // Balances the reference that the successful QueryInterface added, so asking for an address does
  // not change the proxy's count.
  remote->Release();
  return true;
}

}  // namespace merivo::transport
