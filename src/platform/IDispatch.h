#pragma once
// The automation interface that dual and dispatch-derived interfaces extend.
// This system binds early through the vtable and never late through Invoke;
// the four slots are here so that the slots after them keep their positions.

#include <cstdint>

#include "platform/IUnknown.h"

namespace merivo {

inline constexpr TGUID IID_IDispatch = MakeGUID("{00020400-0000-0000-C000-000000000046}");

class IDispatch : public IUnknown {
 public:
  virtual HRESULT GetTypeInfoCount(uint32_t* count) = 0;
  virtual HRESULT GetTypeInfo(uint32_t index, uint32_t locale, IUnknown** typeInfo) = 0;
  virtual HRESULT GetIDsOfNames(const TGUID& iid, const char16_t* const* names, uint32_t count, uint32_t locale,
                                int32_t* dispatchIds) = 0;
  // The argument structures stay opaque: no caller of this system fills them.
  virtual HRESULT Invoke(int32_t dispatchId, const TGUID& iid, uint32_t locale, uint16_t flags, void* parameters,
                         void* result, void* exceptionInfo, uint32_t* argumentError) = 0;

 protected:
  ~IDispatch() = default;
};

// For objects that offer no type information and no late binding: put it
// over the TComObject of a dispatch-derived interface,
//   class TLogger : public TNoLateBinding<TComObject<ILogger>> { ... };
template <class Base>
class TNoLateBinding : public Base {
 public:
  using Base::Base;
  HRESULT GetTypeInfoCount(uint32_t* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(uint32_t, uint32_t, IUnknown** typeInfo) override {
    if (typeInfo) *typeInfo = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(const TGUID&, const char16_t* const*, uint32_t, uint32_t, int32_t*) override {
    return E_NOTIMPL;
  }
  HRESULT Invoke(int32_t, const TGUID&, uint32_t, uint16_t, void*, void*, void*, uint32_t*) override {
    return E_NOTIMPL;
  }
};

}  // namespace merivo
