#pragma once
// The results a call across processes answers when the other side is gone.

#include <string>

#include "platform/HResult.h"

namespace merivo {

// The peer that served the object left the bus, did not answer within the
// call's time limit, or the object is no longer served.
inline constexpr HRESULT RPC_E_DISCONNECTED = MakeHResult(0x80010108);
inline constexpr const char* DisconnectedText = "The object invoked has disconnected from its clients.";

// Makes the sentence of RPC_E_DISCONNECTED known to the result-code texts,
// so that a failure raised from it reads as above. Safe to call often.
void RegisterTransportResultTexts();

}  // namespace merivo
