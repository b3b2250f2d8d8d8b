#pragma once
// An owning reference to a COM interface: AddRef on copy, Release on drop.

#include <utility>

#include "platform/IUnknown.h"

namespace merivo {

template <class T>
class ComPtr {
 public:
  ComPtr() noexcept = default;
  ComPtr(std::nullptr_t) noexcept {}
  // Takes a new reference to `p`.
  explicit ComPtr(T* p) noexcept : ptr_(p) {
    if (ptr_) ptr_->AddRef();
  }
  ComPtr(const ComPtr& other) noexcept : ComPtr(other.ptr_) {}
  ComPtr(ComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  ~ComPtr() { Reset(); }

  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }

  // Adopts a reference the caller already owns (a fresh object or an out parameter).
  static ComPtr Attach(T* p) noexcept {
    ComPtr result;
    result.ptr_ = p;
    return result;
  }
  T* Detach() noexcept { return std::exchange(ptr_, nullptr); }

  void Reset() noexcept {
    if (T* p = std::exchange(ptr_, nullptr)) p->Release();
  }
  // For out parameters: drops the held reference and hands out the slot.
  T** Put() noexcept {
    Reset();
    return &ptr_;
  }

  T* Get() const noexcept { return ptr_; }
  T* operator->() const noexcept { return ptr_; }
  T& operator*() const noexcept { return *ptr_; }
  explicit operator bool() const noexcept { return ptr_ != nullptr; }

  // QueryInterface for `iid` into a ComPtr of U; empty when not supported.
  template <class U>
  ComPtr<U> As(const TGUID& iid) const noexcept {
    ComPtr<U> result;
    if (ptr_) ptr_->QueryInterface(iid, reinterpret_cast<void**>(result.Put()));
    return result;
  }

  friend bool operator==(const ComPtr& a, const ComPtr& b) noexcept { return a.ptr_ == b.ptr_; }

 private:
  T* ptr_ = nullptr;
};

}  // namespace merivo
