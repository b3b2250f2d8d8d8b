// The task store on a scratch file: what it keeps across starts, the order
// and numbers of versions, what it refuses, and that a change that fails
// half way leaves nothing behind.

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "HostTestSupport.h"
#include "support/Sentences.h"

namespace merivo::testing {
namespace {

// Each test starts from a fresh store file in the scratch folder; the helpers below reach that
// file directly, past the store, to change it or count its rows.
class TaskStore : public THostTest {
 protected:
  // Runs SQL on the store's file through a connection of the test's own.
  void RawSql(const QString& File, const QStringList& Statements) {
    {
      // A named connection keeps this apart from the default one; the inner block ends so that no
      // handle to it is left when removeDatabase runs, which Qt would otherwise warn about.
      QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "raw");
      database.setDatabaseName(File);
      ASSERT_TRUE(database.open());
      for (const QString& statement : Statements) {
        QSqlQuery query(database);
        // ASSERT inside this void helper returns only from the helper, reporting the statement
        // together with SQLite's error text.
        ASSERT_TRUE(query.exec(statement)) << statement.toStdString() << ": " << query.lastError().text().toStdString();
      }
      database.close();
    }
    QSqlDatabase::removeDatabase("raw");
  }
  int Count(const QString& Table) {
    // The count stays -1 when the table is missing or the query fails, so 0 always means an empty
    // table.
    int count = -1;
    {
      QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "count");
      database.setDatabaseName(StoreFile);
      database.open();
      QSqlQuery query(database);
      if (query.exec("SELECT count(*) FROM " + Table) && query.next()) count = query.value(0).toInt();
    }
    QSqlDatabase::removeDatabase("count");
    return count;
  }
  // Each call adds a task with a single version holding the demo bytes; a second call with the
  // same name is refused.
  TStoredTask AddDemo(const QString& Name = "Demo") { return Store->AddTask(Name, "The demo colon", Content(DemoAnimation(), "First")); }
};

TEST_F(TaskStore, KeepsTasksVersionsNotesAndItsUserAcrossStarts) {
  const TStoredTask task = Store->AddTask("Sigmoid loop", "A loop to pass", Content(DemoAnimation(), "First draft"),
                                          {"Page one", "Page two"});
  Store->AddVersion(task.ID, Content("second", "Second draft"));
  const TGUID user = Store->UserID();
  EXPECT_NE(user, GUID_NULL);
  // The check below allows 120 more seconds before this moment, so coarse timestamps cannot fail
  // it.
  const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);

  // Everything checked after this is read back from the file by a new store, not kept in memory.
  Reopen();
  EXPECT_EQ(Store->UserID(), user);
  ASSERT_EQ(Store->Tasks().size(), 1u);
  const TStoredTask stored = Store->Tasks().front();
  EXPECT_EQ(stored.ID, task.ID);
  EXPECT_EQ(stored.ModuleType, MerivoAnimationTaskType);
  EXPECT_EQ(stored.Name, "Sigmoid loop");
  EXPECT_EQ(stored.Description, "A loop to pass");
  EXPECT_EQ(stored.VersionCount, 2);
  EXPECT_EQ(Store->NotePages(task.ID), QStringList({"Page one", "Page two"}));

  const std::vector<TStoredVersion> versions = Store->Versions(task.ID);
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[0].Number, 1);
  EXPECT_EQ(versions[0].Description, "First draft");
  EXPECT_EQ(versions[0].Size, DemoAnimation().size());
  EXPECT_EQ(Store->VersionData(versions[0].ID), DemoAnimation());
  EXPECT_EQ(versions[1].Number, 2);
  EXPECT_EQ(Store->VersionData(versions[1].ID), QByteArray("second"));
  EXPECT_EQ(versions[1].Saved.timeSpec(), Qt::UTC);
  // The save time is in UTC and no more than a minute old.
  EXPECT_LE(versions[1].Saved.secsTo(QDateTime::currentDateTimeUtc()), 60);
  EXPECT_GE(versions[1].Saved, before.addSecs(-120));
  EXPECT_EQ(Store->LastVersion(task.ID).ID, versions[1].ID);
}

TEST_F(TaskStore, ReplacingTheLastVersionKeepsItsIdentifierAndPlace) {
  const TStoredTask task = AddDemo();
  const TStoredVersion second = Store->AddVersion(task.ID, Content("two", "Second"));
  TVersionContent replacement = Content("two, mended", "Mended");
  // Extra and FlagB are set so the replacement shows it writes every field; FlagA, never set, must
  // read false.
  replacement.Extra = "extra";
  replacement.FlagB = true;
  const TStoredVersion replaced = Store->ReplaceLastVersion(task.ID, replacement);
  // The replaced version keeps its ID and number 2, and no third version appears.
  EXPECT_EQ(replaced.ID, second.ID);
  EXPECT_EQ(replaced.Number, 2);
  EXPECT_EQ(replaced.Description, "Mended");
  EXPECT_TRUE(replaced.FlagB);
  EXPECT_FALSE(replaced.FlagA);
  EXPECT_EQ(Store->VersionData(second.ID), QByteArray("two, mended"));
  EXPECT_EQ(Store->VersionExtra(second.ID), QByteArray("extra"));
  EXPECT_EQ(Store->Versions(task.ID).size(), 2u);
}

TEST_F(TaskStore, DeletingRenumbersAndKeepsTheOnlyVersion) {
  const TStoredTask task = AddDemo();
  const TStoredTask other = AddDemo("Other");
  const TGUID first = Store->LastVersion(task.ID).ID;
  const TStoredVersion second = Store->AddVersion(task.ID, Content("two"));

  // A version belonging to another task is refused with a sentence naming this task; neither task
  // loses a version.
  EXPECT_EQ(SentenceOf([&] { Store->DeleteVersion(task.ID, Store->LastVersion(other.ID).ID); }),
            "The task Demo has no version " + FormatGUID(Store->LastVersion(other.ID).ID) + ".");
  Store->DeleteVersion(task.ID, first);
  const std::vector<TStoredVersion> left = Store->Versions(task.ID);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].ID, second.ID);
  // Deleting version 1 renumbers the remaining version from 2 to 1.
  EXPECT_EQ(left[0].Number, 1);
  // With one version left, deletion is refused, so a task is never without a version.
  EXPECT_EQ(SentenceOf([&] { Store->DeleteVersion(task.ID, second.ID); }),
            "The only version of the task Demo cannot be deleted.");
  EXPECT_EQ(Store->Versions(task.ID).size(), 1u);
  EXPECT_EQ(Store->Versions(other.ID).size(), 1u);
}

TEST_F(TaskStore, TasksAreFoundByNameOrIdentifier) {
  const TStoredTask task = AddDemo("Sigmoid loop");
  AddDemo("Another");
  const std::string id = FormatGUID(task.ID);
  // Accepted forms: the exact name, the formatted GUID, the 36 characters inside its braces, and
  // the name with spaces around it; the next check shows that case is not folded.
  for (const std::string& asked : {std::string("Sigmoid loop"), id, id.substr(1, 36), std::string(" Sigmoid loop ")})
    EXPECT_EQ(Store->ResolveTask(QString::fromStdString(asked)).ID, task.ID) << asked;
  EXPECT_EQ(SentenceOf([&] { Store->ResolveTask("sigmoid loop"); }),
            "There is no task named or identified as 'sigmoid loop' in '" + StoreFile.toStdString() + "'.");
  // Versions are found by number: "1" is the only and last version, and "2" is refused with a
  // sentence giving the count, 1.
  EXPECT_EQ(Store->ResolveVersion(task.ID, "1").ID, Store->LastVersion(task.ID).ID);
  EXPECT_EQ(SentenceOf([&] { Store->ResolveVersion(task.ID, "2"); }),
            "The task Sigmoid loop has no version '2'; it has 1.");
}

TEST_F(TaskStore, AddingATaskRefusesEmptyAndTakenNamesAndChangesNothing) {
  const TStoredTask task = AddDemo();
  // A name of spaces only counts as empty.
  EXPECT_EQ(SentenceOf([&] { AddDemo("  "); }), "A task needs a name.");
  EXPECT_EQ(SentenceOf([&] { AddDemo(); }), "There is already a task named 'Demo' (" + FormatGUID(task.ID) + ").");
  EXPECT_EQ(Store->Tasks().size(), 1u);
  // The refused adds left neither a task nor a version behind.
  EXPECT_EQ(Count("versions"), 1);
}

TEST_F(TaskStore, AChangeThatFailsHalfWayLeavesNothingBehind) {
  // The task and its version are written before the note pages; a note page
  // the database refuses must take them back out.
  RawSql(StoreFile, {"CREATE TRIGGER refuse_notes BEFORE INSERT ON note_pages "
                     "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"});
  // The trigger aborts the first note page insert; the sentence reported for the failed add
  // carries the RAISE message.
  const std::string failure = SentenceOf([&] { Store->AddTask("Demo", "", Content(DemoAnimation()), {"A page"}); });
  EXPECT_NE(failure.find("the disk is full"), std::string::npos) << failure;
  // Both counts are 0: the task and version rows written earlier in the same change were taken
  // back.
  EXPECT_EQ(Count("tasks"), 0);
  EXPECT_EQ(Count("versions"), 0);
  // The store goes on working.
  AddDemo();
  EXPECT_EQ(Count("tasks"), 1);
}

TEST_F(TaskStore, RunsAreRecordedForTheVersionPlayed) {
  const TStoredTask task = AddDemo();
  const TStoredTask other = AddDemo("Other");
  const TGUID played = Store->LastVersion(task.ID).ID;
  // The returned run number is passed to FinishRun to mark that same run finished.
  const int64_t run = Store->RecordRunResult(task.ID, played, rrRunEnded, "ann");
  Store->FinishRun(run, task.ID, played, "ann");
  // With run number 0, a run is recorded with no result (rrNone) and already finished.
  Store->FinishRun(0, task.ID, played, "bob");  // a run that ended without a result
  Store->RecordRunResult(other.ID, Store->LastVersion(other.ID).ID, rrTaskCompleted, "ann");

  // As the checks show, runs come back in recording order: the finished result, the run without a
  // result, then the other task's completed run, which was never finished.
  const std::vector<TStoredRun> runs = Store->Runs();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].Result, rrRunEnded);
  EXPECT_TRUE(runs[0].Finished);
  EXPECT_EQ(runs[0].VersionNumber, 1);
  EXPECT_EQ(runs[0].TaskName, "Demo");
  EXPECT_EQ(runs[0].User, "ann");
  EXPECT_EQ(runs[1].Result, rrNone);
  EXPECT_TRUE(runs[1].Finished);
  EXPECT_EQ(runs[2].Result, rrTaskCompleted);
  EXPECT_FALSE(runs[2].Finished);
  EXPECT_EQ(Store->Runs(other.ID).size(), 1u);

  // The run outlives the version it played.
  Store->AddVersion(task.ID, Content("two"));
  Store->DeleteVersion(task.ID, played);
  // After its version is deleted, the run reports version number 0 but keeps the version's ID.
  EXPECT_EQ(Store->Runs(task.ID).front().VersionNumber, 0);
  EXPECT_EQ(Store->Runs(task.ID).front().VersionID, played);
}

// Each bad file is read before and after the failed open, so a refusal must leave its bytes
// untouched.
TEST_F(TaskStore, RefusesFilesThatAreNoStoreOfItsSchemaAndLeavesThemAlone) {
  Store.reset();
  const QString newer = Path("newer.sqlite");
  // A short-lived store writes a valid schema-1 file, whose user_version is then raised to 2 so
  // that it reads as newer.
  TTaskStore{newer};
  RawSql(newer, {"PRAGMA user_version = 2"});
  const QString foreign = Path("foreign.sqlite");
  // An SQLite file holding a table of its own and no task store schema.
  RawSql(foreign, {"CREATE TABLE addresses (name TEXT)"});
  const QString text = Path("notes.txt");
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // 4096 bytes of plain text, which SQLite rejects as not a database.
  file.write(QByteArray(4096, 'x'));
  file.close();

  struct TCase {
    QString File;
    std::string Sentence;
  } cases[] = {
      {newer, "The task store '" + newer.toStdString() +
                  "' was written by a newer merivo-host (schema 2); this one reads schema 1."},
      {foreign, "'" + foreign.toStdString() + "' is an SQLite database of another program, not a task store."},
      {text, "'" + text.toStdString() + "' is not a task store: file is not a database."},
      {Path(""), "The task store '" + Path("").toStdString() + "' is not a file."},
      {Path("no/such/folder/tasks.sqlite"), "The task store '" + Path("no/such/folder/tasks.sqlite").toStdString() +
                                                "' cannot be opened: unable to open database file."},
  };
  for (const TCase& test : cases) {
    QFile before(test.File);
    // A path that cannot be opened, such as the folder or the missing one, compares as empty bytes
    // both before and after.
    const QByteArray bytes = before.open(QIODevice::ReadOnly) ? before.readAll() : QByteArray();
    before.close();
    EXPECT_EQ(SentenceOf([&] { TTaskStore store(test.File); }), test.Sentence);
    QFile after(test.File);
    EXPECT_EQ(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray(), bytes) << test.File.toStdString();
  }
}

}  // namespace
}  // namespace merivo::testing
