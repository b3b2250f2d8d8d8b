/*
 * Opens files as IStream objects over a POSIX descriptor, and supplies the steps of saving by
 * replacement: a temporary file beside the target, then a rename over it. CreateStreamOnFile and
 * CreateSiblingTemporaryFile both hand their descriptor to WrapDescriptor, which builds the stream
 * first, so any later failure closes the descriptor through the stream's last Release, and then
 * takes the flock the share mode asks for. The stream reads and writes the descriptor directly
 * with no buffer of its own, and ErrnoToResult turns errno values into storage error codes.
 */
#include "platform/FileStream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/ComObject.h"
#include "platform/TextEncoding.h"

namespace merivo {
namespace {

// The mode bits compared with STGM_READ, STGM_WRITE and STGM_READWRITE; both bits set is refused
// by CreateStreamOnFile.
constexpr DWORD kAccessMask = 0x3;
// The mode bits compared with the STGM_SHARE_ values in LockForShareMode.
constexpr DWORD kShareMask = 0x70;
// The size of CopyTo's stack buffer, and so the largest piece it moves at once.
constexpr uint64_t kCopyPiece = 64 * 1024;

// Errors with no closer storage code fall to E_FAIL.
HRESULT ErrnoToResult(int error) {
  switch (error) {
    case ENOENT: return STG_E_FILENOTFOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return STG_E_PATHNOTFOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBADF: return STG_E_ACCESSDENIED;
    case EMFILE:
    case ENFILE: return STG_E_TOOMANYOPENFILES;
    case ENOMEM: return STG_E_INSUFFICIENTMEMORY;
    case EEXIST: return STG_E_FILEALREADYEXISTS;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return STG_E_MEDIUMFULL;
    case EWOULDBLOCK: return STG_E_SHAREVIOLATION;
    case EINVAL: return STG_E_INVALIDFUNCTION;
    default: return E_FAIL;
  }
}

// 100-nanosecond intervals since 1601-01-01, from a POSIX time.
FILETIME ToFileTime(const struct statx_timestamp& t) {
  // Example: tv_sec 0 and tv_nsec 150 give 11644473600 * 10,000,000 + 1 = 116444736000000001.
  constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
  return static_cast<FILETIME>((t.tv_sec + kSecondsFrom1601To1970) * 10'000'000 + t.tv_nsec / 100);
}

// LOCK_NB is always added, so a lock held elsewhere fails at once instead of waiting; only an
// interrupted call is retried.
int Flock(int fd, int operation) {
  int result;
  do {
    result = ::flock(fd, operation | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result;
}

// Takes the lock the share mode asks for, after checking that the others'
// locks allow this open (see FileStream.h).
HRESULT LockForShareMode(int fd, DWORD mode) {
  // The first lock tests whether others allow this access: a writer needs nobody else to hold a
  // lock, a reader only that nobody holds one exclusively. flock then converts it to what the
  // share mode denies others. Example: a reader with STGM_SHARE_DENY_WRITE keeps a shared lock, so
  // a later writer fails with STG_E_SHAREVIOLATION while another reader still opens.
  const bool writes = (mode & kAccessMask) != STGM_READ;
  if (Flock(fd, writes ? LOCK_EX : LOCK_SH) != 0) return STG_E_SHAREVIOLATION;
  switch (mode & kShareMask) {
    case STGM_SHARE_EXCLUSIVE:
    case STGM_SHARE_DENY_READ: return Flock(fd, LOCK_EX) == 0 ? S_OK : STG_E_SHAREVIOLATION;
    case STGM_SHARE_DENY_WRITE: return Flock(fd, LOCK_SH) == 0 ? S_OK : STG_E_SHAREVIOLATION;
    // Denying nothing, the lock is dropped, so this open blocks no later one.
    default: return Flock(fd, LOCK_UN) == 0 ? S_OK : STG_E_LOCKVIOLATION;
  }
}

class TPosixFileStream : public TComObject<IStream> {
 public:
  TPosixFileStream(int fd, std::string path, DWORD mode) : fd_(fd), path_(std::move(path)), mode_(mode) {}

  // Loops until count bytes arrive or the file ends; a short count at the end is still S_OK, with
  // *read telling how many arrived.
  HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
    ULONG done = 0;
    HRESULT result = S_OK;
    while (done < count) {
      const ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        // EBADF here means the descriptor was not opened for reading.
        result = errno == EBADF ? STG_E_ACCESSDENIED : STG_E_READFAULT;
        break;
      }
      if (n == 0) break;
      done += static_cast<ULONG>(n);
    }
    if (read) *read = done;
    return result;
  }

  HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
    ULONG done = 0;
    HRESULT result = S_OK;
    while (done < count) {
      const ssize_t n = ::write(fd_, static_cast<const char*>(buffer) + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      // A write of zero bytes is taken as a full medium, so the loop cannot spin.
      if (n <= 0) {
        const int error = n < 0 ? errno : ENOSPC;
        result = error == ENOSPC || error == EDQUOT || error == EFBIG ? STG_E_MEDIUMFULL
                 : error == EBADF                                     ? STG_E_ACCESSDENIED
                                                                      : STG_E_WRITEFAULT;
        break;
      }
      done += static_cast<ULONG>(n);
    }
    if (written) *written = done;
    return result;
  }

  HRESULT Seek(int64_t move, DWORD origin, uint64_t* newPosition) override {
    int whence;
    switch (origin) {
      case STREAM_SEEK_SET: whence = SEEK_SET; break;
      case STREAM_SEEK_CUR: whence = SEEK_CUR; break;
      case STREAM_SEEK_END: whence = SEEK_END; break;
      default: return STG_E_INVALIDFUNCTION;
    }
    const off_t position = ::lseek(fd_, move, whence);
    if (position < 0) return errno == EINVAL ? STG_E_INVALIDFUNCTION : STG_E_SEEKERROR;
    if (newPosition) *newPosition = static_cast<uint64_t>(position);
    return S_OK;
  }

  HRESULT SetSize(uint64_t newSize) override {
    // off_t is signed, so a size above INT64_MAX cannot be passed to ftruncate.
    if (newSize > static_cast<uint64_t>(INT64_MAX)) return STG_E_INVALIDFUNCTION;
    // EINVAL is treated as EBADF, giving STG_E_ACCESSDENIED; ftruncate gives EINVAL, among other
    // cases, for a descriptor not open for writing.
    if (::ftruncate(fd_, static_cast<off_t>(newSize)) != 0) return ErrnoToResult(errno == EINVAL ? EBADF : errno);
    return S_OK;
  }

  HRESULT CopyTo(IStream* target, uint64_t count, uint64_t* read, uint64_t* written) override {
    if (read) *read = 0;
    if (written) *written = 0;
    if (!target) return STG_E_INVALIDPOINTER;
    char buffer[kCopyPiece];
    uint64_t totalRead = 0;
    uint64_t totalWritten = 0;
    HRESULT result = S_OK;
    // Example: count 100000 reads 65536 and then 34464. The copy ends early at the end of the
    // file, on a failure, or when the target takes fewer bytes than it was given.
    while (totalRead < count) {
      ULONG got = 0;
      result = Read(buffer, static_cast<ULONG>(std::min(count - totalRead, kCopyPiece)), &got);
      totalRead += got;
      if (FAILED(result) || got == 0) break;
      ULONG put = 0;
      result = target->Write(buffer, got, &put);
      totalWritten += put;
      if (FAILED(result) || put != got) break;
    }
    if (read) *read = totalRead;
    if (written) *written = totalWritten;
    return result;
  }

  // Data reaches the disk: a saved file survives a crash right after.
  HRESULT Commit(DWORD) override { return ::fsync(fd_) == 0 ? S_OK : STG_E_WRITEFAULT; }
  // Writes go straight to the descriptor, so nothing is held back to discard.
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(uint64_t, uint64_t, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT UnlockRegion(uint64_t, uint64_t, DWORD) override { return STG_E_INVALIDFUNCTION; }

  HRESULT Stat(STATSTG* stat, DWORD flags) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    struct statx info {};
    // statx on the descriptor itself with an empty path, so the answer describes the open file
    // even if its path was renamed meanwhile.
    if (::statx(fd_, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) return ErrnoToResult(errno);
    *stat = STATSTG{};
    // Only the final name is given, not its folder.
    if (flags != STATFLAG_NONAME) stat->pwcsName = Utf8ToUtf16(std::filesystem::path(path_).filename().string());
    stat->type = STGTY_STREAM;
    stat->cbSize = info.stx_size;
    stat->mtime = ToFileTime(info.stx_mtime);
    stat->atime = ToFileTime(info.stx_atime);
    // Not every file system keeps a birth time; the last status change is
    // the nearest it has.
    stat->ctime = ToFileTime((info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_ctime);
    stat->grfMode = mode_;
    return S_OK;
  }

  HRESULT Clone(IStream** clone) override {
    if (clone) *clone = nullptr;
    return E_NOTIMPL;
  }

 protected:
  // The stream owns the descriptor and closes it when the last reference goes.
  ~TPosixFileStream() override { ::close(fd_); }

 private:
  int fd_;
  std::string path_;
  DWORD mode_;
};

// Takes ownership of `fd`: the stream, or a closed descriptor on failure.
HRESULT WrapDescriptor(int fd, const std::string& path, DWORD mode, bool emptyIt, IStream** stream) {
  // The stream is built before locking, so on any failure below the ComPtr's Release closes fd.
  ComPtr<IStream> result(new TPosixFileStream(fd, path, mode));
  if (HRESULT hr = LockForShareMode(fd, mode); FAILED(hr)) return hr;
  // Emptied only once the lock is held: a file another program holds must
  // not lose its data to an open that then fails.
  if (emptyIt && ::ftruncate(fd, 0) != 0) return ErrnoToResult(errno);
  *stream = result.Detach();
  return S_OK;
}

int OpenFlags(DWORD mode) {
  // STGM_READ, like any value not matched, opens read-only.
  switch (mode & kAccessMask) {
    case STGM_WRITE: return O_WRONLY;
    case STGM_READWRITE: return O_RDWR;
    default: return O_RDONLY;
  }
}

}  // namespace

HRESULT CreateStreamOnFile(const std::string& path, DWORD mode, IStream** stream) {
  if (!stream) return STG_E_INVALIDPOINTER;
  *stream = nullptr;
  if ((mode & kAccessMask) == kAccessMask) return STG_E_INVALIDFLAG;
  const bool create = (mode & STGM_CREATE) != 0;
  // Non-blocking, so that a named pipe in place of a file cannot hang the
  // open; anything but a regular file is refused right after.
  const int flags = OpenFlags(mode) | O_CLOEXEC | O_NONBLOCK | (create ? O_CREAT : 0);
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return ErrnoToResult(errno);
  struct stat info {};
  // A folder, pipe or device is refused, with its descriptor closed.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return STG_E_ACCESSDENIED;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // STGM_CREATE also empties an existing file, done by WrapDescriptor after the lock.
  return WrapDescriptor(fd, path, mode, create, stream);
}

HRESULT CreateSiblingTemporaryFile(const std::string& target, DWORD mode, IStream** stream, std::string* path) {
  if (!stream || !path) return STG_E_INVALIDPOINTER;
  *stream = nullptr;
  const std::filesystem::path targetPath(target);
  // A bare file name puts the temporary file in the working folder.
  const std::filesystem::path folder = targetPath.has_parent_path() ? targetPath.parent_path() : ".";
  // Hidden, recognisably ours, and short enough for any file system.
  const std::string base = "." + targetPath.filename().string().substr(0, 200);

  std::random_device device;
  std::mt19937 random(device());
  // O_EXCL never opens an existing name; a clash just tries another random suffix, and 100 clashes
  // give STG_E_FILEALREADYEXISTS.
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    // Example: ".0000002a.tmp" is 13 characters plus the null, inside the 16-byte buffer.
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
    const std::string candidate = (folder / (base + suffix)).string();
    const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return ErrnoToResult(errno);
    struct stat info {};
    // The temporary file takes the target's permission bits, so the replacement keeps them;
    // without a target the creation mode stays.
    if (::stat(target.c_str(), &info) == 0) ::fchmod(fd, info.st_mode & 07777);
    // Access is forced to read-write while the share bits of `mode` are kept.
    const HRESULT hr = WrapDescriptor(fd, candidate, (mode & ~kAccessMask) | STGM_READWRITE, false, stream);
    if (FAILED(hr)) {
      ::unlink(candidate.c_str());
      return hr;
    }
    *path = candidate;
    return S_OK;
  }
  return STG_E_FILEALREADYEXISTS;
}

HRESULT ReplaceFileWith(const std::string& from, const std::string& to) {
  // rename puts the new file in place of `to` in one step, so a reader sees the old file or the
  // new one, never a mix.
  if (::rename(from.c_str(), to.c_str()) != 0) return ErrnoToResult(errno);
  const std::filesystem::path folder = std::filesystem::path(to).has_parent_path()
                                           ? std::filesystem::path(to).parent_path()
                                           : std::filesystem::path(".");
  // Syncing the folder makes the new directory entry reach the disk.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    // The new name is in place already; a folder that cannot be synced only
    // loses durability, so this is not a failure of the save.
    ::fsync(dir);
    ::close(dir);
  }
  return S_OK;
}

HRESULT RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0 ? S_OK : ErrnoToResult(errno); }

std::string ResolveFileLinks(const std::string& path) {
  std::error_code error;
  // Only a path that is itself a symbolic link is resolved; any error leaves the path as given.
  if (!std::filesystem::is_symlink(path, error)) return path;
  const auto resolved = std::filesystem::canonical(path, error);
  return error ? path : resolved.string();
}

}  // namespace merivo
