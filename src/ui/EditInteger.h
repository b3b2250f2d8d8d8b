#pragma once
// A field for a whole number, checked against its limits. With both limits
// checked and MinValue >= MaxValue (as made: both 0) any number passes.

#include <QLineEdit>

#include <cstdint>

#include "ui/AutoFormControl.h"

namespace merivo {

class TEditInteger : public QLineEdit, public IAutoFormControl {
 public:
  explicit TEditInteger(QWidget* Parent = nullptr);

  // The text as a decimal number; E_ORV_InvalidNumber when it is not one.
  int32_t GetValue() const;
  void SetValue(int32_t Value);

  QString ValueName;  // names the field in messages
  bool AllowBlank = false;
  bool CheckMinValue = true;
  int32_t MinValue = 0;
  bool CheckMaxValue = true;
  int32_t MaxValue = 0;
  bool UseDefault = false;
  int32_t DefaultValue = 0;
  TValueBinding<int32_t> Binding;
  bool* Blank = nullptr;

  QWidget& Widget() override { return *this; }
  void StoreValue() override;
  void LoadValue() override;
  void SetDefaultValue() override;
  void ReloadValue() override;
  bool Validate() override;
  int GetPreferredWidth() override;
};

}  // namespace merivo
