#pragma once
// Running an object's loader or saver on a file or a memory stream. The
// loaders and savers are callables, so these helpers know nothing of the
// objects they carry.

#include <chrono>
#include <functional>
#include <string>

#include "foundation/streams/FileStream.h"
#include "foundation/streams/MemoryStream.h"

namespace merivo {

using TStreamLoader = std::function<void(IStream& stream)>;
using TStreamSaver = std::function<void(IStream& stream)>;

// A new memory stream with what `saver` wrote, rewound.
ComPtr<IStream> SaveObjectToMemoryStream(const TStreamSaver& saver);

// Opens the existing file for reading and runs `loader` on it. A failure of
// the loader gets "File name='<fileName>'." appended to its message.
void LoadObjectFromFile(const std::string& fileName, FileShareMode shareMode, const TStreamLoader& loader);

// Runs `saver` on a new temporary file beside `fileName` and, only once the
// saver has finished and the data is on the disk, puts it in place of
// `fileName` in one step. A failed save leaves the previous file as it was
// and no temporary file behind; the saver's failure gets
// "File name='<fileName>'." appended to its message. A file that cannot be
// written (another program holds it, no permission, no folder) raises
// E_ORV_ErrorCreatingFile with the message "File name='<fileName>'".
void SaveObjectToFile(const std::string& fileName, FileShareMode shareMode, const TStreamSaver& saver);

// The file's creation, last access and last write times, in UTC. Where the
// file system keeps no creation time, the last status change stands in.
// E_ORV with "Failed to open file: '<fileName>'." when the file cannot be
// opened; E_ORV_Failed when its times cannot be read.
using TFileTime = std::chrono::system_clock::time_point;
void GetFileTimes(const std::string& fileName, TFileTime& Creation, TFileTime& LastAccess, TFileTime& LastWrite);

}  // namespace merivo
