#pragma once
// The reference host's task store: one SQLite file (through Qt SQL) holding
// the tasks, every version of each with its animation data, and the results
// of the trainees' runs.
//
// Every change is one transaction, so a program that dies in the middle of
// one leaves the file as it was before. The file carries its schema version
// (SQLite's user_version); a file written by a newer schema is refused, not
// guessed at. Times are kept in UTC.
//
//   TTaskStore store(TTaskStore::DefaultFileName());
//   TStoredTask task = store.AddTask("Sigmoid loop", "The first loop", data, "First draft");
//   for (const TStoredVersion& version : store.Versions(task.ID)) ...

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/Exceptions.h"
#include "platform/Guid.h"

namespace merivo {

// A request the host cannot serve as asked: a task or version that is not
// there, a name already taken. Carries its sentence alone.
class E_APP_InvalidRequest : public E_APP {
 public:
  using E_APP::E_APP;
};

// The module type that a Merivo animation task carries as its second
// identifier; the editor's task lists ask for it.
inline constexpr TGUID MerivoAnimationTaskType = MakeGUID("{D8488B5A-6F2D-4EE3-B6E0-1837851D3A00}");

struct TStoredTask {
  TGUID ID{};
  TGUID ModuleType{};
  QString Name;
  QString Description;
  QDateTime Created;
  int32_t VersionCount = 0;
};

struct TStoredVersion {
  TGUID ID{};
  TGUID TaskID{};
  int32_t Number = 0;  // 1 for the oldest version the task still has
  QString Description;
  QDateTime Saved;
  int64_t Size = 0;
  bool FlagA = false;
  bool FlagB = false;
};

// What a new or replaced version holds.
struct TVersionContent {
  QByteArray Data;
  QString Description;
  QByteArray Extra;  // the module's extra block; empty when none
  bool FlagA = false;
  bool FlagB = false;
};

// Run results as task modules report them.
enum TRunResult : int32_t { rrNone = 0, rrRunEnded = 2, rrTaskCompleted = 3 };

struct TStoredRun {
  int64_t ID = 0;
  TGUID TaskID{};
  QString TaskName;
  TGUID VersionID{};
  int32_t VersionNumber = 0;  // 0 when the version played has since been deleted
  int32_t Result = rrNone;
  bool Finished = false;
  QString User;
  QDateTime Time;
};

// "task completed", "run ended", or the number for another result.
QString RunResultText(int32_t Result);
// "2026-12-13 08:06:17 UTC".
QString FormatUtc(const QDateTime& Time);

class TTaskStore {
 public:
  static constexpr int SchemaVersion = 1;

  // Opens the store, creating the file and its tables when there is none.
  // Raises, naming the file, when it is no task store, cannot be opened or
  // was written by a newer schema.
  explicit TTaskStore(const QString& FileName);
  ~TTaskStore();
  TTaskStore(const TTaskStore&) = delete;
  TTaskStore& operator=(const TTaskStore&) = delete;

  // tasks.sqlite in the user's data folder for this program.
  static QString DefaultFileName();
  const QString& FileName() const { return File; }

  // A new task with its first version. Raises when the name is empty or
  // already taken (names select tasks on the command line).
  TStoredTask AddTask(const QString& Name, const QString& Description, const TVersionContent& FirstVersion,
                      const QStringList& NotePages = {});

  std::vector<TStoredTask> Tasks() const;
  std::optional<TStoredTask> FindTask(const TGUID& ID) const;
  // By identifier ("{...}", braces optional) or exact name; raises naming
  // what was asked for when no task matches.
  TStoredTask ResolveTask(const QString& NameOrID) const;

  // Oldest first.
  std::vector<TStoredVersion> Versions(const TGUID& TaskID) const;
  std::optional<TStoredVersion> FindVersion(const TGUID& VersionID) const;
  // By number (as Versions numbers them) or identifier; raises when the task
  // has no such version.
  TStoredVersion ResolveVersion(const TGUID& TaskID, const QString& NumberOrID) const;
  // The newest; raises when the task has none.
  TStoredVersion LastVersion(const TGUID& TaskID) const;
  QByteArray VersionData(const TGUID& VersionID) const;
  QByteArray VersionExtra(const TGUID& VersionID) const;

  TStoredVersion AddVersion(const TGUID& TaskID, const TVersionContent& Content);
  // Replaces the content of the task's newest version, keeping its
  // identifier; a task without versions gets its first one.
  TStoredVersion ReplaceLastVersion(const TGUID& TaskID, const TVersionContent& Content);
  // Raises when the version is not the task's or is its only one: a task
  // always keeps something to open.
  void DeleteVersion(const TGUID& TaskID, const TGUID& VersionID);

  QStringList NotePages(const TGUID& TaskID) const;

  // A run's result, recorded for the version that was played.
  int64_t RecordRunResult(const TGUID& TaskID, const TGUID& VersionID, int32_t Result, const QString& User);
  // Marks a recorded run finished; with Run 0, records a finished run without
  // a result.
  int64_t FinishRun(int64_t Run, const TGUID& TaskID, const TGUID& VersionID, const QString& User);
  // Oldest first; all tasks when TaskID is not given.
  std::vector<TStoredRun> Runs(const std::optional<TGUID>& TaskID = std::nullopt) const;

  // The identifier this store gives its user, the same on every start.
  TGUID UserID() const;

 private:
  void CreateOrCheckSchema();
  TStoredVersion InsertVersion(const TGUID& TaskID, const TVersionContent& Content);
  TStoredTask RequireTask(const TGUID& TaskID) const;

  QString File;
  QString Connection;
};

// A new random identifier.
TGUID NewGUID();

}  // namespace merivo
