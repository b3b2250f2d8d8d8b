#pragma once
// A read-only field showing "abcdefg" in a font, on the inverse of the
// font's colour; double-click (or Space while it has the focus)
// opens the font dialog.

#include <QLineEdit>

#include <functional>

#include "foundation/FontData.h"
#include "ui/AutoFormControl.h"

namespace merivo {

class TEditFont : public QLineEdit, public IAutoFormControl {
 public:
  explicit TEditFont(QWidget* Parent = nullptr);

  const TFontData& GetValue() const { return Value; }
  void SetValue(const TFontData& NewValue);
  // Asks the font dialog; a chosen font (keeping the colour) becomes the
  // value, the field takes the focus and OnChanged is raised.
  void ChooseFont();
  // Takes a copy of the bound font; later loads only refresh the colours.
  void Bind(TValueBinding<TFontData> NewBinding);

  bool UseDefault = false;
  TFontData DefaultValue;
  std::function<void()> OnChanged;

  QWidget& Widget() override { return *this; }
  void StoreValue() override;
  void LoadValue() override;
  void SetDefaultValue() override;
  void ReloadValue() override;
  bool Validate() override { return true; }
  int GetPreferredWidth() override { return 200; }
  int GetPreferredHeight() override;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void ShowColours();

  TFontData Value;
  TValueBinding<TFontData> Binding;
};

}  // namespace merivo
