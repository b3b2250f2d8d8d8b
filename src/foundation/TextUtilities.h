#pragma once
// Numbers and flags as text, independent of the user's locale: the decimal
// separator is always ".".

#include <cstdint>
#include <string>
#include <string_view>

namespace merivo {

std::string YesNo(bool Value);  // "Yes" or "No"
std::string IntToText(int64_t Value);
// Fixed-point with Decimals digits after the point, right-aligned in at
// least Width characters.
std::string FloatToText(double Value, int Width, int Decimals);
// The value of a decimal number ("1.5", "-2", "3e-4", blanks around allowed);
// anything else, including a comma as separator, infinities and not-a-number,
// raises E_ORV_InvalidNumber.
double TextToFloat(std::string_view Text);
// Every CR LF becomes one blank; a CR LF right after another adds nothing.
std::string ReplaceLineBreaks(std::string_view Text);

}  // namespace merivo
