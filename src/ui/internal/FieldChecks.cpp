/*
 * Builds the wording of field messages and decides which controls are checked; a refused field
 * shows its message and then takes the focus.
 */
#include "ui/internal/FieldChecks.h"

#include <QWidget>

#include "ui/Dialogs.h"

namespace merivo::internal {

QString FieldSubject(const QString& ValueName) {
  return ValueName.isEmpty() ? QStringLiteral("Value") : "'" + ValueName + "'";
}

QString InvalidValueMessage(const QString& ValueName) {
  return ValueName.isEmpty() ? QStringLiteral("Invalid value.") : "'" + ValueName + "' is invalid.";
}

bool HiddenOnPurpose(const QWidget& Widget) {
  // WA_WState_ExplicitShowHide separates an explicit hide from a widget that is only unseen
  // because its window is not shown yet.
  return Widget.isHidden() && Widget.testAttribute(Qt::WA_WState_ExplicitShowHide);
}

bool TakesPartInChecks(const QWidget& Control) { return !HiddenOnPurpose(Control) && Control.isEnabled(); }

void RefuseField(QWidget& Control, const QString& Message, bool OwnedByControl) {
  ShowMessage(OwnedByControl ? &Control : nullptr, Message);
  Control.setFocus(Qt::OtherFocusReason);
}

}  // namespace merivo::internal
