#pragma once
// The interfaces between a task module (the editor, the viewer control) and
// the outside training host that starts it, and the outside event logger.
//
// Every slot keeps its position: a module and a host built apart must agree
// on it. Slots this system neither calls nor answers are present, named by
// their position, and answer E_NOTIMPL unless an implementation says more;
// those that hand something back take it as an out value, which a host that
// declines them still clears.
// Conventions: wide strings are std::u16string, WordBool is int16_t (-1
// true, 0 false), GUIDs travel by value, streams are IStream, out values are
// pointers the callee fills.

#include <cstdint>
#include <string>

#include "platform/ComObject.h"
#include "platform/Guid.h"
#include "platform/IDispatch.h"
#include "platform/IStream.h"
#include "platform/WindowHandle.h"

namespace merivo {

using WordBool = int16_t;
inline constexpr WordBool WordTrue = -1;
inline constexpr WordBool WordFalse = 0;
constexpr WordBool ToWordBool(bool value) { return value ? WordTrue : WordFalse; }

inline constexpr TGUID IID_ITaskModule = MakeGUID("{9B3FF998-82F6-4476-AA38-642999A25E50}");
inline constexpr TGUID IID_ITaskModuleHost1 = MakeGUID("{71AE0B8B-6D36-409D-85D3-3D423F2E69D7}");
inline constexpr TGUID IID_ITaskModuleEventLogger = MakeGUID("{E895879A-C682-47F4-8D24-D31558D36A9C}");
// The event logger class, an in-process server.
inline constexpr TGUID CLSID_TaskModuleEventLogger = MakeGUID("{B2B3EC4E-EADE-4BF1-887D-699F80F04C96}");

// What the host drives a task module with. Every operation answers S_OK or
// E_FAIL; after E_FAIL, GetErrorString tells why.
class ITaskModule : public IUnknown {
 public:
  // 3: Host is asked for ITaskModuleHost1.
  virtual HRESULT SetHost(IUnknown* Host) = 0;
  // 4
  virtual HRESULT GetProcessID(int32_t* ID) = 0;
  // 5: the module's own window, 0 when it has none.
  virtual HRESULT GetWindowHandle(HWND* Handle) = 0;
  // 6: 0 or 1 own window, 2 owned by the host's window, 3 inside it.
  virtual HRESULT GetPresentationType(int32_t* Type) = 0;
  // 7: Source and Source2 are streams for the task types that take them.
  virtual HRESULT Go(int32_t TaskModuleType, IUnknown* Source, IUnknown* Source2) = 0;
  // 8: Reserved is passed as 0 and not used by this system's modules.
  virtual HRESULT Terminate(int32_t Reserved) = 0;
  // 9
  virtual HRESULT ResizeDisplay() = 0;
  // 10
  virtual HRESULT BringToFront() = 0;
  // 11: the text of the last failure; always S_OK.
  virtual HRESULT GetErrorString(std::u16string* Text) = 0;

 protected:
  ~ITaskModule() = default;
};

// What a task module asks of the training host.
class ITaskModuleHost1 : public IUnknown {
 public:
  // 3: the text of the host's last failure; when not empty it replaces the
  // caller's error.
  virtual HRESULT GetErrorString(std::u16string* Text) = 0;
  virtual HRESULT Reserved4(int32_t /*Value*/) { return E_NOTIMPL; }
  // 5: the user wants to leave; the host closes the module.
  virtual HRESULT RequestTerminate() = 0;
  // 6: the window to show in; the four numbers are not used by the modules.
  virtual HRESULT GetHostDisplayInfo(int32_t* Info1, int32_t* Info2, int32_t* Info3, int32_t* Info4,
                                     HWND* ParentWindow) = 0;
  // 7: Index 1 is the viewer's background colour (a Windows colour value).
  virtual HRESULT GetHostColour(int32_t Index, int32_t* Colour) = 0;
  // 8: Index 128 true hides the mouse cursor in the viewer.
  virtual HRESULT GetHostOption(int32_t Index, WordBool* Value) = 0;
  virtual HRESULT Reserved9() { return E_NOTIMPL; }
  // 10: Flags bits 0 to 3 are four user flags.
  virtual HRESULT GetUserInfo(TGUID* UserID, std::u16string* Text1, std::u16string* Text2, int32_t* Flags) = 0;
  // 11: Filter holds a TGUIDItems block or is null; Result receives a task list block.
  virtual HRESULT GetTaskList(IStream* Filter, IStream* Result) = 0;
  // 12: Result receives a version list block.
  virtual HRESULT GetTaskVersionList(TGUID TaskID, IStream* Result) = 0;
  virtual HRESULT Reserved13() { return E_NOTIMPL; }
  // 14
  virtual HRESULT GetTaskInfo(TGUID TaskID, TGUID* SecondID, std::u16string* Name, std::u16string* Description,
                              int32_t* Value) = 0;
  // 15: Data holds the stored animation; CloseTaskVersion must follow.
  virtual HRESULT OpenTaskVersion(TGUID VersionID, IStream** Data) = 0;
  virtual HRESULT Reserved16() { return E_NOTIMPL; }
  // 17: the task's newest version; CloseTaskVersion must follow.
  virtual HRESULT OpenLastTaskVersion(TGUID TaskID, TGUID* VersionID, IStream** Data) = 0;
  // 18
  virtual HRESULT CloseTaskVersion(TGUID VersionID) = 0;
  virtual HRESULT Reserved19() { return E_NOTIMPL; }
  virtual HRESULT Reserved20(int32_t* /*Value*/) { return E_NOTIMPL; }
  virtual HRESULT Reserved21() { return E_NOTIMPL; }
  // 22
  virtual HRESULT GetTaskRecordingInfo(TGUID RecordingID, TGUID* SecondID, std::u16string* Name,
                                       std::u16string* Text, int32_t* Value1, int32_t* Value2,
                                       int32_t* Value3) = 0;
  virtual HRESULT Reserved23() { return E_NOTIMPL; }
  virtual HRESULT Reserved24() { return E_NOTIMPL; }
  virtual HRESULT Reserved25(int32_t* /*Value*/) { return E_NOTIMPL; }
  virtual HRESULT Reserved26(int32_t* /*Value*/) { return E_NOTIMPL; }
  virtual HRESULT Reserved27() { return E_NOTIMPL; }
  // 28: the task the host runs.
  virtual HRESULT CurrentTask_GetID(TGUID* TaskID) = 0;
  virtual HRESULT Reserved29(std::u16string* /*Text*/) { return E_NOTIMPL; }
  // 30: Kind 1 or 2.
  virtual HRESULT CurrentTask_GetRunInfo(int32_t Kind, WordBool* Value) = 0;
  // 31: Result receives a note page block; E_NOTIMPL means the task has none.
  virtual HRESULT CurrentTask_GetNotePages(IStream* Result) = 0;
  virtual HRESULT Reserved32() { return E_NOTIMPL; }
  // 33: replaces the newest version. Extra may be null.
  virtual HRESULT CurrentTask_SetLastVersion(IStream* Data, const std::u16string& Comment, WordBool FlagA,
                                             WordBool FlagB, IStream* Extra) = 0;
  // 34: adds a version.
  virtual HRESULT CurrentTask_SetNewVersion(IStream* Data, const std::u16string& Comment, WordBool FlagA,
                                            WordBool FlagB, IStream* Extra) = 0;
  // 35
  virtual HRESULT CurrentTask_DeleteVersion(TGUID VersionID) = 0;
  // 36: 2 the run ended, 3 the task was completed.
  virtual HRESULT CurrentTask_SetRunResult(int32_t Result) = 0;
  virtual HRESULT Reserved37() { return E_NOTIMPL; }
  virtual HRESULT Reserved38(int32_t* /*Value*/) { return E_NOTIMPL; }
  // 39: false keeps the trainee from starting a run.
  virtual HRESULT CanStartTaskRun(WordBool* Allowed) = 0;
  // 40
  virtual HRESULT CurrentTask_RunFinished() = 0;
  virtual HRESULT Reserved41() { return E_NOTIMPL; }
  virtual HRESULT Reserved42(int32_t* /*Value*/) { return E_NOTIMPL; }
  virtual HRESULT Reserved43() { return E_NOTIMPL; }
  // 44
  virtual HRESULT CurrentTaskRecording_GetID(TGUID* RecordingID) = 0;
  virtual HRESULT Reserved45() { return E_NOTIMPL; }
  virtual HRESULT Reserved46(int32_t* /*Value*/) { return E_NOTIMPL; }
  virtual HRESULT Reserved47() { return E_NOTIMPL; }
  virtual HRESULT Reserved48() { return E_NOTIMPL; }
  virtual HRESULT Reserved49() { return E_NOTIMPL; }
  virtual HRESULT Reserved50(int32_t* /*Value*/) { return E_NOTIMPL; }
  virtual HRESULT Reserved51(int32_t* /*Value*/) { return E_NOTIMPL; }
  virtual HRESULT Reserved52(int32_t* /*Value*/) { return E_NOTIMPL; }
  // 53: the host's language, as a tag ("en-GB").
  virtual HRESULT Reserved53(std::u16string* /*Language*/) { return E_NOTIMPL; }
  virtual HRESULT Reserved54(int32_t* /*Value*/) { return E_NOTIMPL; }

 protected:
  ~ITaskModuleHost1() = default;
};

// The application event log, an automation interface.
class ITaskModuleEventLogger : public IDispatch {
 public:
  // 7: Kind is 1 for the entries this system writes.
  virtual HRESULT WriteEntry(int32_t Kind, const std::u16string& Text) = 0;

 protected:
  ~ITaskModuleEventLogger() = default;
};

template <>
struct TInterfaceInfo<ITaskModule> {
  static constexpr const TGUID& IID = IID_ITaskModule;
  using Base = IUnknown;
};
template <>
struct TInterfaceInfo<ITaskModuleHost1> {
  static constexpr const TGUID& IID = IID_ITaskModuleHost1;
  using Base = IUnknown;
};
template <>
struct TInterfaceInfo<ITaskModuleEventLogger> {
  static constexpr const TGUID& IID = IID_ITaskModuleEventLogger;
  using Base = IDispatch;
};

}  // namespace merivo
