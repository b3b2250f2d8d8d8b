#pragma once
// Small configuration files (class registrations, activation files) written
// so that a reader sees the old file or the new one, never half of either.

#include <string>

#include "platform/HResult.h"

namespace merivo {

// Creates the file's missing folders (for the user alone), writes
// `contents` beside the file and renames it over the file. E_ACCESSDENIED
// when a folder cannot be made, STG_E_WRITEFAULT when the file cannot be
// written; the old file then stays.
HRESULT ReplaceFileContents(const std::string& path, const std::string& contents);

// Removes the file; S_OK when it was not there.
HRESULT RemoveFileIfPresent(const std::string& path);

}  // namespace merivo
