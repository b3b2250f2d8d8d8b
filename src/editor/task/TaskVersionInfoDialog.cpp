/*
 * Builds a dialog with a labelled plain-text editor for a task version's description and the
 * standard dialog buttons. Execute loads the given text and selects all of it, so typing replaces
 * it. The edited text is written back only when the dialog is accepted.
 */
#include "editor/task/TaskVersionInfoDialog.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "editor/dialogs/internal/DialogParts.h"

namespace merivo {

TTaskVersionInfoDialog::TTaskVersionInfoDialog(QWidget* Owner) : TORVDialog(Owner) {
  setWindowTitle(tr("Task Version Info"));
  TaskVersionDescriptionControl = new QPlainTextEdit(this);
  // Tab moves the focus on to the buttons instead of inserting a tab character into the
  // description.
  TaskVersionDescriptionControl->setTabChangesFocus(true);
  auto* label = new QLabel(tr("Description:"), this);
  label->setBuddy(TaskVersionDescriptionControl);
  const auto buttons = internal::MakeDialogButtons(*this, {});
  auto* column = new QVBoxLayout(this);
  column->addWidget(label);
  column->addWidget(TaskVersionDescriptionControl, 1);
  column->addLayout(buttons.Row);
  resize(420, 220);
  Created = true;
}

bool TTaskVersionInfoDialog::Execute(std::string& Description) {
  // The description is read as UTF-8 here, and toStdString writes it back as UTF-8.
  TaskVersionDescriptionControl->setPlainText(QString::fromStdString(Description));
  TaskVersionDescriptionControl->selectAll();
  TaskVersionDescriptionControl->setFocus(Qt::OtherFocusReason);
  if (!TORVDialog::Execute()) return false;
  Description = TaskVersionDescriptionControl->toPlainText().toStdString();
  return true;
}

}  // namespace merivo
