/*
 * Declares the COM stream interfaces with their identifiers, seek origins, storage-mode flags and
 * the STATSTG record that Stat fills. IStream extends ISequentialStream, so a stream's vtable
 * holds Read and Write first, followed by the nine IStream slots in declaration order. Each method
 * reports through an HRESULT and hands counts and positions back through out-pointers. The
 * destructors are protected, so an object is released rather than deleted through these
 * interfaces.
 */
#pragma once
// The COM stream interface, with the operations in their Windows order.

#include <cstdint>
#include <string>

#include "platform/IUnknown.h"

namespace merivo {

inline constexpr TGUID IID_ISequentialStream = MakeGUID("{0C733A30-2A1C-11CE-ADE5-00AA0044773D}");
inline constexpr TGUID IID_IStream = MakeGUID("{0000000C-0000-0000-C000-000000000046}");

// Seek origins.
inline constexpr DWORD STREAM_SEEK_SET = 0;
inline constexpr DWORD STREAM_SEEK_CUR = 1;
inline constexpr DWORD STREAM_SEEK_END = 2;

// Storage modes.
inline constexpr DWORD STGM_READ = 0x00000000;
inline constexpr DWORD STGM_WRITE = 0x00000001;
inline constexpr DWORD STGM_READWRITE = 0x00000002;
// The share modes lie together within the bits 0x70, and DENY_READ (0x30) is the bit-or of
// EXCLUSIVE and DENY_WRITE. A share mode must therefore be picked out by masking and comparing the
// whole field, not by testing single bits.
inline constexpr DWORD STGM_SHARE_DENY_NONE = 0x00000040;
inline constexpr DWORD STGM_SHARE_DENY_READ = 0x00000030;
inline constexpr DWORD STGM_SHARE_DENY_WRITE = 0x00000020;
inline constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x00000010;
inline constexpr DWORD STGM_CREATE = 0x00001000;
// Also zero, so "fail if there" simply means STGM_CREATE was not given.
inline constexpr DWORD STGM_FAILIFTHERE = 0x00000000;

inline constexpr DWORD STGTY_STREAM = 2;
// These lock types are distinct bits, so several can be combined with bit-or in grfLocksSupported.
inline constexpr DWORD LOCK_WRITE = 1;
inline constexpr DWORD LOCK_EXCLUSIVE = 2;
inline constexpr DWORD LOCK_ONLYONCE = 4;
inline constexpr DWORD STATFLAG_DEFAULT = 0;
inline constexpr DWORD STATFLAG_NONAME = 1;
inline constexpr DWORD STGC_DEFAULT = 0;

// File times are 100-nanosecond intervals since 1601-01-01, as on Windows.
using FILETIME = uint64_t;

struct STATSTG {
  std::u16string pwcsName;  // left empty with STATFLAG_NONAME
  DWORD type = 0;
  uint64_t cbSize = 0;
  FILETIME mtime = 0;
  FILETIME ctime = 0;
  FILETIME atime = 0;
  DWORD grfMode = 0;
  DWORD grfLocksSupported = 0;
  TGUID clsid{};
  DWORD grfStateBits = 0;
  DWORD reserved = 0;
};

class ISequentialStream : public IUnknown {
 public:
  virtual HRESULT Read(void* buffer, ULONG count, ULONG* read) = 0;
  virtual HRESULT Write(const void* buffer, ULONG count, ULONG* written) = 0;

 protected:
  ~ISequentialStream() = default;
};

class IStream : public ISequentialStream {
 public:
  // The move is signed, so STREAM_SEEK_CUR and STREAM_SEEK_END can move backwards.
  virtual HRESULT Seek(int64_t move, DWORD origin, uint64_t* newPosition) = 0;
  virtual HRESULT SetSize(uint64_t newSize) = 0;
  virtual HRESULT CopyTo(IStream* target, uint64_t count, uint64_t* read, uint64_t* written) = 0;
  virtual HRESULT Commit(DWORD flags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT LockRegion(uint64_t offset, uint64_t count, DWORD lockType) = 0;
  virtual HRESULT UnlockRegion(uint64_t offset, uint64_t count, DWORD lockType) = 0;
  virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
  virtual HRESULT Clone(IStream** clone) = 0;

 protected:
  ~IStream() = default;
};

}  // namespace merivo
