#pragma once
// A panel showing a colour; double-click (or Space while it has the
// focus) opens the colour dialog.

#include <QFrame>

#include <functional>

#include "foundation/SystemColors.h"
#include "ui/AutoFormControl.h"

namespace merivo {

class TEditColor : public QFrame, public IAutoFormControl {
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

  QWidget& Widget() override { return *this; }
  void StoreValue() override;
  void LoadValue() override;
  void SetDefaultValue() override;
  void ReloadValue() override;
  bool Validate() override { return true; }
  int GetPreferredWidth() override { return 200; }

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  TColor Value = 0;
};

}  // namespace merivo
