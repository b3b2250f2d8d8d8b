/*
 * Adds, once per process, a message provider that gives DisconnectedText for RPC_E_DISCONNECTED
 * and an empty string for any other code.
 */
#include "transport/TransportResults.h"

#include <mutex>

#include "foundation/HResultMessages.h"

namespace merivo {

void RegisterTransportResultTexts() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    RegisterHResultMessageProvider(
        [](HRESULT code) { return code == RPC_E_DISCONNECTED ? std::string(DisconnectedText) : std::string(); });
  });
}

}  // namespace merivo
