#pragma once
// A stream on a file, opened with the creation, share and access arguments of
// the Windows file functions (see platform/FileStream.h for how the share
// modes map onto POSIX locks).

#include <cstdint>
#include <string>

#include "foundation/streams/StreamWrapper.h"
#include "platform/FileStream.h"

namespace merivo {

enum class FileShareMode : int32_t { Exclusive = 0, DenyWrite = 1, DenyNone = 2 };

// The STGM_SHARE_ bits for `shareMode`; E_ORV_EnumerationOutOfRange with the
// message "FileShareMode" for a value outside the enumeration.
DWORD ShareModeBits(FileShareMode shareMode);

class TOleFileStream : public TStreamWrapper {
 public:
  TOleFileStream() = default;
  TOleFileStream(const std::string& FileName, DWORD CreationDisposition, FileShareMode ShareMode, DWORD Access) {
    Open(FileName, CreationDisposition, ShareMode, Access);
  }

  // CreationDisposition OPEN_EXISTING or CREATE_ALWAYS, Access GENERIC_READ
  // and/or GENERIC_WRITE (else E_ORV_InvalidArg). A file that cannot be
  // opened raises E_ORV_ErrorOpeningFile (E_ORV_ErrorCreatingFile when
  // creating) with the message "File name='<FileName>'".
  void Open(const std::string& FileName, DWORD CreationDisposition, FileShareMode ShareMode, DWORD Access);
  // Releases the file (and its lock); further operations answer E_FAIL.
  void Close();

 protected:
  ~TOleFileStream() override = default;
};

}  // namespace merivo
