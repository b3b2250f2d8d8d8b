#include "ui/EditInteger.h"

#include <charconv>
#include <optional>
#include <string>

#include "foundation/Exceptions.h"
#include "ui/internal/FieldChecks.h"

namespace merivo {

namespace {

std::optional<int32_t> ReadInteger(const QString& Text) {
  const std::string text = Text.trimmed().toStdString();
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  int32_t value = 0;
  const auto result = std::from_chars(first, last, value);
  if (first == last || result.ec != std::errc() || result.ptr != last) return std::nullopt;
  return value;
}

}  // namespace

TEditInteger::TEditInteger(QWidget* Parent) : QLineEdit(QStringLiteral("0"), Parent) {
  resize(121, std::max(21, sizeHint().height()));
}

int32_t TEditInteger::GetValue() const {
  if (auto value = ReadInteger(text())) return *value;
  throw E_ORV_InvalidNumber("'" + text().toStdString() + "'");
}

void TEditInteger::SetValue(int32_t Value) { setText(QString::number(Value)); }

void TEditInteger::StoreValue() {
  const bool blank = AllowBlank && text().trimmed().isEmpty();
  if (!blank && Binding) Binding.Write(GetValue());
  if (Blank) *Blank = blank;
}

void TEditInteger::LoadValue() {
  if (AllowBlank && Blank && *Blank) {
    clear();
  } else if (Binding) {
    SetValue(Binding.Read());
  }
}

void TEditInteger::SetDefaultValue() {
  if (UseDefault) SetValue(DefaultValue);
}

void TEditInteger::ReloadValue() {
  if (UseDefault) LoadValue();
}

bool TEditInteger::Validate() {
  if (!internal::TakesPartInChecks(*this) || (AllowBlank && text().trimmed().isEmpty())) return true;
  std::optional<QString> failure;
  if (const auto value = ReadInteger(text())) {
    if (!(CheckMinValue && CheckMaxValue && MinValue >= MaxValue)) {
      failure = internal::LimitFailure(ValueName, *value, CheckMinValue, MinValue, QString::number(MinValue),
                                       CheckMaxValue, MaxValue, QString::number(MaxValue));
    }
  } else {
    failure = internal::InvalidValueMessage(ValueName);
  }
  if (!failure) return true;
  internal::RefuseField(*this, *failure);
  selectAll();
  return false;
}

int TEditInteger::GetPreferredWidth() { return width(); }

}  // namespace merivo
