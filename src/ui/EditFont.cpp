/*
 * A read-only line edit that previews its font value by drawing sample text in it, on the inverse
 * of the font's colour. SetValue applies the font, palette and height together; the font dialog
 * replaces the face but keeps the colour, and the bound setting is read once, when Bind is called.
 */
#include "ui/EditFont.h"

#include <algorithm>

#include "ui/Colors.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"

namespace merivo {

TEditFont::TEditFont(QWidget* Parent) : TChooserField(QStringLiteral("abcdefg"), Parent) {
  setReadOnly(true);
  setAlignment(Qt::AlignCenter);
  // Applies the default-made value, so the field has a font, palette and size before any binding.
  SetValue(Value);
}

void TEditFont::SetValue(const TFontData& NewValue) {
  Value = NewValue;
  setFont(ToQFont(Value));
  ShowColours();
  // Keeps the current width once it is set, else 200; the height follows the new font.
  resize(width() > 0 ? width() : 200, GetPreferredHeight());
}

void TEditFont::ShowColours() {
  const QColor text = ToQColor(static_cast<TColor>(Value.Color));
  // Each channel is inverted: red text (255, 0, 0) shows on cyan (0, 255, 255).
  const QColor background(255 - text.red(), 255 - text.green(), 255 - text.blue());
  QPalette colours = palette();
  colours.setColor(QPalette::Text, text);
  colours.setColor(QPalette::Base, background);
  setPalette(colours);
}

void TEditFont::ChooseFont() {
  const auto chosen = Dialogs().ChooseFont(this, ToQFont(Value));
  if (!chosen) return;
  // A font dialog has no colour, so the old colour is carried into the new value.
  SetValue(FromQFont(*chosen, static_cast<TColor>(Value.Color)));
  setFocus(Qt::OtherFocusReason);
  if (OnChanged) OnChanged();
}

void TEditFont::Bind(TValueBinding<TFontData> NewBinding) {
  Binding = std::move(NewBinding);
  if (Binding) SetValue(Binding.Read());
}

void TEditFont::StoreValue() {
  if (Binding) Binding.Write(Value);
}

// Does not read the binding; only the colours are refreshed.
void TEditFont::LoadValue() { ShowColours(); }

void TEditFont::SetDefaultValue() {
  if (UseDefault) SetValue(DefaultValue);
}

void TEditFont::ReloadValue() {
  if (UseDefault) LoadValue();
}

// Never shorter than 21 pixels, however small the font.
int TEditFont::GetPreferredHeight() { return std::max(21, sizeHint().height()); }

}  // namespace merivo
