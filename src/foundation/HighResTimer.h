#pragma once
// Elapsed seconds from the system's monotonic high-resolution clock.

#include <cstdint>

namespace merivo {

class THighResTimer {
 public:
  THighResTimer();

  void Start();
  // Seconds since Start plus what was accumulated; only the accumulated
  // seconds (0) before the first Start.
  double Elapsed() const;

  bool IsRunning() const noexcept { return Running; }

 private:
  static int64_t ReadCounter();

  int64_t StartCount = 0;
  int64_t Frequency;  // counter ticks per second
  double Accumulated = 0;
  bool Running = false;
};

}  // namespace merivo
