/*
 * Holds a shared base and two dialogs that collect the file names for an endoscope and its
 * textures. A subclass constructor adds rows through AddFileRow, must set EndoscopeControl, and
 * then calls Finish with its accept test to lay out the grid above the buttons. Execute copies the
 * caller's strings into the fields, calls Prepare, runs the dialog, and writes the strings back
 * only when the dialog is confirmed. Prepare and showEvent both focus EndoscopeControl, so it must
 * exist before either of them runs.
 */
#include "editor/dialogs/EndoscopeFileDialogs.h"

#include <QLabel>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/dialogs/internal/DialogParts.h"
#include "ui/Dialogs.h"

namespace merivo {

TEndoscopeFileDialog::TEndoscopeFileDialog(QWidget* Owner) : TORVDialog(Owner) {
  Rows = new QGridLayout;
  // Column 1 holds the file-name fields; it takes any spare width and is never narrower than 320
  // pixels.
  Rows->setColumnStretch(1, 1);
  Rows->setColumnMinimumWidth(1, 320);
}

QLineEdit* TEndoscopeFileDialog::AddFileRow(const QString& Label, const QString& Filter, const QString& Suffix) {
  auto* field = new QLineEdit(this);
  auto* browse = new QPushButton(tr("Browse"), this);
  // Browse never turns into the auto-default button, so Enter is not taken by it.
  browse->setAutoDefault(false);
  connect(browse, &QPushButton::clicked, this,
          [this, field, Filter, Suffix] { internal::BrowseForExistingFile(*field, BrowseFolder, Filter, Suffix); });
  // Each call adds its row below the rows added before it, so rows appear in the order of the
  // calls.
  const int row = Rows->rowCount();
  Rows->addWidget(internal::MakeFieldLabel(this, Label, field), row, 0);
  Rows->addWidget(field, row, 1);
  Rows->addWidget(browse, row, 2);
  return field;
}

void TEndoscopeFileDialog::Finish(std::function<bool()> Accept) {
  const auto buttons = internal::MakeDialogButtons(*this, std::move(Accept));
  // Finish hands the grid to the layout, so every row must be added before it is called.
  internal::LayOutAboveButtons(*this, Rows, buttons);
  Created = true;
}

void TEndoscopeFileDialog::Prepare() {
  // Every run starts browsing from the process's current folder again.
  BrowseFolder = QDir::currentPath();
  internal::FocusAndSelect(*EndoscopeControl);
}

bool TEndoscopeFileDialog::Required(QLineEdit& Field, const QString& Message) {
  // Only an empty text is refused; any other text passes, whether or not the file exists.
  if (!Field.text().isEmpty()) return true;
  ShowMessage(this, Message);
  internal::FocusAndSelect(Field);
  return false;
}

void TEndoscopeFileDialog::showEvent(QShowEvent* Event) {
  TORVDialog::showEvent(Event);
  internal::FocusAndSelect(*EndoscopeControl);
}

TNewAnimationDialog::TNewAnimationDialog(QWidget* Owner) : TEndoscopeFileDialog(Owner) {
  setWindowTitle(tr("New Animation"));
  EndoscopeControl = AddFileRow(tr("Endoscope:"), internal::EndoscopeFilesFilter, QStringLiteral("end"));
  ColonWallTextureControl = AddFileRow(tr("Colon wall texture:"), internal::BitmapFilesFilter, QStringLiteral("bmp"));
  // The mesentery texture field takes part in no Required check, so it may stay empty.
  MesenteryTextureControl = AddFileRow(tr("Mesentry texture:"), internal::BitmapFilesFilter, QStringLiteral("bmp"));
  Finish([this] {
    // The && stops at the first blank field. With both fields blank, only the endoscope message
    // appears, and the endoscope field takes the focus.
    return Required(*EndoscopeControl, tr("Endoscope field must not be blank")) &&
           Required(*ColonWallTextureControl, tr("Colon wall texture field must not be blank"));
  });
}

bool TNewAnimationDialog::Execute(std::string& EndoscopeFileName, std::string& ColonWallTextureFileName,
                                  std::string& MesenteryTextureFileName) {
  EndoscopeControl->setText(QString::fromStdString(EndoscopeFileName));
  ColonWallTextureControl->setText(QString::fromStdString(ColonWallTextureFileName));
  MesenteryTextureControl->setText(QString::fromStdString(MesenteryTextureFileName));
  Prepare();
  // On cancel the caller's three strings are left unchanged.
  if (!TORVDialog::Execute()) return false;
  EndoscopeFileName = EndoscopeControl->text().toStdString();
  ColonWallTextureFileName = ColonWallTextureControl->text().toStdString();
  MesenteryTextureFileName = MesenteryTextureControl->text().toStdString();
  return true;
}

TChangeEndoscopeDialog::TChangeEndoscopeDialog(QWidget* Owner) : TEndoscopeFileDialog(Owner) {
  setWindowTitle(tr("Change Endoscope"));
  // Only this dialog drops the context-help title button.
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  EndoscopeControl = AddFileRow(tr("Endoscope:"), internal::EndoscopeFilesFilter, QStringLiteral("end"));
  Finish([this] { return Required(*EndoscopeControl, tr("Endoscope field must not be blank")); });
}

bool TChangeEndoscopeDialog::Execute(std::string& EndoscopeFileName) {
  EndoscopeControl->setText(QString::fromStdString(EndoscopeFileName));
  Prepare();
  if (!TORVDialog::Execute()) return false;
  EndoscopeFileName = EndoscopeControl->text().toStdString();
  return true;
}

}  // namespace merivo
