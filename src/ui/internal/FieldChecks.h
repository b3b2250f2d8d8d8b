#pragma once
// The checks and messages the field controls share.

#include <QString>

#include <optional>

class QWidget;

namespace merivo::internal {

// "'Name'" or "Value": how a message names the field.
QString FieldSubject(const QString& ValueName);
// "'Name' is invalid." or "Invalid value."
QString InvalidValueMessage(const QString& ValueName);

// The message for a value outside its limits, nothing when it is inside.
// Limits given as text, as the field shows them.
template <class T>
std::optional<QString> LimitFailure(const QString& ValueName, T Value, bool CheckMin, T Min, const QString& MinText,
                                    bool CheckMax, T Max, const QString& MaxText) {
  const QString subject = FieldSubject(ValueName);
  if (CheckMin && CheckMax) {
    if (Value < Min || Value > Max) return subject + " must be in the range " + MinText + " to " + MaxText + ".";
  } else if (CheckMin) {
    if (Value < Min) return subject + " must be greater than or equal to " + MinText + ".";
  } else if (CheckMax) {
    if (Value > Max) return subject + " must be less than or equal to " + MaxText + ".";
  }
  return std::nullopt;
}

// Whether a widget was hidden on purpose (a widget whose window is not on
// screen yet counts as shown).
bool HiddenOnPurpose(const QWidget& Widget);
// Whether the control takes part in checks: not hidden on purpose, enabled.
bool TakesPartInChecks(const QWidget& Control);

// Shows Message in a box owned by Control (none: the application's), then
// gives Control the focus.
void RefuseField(QWidget& Control, const QString& Message, bool OwnedByControl = true);

}  // namespace merivo::internal
