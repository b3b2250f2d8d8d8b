/*
 * Starts the endoscope editor as a program of its own. The command line is parsed once to test for
 * the switch and again to build the window, this time with its file name. RunEndoscopeEditorAlone
 * then shows the window and runs the event loop.
 */
#include "editor/endoscope/EndoscopeEditorStart.h"

#include <QApplication>

#include "editor/endoscope/EndoscopeEditor.h"
#include "foundation/CommandLine.h"
#include "foundation/ExceptionMessages.h"
#include "ui/Dialogs.h"
#include "ui/ExceptionMessageBox.h"
#include "ui/ProgramIcon.h"

namespace merivo {

bool StartsEndoscopeEditorAlone(const std::vector<std::string>& Parameters) {
  try {
    // The command line is parsed only to read the switch; any exception from parsing means no.
    TCommandLine commandLine(false, Parameters);
    bool alone = false;
    commandLine.GetSwitch(EndoscopeEditorSwitch, alone);
    return alone;
  } catch (...) {
    return false;
  }
}

std::unique_ptr<TEndoscopeEditor> MakeEndoscopeEditorAlone(const std::vector<std::string>& Parameters) {
  TCommandLine commandLine(false, Parameters);
  bool alone = false;
  commandLine.GetSwitch(EndoscopeEditorSwitch, alone);
  std::string file;
  // A positional file name is tried first; the "fd" value is read only when there is none.
  const bool named = commandLine.GetFileName(file) || commandLine.GetValue("fd", file);
  // Throws when a parameter is left unused, before any window is made.
  commandLine.CheckAllUsed();

  auto editor = std::make_unique<TEndoscopeEditor>();
  editor->setWindowIcon(ProgramIcon(QStringLiteral("merivo-endoscope-editor")));
  if (named) {
    try {
      editor->OpenFile(QString::fromStdString(file));
    } catch (...) {
      ShowExceptionMessage(editor.get(), std::current_exception());
    }
  }
  return editor;
}

int RunEndoscopeEditorAlone(const std::vector<std::string>& Parameters) {
  // Desktops group the window under the endoscope editor's own menu entry.
  QGuiApplication::setDesktopFileName(QStringLiteral("merivo-endoscope-editor"));
  std::unique_ptr<TEndoscopeEditor> editor;
  try {
    editor = MakeEndoscopeEditorAlone(Parameters);
  } catch (...) {
    // With no window yet, the message has no parent; the program ends with code 1 without entering
    // the event loop.
    ShowMessage(nullptr, QString::fromStdString(GetExceptionMessage()));
    return 1;
  }
  editor->show();
  return QApplication::exec();
}

}  // namespace merivo
