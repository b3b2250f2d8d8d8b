/*
 * Reports every #include that reaches from a folder into a higher layer of the source tree, with
 * ranks being positions in LayerOrder, lowest first. FindLayerBreaches gathers the source files
 * under src, apps and tests of a root and sorts them. It asks FolderRank for the layer each file's
 * folder belongs to, and CheckFile reads that file line by line. For each line, IncludedPath
 * extracts the included path and IncludedRank turns the path's first segment into a rank. An
 * include is reported when its rank is above the folder's. An src folder that is not a layer is
 * reported once, in place of its files.
 */
#include "IncludeLayers.h"

#include <algorithm>
#include <fstream>

namespace merivo::layers {

std::optional<int> LayerRank(std::string_view Layer) {
  const auto found = std::find(std::begin(LayerOrder), std::end(LayerOrder), Layer);
  if (found == std::end(LayerOrder)) return std::nullopt;
  // The rank is the index in LayerOrder, so "platform" gives 0, "maths" 2 and "editor" 15.
  return int(found - std::begin(LayerOrder));
}

TFolderRank FolderRank(const std::filesystem::path& RelativePath) {
  auto part = RelativePath.begin();
  if (part == RelativePath.end()) return {};
  const std::string top = part->string();
  // apps and any other top folder give no rank, so their files may include anything.
  if (top != "src" && top != "tests") return {};
  // A path needs a top folder, a layer folder and something under it: "src/A.h" gives nothing,
  // while "src/viewer/internal/Deep.cpp" still ranks by "viewer".
  if (++part == RelativePath.end() || std::next(part) == RelativePath.end()) return {};  // a file at the top
  const std::string folder = part->string();
  const std::optional<int> rank = LayerRank(folder);
  // Only src demands a layer; an unknown folder of tests, such as support or tool, gets no rank
  // and no error.
  if (!rank && top == "src")
    return {std::nullopt, "src/" + folder + " is not a layer: give it its place in the layer order"};
  return {rank, {}};
}

std::optional<int> IncludedRank(std::string_view IncludedPath) {
  const size_t slash = IncludedPath.find('/');
  // A path with no slash, such as "QImage" or a header of the same folder, names no layer.
  if (slash == std::string_view::npos) return std::nullopt;
  return LayerRank(IncludedPath.substr(0, slash));
}

std::optional<std::string> IncludedPath(std::string_view Line) {
  // Changes Line itself through the reference, so each call consumes the blanks before the next
  // token.
  const auto skipBlanks = [&] {
    while (!Line.empty() && (Line.front() == ' ' || Line.front() == '\t')) Line.remove_prefix(1);
  };
  skipBlanks();
  if (!Line.starts_with('#')) return std::nullopt;
  Line.remove_prefix(1);
  skipBlanks();
  if (!Line.starts_with("include")) return std::nullopt;
  // 7 is the length of "include", so blanks between it and the opening mark are skipped next.
  Line.remove_prefix(7);
  skipBlanks();
  if (Line.empty()) return std::nullopt;
  // The opening mark picks the closing one; a macro name starts with neither and gives nothing.
  const char close = Line.front() == '"' ? '"' : Line.front() == '<' ? '>' : '\0';
  if (!close) return std::nullopt;
  // The search starts after the opening mark, so anything after the closing mark, such as a
  // trailing comment, is ignored.
  const size_t end = Line.find(close, 1);
  if (end == std::string_view::npos) return std::nullopt;
  // For <a/b.h> the closing mark is at index 6, so the path is the 5 characters from index 1:
  // a/b.h.
  return std::string(Line.substr(1, end - 1));
}

namespace {

bool IsSourceFile(const std::filesystem::path& File) {
  const std::string extension = File.extension().string();
  // The extension includes its dot and is compared case-sensitively.
  return extension == ".h" || extension == ".hpp" || extension == ".cpp" || extension == ".cc" || extension == ".inc";
}

void CheckFile(const std::filesystem::path& Root, const std::filesystem::path& File, int FolderRankValue,
               std::vector<std::string>& Breaches) {
  std::ifstream in(File);
  // Generic form gives forward slashes, so report lines read the same on every platform.
  const std::string name = std::filesystem::relative(File, Root).generic_string();
  std::string line;
  // Line numbers start at 1 to match an editor's count.
  for (int number = 1; std::getline(in, line); ++number) {
    const std::optional<std::string> included = IncludedPath(line);
    if (!included) continue;
    const std::optional<int> rank = IncludedRank(*included);
    // An include of the same layer, or of a path with no layer rank, passes.
    if (rank && *rank > FolderRankValue)
      Breaches.push_back(name + ":" + std::to_string(number) + ": " + std::string(LayerOrder[FolderRankValue]) +
                         " includes " + *included + ", from the higher layer " + std::string(LayerOrder[*rank]));
  }
}

}  // namespace

std::vector<std::string> FindLayerBreaches(const std::filesystem::path& Root) {
  std::vector<std::string> breaches;
  // The order of the tops fixes the order of the report: src, then apps, then tests.
  for (const char* top : {"src", "apps", "tests"}) {
    if (!std::filesystem::is_directory(Root / top)) continue;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Root / top))
      if (entry.is_regular_file() && IsSourceFile(entry.path())) files.push_back(entry.path());
    // Sorting makes the report independent of the order the directory walk returns files in.
    std::sort(files.begin(), files.end());
    // Keyed by the error text, which names the folder, so a folder with many files is reported
    // once.
    std::vector<std::string> reportedFolders;
    for (const std::filesystem::path& file : files) {
      const TFolderRank folder = FolderRank(std::filesystem::relative(file, Root));
      if (!folder.Error.empty()) {
        if (std::find(reportedFolders.begin(), reportedFolders.end(), folder.Error) == reportedFolders.end()) {
          reportedFolders.push_back(folder.Error);
          breaches.push_back(folder.Error);
        }
        continue;
      }
      // Files with no rank, under apps or a non-layer test folder, are not read.
      if (folder.Rank) CheckFile(Root, file, *folder.Rank, breaches);
    }
  }
  return breaches;
}

}  // namespace merivo::layers
