#include "graphics/ModuleDirectory.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace merivo {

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

}  // namespace merivo
