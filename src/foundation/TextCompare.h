#pragma once
// Comparing names the way a user reads them: ignoring the difference between
// upper and lower case for the letters of the Latin (including every letter
// of Windows-1252), Greek and Cyrillic alphabets.

#include <string_view>

namespace merivo {

bool SameTextIgnoringCase(std::string_view a, std::string_view b);

}  // namespace merivo
