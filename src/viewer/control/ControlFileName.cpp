#include "viewer/control/ControlFileName.h"

#include <cctype>
#include <optional>

namespace merivo {
namespace {

constexpr std::string_view FileURLPrefix = "file:///";

bool StartsWithIgnoringCase(std::string_view Text, std::string_view Prefix) {
  // A text shorter than the prefix cannot start with it.
  if (Text.size() < Prefix.size()) return false;
  for (size_t i = 0; i < Prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(Text[i])) != std::tolower(static_cast<unsigned char>(Prefix[i])))
      return false;
  return true;
}

std::optional<int> HexValue(char c) {
  // Any other character gives no value, so a '%' followed by it is copied literally.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

}  // namespace

std::string FileURLToPath(std::string_view URL) {
  if (!StartsWithIgnoringCase(URL, FileURLPrefix)) return {};
  // The third slash begins the absolute path.
  const std::string_view encoded = URL.substr(FileURLPrefix.size() - 1);
  std::string path;
  path.reserve(encoded.size());
  for (size_t i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    // An escape needs two characters after the '%'. A '%' too near the end, or one followed by a
    // non-hex digit, is copied as it is.
    if (c == '%' && i + 2 < encoded.size()) {
      const auto high = HexValue(encoded[i + 1]);
      const auto low = HexValue(encoded[i + 2]);
      if (high && low) {
        // For example "%41" gives 4 * 16 + 1 = 65, the letter A.
        const char decoded = static_cast<char>(*high * 16 + *low);
        if (decoded == '\0') return {};
        path += decoded;
        i += 2;
        continue;
      }
    }
    // A query or fragment is no part of the page's file.
    if (c == '?' || c == '#') break;
    path += c;
  }
  return path;
}

std::string ResolveControlFileName(std::string_view Name, std::string_view PageURL) {
  // Drops a single trailing 0 character.
  if (!Name.empty() && Name.back() == '\0') Name.remove_suffix(1);
  std::string name(Name);
  // An empty or absolute name needs no folder.
  if (name.empty() || name.front() == '/') return name;
  const std::string page = FileURLToPath(PageURL);
  const size_t slash = page.rfind('/');
  if (slash == std::string::npos) return name;
  // The folder keeps its slash: page "/tmp/p/a.htm" and name "b" give "/tmp/p/b".
  return page.substr(0, slash + 1) + name;
}

}  // namespace merivo
