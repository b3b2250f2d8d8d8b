/*
 * Builds one file-name dialog with a text field and a Browse button, plus three subclasses that
 * differ only in their caption and label. Each subclass exposes the same field under its own
 * pointer name. Execute fills the field, resets the browse folder, runs the dialog, and returns
 * the text unchanged on confirmation. Nothing here checks that the file exists or can be read.
 */
#include "editor/dialogs/PictureFileDialogs.h"

#include <QLabel>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/dialogs/internal/DialogParts.h"

namespace merivo {

TPictureFileDialog::TPictureFileDialog(QWidget* Owner, const QString& Caption, const QString& Label)
    : TORVDialog(Owner) {
  setWindowTitle(Caption);
  Field = new QLineEdit(this);
  Field->setMinimumWidth(360);
  auto* browse = new QPushButton(tr("Browse"), this);
  // Browse never turns into the auto-default button, so Enter is not taken by it.
  browse->setAutoDefault(false);
  connect(browse, &QPushButton::clicked, this, &TPictureFileDialog::Browse);
  // The accept test is empty; the file name is not checked when OK is pressed.
  const auto buttons = internal::MakeDialogButtons(*this, {});

  auto* row = new QHBoxLayout;
  row->addWidget(internal::MakeFieldLabel(this, Label, Field));
  row->addWidget(Field, 1);
  row->addWidget(browse);
  internal::LayOutAboveButtons(*this, row, buttons);
  Created = true;
}

bool TPictureFileDialog::Execute(std::string& FileName) {
  Field->setText(QString::fromStdString(FileName));
  // Each run restarts browsing from the process's current folder.
  BrowseFolder = QDir::currentPath();
  internal::FocusAndSelect(*Field);
  if (!TORVDialog::Execute()) return false;
  FileName = Field->text().toStdString();
  return true;
}

void TPictureFileDialog::Browse() {
  // The open dialog is limited to the bitmap filter, with bmp as the suffix.
  internal::BrowseForExistingFile(*Field, BrowseFolder, internal::BitmapFilesFilter, QStringLiteral("bmp"));
}

void TPictureFileDialog::showEvent(QShowEvent* Event) {
  TORVDialog::showEvent(Event);
  internal::FocusAndSelect(*Field);
}

TChangeColonWallTextureDialog::TChangeColonWallTextureDialog(QWidget* Owner)
    : TPictureFileDialog(Owner, tr("Change Colon Wall Texture"), tr("Colon wall texture:")),
      ColonWallTextureControl(&FileNameControl()) {}

TChangeMesenteryTextureDialog::TChangeMesenteryTextureDialog(QWidget* Owner)
    : TPictureFileDialog(Owner, tr("Change Mesentery Texture"), tr("Mesentry texture:")),
      MesentryWallTextureControl(&FileNameControl()) {}

TChangeBackgroundBitmapDialog::TChangeBackgroundBitmapDialog(QWidget* Owner)
    : TPictureFileDialog(Owner, tr("Change Background Bitmap"), tr("File name:")),
      BackgroundBitmapFilenameControl(&FileNameControl()) {}

}  // namespace merivo
