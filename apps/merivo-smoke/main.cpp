// Until the command-line tool exists: shows that the core links and runs.
#include <cstdio>

#include "platform/Guid.h"

int main() {
  constexpr auto guid = merivo::MakeGUID("{756BB435-85E9-45F1-B680-E0FD74283A8A}");
  std::printf("Merivo core is alive: %s\n", merivo::FormatGUID(guid).c_str());
  return 0;
}
