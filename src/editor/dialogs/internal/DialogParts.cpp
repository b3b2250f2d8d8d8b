/*
 * Builds the parts the editor's fixed dialogs share and wires them to the dialog they are given.
 * MakeDialogButtons creates the buttons as children of the dialog plus an unparented row layout.
 * LayOutAboveButtons then places that row under the content, in a new layout it installs on the
 * dialog, so the two are called in that order. The field, label, tab-order and browse helpers only
 * set up widgets that the caller parents or owns.
 */
#include "editor/dialogs/internal/DialogParts.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/Dialogs.h"
#include "ui/EditInteger.h"

namespace merivo::internal {

TDialogButtons MakeDialogButtons(QDialog& Dialog, std::function<bool()> Accept, bool WithDefault) {
  TDialogButtons buttons;
  buttons.Row = new QHBoxLayout;
  if (WithDefault) {
    buttons.Default = new QPushButton(QObject::tr("Default"), &Dialog);
    // Only OK is a default button, so Enter in a field presses OK and never Default or Cancel.
    buttons.Default->setAutoDefault(false);
    buttons.Row->addWidget(buttons.Default);
  }
  buttons.Row->addStretch(1);
  buttons.Ok = new QPushButton(QObject::tr("OK"), &Dialog);
  buttons.Ok->setDefault(true);
  buttons.Cancel = new QPushButton(QObject::tr("Cancel"), &Dialog);
  buttons.Cancel->setAutoDefault(false);
  buttons.Row->addWidget(buttons.Ok);
  buttons.Row->addWidget(buttons.Cancel);
  // The dialog is the connection's context, so this lambda, which holds a reference to the dialog,
  // is dropped along with it. An empty Accept lets OK close the dialog without any check.
  QObject::connect(buttons.Ok, &QPushButton::clicked, &Dialog, [&Dialog, Accept = std::move(Accept)] {
    if (!Accept || Accept()) Dialog.accept();
  });
  QObject::connect(buttons.Cancel, &QPushButton::clicked, &Dialog, &QDialog::reject);
  return buttons;
}

void LayOutAboveButtons(QDialog& Dialog, QLayout* Content, const TDialogButtons& Buttons) {
  // This layout is installed on the dialog itself, so the dialog must not have a layout yet.
  auto* column = new QVBoxLayout(&Dialog);
  column->addLayout(Content);
  column->addSpacing(8);
  column->addLayout(Buttons.Row);
  // SetFixedSize pins the dialog at its size hint, so the user cannot resize it.
  column->setSizeConstraint(QLayout::SetFixedSize);
}

TEditNumber* MakeNumberField(QWidget* Parent, double Min, double Max, TEditNumberFormat Format, int32_t Precision) {
  auto* field = new TEditNumber(Parent);
  field->MinValue = Min;
  field->MaxValue = Max;
  field->SetDisplayFormat(Format);
  field->SetPrecision(Precision);
  return field;
}

TEditInteger* MakeIntegerField(QWidget* Parent, int32_t Min, int32_t Max) {
  auto* field = new TEditInteger(Parent);
  field->MinValue = Min;
  field->MaxValue = Max;
  return field;
}

void BrowseForExistingFile(QLineEdit& Field, QString& Folder, const QString& Filter, const QString& DefaultSuffix) {
  TFileRequest request;
  request.Owner = Field.window();
  request.Filter = Filter;
  request.Folder = Folder;
  request.FileName = Field.text();
  request.DefaultSuffix = DefaultSuffix;
  const auto chosen = Dialogs().ChooseFileToOpen(request);
  // A cancelled choice leaves both Field and Folder unchanged.
  if (!chosen) return;
  const QFileInfo file(*chosen);
  Folder = file.absolutePath();
  Field.setText(QDir::toNativeSeparators(file.absoluteFilePath()));
}

QLabel* MakeFieldLabel(QWidget* Parent, const QString& Text, QWidget* Field) {
  auto* label = new QLabel(Text, Parent);
  label->setBuddy(Field);
  return label;
}

void ChainTabOrder(const std::vector<QWidget*>& Widgets) {
  // Links each widget to the next: for {a, b, c}, Tab goes from a to b and from b to c. With fewer
  // than two widgets nothing is set.
  for (std::size_t i = 1; i < Widgets.size(); ++i) QWidget::setTabOrder(Widgets[i - 1], Widgets[i]);
}

void FocusAndSelect(QLineEdit& Field) {
  // A line edit given focus for this reason does not select its text on its own, hence the
  // explicit selectAll.
  Field.setFocus(Qt::OtherFocusReason);
  Field.selectAll();
}

bool ValidateInOrder(std::initializer_list<IAutoFormControl*> Fields) {
  for (IAutoFormControl* field : Fields) {
    // Once one field fails, the later fields are not checked.
    if (!field->Validate()) return false;
  }
  return true;
}

}  // namespace merivo::internal
