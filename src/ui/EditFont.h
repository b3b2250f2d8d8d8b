#pragma once
// A read-only field showing "abcdefg" in a font, on the inverse of the
// font's colour; double-click (or Space while it has the focus)
// opens the font dialog.

#include <QLineEdit>

#include <functional>

#include "foundation/FontData.h"
#include "ui/AutoFormControl.h"
#include "ui/internal/ChooserField.h"

namespace merivo {

class TEditFont : public internal::TChooserField<QLineEdit> {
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

  void StoreValue() override;
  void LoadValue() override;
  void SetDefaultValue() override;
  void ReloadValue() override;
  int GetPreferredHeight() override;

 protected:
  void Choose() override { ChooseFont(); }

 private:
  void ShowColours();

  TFontData Value;
  TValueBinding<TFontData> Binding;
};

}  // namespace merivo
