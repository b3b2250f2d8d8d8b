/*
 * A form with three rows, each a line edit with a Browse button that opens the file dialog at the
 * edit's current text and writes back the file chosen there. Execute fills the edits from the
 * caller's strings and writes the trimmed texts back only when the dialog is accepted, so Cancel
 * leaves the caller's names as they were.
 */
#include "editor/files/NewAnimationForm.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "ui/Dialogs.h"

namespace merivo {

namespace {

// The field and button are children of Form, which frees them. The browse lambda holds Form by
// reference and field by pointer, and Form is also the connection's context, so the connection
// goes with the form. A cancelled file dialog leaves the text unchanged.
QLineEdit* AddFileRow(QWidget& Form, QFormLayout& Rows, const QString& Label, const QString& Filter) {
  auto* field = new QLineEdit(&Form);
  field->setMinimumWidth(360);
  auto* browse = new QPushButton("Browse...", &Form);
  QObject::connect(browse, &QPushButton::clicked, &Form, [&Form, field, Filter] {
    TFileRequest request;
    request.Owner = &Form;
    request.Filter = Filter;
    request.FileName = field->text();
    if (auto chosen = Dialogs().ChooseFileToOpen(request)) field->setText(*chosen);
  });
  auto* row = new QHBoxLayout;
  row->addWidget(field, 1);
  row->addWidget(browse);
  // The field takes stretch 1, so it widens with the form while the button keeps its size.
  Rows.addRow(Label, row);
  return field;
}

}  // namespace

TNewAnimationForm::TNewAnimationForm(QWidget* Owner) : TORVDialog(Owner) {
  setWindowTitle("New Animation");
  // The rows layout gets its owner only when it is added to the dialog's layout further down.
  auto* rows = new QFormLayout;
  const QString pictures = "Pictures (*.bmp *.png *.jpg *.jpeg);;All files (*)";
  EndoscopeControl = AddFileRow(*this, *rows, "Endoscope file:", "Endoscope files (*.end);;All files (*)");
  ColonWallTextureControl = AddFileRow(*this, *rows, "Colon wall texture file:", pictures);
  MesenteryTextureControl = AddFileRow(*this, *rows, "Mesentery texture file:", pictures);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(rows);
  layout->addWidget(buttons);
  Created = true;
}

bool TNewAnimationForm::Execute(std::string& EndoscopeFileName, std::string& ColonWallTextureFileName,
                                std::string& MesenteryTextureFileName) {
  EndoscopeControl->setText(QString::fromStdString(EndoscopeFileName));
  ColonWallTextureControl->setText(QString::fromStdString(ColonWallTextureFileName));
  MesenteryTextureControl->setText(QString::fromStdString(MesenteryTextureFileName));
  // On Cancel the three arguments are not touched.
  if (!TORVDialog::Execute()) return false;
  // Spaces around a name are dropped, and an emptied field comes back as an empty string.
  EndoscopeFileName = EndoscopeControl->text().trimmed().toStdString();
  ColonWallTextureFileName = ColonWallTextureControl->text().trimmed().toStdString();
  MesenteryTextureFileName = MesenteryTextureControl->text().trimmed().toStdString();
  return true;
}

}  // namespace merivo
