#pragma once

class QMenu;

namespace merivo {

// Disables every item of Menu (not of its submenus) that is hidden, so that
// its shortcut cannot run it either.
void DisableHiddenMenuItems(QMenu& Menu);

}  // namespace merivo
