#pragma once
// Time stamps as "yyyymmdd hhmmss".

#include <chrono>
#include <string>

namespace merivo {

// The calendar date and time of the time point, to the second.
std::string FormatTimeStamp(std::chrono::system_clock::time_point DateTime);
// The last-write time of the file, in UTC. A missing file raises
// E_ORV_FileDoesNotExist, any other failure E_ORV_ErrorOpeningFile.
std::string FileTimeStamp(const std::string& FileName);

}  // namespace merivo
