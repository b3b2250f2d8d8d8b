#include "editor/files/EditorFiles.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <new>

#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "platform/FileStream.h"

namespace merivo {

namespace {

std::string FileNameText(const std::string& Name) { return "File name='" + Name + "'."; }

// Family exceptions take the file name into their own text; anything else
// (out of memory, a library's run-time failure) becomes one that carries it.
[[noreturn]] void RethrowNamingFile(const std::string& Name) {
  try {
    throw;
  } catch (const E_ORV&) {
    if (GetExceptionMessage().find("File name='" + Name + "'") == std::string::npos)
      AppendToExceptionMessage(FileNameText(Name));
    throw;
  } catch (const EAbort&) {
    throw;
  } catch (...) {
    throw E_ORV(GetExceptionMessage() + " " + FileNameText(Name));
  }
}

// Whether a new file can be made in Folder: the same test the save's own
// temporary file will meet, made before the old file is touched.
bool FolderTakesNewFiles(const std::filesystem::path& Folder) {
  std::string pattern = (Folder / ".merivo-XXXXXX").string();
  const int descriptor = mkstemp(pattern.data());
  if (descriptor < 0) return false;
  close(descriptor);
  unlink(pattern.c_str());
  return true;
}

}  // namespace

void LoadEditorFile(const std::string& Name, const TStreamLoader& Loader) {
  try {
    LoadObjectFromFile(Name, FileShareMode::DenyWrite, Loader);
  } catch (...) {
    RethrowNamingFile(Name);
  }
}

void SaveEditorFile(const std::string& Name, const TStreamSaver& Saver) {
  try {
    std::filesystem::path folder = std::filesystem::path(ResolveFileLinks(Name)).parent_path();
    if (folder.empty()) folder = ".";
    if (std::filesystem::is_directory(folder) && !FolderTakesNewFiles(folder))
      throw E_ORV_ErrorCreatingFile("The folder '" + folder.string() +
                                    "' does not allow new files, so the animation cannot be saved there safely; "
                                    "the file there is unchanged.");
    SaveObjectToFile(Name, FileShareMode::Exclusive, Saver);
  } catch (...) {
    RethrowNamingFile(Name);
  }
}

}  // namespace merivo
