#include "foundation/TimeStamps.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "foundation/Exceptions.h"

namespace merivo {

std::string FormatTimeStamp(std::chrono::system_clock::time_point DateTime) {
  using namespace std::chrono;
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
  std::error_code error;
  const auto written = std::filesystem::last_write_time(FileName, error);
  if (error) {
    if (error == std::errc::no_such_file_or_directory) throw E_ORV_FileDoesNotExist("File name='" + FileName + "'");
    throw E_ORV_ErrorOpeningFile("File name='" + FileName + "'");
  }
  return FormatTimeStamp(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(written)));
}

}  // namespace merivo
