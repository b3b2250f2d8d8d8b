/*
 * Tests the file helpers that run a saver or loader callback against a stream on a named file,
 * along with the memory-stream and file-time helpers. Each test works in a fresh folder from
 * TestFolder. EntriesIn checks that a save leaves no extra directory entry behind. SentenceOf
 * turns each expected failure into a sentence that names the file. When a save fails, the old
 * content stays. When it succeeds, the file keeps its permissions and any symlink pointing at it.
 */
#include "foundation/streams/FileHelpers.h"

#include <sys/stat.h>

#include <chrono>

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"
#include "support/Sentences.h"

namespace merivo {
namespace {

using testing::SentenceOf;

using testing::ReadFile;
using testing::TestFolder;
using testing::WriteFile;

// Counts the entries directly inside the folder, without recursing, so a leftover temporary file
// from a save raises the count.
size_t EntriesIn(const std::filesystem::path& folder) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(FileHelpers, SaveThenLoadRoundTrips) {
  const auto path = TestFolder() / "animation.mvo";
  SaveObjectToFile(path.string(), FileShareMode::Exclusive, [](IStream& s) {
    WriteString(s, "frame");
    WriteInteger(s, 12);
  });
  std::string name;
  int32_t value = 0;
  LoadObjectFromFile(path.string(), FileShareMode::DenyWrite, [&](IStream& s) {
    name = ReadString(s);
    value = ReadInteger(s);
  });
  EXPECT_EQ("frame", name);
  EXPECT_EQ(12, value);
  // A single entry shows the save left no temporary file next to the target.
  EXPECT_EQ(1u, EntriesIn(path.parent_path()));
}

TEST(FileHelpers, LoaderFailureNamesTheFile) {
  const auto path = TestFolder() / "broken.mvo";
  // Two bytes are too few for the four-byte integer the loader reads, so the failure happens
  // inside the loader.
  WriteFile(path, "xy");
  // A failure inside the loader gives a loading error that names the file. A missing file fails
  // earlier, at open, with a different sentence.
  EXPECT_EQ("Loading error. File name='" + path.string() + "'.",
            SentenceOf([&] { LoadObjectFromFile(path.string(), FileShareMode::DenyWrite, [](IStream& s) { ReadInteger(s); }); }));
  EXPECT_EQ("Error opening file. File name='" + (path.string() + "x") + "'.",
            SentenceOf([&] { LoadObjectFromFile(path.string() + "x", FileShareMode::DenyWrite, [](IStream&) {}); }));
}

TEST(FileHelpers, FailedSaveKeepsThePreviousFileAndLeavesNothingBehind) {
  const auto folder = TestFolder();
  const auto path = folder / "animation.mvo";
  WriteFile(path, "previous version");
  // The saver's own exception keeps its message, and the file name is added after it.
  EXPECT_EQ("Saving error. Disk went away. File name='" + path.string() + "'.", SentenceOf([&] {
              SaveObjectToFile(path.string(), FileShareMode::Exclusive, [](IStream& s) {
                WriteString(s, "half written");
                throw E_ORV_SavingError("Disk went away");
              });
            }));
  // The target still holds the old content and the folder has one entry, so the half-written data
  // never replaced it and nothing was left beside it.
  EXPECT_EQ("previous version", ReadFile(path));
  EXPECT_EQ(1u, EntriesIn(folder));

  // A saver that fails before any file existed leaves none.
  const auto fresh = folder / "new.mvo";
  // An exception outside the library's own types, here std::bad_alloc, comes out unchanged.
  EXPECT_THROW(SaveObjectToFile(fresh.string(), FileShareMode::Exclusive, [](IStream&) { throw std::bad_alloc(); }),
               std::bad_alloc);
  EXPECT_FALSE(std::filesystem::exists(fresh));
  EXPECT_EQ(1u, EntriesIn(folder));
}

TEST(FileHelpers, SaveReplacesTheFileKeepingItsPermissionsAndLinks) {
  const auto folder = TestFolder();
  const auto path = folder / "animation.mvo";
  WriteFile(path, "previous version, longer than the new one");
  ASSERT_EQ(0, ::chmod(path.c_str(), 0640));
  const auto link = folder / "link.mvo";
  std::filesystem::create_symlink(path.filename(), link);

  // Saving through the symlink writes to the file it points at. The link stays a link, and the 7
  // bytes are a 4-byte length of 3 followed by new, so the longer old content is gone.
  SaveObjectToFile(link.string(), FileShareMode::Exclusive, [](IStream& s) { WriteString(s, "new"); });
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::string("\x03\0\0\0new", 7), ReadFile(path));
  struct stat info {};
  ASSERT_EQ(0, ::stat(path.c_str(), &info));
  // Mode 0640 survives, so the replacement has the old file's permission bits.
  EXPECT_EQ(0640u, info.st_mode & 0777);
  // Two entries remain: the target and the link.
  EXPECT_EQ(2u, EntriesIn(folder));
}

TEST(FileHelpers, SaveIsRefusedWhereTheFileCannotBeWritten) {
  const auto folder = TestFolder();
  const auto path = folder / "held.mvo";
  WriteFile(path, "held by a reader");
  const std::string expected = "Error creating file. File name='" + path.string() + "'.";
  bool saverRan = false;
  const auto save = [&] {
    SaveObjectToFile(path.string(), FileShareMode::Exclusive, [&](IStream&) { saverRan = true; });
  };
  {
    // A reader holding the file with DenyWrite blocks the exclusive save for as long as it lives
    // in this block.
    auto reader = MakeComObject<TOleFileStream>(path.string(), OPEN_EXISTING, FileShareMode::DenyWrite, GENERIC_READ);
    EXPECT_EQ(expected, SentenceOf(save));
  }
  const auto missingFolder = folder / "missing" / "file.mvo";
  EXPECT_EQ("Error creating file. File name='" + missingFolder.string() + "'.", SentenceOf([&] {
              SaveObjectToFile(missingFolder.string(), FileShareMode::Exclusive, [](IStream&) {});
            }));
  // An out-of-range share mode is refused with its own sentence, even though the file is free
  // again.
  EXPECT_EQ("Enumeration out of range. FileShareMode.", SentenceOf([&] {
              SaveObjectToFile(path.string(), static_cast<FileShareMode>(7), [](IStream&) {});
            }));
  // None of the three refused saves ran the saver or changed the existing file.
  EXPECT_FALSE(saverRan);
  EXPECT_EQ("held by a reader", ReadFile(path));
  EXPECT_EQ(1u, EntriesIn(folder));
}

TEST(FileHelpers, MemoryStreamHelpers) {
  // The returned stream is already at position 0, so it reads back straight away.
  ComPtr<IStream> stream = SaveObjectToMemoryStream([](IStream& s) { WriteInteger(s, 5); });
  EXPECT_EQ(0, GetStreamPosition(*stream));
  EXPECT_EQ(5, ReadInteger(*stream));
  EXPECT_EQ(0, GetStreamSize(*CreateMemoryStream()));
}

TEST(FileHelpers, FileTimesComeFromTheFile) {
  const auto path = TestFolder() / "timed";
  WriteFile(path, "x");
  const std::filesystem::file_time_type written = std::filesystem::last_write_time(path);
  TFileTime creation, access, write;
  GetFileTimes(path.string(), creation, access, write);
  // Both times are cut to microseconds before comparing, so finer digits that one side may lack do
  // not matter.
  EXPECT_EQ(std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::file_clock::to_sys(written)),
            std::chrono::time_point_cast<std::chrono::microseconds>(write));
  const auto now = std::chrono::system_clock::now();
  // Creation time has no exact value to compare with, so it is only checked to be within an hour
  // of now.
  EXPECT_LT(std::chrono::abs(now - creation), std::chrono::hours(1));

  const std::string missing = (path.parent_path() / "missing").string();
  // A missing file gives its own message, which differs from the stream open errors.
  EXPECT_EQ("Failed to open file: '" + missing + "'.",
            SentenceOf([&] { GetFileTimes(missing, creation, access, write); }));
}

}  // namespace
}  // namespace merivo
