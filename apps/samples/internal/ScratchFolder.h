#pragma once
// A private folder of our own under the system's temporary folder, removed
// with everything in it when the object goes.

#include <filesystem>

namespace merivo::samples::internal {

class TScratchFolder {
 public:
  TScratchFolder();  // E_ORV_ErrorCreatingFile when none can be made
  ~TScratchFolder();
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return Folder; }

 private:
  std::filesystem::path Folder;
};

}  // namespace merivo::samples::internal
