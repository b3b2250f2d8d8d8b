#pragma once
// A group of radio buttons, one per choice, each carrying a whole-number
// value; the box's value is that of the checked one (-1: none).

#include <QGroupBox>

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/AutoFormControl.h"

namespace merivo {

namespace internal {
class TCaptionLeftRadioButton;
}

class TEnumerationGroupBox : public QGroupBox, public IAutoFormControl {
 public:
  explicit TEnumerationGroupBox(const QString& Caption = {}, QWidget* Parent = nullptr);

  // Adds a radio button below the others; the box grows to hold it.
  void AddChoice(const QString& Caption, int32_t Value);
  int32_t GetValue() const;
  // Checks the choice carrying Value (none when no choice carries it) and
  // raises OnChange.
  void SetValue(int32_t Value);
  // Captions left of their buttons (set before choices are added).
  bool CaptionLeft = false;

  QString ValueName;
  bool UseDefault = false;
  int32_t DefaultValue = 0;
  TValueBinding<int32_t> Binding;
  std::function<void()> OnChange;

  QWidget& Widget() override { return *this; }
  void StoreValue() override;
  void LoadValue() override;
  void SetDefaultValue() override;
  void ReloadValue() override;
  bool Validate() override;
  int GetPreferredWidth() override;
  int GetExtraSpacing() override { return 4; }
  void AfterLayout() override;

 private:
  struct TChoice {
    internal::TCaptionLeftRadioButton* Button;
    int32_t Value;
  };
  std::vector<TChoice> Choices;
  int NextTop;
};

}  // namespace merivo
