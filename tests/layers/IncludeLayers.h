#pragma once
// The layer rule of the source tree, read from the sources themselves: a
// folder may include its own layer and those below it, never one above.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace merivo::layers {

// The layers, lowest first. "samples" (apps/samples) makes the demo from the
// core alone and is included by the tests of the graphics, so it sits
// between the core and the graphics.
inline constexpr std::string_view LayerOrder[] = {
    "platform",  "foundation", "maths",   "scene",    "colon", "endoscope", "sequence", "playerscene",
    "taskmodule", "transport", "samples", "graphics", "widgets", "ui",      "viewer",   "editor"};

// The rank of a layer in LayerOrder, or nothing for a name that is not one.
std::optional<int> LayerRank(std::string_view Layer);

// The rank of the folder a source file lies in, its path relative to the
// source root: src/<layer>/ and tests/<layer>/ are their layer; apps/, other
// test folders (support, tool, ...) may include anything. A folder of src/
// that is no layer gives an error instead.
struct TFolderRank {
  std::optional<int> Rank;  // nothing: may include anything
  std::string Error;
};
TFolderRank FolderRank(const std::filesystem::path& RelativePath);

// The layer an include names ("graphics/GraphicsDevice.h" names graphics),
// or nothing for a header of the same folder, the system or a library.
std::optional<int> IncludedRank(std::string_view IncludedPath);

// The included path of an #include line, or nothing for other lines.
std::optional<std::string> IncludedPath(std::string_view Line);

// Every breach below Root's src/, apps/ and tests/, one line each:
// "src/x/A.h:12: maths includes graphics/B.h, from the higher layer graphics".
std::vector<std::string> FindLayerBreaches(const std::filesystem::path& Root);

}  // namespace merivo::layers
