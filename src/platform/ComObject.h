#pragma once
// The standard reference-counted COM object: derive from TComObject<I1, I2,
// ...> with the interfaces a class implements, and it answers QueryInterface
// for them (and for their base interfaces) and frees itself on the last
// Release.
//
// The count starts at 0, as the platform's interfaced objects do: the first
// ComPtr to take the object makes it 1. Create with MakeComObject so that no
// raw, uncounted pointer lingers.

#include <atomic>
#include <type_traits>
#include <utility>

#include "platform/ComPtr.h"
#include "platform/IClassFactory.h"
#include "platform/IDispatch.h"
#include "platform/IStream.h"
#include "platform/IUnknown.h"

namespace merivo {

// What QueryInterface needs to know about an interface: its identifier and
// the interface it extends (void for IUnknown). Every interface that a
// TComObject lists needs a specialisation; it lives beside the interface.
template <class I>
struct TInterfaceInfo;

template <>
struct TInterfaceInfo<IUnknown> {
  static constexpr const TGUID& IID = IID_IUnknown;
  using Base = void;
};
template <>
struct TInterfaceInfo<ISequentialStream> {
  static constexpr const TGUID& IID = IID_ISequentialStream;
  using Base = IUnknown;
};
template <>
struct TInterfaceInfo<IStream> {
  static constexpr const TGUID& IID = IID_IStream;
  using Base = ISequentialStream;
};
template <>
struct TInterfaceInfo<IDispatch> {
  static constexpr const TGUID& IID = IID_IDispatch;
  using Base = IUnknown;
};
template <>
struct TInterfaceInfo<IClassFactory> {
  static constexpr const TGUID& IID = IID_IClassFactory;
  using Base = IUnknown;
};

namespace com_detail {

// Walks from `I` up to IUnknown; the first interface whose identifier is
// `iid` gives the answer, cast through the path `self` is known by.
template <class I, class Object>
void* FindAlongChain(Object* self, const TGUID& iid) noexcept {
  if constexpr (std::is_void_v<I>) {
    return nullptr;
  } else {
    if (iid == TInterfaceInfo<I>::IID) return static_cast<I*>(self);
    return FindAlongChain<typename TInterfaceInfo<I>::Base>(static_cast<I*>(self), iid);
  }
}

}  // namespace com_detail

// For objects that answer QueryInterface themselves (with or without
// counting): the interface pointer for `iid` among `Interfaces` and their
// bases, or nullptr. IUnknown resolves through the first interface listed.
template <class... Interfaces, class Object>
void* FindComInterface(Object* self, const TGUID& iid) noexcept {
  void* found = nullptr;
  ((found = found ? found : com_detail::FindAlongChain<Interfaces>(static_cast<Interfaces*>(self), iid)), ...);
  return found;
}

// Object's interface I (identifier from TInterfaceInfo); empty when Object
// is null or the answer fails, whatever a failing answer left behind.
template <class I>
ComPtr<I> QueryComInterface(IUnknown* Object) noexcept {
  void* found = nullptr;
  if (!Object || FAILED(Object->QueryInterface(TInterfaceInfo<I>::IID, &found)) || !found) return {};
  return ComPtr<I>::Attach(static_cast<I*>(found));
}

template <class... Interfaces>
class TComObject : public Interfaces... {
  static_assert(sizeof...(Interfaces) > 0, "a COM object implements at least one interface");

 public:
  TComObject() = default;
  TComObject(const TComObject&) = delete;
  TComObject& operator=(const TComObject&) = delete;

  HRESULT QueryInterface(const TGUID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = FindInterface(iid);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return refCount_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG Release() override {
    ULONG remaining = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (remaining == 0) {
      // BeforeDestruction runs while the object is still whole, so it may
      // call virtual functions of the most derived class; the count is held
      // at one meanwhile, so that references it takes and drops again do
      // not free the object a second time.
      refCount_.store(1, std::memory_order_relaxed);
      BeforeDestruction();
      delete this;
    }
    return remaining;
  }

  ULONG RefCount() const noexcept { return refCount_.load(std::memory_order_relaxed); }

 protected:
  virtual ~TComObject() = default;

  // Runs once, when the last reference is released and before the
  // destructors: the place for clean-up that needs the whole object.
  virtual void BeforeDestruction() noexcept {}

  // Classes that answer for further identifiers extend this and fall back on it.
  virtual void* FindInterface(const TGUID& iid) noexcept { return FindComInterface<Interfaces...>(this, iid); }

 private:
  std::atomic<ULONG> refCount_{0};
};

// A new COM object held by its first reference.
template <class T, class... Args>
ComPtr<T> MakeComObject(Args&&... args) {
  return ComPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace merivo
