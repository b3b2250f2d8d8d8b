/*
 * Measures elapsed seconds on the steady clock, adding Accumulated to the time since Start while
 * Running.
 */
#include "foundation/HighResTimer.h"

#include <chrono>

namespace merivo {

using TClock = std::chrono::steady_clock;

// Ticks per second: for a nanosecond period, den 1000000000 divided by num 1 gives 1000000000.
THighResTimer::THighResTimer() : Frequency(TClock::period::den / TClock::period::num) {}

int64_t THighResTimer::ReadCounter() { return TClock::now().time_since_epoch().count(); }

void THighResTimer::Start() {
  StartCount = ReadCounter();
  Running = true;
}

double THighResTimer::Elapsed() const {
  if (!Running) return Accumulated;
  return static_cast<double>(ReadCounter() - StartCount) / static_cast<double>(Frequency) + Accumulated;
}

}  // namespace merivo
