#pragma once
// Text conversions at the edges of the system: strings live in memory as
// UTF-8; one-byte strings on disk are Windows-1252; COM wide strings are UTF-16.

#include <string>
#include <string_view>

namespace merivo {

// Every byte maps to a character (the five unassigned ones to U+0081 etc.).
std::string Windows1252ToUtf8(std::string_view bytes);
// A character that Windows-1252 lacks (or malformed UTF-8) becomes '?'.
std::string Utf8ToWindows1252(std::string_view text);

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace merivo
