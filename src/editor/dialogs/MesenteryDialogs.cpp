/*
 * Builds two dialogs with one field each, laid out by the shared LayOutOneField helper. The first
 * takes the number of mesenteries for a new focus as an integer from 1 to 20. The second takes a
 * spring constant from 0 to 1000000. In each dialog, OK validates its single field. Execute fills
 * the field, runs the dialog, and writes the value back only when it is confirmed; showEvent puts
 * the focus on the field.
 */
#include "editor/dialogs/MesenteryDialogs.h"

#include <QLabel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/dialogs/internal/DialogParts.h"
#include "ui/EditInteger.h"
#include "ui/EditNumber.h"

namespace merivo {

namespace {

// A label and its field above the row of buttons.
void LayOutOneField(QDialog& Dialog, const QString& Label, QWidget& Field, const internal::TDialogButtons& Buttons) {
  auto* form = new QFormLayout;
  // The label is tied to its field, and the shared helper then places the form above the buttons.
  form->addRow(internal::MakeFieldLabel(&Dialog, Label, &Field), &Field);
  internal::LayOutAboveButtons(Dialog, form, Buttons);
}

}  // namespace

TCreateMesenteryFocusDialog::TCreateMesenteryFocusDialog(QWidget* Owner) : TORVDialog(Owner) {
  setWindowTitle(tr("Create Mesentry Focus"));
  // OK refuses any count outside 1 to 20 through Validate.
  NumMesenteriesControl = internal::MakeIntegerField(this, 1, 20);
  const auto buttons = internal::MakeDialogButtons(*this, [this] { return NumMesenteriesControl->Validate(); });
  LayOutOneField(*this, tr("Number of mesenteries:"), *NumMesenteriesControl, buttons);
  Created = true;
}

bool TCreateMesenteryFocusDialog::Execute(int32_t& Count) {
  // The count is shown as given, for example the 5 proposed by CreateMesenteryFocus.
  NumMesenteriesControl->SetValue(Count);
  if (!TORVDialog::Execute()) return false;
  Count = NumMesenteriesControl->GetValue();
  return true;
}

void TCreateMesenteryFocusDialog::showEvent(QShowEvent* Event) {
  TORVDialog::showEvent(Event);
  NumMesenteriesControl->setFocus(Qt::OtherFocusReason);
}

TMesenterySpringConstantDialog::TMesenterySpringConstantDialog(QWidget* Owner) : TORVDialog(Owner) {
  setWindowTitle(tr("Mesentry Spring Constant"));
  SpringConstantControl = internal::MakeNumberField(this, 0, 1000000);
  const auto buttons = internal::MakeDialogButtons(*this, [this] { return SpringConstantControl->Validate(); });
  LayOutOneField(*this, tr("Mesentery spring constant:"), *SpringConstantControl, buttons);
  Created = true;
}

bool TMesenterySpringConstantDialog::Execute(bool HasValue, double& Value) {
  if (HasValue) {
    SpringConstantControl->SetValue(Value);
  } else {
    // An empty field has no value, so OK's Validate call decides whether it can be confirmed.
    SpringConstantControl->clear();
  }
  if (!TORVDialog::Execute()) return false;
  // Value is written only on confirmation.
  Value = SpringConstantControl->GetValue();
  return true;
}

void TMesenterySpringConstantDialog::showEvent(QShowEvent* Event) {
  TORVDialog::showEvent(Event);
  // Unlike the count dialog, the focus also goes through FocusAndSelect here.
  internal::FocusAndSelect(*SpringConstantControl);
}

}  // namespace merivo
