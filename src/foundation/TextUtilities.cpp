/*
 * Formats numbers and flags as text, and parses decimal text back into a double, through
 * std::to_chars and std::from_chars, which ignore the locale. It also collapses CR LF line breaks
 * into single blanks.
 */
#include "foundation/TextUtilities.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "foundation/Exceptions.h"

namespace merivo {

std::string YesNo(bool Value) { return Value ? "Yes" : "No"; }

std::string IntToText(int64_t Value) { return std::to_string(Value); }

std::string FloatToText(double Value, int Width, int Decimals) {
  // The clamp keeps the precision within what the fixed buffer can hold.
  Decimals = std::clamp(Decimals, 0, 64);
  // The longest fixed form of a double has 309 digits before the point.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::fixed, Decimals);
  // If to_chars fails, the text is empty and the padding below then yields Width blanks.
  std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
  // Only pads and never truncates: FloatToText(3.14159, 8, 2) gives four blanks followed by
  // "3.14".
  if (Width > 0 && text.size() < static_cast<size_t>(Width)) text.insert(0, static_cast<size_t>(Width) - text.size(), ' ');
  return text;
}

double TextToFloat(std::string_view Text) {
  auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (!Text.empty() && isBlank(Text.front())) Text.remove_prefix(1);
  while (!Text.empty() && isBlank(Text.back())) Text.remove_suffix(1);
  // from_chars does not accept a leading '+', so one is dropped; "+-5" keeps its '+' and is
  // rejected.
  if (Text.size() > 1 && Text.front() == '+' && Text[1] != '-') Text.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(Text.data(), Text.data() + Text.size(), value, std::chars_format::general);
  // Trailing characters ("1.5x"), an out-of-range value ("1e400"), "inf" and "nan" all fail here.
  if (Text.empty() || result.ec != std::errc() || result.ptr != Text.data() + Text.size() || !std::isfinite(value))
    throw E_ORV_InvalidNumber();
  return value;
}

// A lone CR or LF is copied unchanged, so "a\r\n\r\nb" gives "a b" but "a\nb" stays as it is.
std::string ReplaceLineBreaks(std::string_view Text) {
  std::string result;
  result.reserve(Text.size());
  bool afterLineBreak = false;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') {
      if (!afterLineBreak) result += ' ';
      afterLineBreak = true;
      ++i;
    } else {
      result += Text[i];
      afterLineBreak = false;
    }
  }
  return result;
}

}  // namespace merivo
