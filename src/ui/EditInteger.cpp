/*
 * A text field holding a signed 32-bit decimal number, parsed with std::from_chars after trimming.
 */
#include "ui/EditInteger.h"

#include <charconv>
#include <string>

#include "foundation/Exceptions.h"

namespace merivo {

TEditInteger::TEditInteger(QWidget* Parent) : TValueEdit(QStringLiteral("0"), Parent) {}

std::optional<int32_t> TEditInteger::Read(const QString& Text) const {
  const std::string text = Text.trimmed().toStdString();
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars does not take a leading '+', so one is skipped.
  if (first != last && *first == '+') ++first;
  int32_t value = 0;
  const auto result = std::from_chars(first, last, value);
  // Rejects empty text, numbers outside int32_t ("3000000000") and trailing characters ("12a").
  if (first == last || result.ec != std::errc() || result.ptr != last) return std::nullopt;
  return value;
}

int32_t TEditInteger::GetValue() {
  if (auto value = Read(text())) return *value;
  throw E_ORV_InvalidNumber("'" + text().toStdString() + "'");
}

void TEditInteger::SetValue(int32_t Value) { setText(QString::number(Value)); }

}  // namespace merivo
