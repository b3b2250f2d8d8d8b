#pragma once
// A training host in memory, for the tests of everything that talks to one
// (the task-module object, the editor, the viewer control): tasks with
// their versions and run results, the user and display data a host hands
// out, failures on demand, and the calls it received in order.
//
//   auto host = MakeComObject<TTestTaskModuleHost>();
//   TTestTask& task = host->AddTask("Sigmoid loop");
//   host->AddVersion(task, animationBytes, "First draft");
//   host->CurrentTaskID = task.TaskID;
//   host->Fail("OpenLastTaskVersion", E_FAIL, "The task store is offline.");
//
// Every slot of ITaskModuleHost1 is answered; the unnamed ones E_NOTIMPL.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ComObject.h"
#include "taskmodule/TaskModuleInterfaces.h"

namespace merivo::testing {

using TBytes = std::vector<uint8_t>;

struct TTestTaskVersion {
  TGUID VersionID{};
  std::string Description;  // the comment it was saved with
  std::string TimeStamp;
  TBytes Data;
  TBytes Extra;  // the extra block saved with it, empty when none
  bool FlagA = false;
  bool FlagB = false;
};

struct TTestTask {
  TGUID TaskID{};
  TGUID SecondID{};  // the task's module type: what the task list filter selects by
  std::string Name;
  std::string Description;
  int32_t Value = 0;
  std::vector<TTestTaskVersion> Versions;  // oldest first
  std::vector<std::string> NotePages;
  bool RunInfo1 = false;
  bool RunInfo2 = false;
  std::vector<int32_t> RunResults;  // as reported by CurrentTask_SetRunResult
  int32_t RunsFinished = 0;
};

class TTestTaskModuleHost : public TComObject<ITaskModuleHost1> {
 public:
  // --- The store ---
  TTestTask& AddTask(const std::string& Name, const std::string& Description = {});
  TTestTaskVersion& AddVersion(TTestTask& Task, TBytes Data, const std::string& Description = {});
  // Null when there is no such task or version.
  TTestTask* FindTask(const TGUID& TaskID);
  TTestTask* CurrentTask() { return FindTask(CurrentTaskID); }
  TTestTaskVersion* FindVersion(const TGUID& VersionID, TTestTask** Owner = nullptr);

  std::vector<TTestTask> Tasks;
  TGUID CurrentTaskID{};

  TGUID UserID{};
  std::string UserText1;
  std::string UserText2;
  int32_t UserFlags = 0;

  int32_t DisplayInfo[4] = {0, 0, 0, 0};
  HWND ParentWindow = 0;
  std::map<int32_t, int32_t> Colours;     // by index; a missing index fails with E_INVALIDARG
  std::map<int32_t, bool> Options;        // by index; missing is false
  bool RunMayStart = true;                // CanStartTaskRun

  TGUID RecordingID{};
  std::string RecordingName;
  std::string RecordingText;

  // --- Failures ---
  // The next `Times` calls of `Operation` (-1: all of them) answer `Code`;
  // GetErrorString then gives `ErrorText` (empty: no text).
  void Fail(const std::string& Operation, HRESULT Code, const std::string& ErrorText = {}, int Times = -1);
  void StopFailing(const std::string& Operation) { Failures.erase(Operation); }

  // --- What happened ---
  std::vector<std::string> Calls;        // operation names, in order (GetErrorString included)
  std::vector<TGUID> OpenedVersions;     // in order of opening
  std::vector<TGUID> ClosedVersions;     // in order of closing
  std::vector<TGUID> LastFilter;         // the task list filter received (empty for none)
  bool LastFilterGiven = false;
  int32_t RequestTerminateCount = 0;
  // Runs inside RequestTerminate, before it answers (a host that terminates the module there).
  std::function<void()> OnRequestTerminate;

  // Versions opened and not yet closed.
  int32_t OpenVersionCount() const { return static_cast<int32_t>(OpenedVersions.size() - ClosedVersions.size()); }

  // ITaskModuleHost1
  HRESULT GetErrorString(std::u16string* Text) override;
  HRESULT RequestTerminate() override;
  HRESULT GetHostDisplayInfo(int32_t* Info1, int32_t* Info2, int32_t* Info3, int32_t* Info4,
                             HWND* Window) override;
  HRESULT GetHostColour(int32_t Index, int32_t* Colour) override;
  HRESULT GetHostOption(int32_t Index, WordBool* Value) override;
  HRESULT GetUserInfo(TGUID* User, std::u16string* Text1, std::u16string* Text2, int32_t* Flags) override;
  HRESULT GetTaskList(IStream* Filter, IStream* Result) override;
  HRESULT GetTaskVersionList(TGUID TaskID, IStream* Result) override;
  HRESULT GetTaskInfo(TGUID TaskID, TGUID* SecondID, std::u16string* Name, std::u16string* Description,
                      int32_t* Value) override;
  HRESULT OpenTaskVersion(TGUID VersionID, IStream** Data) override;
  HRESULT OpenLastTaskVersion(TGUID TaskID, TGUID* VersionID, IStream** Data) override;
  HRESULT CloseTaskVersion(TGUID VersionID) override;
  HRESULT GetTaskRecordingInfo(TGUID Recording, TGUID* SecondID, std::u16string* Name, std::u16string* Text,
                               int32_t* Value1, int32_t* Value2, int32_t* Value3) override;
  HRESULT CurrentTask_GetID(TGUID* TaskID) override;
  HRESULT CurrentTask_GetRunInfo(int32_t Kind, WordBool* Value) override;
  HRESULT CurrentTask_GetNotePages(IStream* Result) override;
  HRESULT CurrentTask_SetLastVersion(IStream* Data, const std::u16string& Comment, WordBool FlagA, WordBool FlagB,
                                     IStream* Extra) override;
  HRESULT CurrentTask_SetNewVersion(IStream* Data, const std::u16string& Comment, WordBool FlagA, WordBool FlagB,
                                    IStream* Extra) override;
  HRESULT CurrentTask_DeleteVersion(TGUID VersionID) override;
  HRESULT CurrentTask_SetRunResult(int32_t Result) override;
  HRESULT CanStartTaskRun(WordBool* Allowed) override;
  HRESULT CurrentTask_RunFinished() override;
  HRESULT CurrentTaskRecording_GetID(TGUID* Recording) override;

 private:
  struct TFailure {
    HRESULT Code;
    std::string ErrorText;
    int Remaining;
  };
  // Records the call; answers the failure configured for it, else S_OK.
  HRESULT Enter(const char* Operation);
  // Fails with E_INVALIDARG and a text the module's user would read.
  HRESULT Refuse(const std::string& ErrorText);
  HRESULT StoreVersion(bool NewVersion, IStream* Data, const std::u16string& Comment, WordBool FlagA,
                       WordBool FlagB, IStream* Extra);
  TGUID NextGUID();
  std::string NextTimeStamp();

  std::map<std::string, TFailure> Failures;
  std::u16string ErrorString;
  uint32_t Sequence = 0;
};

}  // namespace merivo::testing
