/*
 * Waits for a process to end by opening a pidfd on it and running a local Qt event loop, which
 * quits when the descriptor turns readable or when Bound elapses.
 */
#include "ProcessEnd.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

namespace merivo::testing {

bool WaitForProcessEnd(pid_t Process, std::chrono::milliseconds Bound) {
  // A process descriptor becomes readable when the process ends.
  const int handle = int(syscall(SYS_pidfd_open, Process, 0));
  if (handle < 0) return true;  // already gone
  bool ended = false;
  {
    QEventLoop loop;
    QSocketNotifier notifier(handle, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
      ended = true;
      loop.quit();
    });
    QTimer::singleShot(Bound, &loop, &QEventLoop::quit);
    loop.exec();
  }
  // The descriptor is closed only after the notifier watching it has gone with the block above.
  close(handle);
  return ended;
}

}  // namespace merivo::testing
