#pragma once
// Another program's windows as the X server shows them, for tests that
// drive whole programs under a virtual X server: their titles, the
// processes that made them, and the close a user asks for. No window
// manager runs there, so a program's top-level windows are the root's
// children.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

struct xcb_connection_t;

namespace merivo::testing {

struct TXWindow {
  uint32_t Id = 0;
  std::string Title;
  pid_t Process = 0;  // 0 when the window does not say
  bool Mapped = false;
};

class TXDisplay {
 public:
  // Connects to $DISPLAY.
  TXDisplay();
  ~TXDisplay();
  TXDisplay(const TXDisplay&) = delete;
  TXDisplay& operator=(const TXDisplay&) = delete;

  bool Connected() const;
  std::vector<TXWindow> TopLevelWindows();
  // Waits, without sleeping, for a shown window that `Wanted` accepts: the
  // server's news of windows made, shown or renamed wakes the wait.
  std::optional<TXWindow> WaitForWindow(const std::function<bool(const TXWindow&)>& Wanted,
                                        std::chrono::milliseconds Bound);
  // Asks the window's program to close it, as a window manager's close
  // button does (WM_DELETE_WINDOW).
  void Close(uint32_t Window);

 private:
  uint32_t Atom(const char* Name);
  std::string Property(uint32_t Window, uint32_t Name, uint32_t Type);

  xcb_connection_t* Connection = nullptr;
  uint32_t Root = 0;
};

}  // namespace merivo::testing
