#include "ui/Menus.h"

#include <QAction>
#include <QMenu>

namespace merivo {

// Disables each hidden item of Menu's own actions; visible items are never enabled here.
void DisableHiddenMenuItems(QMenu& Menu) {
  for (QAction* action : Menu.actions()) {
    if (!action->isVisible()) action->setEnabled(false);
  }
}

}  // namespace merivo
