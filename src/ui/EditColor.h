#pragma once
// A panel showing a colour; double-click (or Space while it has the
// focus) opens the colour dialog.

#include <QFrame>

#include <functional>

#include "foundation/SystemColors.h"
#include "ui/AutoFormControl.h"
#include "ui/internal/ChooserField.h"

namespace merivo {

class TEditColor : public internal::TChooserField<QFrame> {
 public:
  explicit TEditColor(QWidget* Parent = nullptr);

  TColor GetValue() const { return Value; }
  void SetValue(TColor NewValue);
  // Asks the colour dialog; a chosen colour becomes the value, the panel
  // takes the focus and OnChanged is raised.
  void ChooseColor();

  bool UseDefault = false;
  TColor DefaultValue = 0;
  TValueBinding<TColor> Binding;
  std::function<void()> OnChanged;

  void StoreValue() override;
  void LoadValue() override;
  void SetDefaultValue() override;
  void ReloadValue() override;

 protected:
  void Choose() override { ChooseColor(); }
  void paintEvent(QPaintEvent* Event) override;

 private:
  TColor Value = 0;
};

}  // namespace merivo
