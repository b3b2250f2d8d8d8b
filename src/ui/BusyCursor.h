#pragma once
// The counted busy cursor: the first IncBusyCursor shows the wait cursor over
// the whole application, the DecBusyCursor that brings the count back to 0
// restores the normal one. Prefer TBusyCursor, which pairs them also when
// the work in between fails.

namespace merivo {

void IncBusyCursor();
// Raises E_ORV "Invalid call to DecBusyCursor." when the count is already
// 0; the count stays at 0 then, so the next pair still works.
void DecBusyCursor();
int BusyCursorCount();

class TBusyCursor {
 public:
  TBusyCursor() { IncBusyCursor(); }
  ~TBusyCursor();
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace merivo
