#include "graphics/ModuleDirectory.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>

// The build describes the installation layout (see src/CMakeLists.txt); a
// build without it looks beside the module only.
#ifndef MERIVO_DATADIR_FROM_BINDIR
#define MERIVO_DATADIR_FROM_BINDIR ""
#endif
#ifndef MERIVO_DATADIR_FROM_LIBDIR
#define MERIVO_DATADIR_FROM_LIBDIR ""
#endif
#ifndef MERIVO_INSTALL_DATADIR
#define MERIVO_INSTALL_DATADIR ""
#endif

namespace merivo {

namespace {

bool IsRegularFile(const std::string& Path) {
  struct stat info {};
  return stat(Path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Folder + "/" + a relative path, with its leading "../" steps taken, so the
// result names the folder plainly.
std::string Below(std::string Folder, std::string_view Relative) {
  while (Relative.starts_with("../")) {
    const auto slash = Folder.rfind('/');
    if (slash == std::string::npos) return {};
    Folder.resize(slash);  // "" once at the root
    Relative.remove_prefix(3);
  }
  if (Relative.empty()) return Folder.empty() ? "/" : Folder;
  return Folder + "/" + std::string(Relative);
}

}  // namespace

std::string ProgramModuleDirectory() {
  std::string path;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ProgramModuleDirectory), &info) != 0 && info.dli_fname &&
      info.dli_fname[0] == '/') {
    path = info.dli_fname;
  }
  if (path.empty()) {
    // Linked into the executable: dladdr may name it only as it was started.
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return {};
    path.assign(buffer, static_cast<size_t>(length));
  }
  if (char* resolved = realpath(path.c_str(), nullptr)) {
    path = resolved;
    free(resolved);
  }
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::vector<std::string> ProgramDataDirectories() {
  std::vector<std::string> folders;
  const auto add = [&](std::string folder) {
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(std::move(folder));
  };
  const std::string module = ProgramModuleDirectory();
  if (!module.empty()) {
    add(module);
    if (*MERIVO_DATADIR_FROM_BINDIR) add(Below(module, MERIVO_DATADIR_FROM_BINDIR));
    if (*MERIVO_DATADIR_FROM_LIBDIR) add(Below(module, MERIVO_DATADIR_FROM_LIBDIR));
  }
  add(MERIVO_INSTALL_DATADIR);
  return folders;
}

std::string FindProgramDataFile(const std::string& Name) {
  const std::vector<std::string> folders = ProgramDataDirectories();
  for (const std::string& folder : folders) {
    const std::string path = folder + "/" + Name;
    if (IsRegularFile(path)) return path;
  }
  return (folders.empty() ? std::string() : folders.front()) + "/" + Name;
}

}  // namespace merivo
