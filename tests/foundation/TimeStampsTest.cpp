/*
 * Checks that a time stamp prints the date, a space and the time to whole seconds, and that a
 * file's stamp is its last write time in UTC. A missing file fails with the same open-file message
 * as GetFileTimes.
 */
#include "foundation/TimeStamps.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "support/ScratchFolder.h"

namespace merivo {
namespace {

using namespace std::chrono;

TEST(TimeStamps, FormatsDateBlankTime) {
  // The 700 ms are dropped, not rounded up. A second before 1970 still prints the earlier date.
  const auto moment = sys_days{2009y / February / 3} + 14h + 5min + 9s + 700ms;
  EXPECT_EQ("20090203 140509", FormatTimeStamp(moment));
  EXPECT_EQ("19691231 235959", FormatTimeStamp(sys_days{1970y / January / 1} - 1s));
}

std::filesystem::path ScratchFolder() { return merivo::testing::ScratchFolder("time-stamps"); }

TEST(TimeStamps, FileTimeStampIsTheLastWriteInUtc) {
  const auto path = ScratchFolder() / "time-stamp.txt";
  std::ofstream(path) << "x";
  const auto written = sys_days{2011y / March / 4} + 5h + 6min + 7s;
  // The write time is set through file_clock from a system-clock moment, so the expected text is
  // that UTC time exactly.
  std::filesystem::last_write_time(path, file_clock::from_sys(written));
  EXPECT_EQ("20110304 050607", FileTimeStamp(path.string()));
  std::filesystem::remove(path);
}

// The time stamp reads the file times as GetFileTimes does, so a file that
// cannot be opened fails with the same sentence.
TEST(TimeStamps, FileTimeStampOfAMissingFileFailsAsGetFileTimes) {
  const std::string missing = (ScratchFolder() / "no-such-file.txt").string();
  std::string sentence = "(nothing raised)";
  try {
    FileTimeStamp(missing);
  } catch (const E_ORV&) {
    sentence = GetExceptionMessage();
  }
  EXPECT_EQ("Failed to open file: '" + missing + "'.", sentence);
}

}  // namespace
}  // namespace merivo
