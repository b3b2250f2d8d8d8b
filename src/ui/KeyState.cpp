/*
 * Tracks which keys are held from the application's key press and release events, in one
 * function-local list shared by the queries and the recorder. Presses add a key once, releases
 * remove it, and ForgetAllKeys empties the list when releases can no longer be seen.
 */
#include "ui/KeyState.h"

#include <QKeyEvent>

#include <algorithm>
#include <vector>

#include "ui/internal/KeyStateTable.h"

namespace merivo {

namespace {

// A handful of keys are held at once: a short list beats any map.
std::vector<int>& HeldKeys() {
  // Function-local static, so the list exists before the first event that uses it.
  static std::vector<int> keys;
  return keys;
}

}  // namespace

bool IsKeyDown(int Key) {
  const std::vector<int>& keys = HeldKeys();
  return std::find(keys.begin(), keys.end(), Key) != keys.end();
}

bool IsShiftDown() { return IsKeyDown(Qt::Key_Shift); }
bool IsControlDown() { return IsKeyDown(Qt::Key_Control); }

namespace internal {

void RecordKeyEvent(const QEvent& Event) {
  if (Event.type() != QEvent::KeyPress && Event.type() != QEvent::KeyRelease) return;
  const auto& keyEvent = static_cast<const QKeyEvent&>(Event);
  // Auto-repeats change nothing held, and key 0 or Key_unknown cannot be matched to a release.
  if (keyEvent.isAutoRepeat() || keyEvent.key() == 0 || keyEvent.key() == Qt::Key_unknown) return;
  std::vector<int>& keys = HeldKeys();
  const auto found = std::find(keys.begin(), keys.end(), keyEvent.key());
  if (Event.type() == QEvent::KeyPress) {
    // A second press of a held key does not add it again, so one release clears it.
    if (found == keys.end()) keys.push_back(keyEvent.key());
  } else if (found != keys.end()) {
    keys.erase(found);
  }
}

void ForgetAllKeys() { HeldKeys().clear(); }

}  // namespace internal

}  // namespace merivo
