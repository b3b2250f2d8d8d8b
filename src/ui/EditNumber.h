#pragma once
// A field for a real number, shown with a fixed number of decimals or of
// significant figures ("." as decimal separator whatever the locale), and
// checked against its limits as the field shows them: with Precision 2 a
// limit of 0.123 counts as 0.12. With both limits checked and MaxValue <=
// MinValue (as made: both 0) any number passes. The text is tidied into the
// display format when the field loses the focus and when Enter is pressed.

#include <QLineEdit>

#include <cstdint>

#include "ui/AutoFormControl.h"

namespace merivo {

enum TEditNumberFormat : int32_t { enfDecimalPlaces = 0, enfSignificantFigures = 1 };

class TEditNumber : public QLineEdit, public IAutoFormControl {
 public:
  explicit TEditNumber(QWidget* Parent = nullptr);

  // The shown number, clamped to the limits when they form a range;
  // E_ORV_InvalidNumber when the text is not a number.
  double GetValue();
  void SetValue(double Value);
  // Value as this field writes it.
  QString FormatValue(double Value) const;

  TEditNumberFormat GetDisplayFormat() const { return DisplayFormat; }
  void SetDisplayFormat(TEditNumberFormat Value);
  int32_t GetPrecision() const { return Precision; }
  void SetPrecision(int32_t Value);

  QString ValueName;
  bool AllowBlank = false;
  bool CheckMinValue = true;
  double MinValue = 0;
  bool CheckMaxValue = true;
  double MaxValue = 0;
  bool UseDefault = false;
  double DefaultValue = 0;
  TValueBinding<double> Binding;
  bool* Blank = nullptr;

  QWidget& Widget() override { return *this; }
  void StoreValue() override;
  void LoadValue() override;
  void SetDefaultValue() override;
  void ReloadValue() override;
  bool Validate() override;
  int GetPreferredWidth() override;

 protected:
  void focusOutEvent(QFocusEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void Reformat();
  // A limit as the field shows it.
  double Shown(double Value) const;

  TEditNumberFormat DisplayFormat = enfSignificantFigures;
  int32_t Precision = 5;
};

}  // namespace merivo
