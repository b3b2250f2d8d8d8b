/*
 * Tests TOleFileStream, a stream over a file opened with a disposition, share mode and access
 * mask, through the OpenFile helper. The tests cover writing, reading back, Stat, and behaviour
 * after Close. They check the sentences thrown for bad arguments and for paths that cannot be
 * opened or created, and the refusal of a named pipe. A table checks how the share mode and access
 * of a first open decide whether a second open of the same file succeeds.
 */
#include "foundation/streams/FileStream.h"

#include <sys/stat.h>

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

// Wraps construction so every case opens by path with the same four arguments.
ComPtr<TOleFileStream> OpenFile(const std::filesystem::path& path, DWORD disposition, FileShareMode share,
                                DWORD access) {
  return MakeComObject<TOleFileStream>(path.string(), disposition, share, access);
}

TEST(TOleFileStream, CreatesWritesAndReadsBack) {
  const auto path = TestFolder() / "data.bin";
  // The old content is longer than what gets written, so the byte check below also shows that
  // CREATE_ALWAYS truncates.
  WriteFile(path, "old content that is longer");
  {
    auto stream = OpenFile(path, CREATE_ALWAYS, FileShareMode::Exclusive, GENERIC_WRITE);
    WriteString(*stream, "abc");
  }
  // WriteString puts a 4-byte length, lowest byte first (here 3), before the characters, giving 7
  // bytes.
  EXPECT_EQ(std::string("\x03\0\0\0abc", 7), ReadFile(path));

  auto stream = OpenFile(path, OPEN_EXISTING, FileShareMode::DenyWrite, GENERIC_READ);
  EXPECT_EQ(7, GetStreamSize(*stream));
  EXPECT_EQ("abc", ReadString(*stream));
  ULONG written = 99;
  uint8_t byte = 1;
  // A stream opened only for reading refuses the write and sets the count to 0, overwriting the
  // 99.
  EXPECT_TRUE(FAILED(stream->Write(&byte, 1, &written)));
  EXPECT_EQ(0u, written);
  STATSTG stat;
  EXPECT_EQ(S_OK, stream->Stat(&stat, STATFLAG_DEFAULT));
  // Stat reports only the file name, not the full path.
  EXPECT_EQ(u"data.bin", stat.pwcsName);
  EXPECT_EQ(7u, stat.cbSize);

  stream->Close();
  // After Close, a read returns E_FAIL.
  EXPECT_EQ(E_FAIL, stream->Read(&byte, 1, &written));
}

TEST(TOleFileStream, RefusesBadArgumentsWithTheirSentences) {
  const auto folder = TestFolder();
  WriteFile(folder / "present", "x");
  // A disposition of 1 and an access mask of 0 are both plain invalid arguments. The share mode
  // has its own sentence. Open failures and create failures name the file with different
  // sentences.
  struct {
    const char* Name;
    std::function<void()> Open;
    std::string Expected;
  } cases[] = {
      {"unknown disposition", [&] { OpenFile(folder / "present", 1, FileShareMode::Exclusive, GENERIC_READ); },
       "Invalid argument."},
      {"no access", [&] { OpenFile(folder / "present", OPEN_EXISTING, FileShareMode::Exclusive, 0); },
       "Invalid argument."},
      {"share mode out of range",
       [&] { OpenFile(folder / "present", OPEN_EXISTING, static_cast<FileShareMode>(3), GENERIC_READ); },
       "Enumeration out of range. FileShareMode."},
      {"missing file", [&] { OpenFile(folder / "absent", OPEN_EXISTING, FileShareMode::DenyWrite, GENERIC_READ); },
       "Error opening file. File name='" + (folder / "absent").string() + "'."},
      {"folder as a file", [&] { OpenFile(folder, OPEN_EXISTING, FileShareMode::DenyWrite, GENERIC_READ); },
       "Error opening file. File name='" + folder.string() + "'."},
      {"missing folder",
       [&] { OpenFile(folder / "no" / "file", CREATE_ALWAYS, FileShareMode::Exclusive, GENERIC_WRITE); },
       "Error creating file. File name='" + (folder / "no" / "file").string() + "'."},
  };
  // Each case runs its open inside SentenceOf, and the case name is printed on a mismatch.
  for (const auto& c : cases) EXPECT_EQ(c.Expected, SentenceOf(c.Open)) << c.Name;
}

TEST(TOleFileStream, NamedPipeIsRefusedWithoutWaiting) {
  const auto path = TestFolder() / "pipe";
  ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600));
  // Opening a FIFO with no writer could block the reader. Here the open must throw instead, so the
  // test finishes.
  EXPECT_THROW(OpenFile(path, OPEN_EXISTING, FileShareMode::DenyWrite, GENERIC_READ), E_ORV_ErrorOpeningFile);
}

// Rows: what the first opener holds, what the second asks for, whether the
// second open succeeds.
TEST(TOleFileStream, ShareModesKeepOpenersApart) {
  const auto path = TestFolder() / "shared";
  WriteFile(path, "content");
  const DWORD RW = GENERIC_READ | GENERIC_WRITE;
  // Reading the rows: DenyWrite lets another reader in, but not a writer or an exclusive opener.
  // Exclusive keeps out both later openers tried. DenyNone lets everyone in, even an exclusive
  // writer.
  struct {
    FileShareMode FirstShare;
    DWORD FirstAccess;
    FileShareMode SecondShare;
    DWORD SecondAccess;
    bool SecondOpens;
  } cases[] = {
      {FileShareMode::DenyWrite, GENERIC_READ, FileShareMode::DenyWrite, GENERIC_READ, true},
      {FileShareMode::DenyWrite, GENERIC_READ, FileShareMode::DenyNone, GENERIC_READ, true},
      {FileShareMode::DenyWrite, GENERIC_READ, FileShareMode::DenyNone, GENERIC_WRITE, false},
      {FileShareMode::DenyWrite, GENERIC_READ, FileShareMode::Exclusive, GENERIC_READ, false},
      {FileShareMode::Exclusive, GENERIC_WRITE, FileShareMode::DenyNone, GENERIC_READ, false},
      {FileShareMode::Exclusive, GENERIC_READ, FileShareMode::DenyWrite, GENERIC_READ, false},
      {FileShareMode::DenyNone, RW, FileShareMode::DenyNone, RW, true},
      {FileShareMode::DenyNone, GENERIC_READ, FileShareMode::Exclusive, GENERIC_WRITE, true},
  };
  for (const auto& c : cases) {
    // first lives until the end of each iteration, so it is still open while the second open is
    // tried. The second stream is dropped at once.
    auto first = OpenFile(path, OPEN_EXISTING, c.FirstShare, c.FirstAccess);
    bool opened = true;
    try {
      OpenFile(path, OPEN_EXISTING, c.SecondShare, c.SecondAccess);
    } catch (const E_ORV_ErrorOpeningFile&) {
      opened = false;
    }
    // Only E_ORV_ErrorOpeningFile counts as a refusal; any other exception fails the test.
    EXPECT_EQ(c.SecondOpens, opened) << static_cast<int>(c.FirstShare) << " then " << static_cast<int>(c.SecondShare);
  }
  // A refused create leaves the holder's data alone.
  auto reader = OpenFile(path, OPEN_EXISTING, FileShareMode::DenyWrite, GENERIC_READ);
  // CREATE_ALWAYS against a DenyWrite holder throws the create error, and the content read back
  // shows the file was not truncated first.
  EXPECT_THROW(OpenFile(path, CREATE_ALWAYS, FileShareMode::Exclusive, GENERIC_WRITE), E_ORV_ErrorCreatingFile);
  EXPECT_EQ("content", ReadFile(path));
}

}  // namespace
}  // namespace merivo
