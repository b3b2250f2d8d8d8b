/*
 * Formats a system_clock time point as a UTC calendar stamp, and stamps a file by passing its
 * last-write time from GetFileTimes through the same formatting.
 */
#include "foundation/TimeStamps.h"

#include <cstdio>

#include "foundation/streams/FileHelpers.h"

namespace merivo {

std::string FormatTimeStamp(std::chrono::system_clock::time_point DateTime) {
  using namespace std::chrono;
  // Flooring, not rounding, means 13:05:09.7 gives "130509", and times before the epoch go to the
  // earlier second.
  const auto seconds = floor<std::chrono::seconds>(DateTime);
  const auto day = floor<days>(seconds);
  const year_month_day date(day);
  const hh_mm_ss time(seconds - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02u%02u %02d%02d%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

std::string FileTimeStamp(const std::string& FileName) {
  TFileTime creation, lastAccess, lastWrite;
  // Only the last-write time is used; any failure from GetFileTimes propagates unchanged.
  GetFileTimes(FileName, creation, lastAccess, lastWrite);
  return FormatTimeStamp(lastWrite);
}

}  // namespace merivo
