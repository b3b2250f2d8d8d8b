#pragma once
// Time stamps as "yyyymmdd hhmmss".

#include <chrono>
#include <string>

namespace merivo {

// The calendar date and time of the time point, to the second.
std::string FormatTimeStamp(std::chrono::system_clock::time_point DateTime);
// The last-write time of the file, in UTC, as GetFileTimes reads it (and
// with its errors: E_ORV "Failed to open file: '<FileName>'." when the file
// cannot be opened).
std::string FileTimeStamp(const std::string& FileName);

}  // namespace merivo
