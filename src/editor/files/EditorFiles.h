#pragma once
// Reading and writing animation files for the editor's commands. Both name
// the file in every failure they pass on, whatever failed (out of memory
// included), so the user always learns which file it was.

#include <string>

#include "foundation/streams/FileHelpers.h"

namespace merivo {

void LoadEditorFile(const std::string& Name, const TStreamLoader& Loader);

// Writes through a symbolic link into the file it names, keeping the link.
// The new data go to a temporary file beside the target first; a folder that
// takes no new files is refused before anything is written, with a sentence
// that says so, and the old file stays as it was.
void SaveEditorFile(const std::string& Name, const TStreamSaver& Saver);

}  // namespace merivo
