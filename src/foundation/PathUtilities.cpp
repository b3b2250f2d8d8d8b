#include "foundation/PathUtilities.h"

#include <filesystem>
#include <system_error>

namespace merivo {

namespace {

std::string WithoutFinalDelimiter(std::string_view path) {
  // The root is a folder of its own: taking its "/" away would turn it into
  // the current folder.
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

}  // namespace

std::string ExtractDirectory(std::string_view FileName) {
  const size_t delimiter = FileName.rfind('/');
  if (delimiter == std::string_view::npos) return {};
  return WithoutFinalDelimiter(FileName.substr(0, delimiter + 1));
}

std::string JoinPath(std::string_view Directory, std::string_view Name) {
  if (Directory.empty()) return std::string(Name);
  if (Name.empty()) return WithoutFinalDelimiter(Directory);
  std::string path(Directory);
  if (path.back() != '/') path += '/';
  path += Name;
  return path;
}

std::string LongPathName(std::string_view Path) {
  std::error_code failure;
  const std::filesystem::path canonical = std::filesystem::canonical(std::filesystem::path(Path), failure);
  return failure ? std::string(Path) : canonical.string();
}

}  // namespace merivo
