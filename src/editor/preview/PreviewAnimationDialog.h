#pragma once
// The editor's preview: the animation as a trainee meets it, played by the
// viewer control in a modal window that is the control's training host. It
// hands the animation over as the current task's newest version, lends its
// own window as the display, answers the control's questions with fixed
// values and takes the run reports without keeping them. Nothing of a
// preview goes back into the animation.
//
// The dialog lives as long as its main window and serves every preview, so
// the sizeable window reopens where the author last left it (and, with a
// settings store, where it was left in an earlier session).

#include <QDialog>
#include <QRect>

#include <string>

#include "foundation/SystemColors.h"
#include "platform/ComPtr.h"
#include "taskmodule/TaskModuleInterfaces.h"
#include "ui/ORVForm.h"

namespace merivo {

class ISettingsStore;

// The viewer control's class, {802DA637-3BC3-44E0-A8A1-B140942ACC6E}.
const TGUID& MerivoViewerClass();

class TPreviewAnimationDialog : public QDialog, public TORVForm, public ITaskModuleHost1 {
 public:
  static constexpr int DesignedClientWidth = 825;
  static constexpr int DesignedClientHeight = 577;
  static constexpr int SizeableWidth = 800;
  static constexpr int SizeableHeight = 600;
  // Blue grey (red 121, green 122, blue 214), as a Windows colour value.
  static constexpr TColor HostColour = 0xD67A79;
  static constexpr const char* HostLanguage = "en-GB";
  // Where the sizeable place is kept in the settings.
  static constexpr const char* SettingsKey = "Preview";

  // Settings may be null: the sizeable place then lasts as long as the
  // dialog. ViewerClass is the class made for each preview; the viewer
  // control linked into the editor is registered in the process when the
  // first dialog is made.
  explicit TPreviewAnimationDialog(QWidget* Owner, ISettingsStore* Settings = nullptr,
                                   const TGUID& ViewerClass = MerivoViewerClass());
  ~TPreviewAnimationDialog() override;

  // Runs one preview of AnimationData. Raises, without showing the dialog,
  // when the viewer control cannot be made (the class registry's error) or
  // refuses the dialog as its host. The viewer is released when the dialog
  // closes, in every case.
  void Execute();

  // ---- Set by the main window for one preview ----
  ComPtr<IStream> AnimationData;
  bool UseSizeablePreview = false;

  // ---- State ----
  // Text of the last failed host call, for GetErrorString.
  std::string ErrorString;
  // The window's place and size in the sizeable style.
  QRect SizeablePlace;
  bool IsSizeable() const { return Sizeable; }
  // The viewer control of the preview that is running, else null.
  ITaskModule* GetViewerModule() const { return ViewerModule.Get(); }

  // ---- IUnknown: the dialog belongs to its main window; references do not
  // keep it alive and the last one does not free it ----
  HRESULT QueryInterface(const TGUID& iid, void** object) override;
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }

  // ---- ITaskModuleHost1 ----
  HRESULT GetErrorString(std::u16string* Text) override;
  HRESULT Reserved4(int32_t Value) override;
  HRESULT RequestTerminate() override;
  HRESULT GetHostDisplayInfo(int32_t* Left, int32_t* Top, int32_t* Width, int32_t* Height,
                             HWND* ParentWindow) override;
  HRESULT GetHostColour(int32_t Index, int32_t* Colour) override;
  HRESULT GetHostOption(int32_t Index, WordBool* Value) override;
  HRESULT GetUserInfo(TGUID* UserID, std::u16string* Text1, std::u16string* Text2, int32_t* Flags) override;
  HRESULT GetTaskList(IStream* Filter, IStream* Result) override;
  HRESULT GetTaskVersionList(TGUID TaskID, IStream* Result) override;
  HRESULT GetTaskInfo(TGUID TaskID, TGUID* SecondID, std::u16string* Name, std::u16string* Description,
                      int32_t* Value) override;
  HRESULT OpenTaskVersion(TGUID VersionID, IStream** Data) override;
  HRESULT OpenLastTaskVersion(TGUID TaskID, TGUID* VersionID, IStream** Data) override;
  HRESULT CloseTaskVersion(TGUID VersionID) override;
  HRESULT Reserved20(int32_t* Value) override;
  HRESULT GetTaskRecordingInfo(TGUID RecordingID, TGUID* SecondID, std::u16string* Name, std::u16string* Text,
                               int32_t* Value1, int32_t* Value2, int32_t* Value3) override;
  HRESULT Reserved25(int32_t* Value) override;
  HRESULT Reserved26(int32_t* Value) override;
  HRESULT CurrentTask_GetID(TGUID* TaskID) override;
  HRESULT Reserved29(std::u16string* Text) override;
  HRESULT CurrentTask_GetRunInfo(int32_t Kind, WordBool* Value) override;
  HRESULT CurrentTask_GetNotePages(IStream* Result) override;
  HRESULT CurrentTask_SetLastVersion(IStream* Data, const std::u16string& Comment, WordBool FlagA, WordBool FlagB,
                                     IStream* Extra) override;
  HRESULT CurrentTask_SetNewVersion(IStream* Data, const std::u16string& Comment, WordBool FlagA, WordBool FlagB,
                                    IStream* Extra) override;
  HRESULT CurrentTask_DeleteVersion(TGUID VersionID) override;
  HRESULT CurrentTask_SetRunResult(int32_t Result) override;
  HRESULT Reserved38(int32_t* Value) override;
  HRESULT CanStartTaskRun(WordBool* Allowed) override;
  HRESULT CurrentTask_RunFinished() override;
  HRESULT Reserved42(int32_t* Value) override;
  HRESULT CurrentTaskRecording_GetID(TGUID* RecordingID) override;
  HRESULT Reserved46(int32_t* Value) override;
  HRESULT Reserved50(int32_t* Value) override;
  HRESULT Reserved51(int32_t* Value) override;
  HRESULT Reserved52(int32_t* Value) override;
  HRESULT Reserved53(std::u16string* Language) override;
  HRESULT Reserved54(int32_t* Value) override;

 protected:
  void showEvent(QShowEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void FormCreate();
  void FormShow();
  void FormResize();
  // Esc closes the preview, whichever of its controls has the focus.
  bool FormKeyDown(int Key);
  void ApplyStyle();
  void MakeBorderless();
  void MakeSizeable();
  void KeepSizeablePlace();
  void ReadSizeablePlace();
  void WriteSizeablePlace();
  // A failure in a window event goes to the application's handler (the
  // main window's); the dialog stays open.
  template <class Body>
  void Reported(Body body);
  // A host slot: a failure is kept in ErrorString and answered E_FAIL.
  template <class Body>
  HRESULT HostCall(Body body) noexcept;

  ISettingsStore* Settings;
  TGUID ViewerClass;
  ComPtr<ITaskModule> ViewerModule;
  bool Sizeable = false;
};

}  // namespace merivo
