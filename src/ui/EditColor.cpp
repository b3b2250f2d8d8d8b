/*
 * A framed panel filled with its colour value, which a colour dialog replaces. Values move between
 * the panel and a bound setting through the load, store, default and reload calls the auto form
 * makes, and every change of value repaints the panel.
 */
#include "ui/EditColor.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

#include "ui/Colors.h"
#include "ui/Dialogs.h"

namespace merivo {

TEditColor::TEditColor(QWidget* Parent) : TChooserField(Parent) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setFocusPolicy(Qt::StrongFocus);
  resize(200, 21);
}

void TEditColor::SetValue(TColor NewValue) {
  Value = NewValue;
  update();
}

void TEditColor::ChooseColor() {
  // Goes through Dialogs() so a test can answer; on cancel the value stays and OnChanged is not
  // raised.
  const auto chosen = Dialogs().ChooseColor(this, ToQColor(Value));
  if (!chosen) return;
  SetValue(FromQColor(*chosen));
  setFocus(Qt::OtherFocusReason);
  if (OnChanged) OnChanged();
}

void TEditColor::StoreValue() {
  if (Binding) Binding.Write(Value);
}

void TEditColor::LoadValue() {
  if (Binding) SetValue(Binding.Read());
}

// Without UseDefault the Default button leaves this panel as it is.
void TEditColor::SetDefaultValue() {
  if (UseDefault) SetValue(DefaultValue);
}

void TEditColor::ReloadValue() {
  // Reload rereads the binding instead of taking DefaultValue.
  if (UseDefault) LoadValue();
}

void TEditColor::paintEvent(QPaintEvent* Event) {
  {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(Value));
    if (hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      // The focus rectangle sits 3 pixels inside the frame, drawn against the panel's own colour.
      focus.rect = rect().adjusted(3, 3, -3, -3);
      focus.backgroundColor = ToQColor(Value);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
  }
  QFrame::paintEvent(Event);
}

}  // namespace merivo
