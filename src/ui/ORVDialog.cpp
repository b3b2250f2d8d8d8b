/*
 * Runs the dialog modally through RunModal, and counts only Accepted as confirmed.
 */
#include "ui/ORVDialog.h"

#include "ui/Dialogs.h"

namespace merivo {

TORVDialog::TORVDialog(QWidget* Owner) : QDialog(Owner), TORVForm(static_cast<QWidget&>(*this)) {}

bool TORVDialog::Execute() { return RunModal(*this) == QDialog::Accepted; }

}  // namespace merivo
