/*
 * Serves the calls a task module makes on its host, answering from a TTaskStore and the current
 * task given at construction. Failures become HRESULT codes, and the last refusal's text is kept
 * in ErrorString for GetErrorString. OpenVersions tracks the versions handed out but not yet
 * closed, so an open version cannot be deleted. PlayedVersion remembers the current task's version
 * last opened, and PendingRun holds the run that CurrentTask_SetRunResult recorded, so a result is
 * stored for the opened version and CurrentTask_RunFinished marks that same run.
 */
#include "TrainingHost.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>

#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "foundation/GUIDItems.h"
#include "foundation/StreamIO.h"
#include "foundation/streams/MemoryStream.h"
#include "taskmodule/TaskRecords.h"

namespace merivo {

namespace {

std::u16string Wide(const QString& Text) { return Text.toStdU16String(); }

// Reads from the start whatever the stream's position; a stream of size 0 gives an empty array
// without calling ReadBuffer.
QByteArray ReadWhole(IStream& Stream) {
  const int32_t size = GetStreamSize(Stream);
  RewindStream(Stream);
  QByteArray bytes(size, Qt::Uninitialized);
  if (size > 0) ReadBuffer(Stream, bytes.data(), static_cast<uint32_t>(size));
  return bytes;
}

// Raised inside Answer, this comes back to the module as E_INVALIDARG with this sentence.
void Require(const void* Pointer) {
  if (!Pointer) throw E_APP_InvalidRequest("A value the host fills in was not given.");
}

}  // namespace

// The login falls back to the USER variable when there is no password entry; the full name is the
// comment's first comma field, so "Name Part,Room 2,," gives "Name Part".
void CurrentUserNames(QString& Login, QString& FullName) {
  Login.clear();
  FullName.clear();
  if (const passwd* entry = getpwuid(getuid())) {
    Login = QString::fromLocal8Bit(entry->pw_name);
    // The first field of the comment is the person's name.
    if (entry->pw_gecos) FullName = QString::fromLocal8Bit(entry->pw_gecos).section(',', 0, 0).trimmed();
  }
  if (Login.isEmpty()) Login = qEnvironmentVariable("USER");
}

// The names are read once here, not on every GetUserInfo call; Store is held by reference and must
// outlive the host.
TTrainingHost::TTrainingHost(TTaskStore& Store, const TGUID& CurrentTask) : Store(Store), CurrentTask(CurrentTask) {
  CurrentUserNames(UserName, UserFullName);
}

// Keeps exceptions from crossing the interface. The E_APP_InvalidRequest clause must stay before
// catch(...) to give E_INVALIDARG; anything else is E_FAIL. Success does not clear ErrorString.
template <class Body>
HRESULT TTrainingHost::Answer(Body body) noexcept {
  try {
    body();
    return S_OK;
  } catch (const E_APP_InvalidRequest&) {
    return Refuse(E_INVALIDARG, GetExceptionMessage());
  } catch (...) {
    return Refuse(E_FAIL, GetExceptionMessage());
  }
}

// The code is returned unchanged, so callers can write return Refuse(...) for any code.
HRESULT TTrainingHost::Refuse(HRESULT Code, const std::string& Text) {
  ErrorString = Wide(QString::fromStdString(Text));
  return Code;
}

// Returns the most recent refusal's text, even after later calls succeeded.
HRESULT TTrainingHost::GetErrorString(std::u16string* Text) {
  if (!Text) return E_POINTER;
  *Text = ErrorString;
  return S_OK;
}

// The callback is optional; the request is counted either way.
HRESULT TTrainingHost::RequestTerminate() {
  ++TerminateRequests;
  if (OnRequestTerminate) OnRequestTerminate();
  return S_OK;
}

HRESULT TTrainingHost::GetHostDisplayInfo(int32_t* Info1, int32_t* Info2, int32_t* Info3, int32_t* Info4,
                                          HWND* Window) {
  // Every pointer is checked before any is written, so a refused call writes nothing.
  if (!Info1 || !Info2 || !Info3 || !Info4 || !Window) return E_POINTER;
  *Info1 = DisplayInfo[0];
  *Info2 = DisplayInfo[1];
  *Info3 = DisplayInfo[2];
  *Info4 = DisplayInfo[3];
  *Window = ParentWindow;
  return S_OK;
}

HRESULT TTrainingHost::GetHostColour(int32_t Index, int32_t* Colour) {
  if (!Colour) return E_POINTER;
  // Only the background colour index is known; any other index is refused.
  if (Index != BackgroundColourIndex) return Refuse(E_INVALIDARG, "The host has no colour " + std::to_string(Index) + ".");
  *Colour = BackgroundColour;
  return S_OK;
}

HRESULT TTrainingHost::GetHostOption(int32_t Index, WordBool* Value) {
  if (!Value) return E_POINTER;
  // Options this host does not know are off.
  *Value = ToWordBool(Index == HideCursorOption && HideCursor);
  return S_OK;
}

HRESULT TTrainingHost::GetUserInfo(TGUID* User, std::u16string* Text1, std::u16string* Text2, int32_t* Flags) {
  return Answer([&] {
    // Flags are always 0.
    Require(User), Require(Text1), Require(Text2), Require(Flags);
    *User = Store.UserID();
    *Text1 = Wide(UserName);
    *Text2 = Wide(UserFullName);
    *Flags = 0;
  });
}

HRESULT TTrainingHost::GetTaskList(IStream* Filter, IStream* Result) {
  return Answer([&] {
    Require(Result);
    std::vector<TGUID> types;
    // Without a filter, or with one holding no identifiers, every task is listed; otherwise only
    // tasks whose module type is among the filter's identifiers, for example just those of
    // MerivoAnimationTaskType.
    if (Filter) {
      TGUIDItems filter;
      filter.LoadFromStream(*Filter);
      for (int32_t i = 0; i < filter.GetCount(); ++i) types.push_back(filter.GetItem(i)->GUID);
    }
    TTaskList list;
    for (const TStoredTask& task : Store.Tasks()) {
      if (!types.empty() && std::find(types.begin(), types.end(), task.ModuleType) == types.end()) continue;
      auto* item = new TTaskListItem();
      item->TaskID = task.ID;
      item->SecondID = task.ModuleType;
      item->Name = task.Name.toStdString();
      item->Description = task.Description.toStdString();
      list.Add(item);
    }
    list.SaveToStream(*Result);
  });
}

HRESULT TTrainingHost::GetTaskVersionList(TGUID TaskID, IStream* Result) {
  return Answer([&] {
    Require(Result);
    // Checked first so an unknown task is refused with E_INVALIDARG rather than answered with an
    // empty list.
    if (!Store.FindTask(TaskID)) throw E_APP_InvalidRequest("There is no task " + FormatGUID(TaskID) + ".");
    TTaskVersionList list;
    for (const TStoredVersion& version : Store.Versions(TaskID)) {
      auto* item = new TTaskVersionListItem();
      item->VersionID = version.ID;
      item->Description = version.Description.toStdString();
      item->TimeStamp = FormatUtc(version.Saved).toStdString();
      list.Add(item);
    }
    list.SaveToStream(*Result);
  });
}

// Value receives the task's version count.
HRESULT TTrainingHost::GetTaskInfo(TGUID TaskID, TGUID* SecondID, std::u16string* Name, std::u16string* Description,
                                   int32_t* Value) {
  return Answer([&] {
    Require(SecondID), Require(Name), Require(Description), Require(Value);
    const std::optional<TStoredTask> task = Store.FindTask(TaskID);
    if (!task) throw E_APP_InvalidRequest("There is no task " + FormatGUID(TaskID) + ".");
    *SecondID = task->ModuleType;
    *Name = Wide(task->Name);
    *Description = Wide(task->Description);
    *Value = task->VersionCount;
  });
}

// Copies the stored bytes into a new memory stream rewound to its start. Each open adds one entry
// to OpenVersions, so a version opened twice needs two closes. PlayedVersion changes only for
// versions of the current task, so opening another task's version does not change which version
// runs are recorded for.
ComPtr<IStream> TTrainingHost::OpenVersion(const TGUID& VersionID) {
  const QByteArray data = Store.VersionData(VersionID);
  ComPtr<IStream> stream = CreateMemoryStream();
  if (!data.isEmpty()) WriteBuffer(*stream, data.constData(), static_cast<uint32_t>(data.size()));
  RewindStream(*stream);
  OpenVersions.push_back(VersionID);
  if (const std::optional<TStoredVersion> version = Store.FindVersion(VersionID);
      version && version->TaskID == CurrentTask) {
    PlayedVersion = VersionID;
  }
  return stream;
}

HRESULT TTrainingHost::OpenTaskVersion(TGUID VersionID, IStream** Data) {
  // Cleared before anything can fail, so a refused call leaves no stale pointer; Detach hands the
  // stream's reference to the caller.
  if (Data) *Data = nullptr;
  return Answer([&] {
    Require(Data);
    *Data = OpenVersion(VersionID).Detach();
  });
}

HRESULT TTrainingHost::OpenLastTaskVersion(TGUID TaskID, TGUID* VersionID, IStream** Data) {
  if (Data) *Data = nullptr;
  return Answer([&] {
    Require(VersionID), Require(Data);
    if (!Store.FindTask(TaskID)) throw E_APP_InvalidRequest("There is no task " + FormatGUID(TaskID) + ".");
    // LastVersion raises when the task has no version, and the module then gets E_INVALIDARG.
    const TGUID last = Store.LastVersion(TaskID).ID;
    *Data = OpenVersion(last).Detach();
    *VersionID = last;
  });
}

HRESULT TTrainingHost::CloseTaskVersion(TGUID VersionID) {
  // Removes one entry of the version, matching one open.
  auto open = std::find(OpenVersions.begin(), OpenVersions.end(), VersionID);
  if (open == OpenVersions.end())
    return Refuse(E_INVALIDARG, "The task version " + FormatGUID(VersionID) + " is not open.");
  OpenVersions.erase(open);
  return S_OK;
}

HRESULT TTrainingHost::GetTaskRecordingInfo(TGUID, TGUID*, std::u16string*, std::u16string*, int32_t*, int32_t*,
                                            int32_t*) {
  return Refuse(E_NOTIMPL, "This host keeps no recordings.");
}

HRESULT TTrainingHost::CurrentTask_GetID(TGUID* TaskID) {
  if (!TaskID) return E_POINTER;
  *TaskID = CurrentTask;
  return S_OK;
}

HRESULT TTrainingHost::CurrentTask_GetRunInfo(int32_t Kind, WordBool* Value) {
  if (!Value) return E_POINTER;
  // Kinds 1 and 2 are known and always answered false.
  if (Kind != 1 && Kind != 2) return Refuse(E_INVALIDARG, "The host has no run information " + std::to_string(Kind) + ".");
  *Value = WordFalse;
  return S_OK;
}

HRESULT TTrainingHost::CurrentTask_GetNotePages(IStream* Result) {
  return Answer([&] {
    Require(Result);
    TTaskNotePages pages;
    for (const QString& text : Store.NotePages(CurrentTask)) {
      auto* page = new TTaskNotePage();
      page->Text = text.toStdString();
      pages.Add(page);
    }
    pages.SaveToStream(*Result);
  });
}

// Raises before the store is touched: Data must be given and hold bytes, Extra is optional, and
// any nonzero WordBool counts as true.
TVersionContent TTrainingHost::ReadContent(IStream* Data, const std::u16string& Comment, WordBool FlagA,
                                           WordBool FlagB, IStream* Extra) {
  Require(Data);
  TVersionContent content;
  content.Data = ReadWhole(*Data);
  if (content.Data.isEmpty()) throw E_APP_InvalidRequest("An empty task version is not stored.");
  content.Description = QString::fromStdU16String(Comment);
  if (Extra) content.Extra = ReadWhole(*Extra);
  content.FlagA = FlagA != 0;
  content.FlagB = FlagB != 0;
  return content;
}

HRESULT TTrainingHost::CurrentTask_SetLastVersion(IStream* Data, const std::u16string& Comment, WordBool FlagA,
                                                  WordBool FlagB, IStream* Extra) {
  // The store keeps the newest version's identifier, or adds a first version when the task has
  // none.
  return Answer([&] { Store.ReplaceLastVersion(CurrentTask, ReadContent(Data, Comment, FlagA, FlagB, Extra)); });
}

HRESULT TTrainingHost::CurrentTask_SetNewVersion(IStream* Data, const std::u16string& Comment, WordBool FlagA,
                                                 WordBool FlagB, IStream* Extra) {
  return Answer([&] { Store.AddVersion(CurrentTask, ReadContent(Data, Comment, FlagA, FlagB, Extra)); });
}

HRESULT TTrainingHost::CurrentTask_DeleteVersion(TGUID VersionID) {
  return Answer([&] {
    // Raised as plain E_APP, so the module gets E_FAIL rather than E_INVALIDARG.
    if (std::find(OpenVersions.begin(), OpenVersions.end(), VersionID) != OpenVersions.end())
      throw E_APP("The task version " + FormatGUID(VersionID) + " is open and cannot be deleted.");
    Store.DeleteVersion(CurrentTask, VersionID);
  });
}

HRESULT TTrainingHost::CurrentTask_SetRunResult(int32_t Result) {
  return Answer([&] {
    // The run is recorded against PlayedVersion, and its number is kept in PendingRun so that
    // CurrentTask_RunFinished marks this same run.
    PendingRun = Store.RecordRunResult(CurrentTask, PlayedVersion, Result, UserName);
    if (OnRunRecorded) OnRunRecorded();
  });
}

HRESULT TTrainingHost::CanStartTaskRun(WordBool* Allowed) {
  return Answer([&] {
    Require(Allowed);
    *Allowed = ToWordBool(!OnCanStartRun || OnCanStartRun());
  });
}

HRESULT TTrainingHost::CurrentTask_RunFinished() {
  return Answer([&] {
    // With PendingRun 0 the store records a finished run without a result; resetting it afterwards
    // keeps a later finish from marking the same run twice.
    Store.FinishRun(PendingRun, CurrentTask, PlayedVersion, UserName);
    PendingRun = 0;
    if (OnRunRecorded) OnRunRecorded();
  });
}

// No recordings are kept, so every request is refused with E_NOTIMPL.
HRESULT TTrainingHost::CurrentTaskRecording_GetID(TGUID*) {
  return Refuse(E_NOTIMPL, "This host keeps no recordings.");
}

}  // namespace merivo
