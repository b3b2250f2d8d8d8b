#pragma once
// What the whole-number and the real-number fields share: a text field
// holding one value, checked against its limits, bound to the caller's
// storage, left blank only where AllowBlank says so. With both limits
// checked and MinValue >= MaxValue (as made: both 0) any value passes.

#include <QLineEdit>

#include <algorithm>
#include <optional>

#include "ui/AutoFormControl.h"
#include "ui/internal/FieldChecks.h"

namespace merivo {

template <class T>
class TValueEdit : public QLineEdit, public IAutoFormControl {
 public:
  // The shown value; E_ORV_InvalidNumber when the text does not hold one.
  virtual T GetValue() = 0;
  virtual void SetValue(T Value) = 0;

  QString ValueName;  // names the field in messages
  bool AllowBlank = false;
  bool CheckMinValue = true;
  T MinValue = 0;
  bool CheckMaxValue = true;
  T MaxValue = 0;
  bool UseDefault = false;
  T DefaultValue = 0;
  TValueBinding<T> Binding;
  bool* Blank = nullptr;

  QWidget& Widget() override { return *this; }

  void StoreValue() override {
    const bool blank = IsBlank();
    if (!blank && Binding) Binding.Write(GetValue());
    if (Blank) *Blank = blank;
  }

  void LoadValue() override {
    if (AllowBlank && Blank && *Blank) {
      clear();
    } else if (Binding) {
      SetValue(Binding.Read());
    }
  }

  void SetDefaultValue() override {
    if (UseDefault) SetValue(DefaultValue);
  }

  void ReloadValue() override {
    if (UseDefault) LoadValue();
  }

  bool Validate() override {
    Tidy();
    if (!internal::TakesPartInChecks(*this) || IsBlank()) return true;
    const std::optional<QString> failure = Check();
    if (!failure) return true;
    internal::RefuseField(*this, *failure);
    selectAll();
    return false;
  }

  int GetPreferredWidth() override { return width(); }

 protected:
  TValueEdit(const QString& Text, QWidget* Parent) : QLineEdit(Text, Parent) {
    resize(121, std::max(21, sizeHint().height()));
  }

  // Text read as a value; nothing when it holds none.
  virtual std::optional<T> Read(const QString& Text) const = 0;
  // Value as the field writes it.
  virtual QString Write(T Value) const = 0;
  // A limit as the field shows it, which is what the checks compare with.
  virtual T Shown(T Limit) const { return Limit; }
  // Brings the text into the field's own form before it is checked.
  virtual void Tidy() {}

 private:
  bool IsBlank() const { return AllowBlank && text().trimmed().isEmpty(); }

  // The message that refuses the shown text; nothing when it passes.
  std::optional<QString> Check() const {
    const std::optional<T> value = Read(text());
    if (!value) return internal::InvalidValueMessage(ValueName);
    if (CheckMinValue && CheckMaxValue && MinValue >= MaxValue) return std::nullopt;
    const T min = Shown(MinValue), max = Shown(MaxValue);
    return internal::LimitFailure(ValueName, *value, CheckMinValue, min, Write(min), CheckMaxValue, max, Write(max));
  }
};

}  // namespace merivo
