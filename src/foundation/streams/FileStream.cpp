/*
 * Opens a file as an IStream held in the wrapper's Inner pointer, turning Windows-style creation,
 * share and access arguments into STGM mode bits for CreateStreamOnFile. Open closes any earlier
 * file first, and Inner is set only on success, so a failed Open leaves the wrapper closed.
 */
#include "foundation/streams/FileStream.h"

#include "foundation/Exceptions.h"

namespace merivo {

DWORD ShareModeBits(FileShareMode shareMode) {
  switch (shareMode) {
    case FileShareMode::Exclusive: return STGM_SHARE_EXCLUSIVE;
    case FileShareMode::DenyWrite: return STGM_SHARE_DENY_WRITE;
    case FileShareMode::DenyNone: return 0;
  }
  // Reached only for a value cast into FileShareMode from outside its three enumerators.
  throw E_ORV_EnumerationOutOfRange("FileShareMode");
}

void TOleFileStream::Open(const std::string& FileName, DWORD CreationDisposition, FileShareMode ShareMode,
                          DWORD Access) {
  Close();
  if ((CreationDisposition != OPEN_EXISTING && CreationDisposition != CREATE_ALWAYS) || Access == 0)
    throw E_ORV_InvalidArg();

  const bool reads = (Access & GENERIC_READ) != 0;
  const bool writes = (Access & GENERIC_WRITE) != 0;
  // Both access bits give STGM_READWRITE; a nonzero Access without GENERIC_WRITE gives STGM_READ.
  DWORD mode = reads && writes ? STGM_READWRITE : writes ? STGM_WRITE : STGM_READ;
  if (CreationDisposition == CREATE_ALWAYS) mode |= STGM_CREATE;
  mode |= ShareModeBits(ShareMode);

  ComPtr<IStream> file;
  if (FAILED(CreateStreamOnFile(FileName, mode, file.Put()))) {
    const std::string message = "File name='" + FileName + "'";
    if (CreationDisposition == CREATE_ALWAYS) throw E_ORV_ErrorCreatingFile(message);
    throw E_ORV_ErrorOpeningFile(message);
  }
  Inner = std::move(file);
}

void TOleFileStream::Close() { Inner.Reset(); }

}  // namespace merivo
