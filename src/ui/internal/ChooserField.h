#pragma once
// A field whose value is picked in one of the desktop's dialogs (colour,
// font): a double click or Space while it has the focus opens the dialog.
// What the dialog gives is always a valid value.

#include <QKeyEvent>

#include "ui/AutoFormControl.h"

class QMouseEvent;

namespace merivo::internal {

template <class Base>
class TChooserField : public Base, public IAutoFormControl {
 public:
  using Base::Base;

  QWidget& Widget() override { return *this; }
  bool Validate() override { return true; }
  int GetPreferredWidth() override { return 200; }

 protected:
  // Asks the dialog; a chosen value is shown, the field takes the focus and
  // tells its owner.
  virtual void Choose() = 0;

  void mouseDoubleClickEvent(QMouseEvent*) override { Choose(); }
  void keyPressEvent(QKeyEvent* Event) override {
    if (Event->key() == Qt::Key_Space) {
      Choose();
      return;
    }
    Base::keyPressEvent(Event);
  }
};

}  // namespace merivo::internal
