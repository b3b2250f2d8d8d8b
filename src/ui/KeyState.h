#pragma once
// Whether a key is held now, as the application's key events left it (Qt
// has no query of the keyboard's state). The table forgets every key when
// the application is deactivated, since the releases go elsewhere then.
// Keys are Qt::Key values.

namespace merivo {

bool IsKeyDown(int Key);
bool IsShiftDown();
bool IsControlDown();

}  // namespace merivo
