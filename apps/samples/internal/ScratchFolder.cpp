/*
 * Creates a freshly named folder under the system's temporary folder when the object is built, and
 * removes it with its contents when the object goes.
 */
#include "samples/internal/ScratchFolder.h"

#include <stdlib.h>

#include <string>
#include <system_error>

#include "foundation/Exceptions.h"

namespace merivo::samples::internal {

TScratchFolder::TScratchFolder() {
  std::error_code error;
  const std::filesystem::path root = std::filesystem::temp_directory_path(error);
  if (error) throw E_ORV_ErrorCreatingFile("No temporary folder.");
  // mkdtemp makes the folder only for us (mode 0700) under a fresh name.
  std::string pattern = (root / "merivo-XXXXXX").string();
  // mkdtemp replaces the trailing X's in the buffer itself, so pattern then holds the folder's
  // real name.
  if (mkdtemp(pattern.data()) == nullptr) throw E_ORV_ErrorCreatingFile("Folder name='" + pattern + "'.");
  Folder = pattern;
}

TScratchFolder::~TScratchFolder() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(Folder, ignored);
}

}  // namespace merivo::samples::internal
