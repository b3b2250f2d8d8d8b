#pragma once
// A field for a whole number, checked against its limits. With both limits
// checked and MinValue >= MaxValue (as made: both 0) any number passes.

#include <cstdint>

#include "ui/ValueEdit.h"

namespace merivo {

class TEditInteger : public TValueEdit<int32_t> {
 public:
  explicit TEditInteger(QWidget* Parent = nullptr);

  // The text as a decimal number; E_ORV_InvalidNumber when it is not one.
  int32_t GetValue() override;
  void SetValue(int32_t Value) override;

 protected:
  std::optional<int32_t> Read(const QString& Text) const override;
  QString Write(int32_t Value) const override { return QString::number(Value); }
};

}  // namespace merivo
