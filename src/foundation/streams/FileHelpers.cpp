/*
 * Wraps loading and saving of objects through streams. Loading opens the file read-only and adds
 * the file name to any error the loader raises. Saving writes into a temporary file beside the
 * target, commits it and replaces the target with it; TTemporaryFile deletes the temporary on
 * every path where the replacement did not happen. GetFileTimes reads a file's three times through
 * Stat and converts them to the system-clock epoch.
 */
#include "foundation/streams/FileHelpers.h"

#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"

namespace merivo {
namespace {

std::string FileNameText(const std::string& fileName) { return "File name='" + fileName + "'"; }

// FILETIME counts 100-nanosecond ticks since 1601, so the ticks up to 1970 are subtracted and the
// rest is multiplied by 100 to get nanoseconds.
TFileTime FromFileTime(FILETIME time) {
  constexpr int64_t kTicksFrom1601To1970 = 116444736000000000;
  const auto ticks = static_cast<int64_t>(time) - kTicksFrom1601To1970;
  return TFileTime(std::chrono::duration_cast<TFileTime::duration>(std::chrono::nanoseconds(ticks * 100)));
}

// Removes the temporary file unless the save went through.
class TTemporaryFile {
 public:
  TTemporaryFile(ComPtr<IStream> stream, std::string path) : Stream(std::move(stream)), Path(std::move(path)) {}
  ~TTemporaryFile() {
    // The stream is released first, so the file is no longer held open through it when it is
    // removed.
    Stream.Reset();
    if (!Path.empty()) RemoveFile(Path);
  }
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;

  ComPtr<IStream> Stream;
  std::string Path;  // emptied once the file is in place
};

}  // namespace

ComPtr<IStream> SaveObjectToMemoryStream(const TStreamSaver& saver) {
  ComPtr<IStream> stream = CreateMemoryStream();
  saver(*stream);
  // Rewound so the caller can read what the saver wrote from its first byte.
  RewindStream(*stream);
  return stream;
}

void LoadObjectFromFile(const std::string& fileName, FileShareMode shareMode, const TStreamLoader& loader) {
  ComPtr<TOleFileStream> stream = MakeComObject<TOleFileStream>(fileName, OPEN_EXISTING, shareMode, GENERIC_READ);
  try {
    loader(*stream);
  } catch (...) {
    // The same exception is rethrown with the file name appended; failures to open the file are
    // not annotated this way.
    AppendToExceptionMessage(FileNameText(fileName) + ".");
    throw;
  }
}

void SaveObjectToFile(const std::string& fileName, FileShareMode shareMode, const TStreamSaver& saver) {
  const DWORD share = ShareModeBits(shareMode);
  // Through a link, the file it names is replaced, not the link.
  const std::string target = ResolveFileLinks(fileName);

  // Held open until the new file is in place: an existing file must be one
  // this program could write, and no other holder's lock may forbid that.
  ComPtr<IStream> existing;
  const HRESULT opened = CreateStreamOnFile(target, STGM_WRITE | share, existing.Put());
  // A missing target is normal for a first save; any other failure to open it stops the save
  // before anything is written.
  if (FAILED(opened) && opened != STG_E_FILENOTFOUND) throw E_ORV_ErrorCreatingFile(FileNameText(fileName));

  std::string temporaryPath;
  ComPtr<IStream> temporaryStream;
  if (FAILED(CreateSiblingTemporaryFile(target, STGM_WRITE | share, temporaryStream.Put(), &temporaryPath)))
    throw E_ORV_ErrorCreatingFile(FileNameText(fileName));
  TTemporaryFile temporary(std::move(temporaryStream), temporaryPath);

  try {
    saver(*temporary.Stream);
  } catch (...) {
    AppendToExceptionMessage(FileNameText(fileName) + ".");
    throw;
  }
  if (FAILED(temporary.Stream->Commit(STGC_DEFAULT))) throw E_ORV_SavingError(FileNameText(fileName));
  // The target is touched only here, after a successful commit; earlier failures leave it as it
  // was.
  if (FAILED(ReplaceFileWith(temporary.Path, target))) throw E_ORV_ErrorCreatingFile(FileNameText(fileName));
  // Clearing the path stops the destructor from deleting the file, which now sits at the target's
  // name.
  temporary.Path.clear();
}

void GetFileTimes(const std::string& fileName, TFileTime& Creation, TFileTime& LastAccess, TFileTime& LastWrite) {
  ComPtr<IStream> stream;
  // The file is opened for reading without denying sharing, so files that other programs hold open
  // can still be inspected.
  if (FAILED(CreateStreamOnFile(fileName, STGM_READ | STGM_SHARE_DENY_NONE, stream.Put())))
    throw E_ORV("Failed to open file: '" + fileName + "'.");
  STATSTG stat;
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) throw E_ORV_Failed();
  Creation = FromFileTime(stat.ctime);
  LastAccess = FromFileTime(stat.atime);
  LastWrite = FromFileTime(stat.mtime);
}

}  // namespace merivo
