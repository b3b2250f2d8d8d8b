/*
 * Maps the program's message and file requests onto QMessageBox and QFileDialog and maps the
 * answers back, so that a cancelled or dismissed dialog returns an empty optional or the most
 * cautious answer. The message box and the file, colour and font dialogs each run modally inside
 * the scope of a TIdleSuspension; RunModal only calls exec. The anonymous helpers convert the
 * enums both ways, and TQtDialogs puts them together.
 */
#include "ui/internal/QtDialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QMessageBox>

#include <memory>

#include "ui/Application.h"

namespace merivo::internal {

namespace {

// None, and any value not listed, falls through to NoIcon; Error becomes Qt's Critical icon.
QMessageBox::Icon ToQtIcon(TMessageIcon Icon) {
  switch (Icon) {
    case TMessageIcon::Information: return QMessageBox::Information;
    case TMessageIcon::Warning: return QMessageBox::Warning;
    case TMessageIcon::Error: return QMessageBox::Critical;
    case TMessageIcon::Question: return QMessageBox::Question;
    case TMessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

// Ok, and any value not listed, gives a single Ok button.
QMessageBox::StandardButtons ToQtButtons(TMessageButtons Buttons) {
  switch (Buttons) {
    case TMessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case TMessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case TMessageButtons::Ok: break;
  }
  return QMessageBox::Ok;
}

// Closing the box by its frame or Esc counts as the most cautious answer.
TMessageAnswer FromQtButton(int Button, TMessageButtons Buttons) {
  // A button that Qt reports directly maps one to one; any other return code goes on to the second
  // switch.
  switch (Button) {
    case QMessageBox::Yes: return TMessageAnswer::Yes;
    case QMessageBox::No: return TMessageAnswer::No;
    case QMessageBox::Ok: return TMessageAnswer::Ok;
    default: break;
  }
  // The fallback depends on the button set: a YesNo box closed by Escape gives No, and a
  // YesNoCancel box gives Cancel.
  switch (Buttons) {
    case TMessageButtons::Ok: return TMessageAnswer::Ok;
    case TMessageButtons::YesNo: return TMessageAnswer::No;
    case TMessageButtons::YesNoCancel: break;
  }
  return TMessageAnswer::Cancel;
}

QFileDialog* MakeFileDialog(const TFileRequest& Request, QFileDialog::AcceptMode Mode) {
  auto* dialog = new QFileDialog(Request.Owner, Request.Title, Request.Folder, Request.Filter);
  // The unique_ptr in RunFileDialog deletes the dialog, so closing it must not delete it as well.
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  dialog->setAcceptMode(Mode);
  // Opening requires an existing file; saving accepts any name.
  dialog->setFileMode(Mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (!Request.DefaultSuffix.isEmpty()) dialog->setDefaultSuffix(Request.DefaultSuffix);
  if (!Request.FileName.isEmpty()) dialog->selectFile(Request.FileName);
  // The flag is inverted: ConfirmOverwrite true clears DontConfirmOverwrite, so Qt asks before it
  // replaces a file.
  dialog->setOption(QFileDialog::DontConfirmOverwrite, !Request.ConfirmOverwrite);
  return dialog;
}

std::optional<QString> RunFileDialog(const TFileRequest& Request, QFileDialog::AcceptMode Mode) {
  const TIdleSuspension noIdle;
  std::unique_ptr<QFileDialog> dialog(MakeFileDialog(Request, Mode));
  // A rejected dialog, or an accepted one with no selection, gives nullopt; otherwise the first
  // selected path is returned.
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
  return dialog->selectedFiles().constFirst();
}

}  // namespace

TMessageAnswer TQtDialogs::ShowMessage(const TMessageRequest& Request) {
  // An empty caption falls back to the application's display name.
  const QString caption = Request.Caption.isEmpty() ? QGuiApplication::applicationDisplayName() : Request.Caption;
  QMessageBox box(ToQtIcon(Request.Icon), caption, Request.Text, ToQtButtons(Request.Buttons), Request.Owner);
  // Only the three-button box makes Escape mean Cancel.
  if (Request.Buttons == TMessageButtons::YesNoCancel) box.setEscapeButton(QMessageBox::Cancel);
  box.raise();
  box.activateWindow();
  const TIdleSuspension noIdle;
  return FromQtButton(box.exec(), Request.Buttons);
}

int TQtDialogs::RunModal(QDialog& Dialog) { return Dialog.exec(); }

std::optional<QString> TQtDialogs::ChooseFileToOpen(const TFileRequest& Request) {
  return RunFileDialog(Request, QFileDialog::AcceptOpen);
}

std::optional<QString> TQtDialogs::ChooseFileToSave(const TFileRequest& Request) {
  return RunFileDialog(Request, QFileDialog::AcceptSave);
}

std::optional<QColor> TQtDialogs::ChooseColor(QWidget* Owner, const QColor& Initial) {
  const TIdleSuspension noIdle;
  const QColor chosen = QColorDialog::getColor(Initial, Owner);
  // QColorDialog::getColor returns an invalid colour when the user cancels.
  if (!chosen.isValid()) return std::nullopt;
  return chosen;
}

std::optional<QFont> TQtDialogs::ChooseFont(QWidget* Owner, const QFont& Initial) {
  const TIdleSuspension noIdle;
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, Initial, Owner);
  // The ok flag, not the font, tells whether the user accepted.
  if (!ok) return std::nullopt;
  return chosen;
}

}  // namespace merivo::internal
