#pragma once
// File-name helpers on "/"-separated paths.

#include <string>
#include <string_view>

namespace merivo {

// The folder part of a file name, without a final "/" (the root stays "/").
std::string ExtractDirectory(std::string_view FileName);
// Name when Directory is empty; Directory + "/" + Name when Name is given;
// else Directory without a final "/" (the root stays "/").
std::string JoinPath(std::string_view Directory, std::string_view Name);
// The canonical form of an existing path: absolute, with "." and ".."
// resolved and symbolic links followed. A path that does not exist (or
// cannot be resolved) is returned as it stands, never cut short.
std::string LongPathName(std::string_view Path);

}  // namespace merivo
