#pragma once
// The table behind IsKeyDown, kept by the application's event hook.

class QEvent;

namespace merivo::internal {

// Notes key presses and releases (repeats of a held key change nothing).
void RecordKeyEvent(const QEvent& Event);
void ForgetAllKeys();

}  // namespace merivo::internal
