#pragma once
// A field for a real number, shown with a fixed number of decimals or of
// significant figures ("." as decimal separator whatever the locale), and
// checked against its limits as the field shows them: with Precision 2 a
// limit of 0.123 counts as 0.12. With both limits checked and MaxValue <=
// MinValue (as made: both 0) any number passes. The text is tidied into the
// display format when the field loses the focus and when Enter is pressed.

#include <cstdint>

#include "ui/ValueEdit.h"

namespace merivo {

enum TEditNumberFormat : int32_t { enfDecimalPlaces = 0, enfSignificantFigures = 1 };

class TEditNumber : public TValueEdit<double> {
 public:
  explicit TEditNumber(QWidget* Parent = nullptr);

  // The shown number, clamped to the limits when they form a range;
  // E_ORV_InvalidNumber when the text is not a number.
  double GetValue() override;
  void SetValue(double Value) override;
  // Value as this field writes it.
  QString FormatValue(double Value) const;

  TEditNumberFormat GetDisplayFormat() const { return DisplayFormat; }
  void SetDisplayFormat(TEditNumberFormat Value);
  int32_t GetPrecision() const { return Precision; }
  void SetPrecision(int32_t Value);

 protected:
  std::optional<double> Read(const QString& Text) const override;
  QString Write(double Value) const override { return FormatValue(Value); }
  double Shown(double Limit) const override;
  void Tidy() override { Reformat(); }

  void focusOutEvent(QFocusEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void Reformat();

  TEditNumberFormat DisplayFormat = enfSignificantFigures;
  int32_t Precision = 5;
};

}  // namespace merivo
