#pragma once
// Streams on files: the stand-in for the platform's create-stream-on-file
// service, on POSIX files with advisory locks (flock) for the share modes.
//
// Share modes, as each opener sees the others:
//   STGM_SHARE_EXCLUSIVE (and DENY_READ)  holds an exclusive lock
//   STGM_SHARE_DENY_WRITE                 holds a shared lock
//   STGM_SHARE_DENY_NONE (or none given)  holds no lock
// and before it holds anything, an opener with write access needs that no
// one holds a lock, and a reader needs that no one holds an exclusive lock;
// otherwise the open fails with STG_E_SHAREVIOLATION. The locks are
// advisory: they keep this system's own programs apart, not other programs.

#include <string>

#include "platform/IStream.h"

namespace merivo {

// Access and creation arguments, with their Windows values.
inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;

// Opens `path` in the storage mode `mode`: STGM_READ, STGM_WRITE or
// STGM_READWRITE, a share mode, and STGM_CREATE to create the file or empty
// an existing one (else it must exist). Only regular files open.
HRESULT CreateStreamOnFile(const std::string& path, DWORD mode, IStream** stream);

// Creates a new file under a unique hidden name in the folder of `target`,
// for writing and reading with the share mode of `mode`; it gets the
// permissions of `target` when that exists. `path` receives its name.
HRESULT CreateSiblingTemporaryFile(const std::string& target, DWORD mode, IStream** stream, std::string* path);

// Renames `from` over `to` in one step (a reader sees the old file or the new
// one, never a part) and makes the rename itself durable.
HRESULT ReplaceFileWith(const std::string& from, const std::string& to);

HRESULT RemoveFile(const std::string& path);

// The file a chain of symbolic links ends at, or `path` when it is no link
// (or the chain is broken).
std::string ResolveFileLinks(const std::string& path);

}  // namespace merivo
