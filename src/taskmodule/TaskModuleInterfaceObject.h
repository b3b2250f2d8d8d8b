#pragma once
// The generic task module: the object through which the training host
// drives a module (ITaskModule), and through which the module calls the
// host back. Subclasses tie it to their window by overriding the virtual
// operations below; the base keeps the host, the user and task data the
// host handed over, and the text of the last failed call.
//
// Inbound calls never let an exception out: they answer E_FAIL and keep the
// failure's sentence for GetErrorString. Outbound operations raise: the
// host's own text as E_APP_TaskModuleHost when it gives one, else the
// failure its result code stands for; calling out without a host raises
// E_APP_OperationNotAvailableWhenNotHosted.
//
// Everything runs on the user-interface thread; a host may call in while an
// outbound call is under way (Terminate while the module asks to leave).

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/GUIDItems.h"
#include "platform/ComObject.h"
#include "taskmodule/TaskModuleInterfaces.h"
#include "taskmodule/TaskRecords.h"

namespace merivo {

// A window's client rectangle in the host's terms.
struct TDisplayBounds {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
};

class TTaskModuleInterfaceObject : public TComObject<ITaskModule> {
 public:
  // How far loading a task version has come, from 0 to 1.
  using TProgressHandler = std::function<void(float Progress)>;

  static constexpr int32_t VersionBufferSize = 65536;
  static constexpr int32_t ProgressPieceSize = 1048576;

  TTaskModuleInterfaceObject() = default;

  // ITaskModule
  HRESULT SetHost(IUnknown* NewHost) override;
  HRESULT GetProcessID(int32_t* ID) override;
  HRESULT GetWindowHandle(HWND* Handle) override;
  HRESULT GetPresentationType(int32_t* Type) override;
  HRESULT Go(int32_t TaskModuleType, IUnknown* Source, IUnknown* Source2) override;
  HRESULT Terminate(int32_t Reserved) override;
  HRESULT ResizeDisplay() override;
  HRESULT BringToFront() override;
  HRESULT GetErrorString(std::u16string* Text) override;

  // Outbound operations, each a fixed sequence of host calls.
  void GetCurrentTaskID(TGUID& TaskID);
  void GetCurrentTaskInfo();
  void GetRunInfo();
  void GetRecordingInfo();
  // Filter may be null.
  void GetTaskList(const TGUIDItems* Filter, TTaskList& List);
  void GetTaskVersionList(const TGUID& TaskID, TTaskVersionList& List);
  // Load the version through LoadTaskFromStream; the host's version is
  // closed again whether or not the load succeeds.
  void OpenTaskVersion(const TGUID& VersionID);
  void OpenLastTaskVersion(const TGUID& TaskID);
  void OpenCurrentTaskLastVersion(const TProgressHandler& OnProgress = {});
  // Extra (may be null) travels in its own stream block.
  void SetLastVersion(IStream& Data, const std::string& Comment, bool FlagA, bool FlagB, const TORVObject* Extra);
  void SetNewVersion(IStream& Data, const std::string& Comment, bool FlagA, bool FlagB, const TORVObject& Extra);
  void DeleteVersion(const TGUID& VersionID);
  // The user wants to leave; the host decides what follows.
  void RequestTerminate();

  bool IsConnectedToHost() const { return static_cast<bool>(Host); }

  // What the host told the module.
  TGUID UserID{};
  std::string UserText1;
  std::string UserText2;
  bool UserFlag0 = false;
  bool UserFlag1 = false;
  bool UserFlag2 = false;
  bool UserFlag3 = false;
  std::string TaskName;  // the editor shows it in its title
  std::string TaskDescription;
  int32_t TaskValue = 0;
  bool RunInfo1 = false;
  bool RunInfo2 = false;
  TTaskNotePages NotePages;
  std::string RecordingName;
  std::string RecordingText;
  ComPtr<ITaskModuleHost1> Host;  // set by SetHost, cleared by Terminate
  int32_t DisplayInfo1 = 0;
  int32_t DisplayInfo2 = 0;
  int32_t DisplayInfo3 = 0;
  int32_t DisplayInfo4 = 0;
  HWND HostWindow = 0;
  std::u16string ErrorString;  // the last failed inbound call's sentence

 protected:
  ~TTaskModuleInterfaceObject() override = default;

  // Logs the destruction and shuts down while subclasses are still whole.
  void BeforeDestruction() noexcept override;

  // Overridden by subclasses, in this order. The base raises
  // ETaskModuleError for what a module must provide.
  virtual HWND GetModuleWindowHandle();         // 0
  virtual int32_t GetModulePresentationType();  // raises
  virtual void CreateTaskModuleIfNotCreated();  // raises
  virtual void DestroyTaskModule();             // raises
  virtual void SetDisplayBounds(int32_t Left, int32_t Top, int32_t Height, int32_t Width);  // nothing
  virtual void RunTaskType1();  // the types up to 11 raise "Task module type is not supported."
  virtual void RunTaskType2(IStream* Stream);
  virtual void RunTaskType3();
  virtual void RunTaskType4();
  virtual void RunTaskType5();
  virtual void RunTaskType6();
  virtual void RunTaskType7();
  virtual void RunTaskType8();
  virtual void RunTaskType10(IStream* Stream, IStream* Stream2);
  virtual void RunTaskType11(IStream* Stream);
  virtual void RunTaskType128(IStream* Stream);  // nothing
  virtual void AfterGo();                        // nothing
  virtual void LoadTaskFromStream(IStream& Stream);  // raises

  // What the base needs of the window system, which the core does not know.
  // Presentation types 2 and 3: the application's windows belong to Window.
  virtual void SetApplicationOwnerWindow(HWND Window);  // nothing
  // Presentation type 3 sizes the module to this rectangle of the host's window.
  virtual TDisplayBounds GetWindowClientBounds(HWND Window);  // all 0
  virtual void BringApplicationToFront();                     // nothing

  // DestroyTaskModule (its failure ignored), the note pages emptied and the
  // host let go. Terminate and destruction run it.
  void Shutdown() noexcept;

 private:
  template <class Body>
  HRESULT Inbound(const char* LogName, const char* FailureText, Body body) noexcept;
  // Logs the call, makes it on the host held at that moment and checks its result.
  template <class Call>
  void CallHost(const char* Name, Call call);
  ITaskModuleHost1& RequireHost() const;
  void CloseTaskVersion(const TGUID& VersionID);
  // Loads the version the host opened and closes it, also when loading fails.
  void LoadOpenedVersion(const TGUID& VersionID, const ComPtr<IStream>& Data, const TProgressHandler* OnProgress);
  void SetVersion(const char* Name, IStream& Data, const std::string& Comment, bool FlagA, bool FlagB,
                  const TORVObject* Extra);
  void RunGo(int32_t TaskModuleType, IUnknown* Source, IUnknown* Source2);
  void RunResizeDisplay();
};

}  // namespace merivo
