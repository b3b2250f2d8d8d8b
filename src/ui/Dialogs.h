#pragma once
// Every message box, modal dialog run and file, colour or font request of the
// windows goes through one replaceable IDialogs, so that a test can answer
// them without anything blocking. Programs use the Qt implementation that is
// installed by default; a test installs its own with TDialogsOverride.

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QDialog;
class QWidget;

namespace merivo {

enum class TMessageIcon { None, Information, Warning, Error, Question };
enum class TMessageButtons { Ok, YesNo, YesNoCancel };
enum class TMessageAnswer { Ok, Yes, No, Cancel };

struct TMessageRequest {
  QWidget* Owner = nullptr;  // none: the box belongs to the application
  QString Text;
  QString Caption;  // empty: the application's name
  TMessageIcon Icon = TMessageIcon::None;
  TMessageButtons Buttons = TMessageButtons::Ok;
};

struct TFileRequest {
  QWidget* Owner = nullptr;
  QString Title;        // empty: the toolkit's "Open" / "Save As"
  QString Filter;       // "Animations (*.mvo);;All files (*)"
  QString Folder;       // where the dialog starts; empty: the current folder
  QString FileName;     // the name it proposes
  QString DefaultSuffix;  // added to a name typed without one ("mvo")
  // Save only: the dialog asks itself before a file is replaced. Off, the
  // caller asks its own question.
  bool ConfirmOverwrite = false;
};

class IDialogs {
 public:
  virtual ~IDialogs() = default;

  // A box with the request's buttons; the answer is the button pressed, or
  // Cancel (No for Yes/No, Ok for Ok) when the box was closed otherwise.
  virtual TMessageAnswer ShowMessage(const TMessageRequest& Request) = 0;
  // Runs Dialog modally and returns its result (QDialog::Accepted or Rejected).
  virtual int RunModal(QDialog& Dialog) = 0;
  // The chosen file's full name; nothing when the user cancelled.
  virtual std::optional<QString> ChooseFileToOpen(const TFileRequest& Request) = 0;
  virtual std::optional<QString> ChooseFileToSave(const TFileRequest& Request) = 0;
  // Fully open colour dialog and the font dialog; nothing when cancelled.
  virtual std::optional<QColor> ChooseColor(QWidget* Owner, const QColor& Initial) = 0;
  virtual std::optional<QFont> ChooseFont(QWidget* Owner, const QFont& Initial) = 0;
};

// The dialogs in force: the latest override, else the Qt implementation.
IDialogs& Dialogs();

// Puts Replacement in force for as long as the override lives; overrides
// nest and must end in the reverse order of their making.
class TDialogsOverride {
 public:
  explicit TDialogsOverride(IDialogs& Replacement);
  ~TDialogsOverride();
  TDialogsOverride(const TDialogsOverride&) = delete;
  TDialogsOverride& operator=(const TDialogsOverride&) = delete;

 private:
  IDialogs* Previous;
};

// The common boxes. Caption empty: the application's name.
TMessageAnswer AskQuestion(QWidget* Owner, const QString& Text, const QString& Caption = {},
                           TMessageButtons Buttons = TMessageButtons::YesNoCancel);
// A plain box with an OK button and no icon.
void ShowMessage(QWidget* Owner, const QString& Text, const QString& Caption = {});
void ShowInformation(QWidget* Owner, const QString& Text, const QString& Caption = {});
void ShowWarning(QWidget* Owner, const QString& Text, const QString& Caption = {});
void ShowError(QWidget* Owner, const QString& Text, const QString& Caption = {});
int RunModal(QDialog& Dialog);

}  // namespace merivo
