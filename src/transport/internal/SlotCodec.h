#pragma once
// How each kind of argument crosses: the proxy sends the in part of every
// argument and, with the answer, fills in the out part; the stub reads the
// in part into a local, passes the local to the object and sends the out
// part back. The kind follows from the parameter's type alone.
//
//   value (int32_t, WordBool, uint64_t, TGUID, const std::u16string&)  in
//       only
//   T* (int32_t*, WordBool*, HWND*, TGUID*, std::u16string*)  out; a null
//       pointer reaches the object as null
//   IStream*   the content and position go; what the callee wrote (and
//       where it left the position) comes back
//   IStream**  out: the stream's content and position
//   IUnknown*  null, a stream (as IStream*), or any other object, which is
//       exported for the peer and arrives as a proxy
//   IEndoscopeTextureData*  null, or the object exported for the peer; it
//       arrives as a proxy, and an object without the interface is refused

#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>

#include "endoscope/EndoscopeTextureInterfaces.h"
#include "platform/ComPtr.h"
#include "platform/IStream.h"
#include "transport/internal/BusEndpoint.h"
#include "transport/internal/StreamBytes.h"
#include "transport/internal/Wire.h"

namespace merivo::transport {

// The other side of the call in progress.
struct TMarshalContext {
  TBusEndpoint& Endpoint;
  QString Peer;
};

inline void Put(TWireWriter& Writer, int16_t Value) { Writer.Number(Value); }
inline void Put(TWireWriter& Writer, int32_t Value) { Writer.Number(Value); }
inline void Put(TWireWriter& Writer, uint64_t Value) { Writer.Number(Value); }
inline void Put(TWireWriter& Writer, const TGUID& Value) { Writer.Guid(Value); }
inline void Put(TWireWriter& Writer, const std::u16string& Value) { Writer.Text(Value); }

template <class T>
T Get(TWireReader& Reader) {
  if constexpr (std::is_same_v<T, TGUID>)
    return Reader.Guid();
  else if constexpr (std::is_same_v<T, std::u16string>)
    return Reader.Text();
  else
    return Reader.Number<T>();
}

template <class T>
struct TValueParam {
  using Local = std::remove_cvref_t<T>;
  static HRESULT Send(TWireWriter& Writer, TMarshalContext&, const Local& Value) {
    Put(Writer, Value);
    return S_OK;
  }
  static void Receive(TWireReader&, TMarshalContext&, const Local&) {}
  static void Clear(const Local&) {}
  static void Read(TWireReader& Reader, TMarshalContext&, Local& Value) { Value = Get<Local>(Reader); }
  static const Local& Pass(Local& Value) { return Value; }
  static HRESULT Write(TWireWriter&, TMarshalContext&, Local&) { return S_OK; }
};

template <class V>
struct TOutParam {
  struct Local {
    bool Wanted = false;
    V Value{};
  };
  static HRESULT Send(TWireWriter& Writer, TMarshalContext&, V* Out) {
    Writer.Number<uint8_t>(Out != nullptr);
    return S_OK;
  }
  static void Receive(TWireReader& Reader, TMarshalContext&, V* Out) {
    if (Out) *Out = Get<V>(Reader);
  }
  static void Clear(V* Out) {
    if (Out) *Out = V{};
  }
  static void Read(TWireReader& Reader, TMarshalContext&, Local& Value) { Value.Wanted = Reader.Number<uint8_t>() != 0; }
  static V* Pass(Local& Value) { return Value.Wanted ? &Value.Value : nullptr; }
  static HRESULT Write(TWireWriter& Writer, TMarshalContext&, Local& Value) {
    if (Value.Wanted) Put(Writer, Value.Value);
    return S_OK;
  }
};

struct TStreamParam {
  struct Local {
    ComPtr<IStream> Stream;
    QByteArray Original;
  };
  static HRESULT Send(TWireWriter& Writer, TMarshalContext&, IStream* Stream) {
    Writer.Number<uint8_t>(Stream != nullptr);
    if (!Stream) return S_OK;
    QByteArray content;
    uint64_t position = 0;
    const HRESULT result = ReadWholeStream(*Stream, content, position);
    Writer.Number(position);
    Writer.Block(content.constData(), static_cast<size_t>(content.size()));
    return result;
  }
  static void Receive(TWireReader& Reader, TMarshalContext&, IStream* Stream) {
    if (!Stream) return;
    const uint64_t position = Reader.Number<uint64_t>();
    const bool changed = Reader.Number<uint8_t>() != 0;
    if (changed) {
      const QByteArray content = Reader.Block();
      if (!Reader.Failed() && FAILED(ReplaceStreamContent(*Stream, content, position))) Reader.Fail();
    } else if (!Reader.Failed()) {
      Stream->Seek(static_cast<int64_t>(position), STREAM_SEEK_SET, nullptr);
    }
  }
  static void Clear(IStream*) {}
  static void Read(TWireReader& Reader, TMarshalContext&, Local& Value) {
    if (Reader.Number<uint8_t>() == 0) return;
    const uint64_t position = Reader.Number<uint64_t>();
    Value.Original = Reader.Block();
    if (Reader.Failed()) return;
    Value.Stream = MemoryStreamWith(Value.Original, position);
    if (!Value.Stream) Reader.Fail();
  }
  static IStream* Pass(Local& Value) { return Value.Stream.Get(); }
  static HRESULT Write(TWireWriter& Writer, TMarshalContext&, Local& Value) {
    if (!Value.Stream) return S_OK;
    QByteArray content;
    uint64_t position = 0;
    const HRESULT result = ReadWholeStream(*Value.Stream, content, position);
    const bool changed = content != Value.Original;
    Writer.Number(position);
    Writer.Number<uint8_t>(changed);
    if (changed) Writer.Block(content.constData(), static_cast<size_t>(content.size()));
    return result;
  }
};

struct TStreamOutParam {
  struct Local {
    bool Wanted = false;
    ComPtr<IStream> Stream;
  };
  static HRESULT Send(TWireWriter& Writer, TMarshalContext&, IStream** Out) {
    Writer.Number<uint8_t>(Out != nullptr);
    return S_OK;
  }
  static void Receive(TWireReader& Reader, TMarshalContext&, IStream** Out) {
    if (!Out) return;
    *Out = nullptr;
    if (Reader.Number<uint8_t>() == 0) return;
    const uint64_t position = Reader.Number<uint64_t>();
    const QByteArray content = Reader.Block();
    if (Reader.Failed()) return;
    ComPtr<IStream> stream = MemoryStreamWith(content, position);
    if (!stream) return Reader.Fail();
    *Out = stream.Detach();
  }
  static void Clear(IStream** Out) {
    if (Out) *Out = nullptr;
  }
  static void Read(TWireReader& Reader, TMarshalContext&, Local& Value) { Value.Wanted = Reader.Number<uint8_t>() != 0; }
  static IStream** Pass(Local& Value) { return Value.Wanted ? Value.Stream.Put() : nullptr; }
  static HRESULT Write(TWireWriter& Writer, TMarshalContext&, Local& Value) {
    if (!Value.Wanted) return S_OK;
    Writer.Number<uint8_t>(Value.Stream != nullptr);
    if (!Value.Stream) return S_OK;
    QByteArray content;
    uint64_t position = 0;
    const HRESULT result = ReadWholeStream(*Value.Stream, content, position);
    Writer.Number(position);
    Writer.Block(content.constData(), static_cast<size_t>(content.size()));
    return result;
  }
};

struct TUnknownParam {
  enum : uint8_t { Null = 0, Stream = 1, Object = 2 };
  struct Local {
    uint8_t Kind = Null;
    TStreamParam::Local Stream;
    ComPtr<IUnknown> Object;
  };
  static ComPtr<IStream> StreamOf(IUnknown* Unknown) {
    return Unknown ? ComPtr<IUnknown>(Unknown).As<IStream>(IID_IStream) : nullptr;
  }
  static HRESULT Send(TWireWriter& Writer, TMarshalContext& Context, IUnknown* Unknown) {
    if (!Unknown) {
      Writer.Number<uint8_t>(Null);
      return S_OK;
    }
    if (ComPtr<IStream> stream = StreamOf(Unknown)) {
      Writer.Number<uint8_t>(Stream);
      return TStreamParam::Send(Writer, Context, stream.Get());
    }
    Writer.Number<uint8_t>(Object);
    Context.Endpoint.WriteReference(Writer, Unknown, Context.Peer);
    return S_OK;
  }
  static void Receive(TWireReader& Reader, TMarshalContext& Context, IUnknown* Unknown) {
    if (ComPtr<IStream> stream = StreamOf(Unknown)) TStreamParam::Receive(Reader, Context, stream.Get());
  }
  static void Clear(IUnknown*) {}
  static void Read(TWireReader& Reader, TMarshalContext& Context, Local& Value) {
    Value.Kind = Reader.Number<uint8_t>();
    if (Value.Kind == Stream) {
      TStreamParam::Read(Reader, Context, Value.Stream);
      if (!Value.Stream.Stream) Reader.Fail();
    } else if (Value.Kind == Object) {
      Value.Object = Context.Endpoint.ReadReference(Reader, Context.Peer);
      if (!Value.Object) Reader.Fail();
    } else if (Value.Kind != Null) {
      Reader.Fail();
    }
  }
  static IUnknown* Pass(Local& Value) {
    if (Value.Kind == Stream) return Value.Stream.Stream.Get();
    return Value.Object.Get();
  }
  static HRESULT Write(TWireWriter& Writer, TMarshalContext& Context, Local& Value) {
    return Value.Kind == Stream ? TStreamParam::Write(Writer, Context, Value.Stream) : S_OK;
  }
};

// An interface pointer of the kind I: the callee receives the proxy's I.
template <class I>
struct TInterfaceParam {
  struct Local {
    ComPtr<I> Object;
  };
  static HRESULT Send(TWireWriter& Writer, TMarshalContext& Context, I* Object) {
    Writer.Number<uint8_t>(Object != nullptr);
    if (Object) Context.Endpoint.WriteReference(Writer, Object, Context.Peer);
    return S_OK;
  }
  static void Receive(TWireReader&, TMarshalContext&, I*) {}
  static void Clear(I*) {}
  static void Read(TWireReader& Reader, TMarshalContext& Context, Local& Value) {
    if (Reader.Number<uint8_t>() == 0) return;
    ComPtr<IUnknown> proxy = Context.Endpoint.ReadReference(Reader, Context.Peer);
    if (proxy) Value.Object = proxy.As<I>(TInterfaceInfo<I>::IID);
    if (!Value.Object) Reader.Fail();
  }
  static I* Pass(Local& Value) { return Value.Object.Get(); }
  static HRESULT Write(TWireWriter&, TMarshalContext&, Local&) { return S_OK; }
};

template <class T>
struct TParam;
template <>
struct TParam<int16_t> : TValueParam<int16_t> {};
template <>
struct TParam<int32_t> : TValueParam<int32_t> {};
template <>
struct TParam<uint64_t> : TValueParam<uint64_t> {};
template <>
struct TParam<TGUID> : TValueParam<TGUID> {};
template <>
struct TParam<const std::u16string&> : TValueParam<const std::u16string&> {};
template <>
struct TParam<int16_t*> : TOutParam<int16_t> {};
template <>
struct TParam<int32_t*> : TOutParam<int32_t> {};
template <>
struct TParam<uint64_t*> : TOutParam<uint64_t> {};
template <>
struct TParam<TGUID*> : TOutParam<TGUID> {};
template <>
struct TParam<std::u16string*> : TOutParam<std::u16string> {};
template <>
struct TParam<IStream*> : TStreamParam {};
template <>
struct TParam<IStream**> : TStreamOutParam {};
template <>
struct TParam<IUnknown*> : TUnknownParam {};
template <>
struct TParam<IEndoscopeTextureData*> : TInterfaceParam<IEndoscopeTextureData> {};

// The caller's side of one slot: P... are the slot's parameter types.
template <class Params>
struct TForwarder;
template <class... P>
struct TForwarder<std::tuple<P...>> {
  // Answers `Result` without calling, the out values cleared.
  static HRESULT Fail(HRESULT Result, P... Arguments) {
    (TParam<P>::Clear(Arguments), ...);
    return Result;
  }
  // `Deliver(bytes)` sends the arguments' bytes and answers the peer's
  // TCallAnswer.
  template <class Delivery>
  static HRESULT Call(TMarshalContext& Context, Delivery&& Deliver, P... Arguments) {
    TWireWriter writer;
    HRESULT sent = S_OK;
    ((sent = SUCCEEDED(sent) ? TParam<P>::Send(writer, Context, Arguments) : sent), ...);
    if (FAILED(sent)) return Fail(sent, Arguments...);
    const TCallAnswer answer = Deliver(writer.Data);
    if (!answer.Delivered) return Fail(answer.Result, Arguments...);
    TWireReader reader(answer.Outs);
    (TParam<P>::Receive(reader, Context, Arguments), ...);
    if (reader.AtEnd()) return answer.Result;
    // The callee failed before it reached the object (arguments it could
    // not read): there are no out values, only its result.
    return Fail(FAILED(answer.Result) ? answer.Result : E_UNEXPECTED, Arguments...);
  }
};

// The callee's side of one slot.
template <class Params>
struct TStub;
template <class... P>
struct TStub<std::tuple<P...>> {
  template <class I, auto Method>
  static HRESULT Run(I& Object, TWireReader& Reader, TWireWriter& Writer, TMarshalContext& Context) {
    std::tuple<typename TParam<P>::Local...> locals;
    std::apply([&](auto&... local) { (TParam<P>::Read(Reader, Context, local), ...); }, locals);
    if (!Reader.AtEnd()) return E_INVALIDARG;
    const HRESULT result =
        std::apply([&](auto&... local) { return (Object.*Method)(TParam<P>::Pass(local)...); }, locals);
    HRESULT written = S_OK;
    std::apply(
        [&](auto&... local) {
          ((written = SUCCEEDED(written) ? TParam<P>::Write(Writer, Context, local) : written), ...);
        },
        locals);
    return FAILED(result) ? result : written;
  }
};

}  // namespace merivo::transport
