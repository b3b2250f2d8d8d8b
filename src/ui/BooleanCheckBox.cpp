/*
 * Implements the automatic-form contract for the Boolean check box, where the partly checked state
 * stands for blank and is written to the optional Blank flag.
 */
#include "ui/BooleanCheckBox.h"

#include <algorithm>

#include "ui/internal/FieldChecks.h"

namespace merivo {

TBooleanCheckBox::TBooleanCheckBox(const QString& Caption, bool CaptionOnLeft, QWidget* Parent)
    : TCaptionLeftCheckBox(CaptionOnLeft && !Caption.isEmpty() ? Caption + ":" : Caption, Parent) {
  CaptionLeft = CaptionOnLeft;
  // Keeps the box at least 18 pixels tall.
  resize(width(), std::max(18, sizeHint().height()));
}

void TBooleanCheckBox::StoreValue() {
  const bool blank = IsBlank();
  // A blank box leaves the bound value untouched; the Blank flag, when given, is always written.
  if (!blank && Binding) Binding.Write(GetValue());
  if (Blank) *Blank = blank;
}

void TBooleanCheckBox::LoadValue() {
  // A set Blank flag takes precedence over the binding's value.
  if (Blank && *Blank) {
    setCheckState(Qt::PartiallyChecked);
  } else if (Binding) {
    SetValue(Binding.Read());
  }
}

void TBooleanCheckBox::SetDefaultValue() {
  if (UseDefault) SetValue(DefaultValue);
}

void TBooleanCheckBox::ReloadValue() {
  if (UseDefault) LoadValue();
}

bool TBooleanCheckBox::Validate() {
  // The check passes when the box takes no part in checks, holds a value, or allows blanks.
  if (!internal::TakesPartInChecks(*this) || !IsBlank() || GetAllowBlank()) return true;
  internal::RefuseField(*this, internal::InvalidValueMessage(ValueName));
  return false;
}

// The caption's text width plus a fixed 100 pixels.
int TBooleanCheckBox::GetPreferredWidth() { return fontMetrics().horizontalAdvance(text()) + 100; }

}  // namespace merivo
