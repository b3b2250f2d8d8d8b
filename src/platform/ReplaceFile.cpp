/*
 * Writes a small file by putting its contents into a temporary file beside the target and renaming
 * that over the target, after creating any missing parent folders. Removal treats a missing file
 * as success.
 */
#include "platform/ReplaceFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

namespace merivo {
namespace {

bool CreateFolders(const std::string& path) {
  // The search starts at index 1 so that a leading slash yields no empty prefix. For /a/b it makes
  // /a and then /a/b, passing over folders that already exist.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

}  // namespace

HRESULT ReplaceFileContents(const std::string& path, const std::string& contents) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return E_INVALIDARG;
  if (!CreateFolders(path.substr(0, slash))) return E_ACCESSDENIED;
  // The process id keeps two processes that write the same file from sharing one temporary file.
  const std::string temporary = path + ".tmp." + std::to_string(getpid());
  {
    std::ofstream file(temporary, std::ios::trunc | std::ios::binary);
    file << contents;
    file.flush();
    if (!file) {
      std::remove(temporary.c_str());
      return STG_E_WRITEFAULT;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return STG_E_WRITEFAULT;
  }
  return S_OK;
}

HRESULT RemoveFileIfPresent(const std::string& path) {
  if (std::remove(path.c_str()) != 0 && errno != ENOENT) return E_ACCESSDENIED;
  return S_OK;
}

}  // namespace merivo
