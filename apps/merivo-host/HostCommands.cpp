/*
 * Parses merivo-host's command line and runs the commands that only touch the task store. Parse
 * looks ahead for the command word to pick which of the two "version" options to register, and
 * then Command and Arguments split the positional arguments. RunStoreCommand checks the argument
 * count against its table, opens the store named by --db or the default, resolves TASK and hands
 * off to one helper per command. The helpers print through PrintTable and return 0. A thrown
 * failure becomes one sentence on Err with status 1, and a wrong command line goes through Usage
 * with status 2.
 */
#include "HostCommands.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <optional>
#include <vector>

#include "TaskStore.h"
#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"
#include "foundation/streams/MemoryStream.h"
#include "sequence/ColonoscopySequence.h"

namespace merivo {

namespace {

// Given to the parser as its application description, so --help prints it above the options.
const char* const CommandSummary =
    "Keeps colonoscopy training tasks and their versions, lets authors edit them in the Merivo Editor and "
    "trainees play them, and records each run's result.\n"
    "\n"
    "Commands:\n"
    "  add NAME FILE          Adds a task whose first version is the animation FILE.\n"
    "  tasks                  Lists the tasks.\n"
    "  versions TASK          Lists the versions of a task, oldest first.\n"
    "  export TASK OUT        Writes a version of a task (the newest, or --version V) to the file OUT.\n"
    "  play TASK              Plays the task's newest version as a trainee and records the run's result.\n"
    "  edit TASK              Opens the task in the Merivo Editor; versions saved there are stored here.\n"
    "  runs [TASK]            Lists the recorded runs, of all tasks or of one.\n"
    "\n"
    "TASK is a task's name or its identifier; V is a version's number (as versions lists them) or its "
    "identifier.";

// The word that names the command: the first argument that is neither an
// option nor an option's value.
QString CommandWord(const QStringList& Arguments) {
  // These options take the next argument as their value, so that argument must be skipped: "--db
  // work.sqlite tasks" gives "tasks", not "work.sqlite".
  static const QStringList valueOptions = {"--db", "--description", "-d", "--note"};
  // The loop starts at 1 because, as for QCommandLineParser::parse, the first argument is the
  // program's name.
  for (qsizetype i = 1; i < Arguments.size(); ++i) {
    const QString& argument = Arguments[i];
    // After "--" every argument is positional, so the word right after it is the command; with
    // nothing after it there is none.
    if (argument == "--") return i + 1 < Arguments.size() ? Arguments[i + 1] : QString();
    if (valueOptions.contains(argument)) {
      ++i;
      continue;
    }
    // Any other argument starting with a dash is a flag without a value and is passed over.
    if (!argument.startsWith('-')) return argument;
  }
  // With no command word, Parse registers the option that shows the program's version.
  return {};
}

// Columns padded to their widest cell; the last one is not padded.
void PrintTable(QTextStream& Out, const std::vector<QStringList>& Rows) {
  // The widths grow to fit the longest row, so rows with fewer cells than the header still work.
  std::vector<qsizetype> widths;
  for (const QStringList& row : Rows) {
    widths.resize(std::max(widths.size(), size_t(row.size())), 0);
    // Example: the header "NAME" (4) and a cell "Anatomy" (7) give column 0 a width of 7; padding
    // to width + 2 leaves at least two spaces between columns.
    for (qsizetype i = 0; i < row.size(); ++i) widths[size_t(i)] = std::max(widths[size_t(i)], row[i].size());
  }
  for (const QStringList& row : Rows) {
    QString line;
    for (qsizetype i = 0; i < row.size(); ++i) {
      line += i + 1 < row.size() ? row[i].leftJustified(widths[size_t(i)] + 2) : row[i];
    }
    // trimmed drops the padding left at the end when trailing cells are empty, as with a task that
    // has no description.
    Out << line.trimmed() << '\n';
  }
}

// The identifier in FormatGUID's text form, as lists and messages show it.
QString Id(const TGUID& ID) { return QString::fromStdString(FormatGUID(ID)); }

// Wraps the text in typographic double quotes (U+201C and U+201D).
QString Quoted(const QString& Text) { return QString::fromUtf8("\u201C") + Text + QString::fromUtf8("\u201D"); }

// The animation in FILE, checked by loading it as the player will.
QByteArray ReadAnimation(const QString& FileName) {
  QFile file(FileName);
  // The isFile test turns a folder into an error, and the message tells a missing file apart from
  // one that exists but cannot be opened.
  if (!QFileInfo(FileName).isFile() || !file.open(QIODevice::ReadOnly))
    throw E_APP("The animation '" + FileName.toStdString() + "' cannot be read: " +
                                 (QFileInfo::exists(FileName) ? file.errorString().toStdString()
                                                              : std::string("there is no such file")) +
                                 ".");
  const QByteArray data = file.readAll();
  try {
    ComPtr<IStream> stream = CreateMemoryStream();
    // An empty file writes nothing and is left for the load to judge.
    if (!data.isEmpty()) WriteBuffer(*stream, data.constData(), static_cast<uint32_t>(data.size()));
    // The load reads from the stream's start, and the write has moved the position past the data.
    RewindStream(*stream);
    // The sequence only proves that the bytes load. The caller stores the file's own bytes,
    // unchanged.
    TColonoscopySequence sequence;
    sequence.LoadFromStream(*stream);
  } catch (...) {
    // Any failure in this block, from the stream or from the load, becomes one sentence that names
    // the file.
    throw E_APP("'" + FileName.toStdString() + "' is not a Merivo animation: " + GetExceptionMessage());
  }
  return data;
}

// Status 2 marks a wrong command line; the hint points to --help.
int Usage(QTextStream& Err, const QString& Text) {
  Err << "merivo-host: " << Text << "\nTry 'merivo-host --help'.\n";
  return 2;
}

// RunStoreCommand has checked that there are exactly two arguments, NAME and FILE. The animation
// is read and checked before the store changes, so a bad file adds nothing.
int AddTask(const THostCommandLine& CommandLine, TTaskStore& Store, QTextStream& Out) {
  const QStringList arguments = CommandLine.Arguments();
  TVersionContent first;
  first.Data = ReadAnimation(arguments[1]);
  first.Description = "Added from " + QFileInfo(arguments[1]).fileName();
  const TStoredTask task =
      Store.AddTask(arguments[0], CommandLine.Parser.value(CommandLine.DescriptionOption), first,
                    CommandLine.Parser.values(CommandLine.NoteOption));
  Out << "Added the task " << Quoted(task.Name) << " " << Id(task.ID) << " with version 1 from "
      << QFileInfo(arguments[1]).fileName() << ".\n";
  return 0;
}

// Tasks come in the store's order, by name ignoring case. An empty store still answers 0, with a
// hint on how to add one.
int ListTasks(TTaskStore& Store, QTextStream& Out) {
  const std::vector<TStoredTask> tasks = Store.Tasks();
  if (tasks.empty()) {
    Out << "There are no tasks in " << Store.FileName() << ". Add one with: merivo-host add NAME FILE\n";
    return 0;
  }
  std::vector<QStringList> rows = {{"NAME", "VERSIONS", "CREATED", "ID", "DESCRIPTION"}};
  for (const TStoredTask& task : tasks)
    rows.push_back({task.Name, QString::number(task.VersionCount), FormatUtc(task.Created), Id(task.ID),
                    task.Description});
  PrintTable(Out, rows);
  return 0;
}

// "#" is the version's place among the task's versions, counted from 1 by the store. Deleting a
// version therefore renumbers the ones after it.
int ListVersions(TTaskStore& Store, const TStoredTask& Task, QTextStream& Out) {
  Out << "Versions of " << Quoted(Task.Name) << " " << Id(Task.ID) << ", oldest first:\n";
  std::vector<QStringList> rows = {{"#", "SAVED", "BYTES", "ID", "DESCRIPTION"}};
  for (const TStoredVersion& version : Store.Versions(Task.ID))
    rows.push_back({QString::number(version.Number), FormatUtc(version.Saved), QString::number(version.Size),
                    Id(version.ID), version.Description});
  PrintTable(Out, rows);
  return 0;
}

// --version takes a number or an identifier through ResolveVersion; without it the newest version
// is written.
int Export(const THostCommandLine& CommandLine, TTaskStore& Store, const TStoredTask& Task, QTextStream& Out) {
  const QString target = CommandLine.Arguments()[1];
  const TStoredVersion version = CommandLine.Parser.isSet(CommandLine.VersionOption)
                                     ? Store.ResolveVersion(Task.ID, CommandLine.Parser.value(CommandLine.VersionOption))
                                     : Store.LastVersion(Task.ID);
  const QByteArray data = Store.VersionData(version.ID);
  // A folder gets its own sentence rather than the save file's error.
  if (QFileInfo(target).isDir()) throw E_APP("'" + target.toStdString() + "' is a folder.");
  // Written beside the target and put in its place whole, so a failure
  // leaves any earlier file as it was.
  QSaveFile file(target);
  // A short write counts as a failure. A QSaveFile that is never committed discards its temporary
  // file.
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
    throw E_APP("'" + target.toStdString() + "' cannot be written: " +
                                  file.errorString().toStdString() + ".");
  Out << "Wrote version " << version.Number << " of " << Quoted(Task.Name) << " to " << target << " ("
      << data.size() << " bytes).\n";
  return 0;
}

// With a task, only that task's runs are listed, oldest first by record order.
int ListRuns(TTaskStore& Store, const std::optional<TStoredTask>& Task, QTextStream& Out) {
  const std::vector<TStoredRun> runs = Store.Runs(Task ? std::optional<TGUID>(Task->ID) : std::nullopt);
  if (runs.empty()) {
    Out << (Task ? "No runs of " + Quoted(Task->Name) + " have been recorded.\n"
                 : QString("No runs have been recorded.\n"));
    return 0;
  }
  std::vector<QStringList> rows = {{"TIME", "TASK", "VERSION", "RESULT", "USER"}};
  for (const TStoredRun& run : runs) {
    QString result = RunResultText(run.Result);
    if (!run.Finished) result += " (not finished)";
    rows.push_back({FormatUtc(run.Time), run.TaskName,
                    run.VersionNumber > 0 ? QString::number(run.VersionNumber) : QString("deleted"), result,
                    run.User});
  }
  PrintTable(Out, rows);
  return 0;
}

}  // namespace

// VersionOption and ShowVersionOption share the long name "version"; Parse adds only one of them
// to the parser.
THostCommandLine::THostCommandLine()
    : DatabaseOption("db", "The task store to use instead of the one in the user's data folder.", "FILE"),
      DescriptionOption(QStringList{"d", "description"}, "add: the task's description.", "D"),
      NoteOption("note", "add: a note page shown with the task (may be given more than once).", "TEXT"),
      VersionOption("version", "export: the version to write, by number or identifier (default: the newest).",
                    "V"),
      HelpOption(QStringList{"h", "help"}, "Displays help on commandline options."),
      ShowVersionOption(QStringList{"v", "version"}, "Displays version information.") {}

// Must run before any accessor below, since they all read the parser's results.
bool THostCommandLine::Parse(const QStringList& Arguments) {
  Parser.setApplicationDescription(CommandSummary);
  Parser.addOption(DatabaseOption);
  Parser.addOption(DescriptionOption);
  Parser.addOption(NoteOption);
  Parser.addOption(HelpOption);
  // --version names the version to write for export, and asks for the
  // program's version everywhere else.
  Parser.addOption(CommandWord(Arguments) == "export" ? VersionOption : ShowVersionOption);
  // The first positional argument is the command and the rest are its arguments; Command and
  // Arguments split them.
  Parser.addPositionalArgument("COMMAND", "add, tasks, versions, export, play, edit or runs.", "COMMAND");
  Parser.addPositionalArgument("ARGUMENTS", "The command's arguments.", "[ARGUMENTS...]");
  // parse fails on an unknown option or a missing value, and ErrorText then holds the reason.
  return Parser.parse(Arguments);
}

QString THostCommandLine::ErrorText() const { return Parser.errorText(); }

QString THostCommandLine::Command() const {
  const QStringList positional = Parser.positionalArguments();
  return positional.isEmpty() ? QString() : positional.front();
}

// Empty when no command was given.
QStringList THostCommandLine::Arguments() const { return Parser.positionalArguments().mid(1); }

QString THostCommandLine::DatabaseFile() const {
  // DefaultFileName also creates the user's data folder.
  return Parser.isSet(DatabaseOption) ? Parser.value(DatabaseOption) : TTaskStore::DefaultFileName();
}

bool THostCommandLine::WantsHelp() const { return Parser.isSet(HelpOption); }

// The test goes by the name "version" so it covers whichever option Parse added. With export, that
// name asks for a version to write, not for the program's version.
bool THostCommandLine::WantsVersion() const { return Command() != "export" && Parser.isSet("version"); }

// play and edit are not in RunStoreCommand's table; the sessions run them.
bool THostCommandLine::NeedsWindows() const { return Command() == "play" || Command() == "edit"; }

QString HostHelpText(THostCommandLine& CommandLine) {
  QString text = CommandLine.Parser.helpText();
  // The one option that means two things is listed once with both meanings.
  text.replace("Displays version information.",
               "Displays version information; with export, the version to write (a number or an identifier).");
  return text;
}

void PrintFailure(QTextStream& Err) { Err << "merivo-host: " << QString::fromStdString(GetExceptionMessage()) << '\n'; }

int RunStoreCommand(const THostCommandLine& CommandLine, QTextStream& Out, QTextStream& Err) {
  // Least and Most bound the number of arguments after the command word.
  struct TCommand {
    const char* Name;
    qsizetype Least, Most;
    const char* Synopsis;
  };
  static const TCommand commands[] = {
      {"add", 2, 2, "add NAME FILE [--description D] [--note TEXT]..."},
      {"tasks", 0, 0, "tasks"},
      {"versions", 1, 1, "versions TASK"},
      {"export", 2, 2, "export TASK [--version V] OUT"},
      {"runs", 0, 1, "runs [TASK]"},
  };
  const QString name = CommandLine.Command();
  if (name.isEmpty()) return Usage(Err, "No command was given.");
  const TCommand* command = std::find_if(std::begin(commands), std::end(commands),
                                         [&](const TCommand& c) { return name == c.Name; });
  if (command == std::end(commands)) return Usage(Err, "Unknown command '" + name + "'.");
  const QStringList arguments = CommandLine.Arguments();
  // Example: "versions" with no argument falls below Least 1, prints "Usage: merivo-host versions
  // TASK" and returns 2 without opening the store.
  if (arguments.size() < command->Least || arguments.size() > command->Most)
    return Usage(Err, QString("Usage: merivo-host ") + command->Synopsis);
  try {
    // The store is opened only after the line checks out, so a wrong command line never opens or
    // creates a store file.
    TTaskStore store(CommandLine.DatabaseFile());
    if (name == "add") return AddTask(CommandLine, store, Out);
    if (name == "tasks") return ListTasks(store, Out);
    if (name == "runs")
      return ListRuns(store, arguments.isEmpty() ? std::nullopt : std::optional(store.ResolveTask(arguments[0])), Out);
    const TStoredTask task = store.ResolveTask(arguments[0]);
    if (name == "versions") return ListVersions(store, task, Out);
    // Only export is left here, since the table lets no other name through.
    return Export(CommandLine, store, task, Out);
  } catch (...) {
    PrintFailure(Err);
    return 1;
  }
}

}  // namespace merivo
