/*
 * Plays the host side of the task module interface in memory, with tasks and their versions kept
 * in Tasks. Nearly every entry point first goes through Enter, which logs the call in Calls and
 * returns any failure set up by Fail. Lookups that find nothing go through Refuse, which stores
 * the text GetErrorString later returns and gives E_INVALIDARG. Version data is copied into fresh
 * memory streams when opened and read whole from the module's streams when stored. OpenedVersions
 * and ClosedVersions count opens and closes so that only an open version can be closed, and IDs
 * and time stamps all come from the one counter, Sequence.
 */
#include "support/TestTaskModuleHost.h"

#include <algorithm>
#include <cstdio>

#include "foundation/GUIDItems.h"
#include "foundation/StreamIO.h"
#include "foundation/streams/MemoryStream.h"
#include "platform/TextEncoding.h"
#include "taskmodule/TaskRecords.h"

namespace merivo::testing {
namespace {

// Every byte of a stream, from its start.
TBytes ReadWhole(IStream& stream) {
  // The size is taken before rewinding, so the whole stream is read whatever its current position;
  // an empty stream gives empty bytes without a read.
  TBytes bytes(static_cast<size_t>(GetStreamSize(stream)));
  RewindStream(stream);
  if (!bytes.empty()) ReadBuffer(stream, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return bytes;
}

template <class T>
HRESULT Put(T* out, const T& value) {
  // A null out pointer gives E_POINTER and nothing is written; this is the common ending of the
  // single-result getters.
  if (out == nullptr) return E_POINTER;
  *out = value;
  return S_OK;
}

}  // namespace

TGUID TTestTaskModuleHost::NextGUID() {
  TGUID guid = MakeGUID("{7E570000-0000-4000-8000-000000000000}");
  // Each call adds the next counter value to Data1 of a fixed GUID, so IDs are unique within a
  // host and two hosts hand out the same IDs in the same order.
  guid.Data1 += ++Sequence;
  return guid;
}

std::string TTestTaskModuleHost::NextTimeStamp() {
  char text[32];
  // Shares Sequence with NextGUID, so every ID and stamp uses up one counter value; n = 3725 gives
  // 01:02:05 on the fixed day, and hours wrap at 24.
  const uint32_t n = ++Sequence;
  std::snprintf(text, sizeof text, "2026-12-13 %02u:%02u:%02u", (n / 3600) % 24, (n / 60) % 60, n % 60);
  return text;
}

TTestTask& TTestTaskModuleHost::AddTask(const std::string& Name, const std::string& Description) {
  TTestTask task;
  // SecondID, Value, run flags and note pages keep their defaults; tests set them on the returned
  // task.
  task.TaskID = NextGUID();
  task.Name = Name;
  task.Description = Description;
  Tasks.push_back(std::move(task));
  return Tasks.back();
}

TTestTaskVersion& TTestTaskModuleHost::AddVersion(TTestTask& Task, TBytes Data, const std::string& Description) {
  TTestTaskVersion version;
  // The ID is drawn before the time stamp, so the two take consecutive counter values.
  version.VersionID = NextGUID();
  version.Description = Description;
  version.TimeStamp = NextTimeStamp();
  version.Data = std::move(Data);
  Task.Versions.push_back(std::move(version));
  return Task.Versions.back();
}

TTestTask* TTestTaskModuleHost::FindTask(const TGUID& TaskID) {
  // The first task with that ID, or nullptr when there is none.
  auto found = std::find_if(Tasks.begin(), Tasks.end(), [&](const TTestTask& t) { return t.TaskID == TaskID; });
  return found == Tasks.end() ? nullptr : &*found;
}

// Searches every task's versions; Owner, when given, gets the task holding the match and is left
// untouched when nothing matches.
TTestTaskVersion* TTestTaskModuleHost::FindVersion(const TGUID& VersionID, TTestTask** Owner) {
  for (TTestTask& task : Tasks) {
    for (TTestTaskVersion& version : task.Versions) {
      if (version.VersionID == VersionID) {
        if (Owner) *Owner = &task;
        return &version;
      }
    }
  }
  return nullptr;
}

void TTestTaskModuleHost::Fail(const std::string& Operation, HRESULT Code, const std::string& ErrorText, int Times) {
  // A later Fail for the same operation replaces the earlier one. Times counts the calls that
  // fail; with 0 or less the failure is never used up, so every call fails.
  Failures[Operation] = TFailure{Code, ErrorText, Times};
}

HRESULT TTestTaskModuleHost::Enter(const char* Operation) {
  // Every call is logged before the failure check, so failed calls appear in Calls too.
  Calls.emplace_back(Operation);
  auto found = Failures.find(Operation);
  if (found == Failures.end()) return S_OK;
  TFailure failure = found->second;
  // With Times 2, the first call brings Remaining to 1, the second to 0 and erases the entry, and
  // the third succeeds. The copy taken above keeps the code and text usable after the erase.
  if (failure.Remaining > 0 && --found->second.Remaining == 0) Failures.erase(found);
  // The failure's text is what GetErrorString hands back next.
  ErrorString = Utf8ToUtf16(failure.ErrorText);
  return failure.Code;
}

HRESULT TTestTaskModuleHost::Refuse(const std::string& ErrorText) {
  // Every lookup that finds nothing ends here, with its message kept for GetErrorString.
  ErrorString = Utf8ToUtf16(ErrorText);
  return E_INVALIDARG;
}

HRESULT TTestTaskModuleHost::GetErrorString(std::u16string* Text) {
  // Logged but not passed through Enter, so it cannot be made to fail and always returns the last
  // stored text.
  Calls.emplace_back("GetErrorString");
  return Put(Text, ErrorString);
}

HRESULT TTestTaskModuleHost::RequestTerminate() {
  if (HRESULT hr = Enter("RequestTerminate"); FAILED(hr)) return hr;
  ++RequestTerminateCount;
  // The count is raised before the callback runs, so the callback sees it already raised.
  if (OnRequestTerminate) OnRequestTerminate();
  return S_OK;
}

HRESULT TTestTaskModuleHost::GetHostDisplayInfo(int32_t* Info1, int32_t* Info2, int32_t* Info3, int32_t* Info4,
                                                HWND* Window) {
  if (HRESULT hr = Enter("GetHostDisplayInfo"); FAILED(hr)) return hr;
  // The failure check comes before the pointer check, so a set-up failure wins over null
  // arguments.
  if (!Info1 || !Info2 || !Info3 || !Info4 || !Window) return E_POINTER;
  *Info1 = DisplayInfo[0];
  *Info2 = DisplayInfo[1];
  *Info3 = DisplayInfo[2];
  *Info4 = DisplayInfo[3];
  *Window = ParentWindow;
  return S_OK;
}

HRESULT TTestTaskModuleHost::GetHostColour(int32_t Index, int32_t* Colour) {
  if (HRESULT hr = Enter("GetHostColour"); FAILED(hr)) return hr;
  auto found = Colours.find(Index);
  // An unknown colour index is refused, while an unknown option index below simply reads as false.
  if (found == Colours.end()) return Refuse("The host has no colour " + std::to_string(Index) + ".");
  return Put(Colour, found->second);
}

HRESULT TTestTaskModuleHost::GetHostOption(int32_t Index, WordBool* Value) {
  if (HRESULT hr = Enter("GetHostOption"); FAILED(hr)) return hr;
  auto found = Options.find(Index);
  return Put(Value, ToWordBool(found != Options.end() && found->second));
}

HRESULT TTestTaskModuleHost::GetUserInfo(TGUID* User, std::u16string* Text1, std::u16string* Text2, int32_t* Flags) {
  if (HRESULT hr = Enter("GetUserInfo"); FAILED(hr)) return hr;
  if (!User || !Text1 || !Text2 || !Flags) return E_POINTER;
  *User = UserID;
  *Text1 = Utf8ToUtf16(UserText1);
  *Text2 = Utf8ToUtf16(UserText2);
  *Flags = UserFlags;
  return S_OK;
}

HRESULT TTestTaskModuleHost::GetTaskList(IStream* Filter, IStream* Result) {
  if (HRESULT hr = Enter("GetTaskList"); FAILED(hr)) return hr;
  if (!Result) return E_POINTER;
  LastFilter.clear();
  // A given but empty filter leaves LastFilter empty and returns every task, the same as no
  // filter; LastFilterGiven is what tells the two apart.
  LastFilterGiven = Filter != nullptr;
  if (Filter) {
    TGUIDItems filter;
    filter.LoadFromStream(*Filter);
    for (int32_t i = 0; i < filter.GetCount(); ++i) LastFilter.push_back(filter.GetItem(i)->GUID);
  }
  TTaskList list;
  for (const TTestTask& task : Tasks) {
    // Tasks are filtered by SecondID, not by TaskID.
    if (!LastFilter.empty() && std::find(LastFilter.begin(), LastFilter.end(), task.SecondID) == LastFilter.end())
      continue;
    auto* item = new TTaskListItem();
    item->TaskID = task.TaskID;
    item->SecondID = task.SecondID;
    item->Name = task.Name;
    item->Description = task.Description;
    list.Add(item);
  }
  list.SaveToStream(*Result);
  return S_OK;
}

HRESULT TTestTaskModuleHost::GetTaskVersionList(TGUID TaskID, IStream* Result) {
  if (HRESULT hr = Enter("GetTaskVersionList"); FAILED(hr)) return hr;
  if (!Result) return E_POINTER;
  TTestTask* task = FindTask(TaskID);
  // Only a known task's versions are listed, in the order they were added.
  if (!task) return Refuse("The task does not exist.");
  TTaskVersionList list;
  for (const TTestTaskVersion& version : task->Versions) {
    auto* item = new TTaskVersionListItem();
    item->VersionID = version.VersionID;
    item->Description = version.Description;
    item->TimeStamp = version.TimeStamp;
    list.Add(item);
  }
  list.SaveToStream(*Result);
  return S_OK;
}

HRESULT TTestTaskModuleHost::GetTaskInfo(TGUID TaskID, TGUID* SecondID, std::u16string* Name,
                                         std::u16string* Description, int32_t* Value) {
  if (HRESULT hr = Enter("GetTaskInfo"); FAILED(hr)) return hr;
  if (!SecondID || !Name || !Description || !Value) return E_POINTER;
  TTestTask* task = FindTask(TaskID);
  if (!task) return Refuse("The task does not exist.");
  *SecondID = task->SecondID;
  *Name = Utf8ToUtf16(task->Name);
  *Description = Utf8ToUtf16(task->Description);
  *Value = task->Value;
  return S_OK;
}

HRESULT TTestTaskModuleHost::OpenTaskVersion(TGUID VersionID, IStream** Data) {
  // The out stream is cleared before anything else, so even a failed call leaves the caller's
  // pointer null.
  if (Data) *Data = nullptr;
  if (HRESULT hr = Enter("OpenTaskVersion"); FAILED(hr)) return hr;
  if (!Data) return E_POINTER;
  TTestTaskVersion* version = FindVersion(VersionID);
  if (!version) return Refuse("The task version does not exist.");
  ComPtr<IStream> stream = CreateMemoryStream();
  // Left at its end, as a stream just written is: the module must rewind it.
  if (!version->Data.empty()) WriteBuffer(*stream, version->Data.data(), static_cast<uint32_t>(version->Data.size()));
  // Each successful open is recorded, so a version opened twice needs two closes.
  OpenedVersions.push_back(VersionID);
  *Data = stream.Detach();
  return S_OK;
}

HRESULT TTestTaskModuleHost::OpenLastTaskVersion(TGUID TaskID, TGUID* VersionID, IStream** Data) {
  if (Data) *Data = nullptr;
  if (HRESULT hr = Enter("OpenLastTaskVersion"); FAILED(hr)) return hr;
  if (!VersionID || !Data) return E_POINTER;
  TTestTask* task = FindTask(TaskID);
  if (!task) return Refuse("The task does not exist.");
  if (task->Versions.empty()) return Refuse("The task has no versions.");
  // The last version is the one most recently appended, by AddVersion or by a new version stored
  // through StoreVersion.
  const TTestTaskVersion& version = task->Versions.back();
  ComPtr<IStream> stream = CreateMemoryStream();
  if (!version.Data.empty()) WriteBuffer(*stream, version.Data.data(), static_cast<uint32_t>(version.Data.size()));
  *VersionID = version.VersionID;
  OpenedVersions.push_back(version.VersionID);
  *Data = stream.Detach();
  return S_OK;
}

HRESULT TTestTaskModuleHost::CloseTaskVersion(TGUID VersionID) {
  if (HRESULT hr = Enter("CloseTaskVersion"); FAILED(hr)) return hr;
  const auto opened = std::count(OpenedVersions.begin(), OpenedVersions.end(), VersionID);
  const auto closed = std::count(ClosedVersions.begin(), ClosedVersions.end(), VersionID);
  // A version opened twice and closed once may be closed once more; the next close is refused as
  // not open.
  if (opened <= closed) return Refuse("The task version is not open.");
  ClosedVersions.push_back(VersionID);
  return S_OK;
}

HRESULT TTestTaskModuleHost::GetTaskRecordingInfo(TGUID Recording, TGUID* SecondID, std::u16string* Name,
                                                  std::u16string* Text, int32_t* Value1, int32_t* Value2,
                                                  int32_t* Value3) {
  if (HRESULT hr = Enter("GetTaskRecordingInfo"); FAILED(hr)) return hr;
  if (!SecondID || !Name || !Text || !Value1 || !Value2 || !Value3) return E_POINTER;
  // Only the one RecordingID is known; its SecondID and all three values are always reported as
  // zero.
  if (!(Recording == RecordingID)) return Refuse("The recording does not exist.");
  *SecondID = GUID_NULL;
  *Name = Utf8ToUtf16(RecordingName);
  *Text = Utf8ToUtf16(RecordingText);
  *Value1 = *Value2 = *Value3 = 0;
  return S_OK;
}

HRESULT TTestTaskModuleHost::CurrentTask_GetID(TGUID* TaskID) {
  if (HRESULT hr = Enter("CurrentTask_GetID"); FAILED(hr)) return hr;
  return Put(TaskID, CurrentTaskID);
}

HRESULT TTestTaskModuleHost::CurrentTask_GetRunInfo(int32_t Kind, WordBool* Value) {
  if (HRESULT hr = Enter("CurrentTask_GetRunInfo"); FAILED(hr)) return hr;
  TTestTask* task = CurrentTask();
  if (!task) return Refuse("There is no current task.");
  // Kind 1 reads RunInfo1 and kind 2 reads RunInfo2; any other kind is refused.
  if (Kind != 1 && Kind != 2) return Refuse("Unknown run information.");
  return Put(Value, ToWordBool(Kind == 1 ? task->RunInfo1 : task->RunInfo2));
}

HRESULT TTestTaskModuleHost::CurrentTask_GetNotePages(IStream* Result) {
  if (HRESULT hr = Enter("CurrentTask_GetNotePages"); FAILED(hr)) return hr;
  if (!Result) return E_POINTER;
  TTestTask* task = CurrentTask();
  if (!task) return Refuse("There is no current task.");
  TTaskNotePages pages;
  for (const std::string& text : task->NotePages) {
    auto* page = new TTaskNotePage();
    page->Text = text;
    pages.Add(page);
  }
  pages.SaveToStream(*Result);
  return S_OK;
}

HRESULT TTestTaskModuleHost::StoreVersion(bool NewVersion, IStream* Data, const std::u16string& Comment,
                                          WordBool FlagA, WordBool FlagB, IStream* Extra) {
  // Not logged itself: its two callers pass through Enter under their own names. A null Data
  // pointer is checked before the current task.
  if (!Data) return E_POINTER;
  TTestTask* task = CurrentTask();
  if (!task) return Refuse("There is no current task.");
  TTestTaskVersion* version = nullptr;
  // Overwriting the last version of a task that has none creates the first version instead.
  // Overwriting keeps the version's ID but gives it a new time stamp.
  if (NewVersion || task->Versions.empty()) {
    version = &AddVersion(*task, {}, {});
  } else {
    version = &task->Versions.back();
    version->TimeStamp = NextTimeStamp();
  }
  // Data and Extra are read in full from their starts; with no Extra, any extra bytes of the
  // overwritten version are cleared.
  version->Data = ReadWhole(*Data);
  version->Extra = Extra ? ReadWhole(*Extra) : TBytes();
  version->Description = Utf16ToUtf8(Comment);
  version->FlagA = FlagA != 0;
  version->FlagB = FlagB != 0;
  return S_OK;
}

HRESULT TTestTaskModuleHost::CurrentTask_SetLastVersion(IStream* Data, const std::u16string& Comment, WordBool FlagA,
                                                        WordBool FlagB, IStream* Extra) {
  if (HRESULT hr = Enter("CurrentTask_SetLastVersion"); FAILED(hr)) return hr;
  return StoreVersion(false, Data, Comment, FlagA, FlagB, Extra);
}

HRESULT TTestTaskModuleHost::CurrentTask_SetNewVersion(IStream* Data, const std::u16string& Comment, WordBool FlagA,
                                                       WordBool FlagB, IStream* Extra) {
  if (HRESULT hr = Enter("CurrentTask_SetNewVersion"); FAILED(hr)) return hr;
  return StoreVersion(true, Data, Comment, FlagA, FlagB, Extra);
}

HRESULT TTestTaskModuleHost::CurrentTask_DeleteVersion(TGUID VersionID) {
  if (HRESULT hr = Enter("CurrentTask_DeleteVersion"); FAILED(hr)) return hr;
  TTestTask* task = CurrentTask();
  if (!task) return Refuse("There is no current task.");
  auto& versions = task->Versions;
  // Only the current task's versions are searched, so the ID of another task's version is refused.
  auto found = std::find_if(versions.begin(), versions.end(),
                            [&](const TTestTaskVersion& v) { return v.VersionID == VersionID; });
  if (found == versions.end()) return Refuse("The task version does not exist.");
  // OpenedVersions and ClosedVersions are left as they are, so a deleted version that was open can
  // still be closed.
  versions.erase(found);
  return S_OK;
}

HRESULT TTestTaskModuleHost::CurrentTask_SetRunResult(int32_t Result) {
  if (HRESULT hr = Enter("CurrentTask_SetRunResult"); FAILED(hr)) return hr;
  TTestTask* task = CurrentTask();
  if (!task) return Refuse("There is no current task.");
  // Every result is kept, in the order it was set.
  task->RunResults.push_back(Result);
  return S_OK;
}

HRESULT TTestTaskModuleHost::CanStartTaskRun(WordBool* Allowed) {
  if (HRESULT hr = Enter("CanStartTaskRun"); FAILED(hr)) return hr;
  // Reports the test-set RunMayStart flag.
  return Put(Allowed, ToWordBool(RunMayStart));
}

HRESULT TTestTaskModuleHost::CurrentTask_RunFinished() {
  if (HRESULT hr = Enter("CurrentTask_RunFinished"); FAILED(hr)) return hr;
  TTestTask* task = CurrentTask();
  if (!task) return Refuse("There is no current task.");
  // Counts the finished runs of the current task only.
  ++task->RunsFinished;
  return S_OK;
}

HRESULT TTestTaskModuleHost::CurrentTaskRecording_GetID(TGUID* Recording) {
  if (HRESULT hr = Enter("CurrentTaskRecording_GetID"); FAILED(hr)) return hr;
  // Returns the one RecordingID this host knows, the same one GetTaskRecordingInfo accepts.
  return Put(Recording, RecordingID);
}

}  // namespace merivo::testing
