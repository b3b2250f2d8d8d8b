#include "ui/EditNumber.h"

#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "foundation/Exceptions.h"
#include "foundation/TextUtilities.h"
#include "ui/internal/FieldChecks.h"

namespace merivo {

namespace {

std::optional<double> ReadNumber(const QString& Text) {
  try {
    return TextToFloat(Text.toStdString());
  } catch (const E_ORV_InvalidNumber&) {
    return std::nullopt;
  }
}

}  // namespace

TEditNumber::TEditNumber(QWidget* Parent) : QLineEdit(Parent) {
  SetValue(0);
  resize(121, std::max(21, sizeHint().height()));
}

QString TEditNumber::FormatValue(double Value) const {
  if (DisplayFormat == enfDecimalPlaces) return QString::fromStdString(FloatToText(Value, 0, Precision));
  // The "%.Ng" format; QString::number never uses the locale's separator.
  return QString::number(Value, 'g', std::max(Precision, 1));
}

double TEditNumber::Shown(double Value) const { return ReadNumber(FormatValue(Value)).value_or(Value); }

void TEditNumber::Reformat() {
  if (const auto value = ReadNumber(text())) {
    const QString formatted = FormatValue(*value);
    if (formatted != text()) setText(formatted);
  }
}

double TEditNumber::GetValue() {
  Reformat();
  const auto read = ReadNumber(text());
  if (!read) throw E_ORV_InvalidNumber("'" + text().toStdString() + "'");
  double value = *read;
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

void TEditNumber::StoreValue() {
  const bool blank = AllowBlank && text().trimmed().isEmpty();
  if (!blank && Binding) Binding.Write(GetValue());
  if (Blank) *Blank = blank;
}

void TEditNumber::LoadValue() {
  if (AllowBlank && Blank && *Blank) {
    clear();
  } else if (Binding) {
    SetValue(Binding.Read());
  }
}

void TEditNumber::SetDefaultValue() {
  if (UseDefault) SetValue(DefaultValue);
}

void TEditNumber::ReloadValue() {
  if (UseDefault) LoadValue();
}

bool TEditNumber::Validate() {
  Reformat();
  if (!internal::TakesPartInChecks(*this) || (AllowBlank && text().trimmed().isEmpty())) return true;
  std::optional<QString> failure;
  if (const auto value = ReadNumber(text())) {
    if (!(CheckMinValue && CheckMaxValue && MaxValue <= MinValue)) {
      const double shownMin = Shown(MinValue), shownMax = Shown(MaxValue);
      failure = internal::LimitFailure(ValueName, *value, CheckMinValue, shownMin, FormatValue(shownMin),
                                       CheckMaxValue, shownMax, FormatValue(shownMax));
    }
  } else {
    failure = internal::InvalidValueMessage(ValueName);
  }
  if (!failure) return true;
  internal::RefuseField(*this, *failure);
  selectAll();
  return false;
}

int TEditNumber::GetPreferredWidth() { return width(); }

void TEditNumber::focusOutEvent(QFocusEvent* Event) {
  Reformat();
  QLineEdit::focusOutEvent(Event);
}

void TEditNumber::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) Reformat();
  QLineEdit::keyPressEvent(Event);
}

}  // namespace merivo
