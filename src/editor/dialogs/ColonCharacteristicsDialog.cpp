/*
 * Asks for the colon's compressed and extended lengths in two number fields. Execute loads the
 * current values and remembers the defaults for the "Default" button. It writes the fields back to
 * the caller only when the dialog is accepted. Accept first validates both fields in order, then
 * demands that extended is not below compressed.
 */
#include "editor/dialogs/ColonCharacteristicsDialog.h"

#include <QLabel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/dialogs/internal/DialogParts.h"
#include "ui/Dialogs.h"
#include "ui/EditNumber.h"

namespace merivo {

TColonCharacteristicsDialog::TColonCharacteristicsDialog(QWidget* Owner) : TORVDialog(Owner) {
  setWindowTitle(tr("Colon Characteristics"));
  CompressedLengthControl = internal::MakeNumberField(this, 0.005, 0.1);
  ExtendedLengthControl = internal::MakeNumberField(this, 0.005, 0.1);
  const auto buttons = internal::MakeDialogButtons(*this, [this] { return Accept(); }, true);
  // "Default" refills the fields from the values stored by the latest Execute and leaves the
  // dialog open.
  connect(buttons.Default, &QPushButton::clicked, this, [this] {
    CompressedLengthControl->SetValue(DefaultCompressed);
    ExtendedLengthControl->SetValue(DefaultExtended);
  });

  auto* form = new QFormLayout;
  form->addRow(internal::MakeFieldLabel(this, tr("Compressed length:"), CompressedLengthControl),
               CompressedLengthControl);
  form->addRow(internal::MakeFieldLabel(this, tr("Extended length:"), ExtendedLengthControl), ExtendedLengthControl);
  internal::LayOutAboveButtons(*this, form, buttons);
  Created = true;
}

bool TColonCharacteristicsDialog::Execute(double& Compressed, double& Extended, double DefaultCompressedValue,
                                          double DefaultExtendedValue) {
  DefaultCompressed = DefaultCompressedValue;
  DefaultExtended = DefaultExtendedValue;
  CompressedLengthControl->SetValue(Compressed);
  ExtendedLengthControl->SetValue(Extended);
  CompressedLengthControl->setFocus(Qt::OtherFocusReason);
  // On cancel Compressed and Extended keep their incoming values.
  if (!TORVDialog::Execute()) return false;
  Compressed = CompressedLengthControl->GetValue();
  Extended = ExtendedLengthControl->GetValue();
  return true;
}

bool TColonCharacteristicsDialog::Accept() {
  if (!internal::ValidateInOrder({CompressedLengthControl, ExtendedLengthControl})) return false;
  // Equal lengths are accepted. For example, compressed 0.03 with extended 0.025 is refused, and
  // focus goes back to the compressed field.
  if (ExtendedLengthControl->GetValue() >= CompressedLengthControl->GetValue()) return true;
  ShowMessage(this, tr("The compressed length must be less than the extended length."));
  CompressedLengthControl->setFocus(Qt::OtherFocusReason);
  return false;
}

}  // namespace merivo
