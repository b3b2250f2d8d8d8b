#pragma once
// The command line of merivo-host: its options, and the commands that only
// read or write the task store (add, tasks, versions, export, runs). The
// commands that open windows (play, edit) are the sessions' own.
//
// A command answers with the program's exit status: 0 done, 1 failed (the
// sentence is on Err, nothing in the store changed), 2 the command line
// was wrong.

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace merivo {

class THostCommandLine {
 public:
  THostCommandLine();

  // False with the parser's error text when the arguments do not fit.
  bool Parse(const QStringList& Arguments);
  QString ErrorText() const;

  QCommandLineParser Parser;

  // The command word ("add", "tasks", ...); empty when none was given.
  QString Command() const;
  // The arguments after the command word.
  QStringList Arguments() const;
  // --db, else the store in the user's data folder.
  QString DatabaseFile() const;
  bool WantsHelp() const;
  bool WantsVersion() const;
  // True for the commands that show windows.
  bool NeedsWindows() const;

  QCommandLineOption DatabaseOption;
  QCommandLineOption DescriptionOption;
  QCommandLineOption NoteOption;
  QCommandLineOption VersionOption;
  QCommandLineOption HelpOption;
  QCommandLineOption ShowVersionOption;
};

// The help text, as --help prints it.
QString HostHelpText(THostCommandLine& CommandLine);

// Runs add, tasks, versions, export or runs; 2 for any other command.
int RunStoreCommand(const THostCommandLine& CommandLine, QTextStream& Out, QTextStream& Err);

// Prints "merivo-host: " + the sentence of the exception being handled.
void PrintFailure(QTextStream& Err);

}  // namespace merivo
