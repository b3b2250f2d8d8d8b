#pragma once
// A check box for a Boolean; with AllowBlank its third (partly checked)
// state means "no value".

#include "ui/AutoFormControl.h"
#include "ui/internal/CaptionLeftButtons.h"

namespace merivo {

class TBooleanCheckBox : public internal::TCaptionLeftCheckBox, public IAutoFormControl {
 public:
  // A caption on the left gets ":" appended.
  explicit TBooleanCheckBox(const QString& Caption = {}, bool CaptionOnLeft = false, QWidget* Parent = nullptr);

  bool GetValue() const { return checkState() == Qt::Checked; }
  void SetValue(bool Value) { setCheckState(Value ? Qt::Checked : Qt::Unchecked); }
  // Whether the user may leave the box blank (it then cycles through the
  // third state too).
  bool GetAllowBlank() const { return AllowBlank; }
  void SetAllowBlank(bool Value) {
    AllowBlank = Value;
    setTristate(Value);
  }
  bool IsBlank() const { return checkState() == Qt::PartiallyChecked; }

  QString ValueName;
  bool UseDefault = false;
  bool DefaultValue = false;
  TValueBinding<bool> Binding;
  bool* Blank = nullptr;

  QWidget& Widget() override { return *this; }
  void StoreValue() override;
  void LoadValue() override;
  void SetDefaultValue() override;
  void ReloadValue() override;
  bool Validate() override;
  int GetPreferredWidth() override;

 private:
  bool AllowBlank = false;
};

}  // namespace merivo
