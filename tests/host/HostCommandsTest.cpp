// The store's commands as a user types them: what they print, their exit
// status, and that a refused command leaves the store and files as they were.

#include <gtest/gtest.h>

#include <QFile>

#include "HostCommands.h"
#include "HostTestSupport.h"

namespace merivo::testing {
namespace {

// Status stays -1 until Run sets it; Out and Err collect what the command wrote.
struct TResult {
  int Status = -1;
  QString Out, Err;
};

class HostCommands : public THostTest {
 protected:
  void SetUp() override {
    THostTest::SetUp();
    Store.reset();  // the commands open the store themselves
    Demo = Path("demo.mvo");
    Write(Demo, DemoAnimation());
  }
  void Write(const QString& File, const QByteArray& Bytes) {
    QFile file(File);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
  }
  QByteArray Read(const QString& File) {
    QFile file(File);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Prepending in reverse builds "merivo-host --db StoreFile ..." from the given arguments. A line
  // that does not parse returns status 2 with only ErrorText in Err, as the program would.
  TResult Run(QStringList Arguments) {
    Arguments.prepend(StoreFile);
    Arguments.prepend("--db");
    Arguments.prepend("merivo-host");
    THostCommandLine commandLine;
    TResult result;
    if (!commandLine.Parse(Arguments)) {
      result.Err = commandLine.ErrorText();
      result.Status = 2;
      return result;
    }
    QTextStream out(&result.Out), err(&result.Err);
    result.Status = RunStoreCommand(commandLine, out, err);
    return result;
  }
  // Opens its own TTaskStore on StoreFile, expects exactly one task and returns it.
  TStoredTask OnlyTask() {
    TTaskStore store(StoreFile);
    EXPECT_EQ(store.Tasks().size(), 1u);
    return store.Tasks().front();
  }
  QString Demo;
};

TEST_F(HostCommands, AddListExportAndRunsOfATask) {
  TResult added = Run({"add", "Sigmoid loop", Demo, "--description", "The first loop", "--note", "Page one"});
  ASSERT_EQ(added.Status, 0) << added.Err.toStdString();
  const TStoredTask task = OnlyTask();
  const QString id = QString::fromStdString(FormatGUID(task.ID));
  // The quotation marks are the typographic pair, and the message ends with the task's formatted
  // GUID, the version number and the file's name.
  EXPECT_EQ(added.Out, QString::fromUtf8("Added the task \u201CSigmoid loop\u201D ") + id + " with version 1 from demo.mvo.\n");
  EXPECT_EQ(task.Description, "The first loop");
  EXPECT_EQ(TTaskStore(StoreFile).NotePages(task.ID), QStringList{"Page one"});

  const TResult tasks = Run({"tasks"});
  EXPECT_EQ(tasks.Status, 0);
  const QStringList lines = tasks.Out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2) << tasks.Out.toStdString();
  // The columns are fixed-width, so the header and the row start at the same offsets.
  EXPECT_TRUE(lines[0].startsWith("NAME          VERSIONS  CREATED")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith("Sigmoid loop  1         ")) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].endsWith(id + "  The first loop")) << lines[1].toStdString();

  {
    TTaskStore store(StoreFile);
    store.AddVersion(task.ID, Content("second version", "From the editor"));
  }
  const TResult versions = Run({"versions", id});
  EXPECT_EQ(versions.Status, 0);
  // 14 is the size in bytes of the second version's content "second version".
  EXPECT_TRUE(versions.Out.contains(" UTC  14      ")) << versions.Out.toStdString();
  EXPECT_TRUE(versions.Out.contains("From the editor")) << versions.Out.toStdString();
  EXPECT_TRUE(versions.Out.contains("Added from demo.mvo")) << versions.Out.toStdString();

  const QString newest = Path("newest.mvo"), first = Path("first.mvo");
  EXPECT_EQ(Run({"export", "Sigmoid loop", newest}).Status, 0);
  EXPECT_EQ(Read(newest), QByteArray("second version"));
  const TResult exported = Run({"export", "Sigmoid loop", "--version", "1", first});
  EXPECT_EQ(exported.Status, 0) << exported.Err.toStdString();
  EXPECT_EQ(Read(first), DemoAnimation());
  EXPECT_EQ(exported.Out, QString::fromUtf8("Wrote version 1 of \u201CSigmoid loop\u201D to ") + first +
                              QString(" (%1 bytes).\n").arg(DemoAnimation().size()));

  // Before any run is recorded, runs prints this line, with status 0.
  EXPECT_EQ(Run({"runs"}).Out, "No runs have been recorded.\n");
  {
    TTaskStore store(StoreFile);
    const TGUID played = store.LastVersion(task.ID).ID;
    // The first run is finished as task completed; the second is recorded but never finished, so
    // it shows as "run ended (not finished)".
    store.FinishRun(store.RecordRunResult(task.ID, played, rrTaskCompleted, "ann"), task.ID, played, "ann");
    store.RecordRunResult(task.ID, played, rrRunEnded, "bob");
  }
  const TResult runs = Run({"runs", "Sigmoid loop"});
  EXPECT_EQ(runs.Status, 0);
  const QStringList runLines = runs.Out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(runLines.size(), 3) << runs.Out.toStdString();
  // Both runs played version 2, the newest one when they were recorded.
  EXPECT_TRUE(runLines[1].contains(" UTC  Sigmoid loop  2        task completed ")) << runLines[1].toStdString();
  EXPECT_TRUE(runLines[1].endsWith(" ann")) << runLines[1].toStdString();
  EXPECT_TRUE(runLines[2].contains("run ended (not finished)")) << runLines[2].toStdString();
}

TEST_F(HostCommands, RefusalsExplainThemselvesAndChangeNothing) {
  ASSERT_EQ(Run({"add", "Demo", Demo}).Status, 0);
  const QString junk = Path("junk.mvo"), kept = Path("kept.mvo");
  Write(junk, "not an animation");
  Write(kept, "an earlier export");
  struct TCase {
    QStringList Arguments;
    int Status;
    QString Err;
  } cases[] = {
      {{"add", "Demo", Demo}, 1, "There is already a task named 'Demo'"},
      {{"add", "Junk", junk}, 1, "'" + junk + "' is not a Merivo animation: "},
      {{"add", "Missing", Path("missing.mvo")}, 1,
       "The animation '" + Path("missing.mvo") + "' cannot be read: there is no such file."},
      {{"add", "Folder", Path("")}, 1, "cannot be read"},
      {{"versions", "Nothing"}, 1, "There is no task named or identified as 'Nothing' in '" + StoreFile + "'."},
      {{"export", "Demo", "--version", "7", kept}, 1, "The task Demo has no version '7'; it has 1."},
      {{"export", "Demo", Path("")}, 1, "is a folder."},
      {{"export", "Demo", Path("no/folder/out.mvo")}, 1, "cannot be written"},
      {{"versions"}, 2, "Usage: merivo-host versions TASK"},
      {{"tasks", "extra"}, 2, "Usage: merivo-host tasks"},
      {{"frobnicate"}, 2, "Unknown command 'frobnicate'."},
      {{}, 2, "No command was given."},
      {{"tasks", "--colour"}, 2, "Unknown option 'colour'."},
  };
  for (const TCase& test : cases) {
    const TResult result = Run(test.Arguments);
    EXPECT_EQ(result.Status, test.Status) << test.Arguments.join(' ').toStdString();
    EXPECT_TRUE(result.Err.contains(test.Err)) << result.Err.toStdString();
    // A refused command writes only to Err, never to Out.
    EXPECT_TRUE(result.Out.isEmpty()) << result.Out.toStdString();
  }
  // After all the refusals the task still has one version, and the earlier export is untouched.
  EXPECT_EQ(OnlyTask().VersionCount, 1);
  EXPECT_EQ(Read(kept), QByteArray("an earlier export"));
}

TEST_F(HostCommands, VersionMeansTheProgramExceptForExport) {
  struct TCase {
    QStringList Arguments;
    bool WantsVersion;
    bool NeedsWindows;
  } cases[] = {
      {{"merivo-host", "--version"}, true, false},
      {{"merivo-host", "-v"}, true, false},
      {{"merivo-host", "--db", "export", "tasks", "--version"}, true, false},
      {{"merivo-host", "export", "Demo", "--version", "2", "out.mvo"}, false, false},
      {{"merivo-host", "play", "Demo"}, false, true},
      {{"merivo-host", "--db", "x.sqlite", "edit", "Demo"}, false, true},
  };
  for (const TCase& test : cases) {
    THostCommandLine commandLine;
    ASSERT_TRUE(commandLine.Parse(test.Arguments)) << commandLine.ErrorText().toStdString();
    EXPECT_EQ(commandLine.WantsVersion(), test.WantsVersion) << test.Arguments.join(' ').toStdString();
    EXPECT_EQ(commandLine.NeedsWindows(), test.NeedsWindows) << test.Arguments.join(' ').toStdString();
  }
  THostCommandLine commandLine;
  ASSERT_TRUE(commandLine.Parse({"merivo-host", "--help"}));
  const QString help = HostHelpText(commandLine);
  // The help text must name each of these options and commands.
  for (const char* word : {"--version", "--db", "add NAME FILE", "export TASK OUT", "play TASK", "edit TASK", "runs [TASK]"})
    EXPECT_TRUE(help.contains(word)) << word;
}

}  // namespace
}  // namespace merivo::testing
