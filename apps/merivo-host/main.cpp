// merivo-host COMMAND [ARGUMENTS]: the reference training host. Keeps tasks
// in its task store, opens them in the Merivo Editor for authors, plays them
// for trainees and records each run's result. --help lists the commands.

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

#include "EditSession.h"
#include "HostCommands.h"
#include "PlayWindow.h"
#include "TaskStore.h"
#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "transport/LocalServerActivation.h"
#include "transport/RemoteClassObjects.h"
#include "ui/ExceptionMessageBox.h"

namespace {

// Sets the static names and version that QCoreApplication reports; main prints applicationName and
// applicationVersion for --version, so this must run first. The Application argument itself is not
// used.
void Describe(QCoreApplication& Application) {
  Q_UNUSED(Application);
  QCoreApplication::setApplicationName("merivo-host");
  QCoreApplication::setOrganizationName("Talvane");
  QCoreApplication::setApplicationVersion(QStringLiteral(MERIVO_VERSION));
}

// The window is shown before Start, so a start failure is reported in a message box over it and
// returns 1 without entering the event loop. Otherwise the event loop's exit code is the result.
int Play(merivo::TTaskStore& Store, const merivo::TStoredTask& Task) {
  merivo::TPlayWindow window(Store, Task);
  window.show();
  try {
    window.Start();
  } catch (...) {
    merivo::ShowExceptionMessage(&window);
    return 1;
  }
  return QApplication::exec();
}

int Edit(merivo::TTaskStore& Store, const merivo::TStoredTask& Task, QTextStream& Out, QTextStream& Err) {
  // The editor is a program of its own: the class registry has the session
  // bus start it, and every call of the session then reaches that process.
  merivo::TDBusLocalServerActivator activator(QDBusConnection::sessionBus(), merivo::ConnectRemoteClassObject);
  merivo::TLocalServerActivation activation(activator);
  merivo::TEditSession session(Store, Task);
  int status = 0;
  // A non-empty Failure is printed and sets the status to 1; either way the event loop is told to
  // end. The lambda captures status by reference, which holds because Edit's frame lives until
  // exec returns.
  session.OnFinished = [&](const std::string& Failure) {
    if (!Failure.empty()) {
      Err << "merivo-host: " << QString::fromStdString(Failure) << '\n';
      status = 1;
    }
    QCoreApplication::exit(status);
  };
  try {
    session.Start();
  } catch (...) {
    // With no activation note the exception is passed on unchanged; otherwise the activator's note
    // is appended to the current exception's message. Either way main's catch prints it and exits
    // with 1.
    if (activator.LastFailure().isEmpty()) throw;
    throw merivo::E_APP(merivo::GetExceptionMessage() + " " + activator.LastFailure().toStdString());
  }
  // Printed only after Start succeeded, and flushed because exec may not return for a long time.
  Out << QString::fromUtf8("Editing \u201C") << Task.Name << QString::fromUtf8("\u201D in the Merivo Editor; versions saved there are stored in ")
      << Store.FileName() << ".\n";
  Out.flush();
  QApplication::exec();
  // exec's return value is ignored: the status that OnFinished set is the exit code.
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  merivo::THostCommandLine commandLine;
  const bool parsed = commandLine.Parse(arguments);

  // Only the commands that show windows need a display.
  std::unique_ptr<QCoreApplication> application;
  // A QApplication is made only for window commands that will show a window; help, version, store
  // commands and unparsed command lines run with a QCoreApplication and need no display.
  if (parsed && commandLine.NeedsWindows() && !commandLine.WantsHelp() && !commandLine.WantsVersion()) {
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    application = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationDisplayName("Merivo Host");
    QApplication::setDesktopFileName("merivo-host");
  } else {
    application = std::make_unique<QCoreApplication>(argc, argv);
  }
  Describe(*application);

  QTextStream out(stdout);
  QTextStream err(stderr);
  // Exit codes: 2 for a wrong command line, 1 for a failure, 0 otherwise.
  if (!parsed) {
    err << "merivo-host: " << commandLine.ErrorText() << "\nTry 'merivo-host --help'.\n";
    return 2;
  }
  if (commandLine.WantsHelp()) {
    out << merivo::HostHelpText(commandLine);
    return 0;
  }
  if (commandLine.WantsVersion()) {
    out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion() << '\n';
    return 0;
  }
  // Commands without windows work on the store alone, and RunStoreCommand's result is the exit
  // code.
  if (!commandLine.NeedsWindows()) return merivo::RunStoreCommand(commandLine, out, err);

  const QStringList taskArguments = commandLine.Arguments();
  // Window commands take exactly one argument, the task.
  if (taskArguments.size() != 1) {
    err << "merivo-host: Usage: merivo-host " << commandLine.Command() << " TASK\nTry 'merivo-host --help'.\n";
    return 2;
  }
  // Failures in opening the store, resolving the task or starting the edit session are all printed
  // here and end with 1; Play handles its own start failure.
  try {
    merivo::TTaskStore store(commandLine.DatabaseFile());
    const merivo::TStoredTask task = store.ResolveTask(taskArguments.front());
    // Every window command other than "play" opens the editor.
    if (commandLine.Command() == "play") return Play(store, task);
    return Edit(store, task, out, err);
  } catch (...) {
    merivo::PrintFailure(err);
    return 1;
  }
}
