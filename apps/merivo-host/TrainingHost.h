#pragma once
// The reference host as a task module sees it: ITaskModuleHost1 over the
// task store, for one current task. The task list, version lists and
// version data come from the store; versions the module saves are written
// to it, one transaction each; each run's result is recorded for the
// version that was played.
//
// Failures answer E_INVALIDARG (a task or version that is not there) or
// E_FAIL (the store could not do it), and GetErrorString then gives the
// sentence a user reads. What happens on the screen (closing the module,
// asking the trainee before a run) is left to the session that made the
// host, through the hooks below.

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "TaskStore.h"
#include "platform/ComObject.h"
#include "taskmodule/TaskModuleInterfaces.h"

namespace merivo {

class TTrainingHost : public TComObject<ITaskModuleHost1> {
 public:
  // Windows colour values (0x00BBGGRR) by index.
  static constexpr int32_t BackgroundColourIndex = 1;
  static constexpr int32_t HideCursorOption = 128;

  TTrainingHost(TTaskStore& Store, const TGUID& CurrentTask);

  // --- Hooks of the session ---
  // The module asked to leave; the session closes it (not from inside this
  // call: the module is still in its own call to the host).
  std::function<void()> OnRequestTerminate;
  // Before the first action of a run; missing, runs may always start.
  std::function<bool()> OnCanStartRun;
  // After a run's result or its end was recorded.
  std::function<void()> OnRunRecorded;

  // --- What the host hands out ---
  HWND ParentWindow = 0;
  int32_t DisplayInfo[4] = {0, 0, 0, 0};
  int32_t BackgroundColour = 0x000000;
  bool HideCursor = false;
  QString UserName;      // the login name
  QString UserFullName;  // may be empty

  // --- What happened ---
  // Versions opened and not yet closed.
  int32_t OpenVersionCount() const { return static_cast<int32_t>(OpenVersions.size()); }
  int32_t RequestTerminateCount() const { return TerminateRequests; }
  const TGUID& CurrentTaskID() const { return CurrentTask; }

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
  // Runs Body; an exception becomes a failing result and its sentence the
  // error string.
  template <class Body>
  HRESULT Answer(Body body) noexcept;
  HRESULT Refuse(HRESULT Code, const std::string& Text);
  ComPtr<IStream> OpenVersion(const TGUID& VersionID);
  TVersionContent ReadContent(IStream* Data, const std::u16string& Comment, WordBool FlagA, WordBool FlagB,
                              IStream* Extra);

  TTaskStore& Store;
  TGUID CurrentTask;
  std::u16string ErrorString;
  std::vector<TGUID> OpenVersions;
  // The version the module last opened of the current task: the one played.
  TGUID PlayedVersion{};
  // The run whose result was recorded and that is not yet finished; 0 for none.
  int64_t PendingRun = 0;
  int32_t TerminateRequests = 0;
};

// The login name and full name of the user running this program.
void CurrentUserNames(QString& Login, QString& FullName);

}  // namespace merivo
