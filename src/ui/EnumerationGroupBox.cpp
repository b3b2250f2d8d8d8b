/*
 * A group box of radio buttons stacked from the top, each paired with a whole-number value in
 * Choices. The box grows as choices are added; GetValue and SetValue map between checked button
 * and value, and the auto form loads, stores, validates and resizes through the overrides below.
 */
#include "ui/EnumerationGroupBox.h"

#include <QFontMetrics>

#include <algorithm>

#include "ui/internal/CaptionLeftButtons.h"
#include "ui/internal/FieldChecks.h"

namespace merivo {

namespace {

// The space a style's title takes above the first choice; at least the
// classic 16 (12 without a title).
int FirstChoiceTop(const QGroupBox& Box) {
  // Without a title the first choice starts 12 pixels down.
  if (Box.title().isEmpty()) return 12;
  // With a title, the title font's height plus 6, never under 16.
  return std::max(16, Box.fontMetrics().height() + 6);
}

}  // namespace

TEnumerationGroupBox::TEnumerationGroupBox(const QString& Caption, QWidget* Parent)
    : QGroupBox(Caption, Parent), NextTop(FirstChoiceTop(*this)) {
  // Starts 21 pixels tall; AddChoice grows it.
  resize(width(), 21);
}

void TEnumerationGroupBox::AddChoice(const QString& Caption, int32_t Value) {
  auto* button = new internal::TCaptionLeftRadioButton(Caption, this);
  button->CaptionLeft = CaptionLeft;
  // Each row is at least 18 pixels high.
  const int rowHeight = std::max(18, button->sizeHint().height());
  // Indented 8 pixels, as wide as the box less 16, or as its caption needs if wider.
  button->setGeometry(8, NextTop, std::max(width() - 16, button->sizeHint().width()), rowHeight);
  // Only a user's click raises OnChange here; setChecked does not emit clicked.
  connect(button, &QAbstractButton::clicked, this, [this] {
    if (OnChange) OnChange();
  });
  Choices.push_back({button, Value});
  // The box reaches 6 pixels below the new row.
  resize(width(), NextTop + rowHeight + 6);
  NextTop += rowHeight;
}

int32_t TEnumerationGroupBox::GetValue() const {
  for (const TChoice& choice : Choices) {
    if (choice.Button->isChecked()) return choice.Value;
  }
  // -1 when no button is checked, which Validate refuses.
  return -1;
}

void TEnumerationGroupBox::SetValue(int32_t Value) {
  bool found = false;
  for (const TChoice& choice : Choices) {
    // With duplicate values only the first matching choice is checked.
    if (choice.Value == Value && !found) {
      choice.Button->setChecked(true);
      found = true;
    }
  }
  if (!found) {
    // Radio buttons of one group cannot all be cleared while exclusive.
    for (const TChoice& choice : Choices) {
      choice.Button->setAutoExclusive(false);
      choice.Button->setChecked(false);
      choice.Button->setAutoExclusive(true);
    }
  }
  // Raised whether or not a choice matched.
  if (OnChange) OnChange();
}

void TEnumerationGroupBox::StoreValue() {
  if (Binding) Binding.Write(GetValue());
}

void TEnumerationGroupBox::LoadValue() {
  if (Binding) SetValue(Binding.Read());
}

void TEnumerationGroupBox::SetDefaultValue() {
  if (UseDefault) SetValue(DefaultValue);
}

void TEnumerationGroupBox::ReloadValue() {
  if (UseDefault) LoadValue();
}

bool TEnumerationGroupBox::Validate() {
  // Passes when the box takes no part in checks or a choice is checked.
  if (!internal::TakesPartInChecks(*this) || GetValue() != -1) return true;
  internal::RefuseField(*this, internal::FieldSubject(ValueName) + " not set.", false);
  // The focus goes to the first choice so the user can pick one.
  if (!Choices.empty()) Choices.front().Button->setFocus(Qt::OtherFocusReason);
  return false;
}

int TEnumerationGroupBox::GetPreferredWidth() {
  int widest = 0;
  for (const TChoice& choice : Choices) widest = std::max(widest, choice.Button->fontMetrics().horizontalAdvance(choice.Button->text()));
  // The widest caption plus 100 for the button and frame, never under 100: a 150 pixel caption
  // gives 250.
  return std::max(100, widest + 100);
}

void TEnumerationGroupBox::AfterLayout() {
  // Buttons follow the box's width after layout, keeping the 8 pixel side margins.
  for (const TChoice& choice : Choices) choice.Button->resize(width() - 16, choice.Button->height());
}

}  // namespace merivo
