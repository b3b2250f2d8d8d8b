/*
 * A text field holding a real number, kept in one display format. Read parses through TextToFloat,
 * FormatValue writes in the chosen format, and Reformat rewrites valid text into that format on
 * focus loss, on Enter, on reading the value and on a change of format or precision.
 */
#include "ui/EditNumber.h"

#include <QKeyEvent>

#include <algorithm>

#include "foundation/Exceptions.h"
#include "foundation/TextUtilities.h"

namespace merivo {

TEditNumber::TEditNumber(QWidget* Parent) : TValueEdit(QString(), Parent) { SetValue(0); }

std::optional<double> TEditNumber::Read(const QString& Text) const {
  try {
    // TextToFloat throws on a non-number; that becomes an empty result.
    return TextToFloat(Text.toStdString());
  } catch (const E_ORV_InvalidNumber&) {
    return std::nullopt;
  }
}

QString TEditNumber::FormatValue(double Value) const {
  if (DisplayFormat == enfDecimalPlaces) return QString::fromStdString(FloatToText(Value, 0, Precision));
  // The "%.Ng" format; QString::number never uses the locale's separator.
  return QString::number(Value, 'g', std::max(Precision, 1));
}

// A limit as the field would show it: 0.123 with 2 significant figures reads back as 0.12; a limit
// that cannot be read back is used unchanged.
double TEditNumber::Shown(double Limit) const { return Read(FormatValue(Limit)).value_or(Limit); }

void TEditNumber::Reformat() {
  // Text that is not a number is left as typed, so GetValue can name it.
  if (const auto value = Read(text())) {
    const QString formatted = FormatValue(*value);
    // The text is only set when the formatted form differs from it.
    if (formatted != text()) setText(formatted);
  }
}

double TEditNumber::GetValue() {
  Reformat();
  const auto read = Read(text());
  if (!read) throw E_ORV_InvalidNumber("'" + text().toStdString() + "'");
  double value = *read;
  // Clamps only when the limits form a range: with limits 0 and 10, 12 gives 10; with both checked
  // and Max <= Min the number is kept.
  if (!(CheckMinValue && CheckMaxValue) || MaxValue > MinValue) {
    if (CheckMinValue) value = std::max(value, MinValue);
    if (CheckMaxValue) value = std::min(value, MaxValue);
  }
  return value;
}

void TEditNumber::SetValue(double Value) { setText(FormatValue(Value)); }

void TEditNumber::SetDisplayFormat(TEditNumberFormat Value) {
  DisplayFormat = Value;
  Reformat();
}

void TEditNumber::SetPrecision(int32_t Value) {
  Precision = Value;
  Reformat();
}

void TEditNumber::focusOutEvent(QFocusEvent* Event) {
  Reformat();
  QLineEdit::focusOutEvent(Event);
}

void TEditNumber::keyPressEvent(QKeyEvent* Event) {
  // Tidies before the base class handles Enter, so it sees the formatted text.
  if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) Reformat();
  QLineEdit::keyPressEvent(Event);
}

}  // namespace merivo
