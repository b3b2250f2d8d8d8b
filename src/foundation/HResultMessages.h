#pragma once
// Failing COM result codes: their texts, and turning them into exceptions.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/HResult.h"

namespace merivo {

// Eight upper-case hexadecimal digits, most significant first.
std::string FormatHex32(uint32_t value);

// Our text for the result codes this system meets (the general COM codes and
// the stream codes), ending in "."; empty for a code we have no text for.
std::string SystemErrorMessage(HRESULT code);

// Empty for 0; else the first registered provider's text, else the system
// text, else "HRESULT=" + FormatHex32(code) + "H". Never raises.
std::string HResultToMessage(HRESULT code);

// Does nothing for a code that is not negative; otherwise lets the
// registered raisers raise their own exception for it, else raises
// E_ORV_COMError with HResultToMessage(code).
void CheckHResult(HRESULT code);
// As CheckHResult, giving the exception a context: `context` when not empty,
// else the top of the error context stack (E_ORV family); an exception
// outside the family gets `context` put before its message.
void CheckHResultWithContext(HRESULT code, std::string_view context);

// Registries, filled at start-up and only read afterwards. A provider
// answers with the empty string for a code it does not know; a raiser
// returns for a code it does not know.
using THResultMessageProvider = std::function<std::string(HRESULT code)>;
using THResultRaiser = std::function<void(HRESULT code)>;
void RegisterHResultMessageProvider(THResultMessageProvider provider);
void RegisterHResultRaiser(THResultRaiser raiser);

}  // namespace merivo
