/*
 * Keeps tasks, their versions, note pages and run results in an SQLite file through Qt's SQL
 * module. Each TTaskStore opens a connection of its own and checks or creates the schema. Every
 * query goes through TStoreQuery, which turns a driver failure into a sentence naming the file.
 * Changes that touch several rows run inside a TTransaction that rolls back unless committed.
 * Version numbers are never stored: they are counted from a version's place in its task's seq
 * order, so a deletion renumbers the later versions, and a run of a deleted version reads number
 * 0.
 */
#include "TaskStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTimeZone>
#include <QUuid>
#include <QVariant>

#include <atomic>

#include "foundation/Exceptions.h"

namespace merivo {

namespace {

// Identifiers are stored as FormatGUID text, so every lookup binds the same text form.
QString Text(const TGUID& ID) { return QString::fromStdString(FormatGUID(ID)); }

// Text that does not parse reads as GUID_NULL instead of raising.
TGUID ToGUID(const QVariant& Value) {
  const std::optional<TGUID> parsed = ParseGUID(Value.toString().toStdString());
  return parsed ? *parsed : GUID_NULL;
}

// Times are stored as UTC ISO text with milliseconds; ToTime reads that format back.
QString Now() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }

QDateTime ToTime(const QVariant& Value) {
  QDateTime time = QDateTime::fromString(Value.toString(), Qt::ISODateWithMs);
  // Marked UTC, the zone in which Now wrote every stored time.
  time.setTimeSpec(Qt::UTC);
  return time;
}

// Run once, in order, to fill an empty store: the referenced tasks table comes before the tables
// that refer to it, and each index follows its table.
const char* const Schema[] = {
    "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE tasks (id TEXT PRIMARY KEY, module_type TEXT NOT NULL, name TEXT NOT NULL UNIQUE, "
    "description TEXT NOT NULL, created TEXT NOT NULL)",
    // seq orders a task's versions; a replaced version keeps its place.
    "CREATE TABLE versions (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, "
    "task_id TEXT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE, description TEXT NOT NULL, "
    "saved TEXT NOT NULL, data BLOB NOT NULL, extra BLOB, flag_a INTEGER NOT NULL, flag_b INTEGER NOT NULL)",
    "CREATE INDEX versions_by_task ON versions (task_id, seq)",
    "CREATE TABLE note_pages (task_id TEXT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE, "
    "position INTEGER NOT NULL, text TEXT NOT NULL, PRIMARY KEY (task_id, position))",
    // A run keeps the identifier of the version played, which may be deleted later.
    "CREATE TABLE runs (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "task_id TEXT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE, version_id TEXT NOT NULL, "
    "result INTEGER NOT NULL, finished INTEGER NOT NULL, user TEXT NOT NULL, time TEXT NOT NULL)",
    "CREATE INDEX runs_by_task ON runs (task_id, id)",
};

// The columns must stay in the order ReadVersion reads them. length(v.data) gives the size without
// loading the blob. The last column is the version's number: the count of its task's versions with
// seq at or below its own. Example: seqs 4, 9 and 12 give numbers 1, 2 and 3; deleting seq 9 makes
// seq 12 number 2.
const char* const VersionColumns =
    "v.id, v.task_id, v.description, v.saved, length(v.data), v.flag_a, v.flag_b, "
    "(SELECT count(*) FROM versions w WHERE w.task_id = v.task_id AND w.seq <= v.seq)";

// Reads by column position, in step with VersionColumns.
TStoredVersion ReadVersion(const QSqlQuery& Query) {
  TStoredVersion version;
  version.ID = ToGUID(Query.value(0));
  version.TaskID = ToGUID(Query.value(1));
  version.Description = Query.value(2).toString();
  version.Saved = ToTime(Query.value(3));
  version.Size = Query.value(4).toLongLong();
  version.FlagA = Query.value(5).toBool();
  version.FlagB = Query.value(6).toBool();
  version.Number = Query.value(7).toInt();
  return version;
}

// VersionCount is counted afresh on each read, so it always matches the versions table.
const char* const TaskColumns =
    "t.id, t.module_type, t.name, t.description, t.created, "
    "(SELECT count(*) FROM versions v WHERE v.task_id = t.id)";

TStoredTask ReadTask(const QSqlQuery& Query) {
  TStoredTask task;
  task.ID = ToGUID(Query.value(0));
  task.ModuleType = ToGUID(Query.value(1));
  task.Name = Query.value(2).toString();
  task.Description = Query.value(3).toString();
  task.Created = ToTime(Query.value(4));
  task.VersionCount = Query.value(5).toInt();
  return task;
}

}  // namespace

// Codes without a name show as their number.
QString RunResultText(int32_t Result) {
  switch (Result) {
    case rrTaskCompleted:
      return "task completed";
    case rrRunEnded:
      return "run ended";
    case rrNone:
      return "no result";
    default:
      return QString::number(Result);
  }
}

// Example: a time of 09:05:03 UTC on some day prints as "yyyy-MM-dd 09:05:03 UTC".
QString FormatUtc(const QDateTime& Time) { return Time.toUTC().toString("yyyy-MM-dd HH:mm:ss") + " UTC"; }

TGUID NewGUID() {
  // A random UUID's text parsed into a TGUID; GUID_NULL if it does not parse.
  const std::optional<TGUID> guid = ParseGUID(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
  return guid ? *guid : GUID_NULL;
}

namespace {

// Every query of the store: prepared, bound and run, or a failure that names
// the store's file and what was being done.
class TStoreQuery {
 public:
  TStoreQuery(const QString& Connection, const QString& File, const QString& Sql)
      : Query(QSqlDatabase::database(Connection, false)), File(File) {
    // A statement that does not prepare raises at once, before any value is bound.
    if (!Query.prepare(Sql)) Fail(Query.lastError());
  }
  TStoreQuery& Bind(const QVariant& Value) {
    // Values bind by position, in the order of the statement's "?" marks.
    Query.addBindValue(Value);
    return *this;
  }
  TStoreQuery& Bind(const TGUID& Value) { return Bind(QVariant(Text(Value))); }
  // A text never binds as NULL: the columns of texts take empty ones.
  TStoreQuery& Bind(const QString& Value) { return Bind(QVariant(Value.isNull() ? QString("") : Value)); }
  QSqlQuery Run() {
    if (!Query.exec()) Fail(Query.lastError());
    // The executed query is moved out, so the caller steps through its rows.
    return std::move(Query);
  }

 private:
  [[noreturn]] void Fail(const QSqlError& Error) const {
    // databaseText is the driver's own account of the failure.
    throw E_APP("The task store '" + File.toStdString() + "' failed: " + Error.databaseText().toStdString() + ".");
  }
  QSqlQuery Query;
  QString File;
};

// One change, whole or not at all.
class TTransaction {
 public:
  TTransaction(const QString& Connection, const QString& File) : Database(QSqlDatabase::database(Connection, false)) {
    // The transaction begins on construction; when it cannot begin, nothing has changed.
    if (!Database.transaction())
      throw E_APP("The task store '" + File.toStdString() +
                  "' cannot be changed: " + Database.lastError().databaseText().toStdString() + ".");
  }
  ~TTransaction() {
    // Also runs when an exception unwinds through the change, so a partial change never stays.
    if (!Committed) Database.rollback();
  }
  void Commit(const QString& File) {
    if (!Database.commit())
      throw E_APP("The task store '" + File.toStdString() +
                  "' could not keep the change: " + Database.lastError().databaseText().toStdString() + ".");
    // Set only after a successful commit, so a failed commit is still rolled back by the
    // destructor.
    Committed = true;
  }

 private:
  QSqlDatabase Database;
  bool Committed = false;
};

}  // namespace

TTaskStore::TTaskStore(const QString& FileName) : File(FileName) {
  // A process-wide counter gives every store its own connection name, so two stores, even on one
  // file, never share a connection. The atomic lets several threads count safely.
  static std::atomic<int> connections{0};
  Connection = QString("merivo-task-store-%1").arg(++connections);
  QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", Connection);
  // The connection is invalid when the SQLite driver plugin is missing.
  if (!database.isValid())
    throw E_APP("The task store needs Qt's SQLite driver (Debian package libqt6sql6-sqlite), which is not installed.");
  const QFileInfo info(FileName);
  // A folder or other non-file path is refused before SQLite sees it; a missing file is created
  // when the database opens.
  if (info.exists() && !info.isFile()) {
    throw E_APP("The task store '" + FileName.toStdString() + "' is not a file.");
  }
  database.setDatabaseName(FileName);
  // Waits up to 5000 ms for another connection's lock rather than failing at once.
  database.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000");
  if (!database.open())
    throw E_APP("The task store '" + FileName.toStdString() +
                "' cannot be opened: " + database.lastError().databaseText().toStdString() + ".");
  CreateOrCheckSchema();
}

TTaskStore::~TTaskStore() {
  {
    // The handle is dropped before removeDatabase, because Qt expects no copies of a connection to
    // remain when it is removed.
    QSqlDatabase database = QSqlDatabase::database(Connection, false);
    database.close();
  }
  QSqlDatabase::removeDatabase(Connection);
}

QString TTaskStore::DefaultFileName() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // The folder is created so that opening the store can create the file inside it.
  QDir().mkpath(folder);
  return folder + "/tasks.sqlite";
}

void TTaskStore::CreateOrCheckSchema() {
  QSqlQuery pragma(QSqlDatabase::database(Connection, false));
  // SQLite reports user_version 0 for a new file; a file that is not SQLite fails here.
  if (!pragma.exec("PRAGMA user_version") || !pragma.next())
    throw E_APP("'" + File.toStdString() + "' is not a task store: " + pragma.lastError().databaseText().toStdString() + ".");
  const int version = pragma.value(0).toInt();
  pragma.finish();
  if (version > SchemaVersion)
    throw E_APP("The task store '" + File.toStdString() + "' was written by a newer merivo-host (schema " +
                std::to_string(version) + "); this one reads schema " + std::to_string(SchemaVersion) + ".");
  // SQLite keeps foreign keys off by default and per connection, so they are turned on at every
  // open; the ON DELETE CASCADE clauses depend on it.
  TStoreQuery(Connection, File, "PRAGMA foreign_keys = ON").Run();
  if (version == SchemaVersion) return;

  // A database of another program is not ours to add tables to.
  QSqlQuery tables = TStoreQuery(Connection, File, "SELECT count(*) FROM sqlite_master").Run();
  // Below SchemaVersion, any existing table means the file is refused; only an empty database is
  // set up.
  if (tables.next() && tables.value(0).toInt() > 0)
    throw E_APP("'" + File.toStdString() + "' is an SQLite database of another program, not a task store.");
  // Example: a new empty file has version 0 and no tables, so the whole schema, the user_id row
  // and the version are written in this one transaction.
  TTransaction transaction(Connection, File);
  for (const char* statement : Schema) TStoreQuery(Connection, File, statement).Run();
  // A random identifier for this store, read back by UserID.
  TStoreQuery(Connection, File, "INSERT INTO settings (key, value) VALUES ('user_id', ?)").Bind(NewGUID()).Run();
  TStoreQuery(Connection, File, QString("PRAGMA user_version = %1").arg(SchemaVersion)).Run();
  transaction.Commit(File);
}

TGUID TTaskStore::UserID() const {
  QSqlQuery query = TStoreQuery(Connection, File, "SELECT value FROM settings WHERE key = 'user_id'").Run();
  // GUID_NULL when the settings row is missing.
  return query.next() ? ToGUID(query.value(0)) : GUID_NULL;
}

TStoredTask TTaskStore::AddTask(const QString& Name, const QString& Description, const TVersionContent& FirstVersion,
                                const QStringList& NotePages) {
  // Example: "  Polyp  " is stored as "Polyp", and a later "Polyp" is refused with the identifier
  // of the first.
  const QString name = Name.trimmed();
  if (name.isEmpty()) throw E_APP_InvalidRequest("A task needs a name.");
  // The name check and the insert share one transaction, so no other change can slip in between
  // them.
  TTransaction transaction(Connection, File);
  QSqlQuery taken = TStoreQuery(Connection, File, "SELECT id FROM tasks WHERE name = ?").Bind(name).Run();
  if (taken.next())
    throw E_APP_InvalidRequest("There is already a task named '" + name.toStdString() + "' (" +
                           taken.value(0).toString().toStdString() + ").");
  const TGUID id = NewGUID();
  TStoreQuery(Connection, File,
              "INSERT INTO tasks (id, module_type, name, description, created) VALUES (?, ?, ?, ?, ?)")
      .Bind(id)
      .Bind(MerivoAnimationTaskType)
      .Bind(name)
      .Bind(Description)
      .Bind(Now())
      .Run();
  // Inside the same transaction, so a task never stays without its first version.
  InsertVersion(id, FirstVersion);
  // Note pages take positions 0, 1, ... in the order given.
  for (qsizetype i = 0; i < NotePages.size(); ++i) {
    TStoreQuery(Connection, File, "INSERT INTO note_pages (task_id, position, text) VALUES (?, ?, ?)")
        .Bind(id)
        .Bind(QVariant::fromValue(i))
        .Bind(NotePages[i])
        .Run();
  }
  transaction.Commit(File);
  // Read back after the commit, with VersionCount 1.
  return RequireTask(id);
}

std::vector<TStoredTask> TTaskStore::Tasks() const {
  QSqlQuery query =
      TStoreQuery(Connection, File, QString("SELECT %1 FROM tasks t ORDER BY t.name COLLATE NOCASE").arg(TaskColumns))
          .Run();
  std::vector<TStoredTask> tasks;
  while (query.next()) tasks.push_back(ReadTask(query));
  return tasks;
}

std::optional<TStoredTask> TTaskStore::FindTask(const TGUID& ID) const {
  QSqlQuery query =
      TStoreQuery(Connection, File, QString("SELECT %1 FROM tasks t WHERE t.id = ?").arg(TaskColumns)).Bind(ID).Run();
  if (!query.next()) return std::nullopt;
  return ReadTask(query);
}

TStoredTask TTaskStore::RequireTask(const TGUID& TaskID) const {
  std::optional<TStoredTask> task = FindTask(TaskID);
  if (!task) throw E_APP_InvalidRequest("There is no task " + FormatGUID(TaskID) + ".");
  return *task;
}

TStoredTask TTaskStore::ResolveTask(const QString& NameOrID) const {
  // A text that parses as an identifier is tried as one first; when no task has it, the text is
  // matched against names exactly, after trimming.
  if (const std::optional<TGUID> id = ParseGUID(NameOrID.trimmed().toStdString())) {
    if (std::optional<TStoredTask> task = FindTask(*id)) return *task;
  }
  QSqlQuery query =
      TStoreQuery(Connection, File, QString("SELECT %1 FROM tasks t WHERE t.name = ?").arg(TaskColumns))
          .Bind(NameOrID.trimmed())
          .Run();
  if (query.next()) return ReadTask(query);
  throw E_APP_InvalidRequest("There is no task named or identified as '" + NameOrID.toStdString() + "' in '" +
                         File.toStdString() + "'.");
}

// In seq order, so each version's Number is its index plus one.
std::vector<TStoredVersion> TTaskStore::Versions(const TGUID& TaskID) const {
  QSqlQuery query = TStoreQuery(Connection, File,
                                 QString("SELECT %1 FROM versions v WHERE v.task_id = ? ORDER BY v.seq").arg(VersionColumns))
                         .Bind(TaskID)
                         .Run();
  std::vector<TStoredVersion> versions;
  while (query.next()) versions.push_back(ReadVersion(query));
  return versions;
}

std::optional<TStoredVersion> TTaskStore::FindVersion(const TGUID& VersionID) const {
  QSqlQuery query =
      TStoreQuery(Connection, File, QString("SELECT %1 FROM versions v WHERE v.id = ?").arg(VersionColumns))
          .Bind(VersionID)
          .Run();
  if (!query.next()) return std::nullopt;
  return ReadVersion(query);
}

// Each version is tested as both number and identifier: "2" matches the second version, and an
// identifier matches the version that has it.
TStoredVersion TTaskStore::ResolveVersion(const TGUID& TaskID, const QString& NumberOrID) const {
  const std::vector<TStoredVersion> versions = Versions(TaskID);
  bool isNumber = false;
  const int number = NumberOrID.trimmed().toInt(&isNumber);
  const std::optional<TGUID> id = ParseGUID(NumberOrID.trimmed().toStdString());
  for (const TStoredVersion& version : versions) {
    if ((isNumber && version.Number == number) || (id && version.ID == *id)) return version;
  }
  throw E_APP_InvalidRequest("The task " + RequireTask(TaskID).Name.toStdString() + " has no version '" +
                         NumberOrID.toStdString() + "'; it has " + std::to_string(versions.size()) + ".");
}

// The newest version is the one with the highest seq; a task with none raises.
TStoredVersion TTaskStore::LastVersion(const TGUID& TaskID) const {
  const std::vector<TStoredVersion> versions = Versions(TaskID);
  if (versions.empty()) throw E_APP("The task " + RequireTask(TaskID).Name.toStdString() + " has no versions.");
  return versions.back();
}

QByteArray TTaskStore::VersionData(const TGUID& VersionID) const {
  QSqlQuery query = TStoreQuery(Connection, File, "SELECT data FROM versions WHERE id = ?").Bind(VersionID).Run();
  if (!query.next()) throw E_APP_InvalidRequest("There is no task version " + FormatGUID(VersionID) + ".");
  return query.value(0).toByteArray();
}

QByteArray TTaskStore::VersionExtra(const TGUID& VersionID) const {
  QSqlQuery query = TStoreQuery(Connection, File, "SELECT extra FROM versions WHERE id = ?").Bind(VersionID).Run();
  if (!query.next()) throw E_APP_InvalidRequest("There is no task version " + FormatGUID(VersionID) + ".");
  // Empty when extra was stored as NULL.
  return query.value(0).toByteArray();
}

// Opens no transaction of its own; every caller holds one.
TStoredVersion TTaskStore::InsertVersion(const TGUID& TaskID, const TVersionContent& Content) {
  const TGUID id = NewGUID();
  TStoreQuery(Connection, File,
              "INSERT INTO versions (id, task_id, description, saved, data, extra, flag_a, flag_b) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
      .Bind(id)
      .Bind(TaskID)
      .Bind(Content.Description)
      .Bind(Now())
      .Bind(QVariant(Content.Data.isNull() ? QByteArray("") : Content.Data))
      .Bind(Content.Extra.isEmpty() ? QVariant() : QVariant(Content.Extra))
      .Bind(int(Content.FlagA))
      .Bind(int(Content.FlagB))
      .Run();
  // Read back by identifier to get the derived Number.
  return *FindVersion(id);
}

TStoredVersion TTaskStore::AddVersion(const TGUID& TaskID, const TVersionContent& Content) {
  TTransaction transaction(Connection, File);
  // An unknown task raises here, before anything is inserted.
  RequireTask(TaskID);
  TStoredVersion version = InsertVersion(TaskID, Content);
  transaction.Commit(File);
  return version;
}

// The version keeps its identifier and seq, so its number stays; its saved time becomes now. A
// task with no versions gets a first one instead.
TStoredVersion TTaskStore::ReplaceLastVersion(const TGUID& TaskID, const TVersionContent& Content) {
  TTransaction transaction(Connection, File);
  const TStoredTask task = RequireTask(TaskID);
  TStoredVersion version;
  if (task.VersionCount == 0) {
    version = InsertVersion(TaskID, Content);
  } else {
    const TGUID id = LastVersion(TaskID).ID;
    TStoreQuery(Connection, File,
                "UPDATE versions SET description = ?, saved = ?, data = ?, extra = ?, flag_a = ?, flag_b = ? "
                "WHERE id = ?")
        .Bind(Content.Description)
        .Bind(Now())
        .Bind(QVariant(Content.Data.isNull() ? QByteArray("") : Content.Data))
        .Bind(Content.Extra.isEmpty() ? QVariant() : QVariant(Content.Extra))
        .Bind(int(Content.FlagA))
        .Bind(int(Content.FlagB))
        .Bind(id)
        .Run();
    version = *FindVersion(id);
  }
  transaction.Commit(File);
  return version;
}

void TTaskStore::DeleteVersion(const TGUID& TaskID, const TGUID& VersionID) {
  TTransaction transaction(Connection, File);
  const TStoredTask task = RequireTask(TaskID);
  const std::optional<TStoredVersion> version = FindVersion(VersionID);
  // A version of another task is refused as if it did not exist.
  if (!version || !(version->TaskID == TaskID))
    throw E_APP_InvalidRequest("The task " + task.Name.toStdString() + " has no version " + FormatGUID(VersionID) + ".");
  // Every task keeps at least one version. Runs that played a deleted version keep its identifier.
  if (task.VersionCount <= 1)
    throw E_APP("The only version of the task " + task.Name.toStdString() + " cannot be deleted.");
  TStoreQuery(Connection, File, "DELETE FROM versions WHERE id = ?").Bind(VersionID).Run();
  transaction.Commit(File);
}

QStringList TTaskStore::NotePages(const TGUID& TaskID) const {
  QSqlQuery query =
      TStoreQuery(Connection, File, "SELECT text FROM note_pages WHERE task_id = ? ORDER BY position").Bind(TaskID).Run();
  QStringList pages;
  while (query.next()) pages << query.value(0).toString();
  return pages;
}

// A run starts with finished 0; the returned row id is what FinishRun marks.
int64_t TTaskStore::RecordRunResult(const TGUID& TaskID, const TGUID& VersionID, int32_t Result, const QString& User) {
  TTransaction transaction(Connection, File);
  RequireTask(TaskID);
  QSqlQuery query = TStoreQuery(Connection, File,
                                 "INSERT INTO runs (task_id, version_id, result, finished, user, time) "
                                 "VALUES (?, ?, ?, 0, ?, ?)")
                         .Bind(TaskID)
                         .Bind(VersionID)
                         .Bind(Result)
                         .Bind(User)
                         .Bind(Now())
                         .Run();
  const int64_t id = query.lastInsertId().toLongLong();
  transaction.Commit(File);
  return id;
}

int64_t TTaskStore::FinishRun(int64_t Run, const TGUID& TaskID, const TGUID& VersionID, const QString& User) {
  // Run 0 means no result has been recorded yet: a run with rrNone is recorded first, in its own
  // transaction, and then marked finished.
  if (Run == 0) {
    Run = RecordRunResult(TaskID, VersionID, rrNone, User);
  }
  TTransaction transaction(Connection, File);
  // An id with no row updates nothing and raises nothing.
  TStoreQuery(Connection, File, "UPDATE runs SET finished = 1 WHERE id = ?").Bind(QVariant::fromValue(Run)).Run();
  transaction.Commit(File);
  return Run;
}

std::vector<TStoredRun> TTaskStore::Runs(const std::optional<TGUID>& TaskID) const {
  // The join gives the task's current name. The version number uses the same count as
  // VersionColumns and is 0 when the played version has been deleted, since no row v then matches.
  QString sql =
      "SELECT r.id, r.task_id, t.name, r.version_id, r.result, r.finished, r.user, r.time, "
      "(SELECT count(*) FROM versions w, versions v WHERE v.id = r.version_id AND w.task_id = v.task_id "
      "AND w.seq <= v.seq) FROM runs r JOIN tasks t ON t.id = r.task_id";
  if (TaskID) sql += " WHERE r.task_id = ?";
  // Ordered by id, which is the order the runs were recorded in.
  sql += " ORDER BY r.id";
  TStoreQuery statement(Connection, File, sql);
  if (TaskID) statement.Bind(*TaskID);
  QSqlQuery query = statement.Run();
  std::vector<TStoredRun> runs;
  while (query.next()) {
    TStoredRun run;
    run.ID = query.value(0).toLongLong();
    run.TaskID = ToGUID(query.value(1));
    run.TaskName = query.value(2).toString();
    run.VersionID = ToGUID(query.value(3));
    run.Result = query.value(4).toInt();
    run.Finished = query.value(5).toBool();
    run.User = query.value(6).toString();
    run.Time = ToTime(query.value(7));
    run.VersionNumber = query.value(8).toInt();
    runs.push_back(run);
  }
  return runs;
}

}  // namespace merivo
