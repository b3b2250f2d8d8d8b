/*
 * Sends every message box and modal run through Dialogs(), which returns the Qt implementation
 * unless a TDialogsOverride is alive. Overrides nest: each one remembers the override before it
 * and restores it on destruction, so they must end in reverse order of creation. The helpers build
 * a TMessageRequest with a fixed icon; all of them except AskQuestion show only an Ok button.
 */
#include "ui/Dialogs.h"

#include "ui/internal/QtDialogs.h"

namespace merivo {

namespace {

// Returns a reference to a function-local static, so the override constructor and destructor can
// assign to it.
IDialogs*& CurrentOverride() {
  static IDialogs* current = nullptr;
  return current;
}

TMessageAnswer Show(QWidget* Owner, const QString& Text, const QString& Caption, TMessageIcon Icon,
                    TMessageButtons Buttons) {
  TMessageRequest request;
  request.Owner = Owner;
  request.Text = Text;
  request.Caption = Caption;
  request.Icon = Icon;
  request.Buttons = Buttons;
  // Looks up Dialogs() on each call, so whichever override is alive at that moment receives the
  // request.
  return Dialogs().ShowMessage(request);
}

}  // namespace

IDialogs& Dialogs() {
  if (IDialogs* replacement = CurrentOverride()) return *replacement;
  // Created on first use when no override is set.
  static internal::TQtDialogs qtDialogs;
  return qtDialogs;
}

TDialogsOverride::TDialogsOverride(IDialogs& Replacement) : Previous(CurrentOverride()) {
  CurrentOverride() = &Replacement;
}

// Restores the previous override rather than clearing it, which keeps nested overrides intact.
TDialogsOverride::~TDialogsOverride() { CurrentOverride() = Previous; }

TMessageAnswer AskQuestion(QWidget* Owner, const QString& Text, const QString& Caption, TMessageButtons Buttons) {
  return Show(Owner, Text, Caption, TMessageIcon::Question, Buttons);
}

void ShowMessage(QWidget* Owner, const QString& Text, const QString& Caption) {
  // The answer is discarded, since only Ok can be chosen.
  Show(Owner, Text, Caption, TMessageIcon::None, TMessageButtons::Ok);
}

void ShowInformation(QWidget* Owner, const QString& Text, const QString& Caption) {
  Show(Owner, Text, Caption, TMessageIcon::Information, TMessageButtons::Ok);
}

void ShowWarning(QWidget* Owner, const QString& Text, const QString& Caption) {
  Show(Owner, Text, Caption, TMessageIcon::Warning, TMessageButtons::Ok);
}

void ShowError(QWidget* Owner, const QString& Text, const QString& Caption) {
  Show(Owner, Text, Caption, TMessageIcon::Error, TMessageButtons::Ok);
}

// Also goes through Dialogs(), so an override can run the dialog in its own way.
int RunModal(QDialog& Dialog) { return Dialogs().RunModal(Dialog); }

}  // namespace merivo
