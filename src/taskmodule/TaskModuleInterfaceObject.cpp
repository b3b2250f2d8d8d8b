/*
 * Implements the base task module object that the host drives and that calls the host back. Each
 * inbound ITaskModule method wraps its work in Inbound, which logs the call, runs the work and
 * turns any exception into E_FAIL, keeping a sentence for GetErrorString. Each outbound operation
 * goes through CallHost, which logs the call, requires and pins the current Host and checks its
 * result. Go runs a fixed sequence: host display info, user info, presentation setup, module
 * creation and resize, then the task type's own host queries, its RunTaskTypeN override and
 * AfterGo. Loading a stored version always closes it on the host again, and Shutdown, run by
 * Terminate and by destruction, leaves Host empty.
 */
#include "taskmodule/TaskModuleInterfaceObject.h"

#include <unistd.h>

#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"
#include "foundation/streams/MemoryStream.h"
#include "foundation/streams/ProgressStream.h"
#include "foundation/streams/StreamBuffer.h"
#include "platform/TextEncoding.h"
#include "taskmodule/TaskModuleLog.h"
#include "taskmodule/TaskModuleResults.h"

namespace merivo {
namespace {

// TypeNotSupported is thrown by the base RunTaskType stubs; InvalidPresentationType is thrown by
// RunGo and RunResizeDisplay for a presentation type outside 0-3.
constexpr const char* TypeNotSupported = "Task module type is not supported.";
constexpr const char* InvalidPresentationType = "Invalid presentation type.";

// [[noreturn]] lets GetModulePresentationType end without a return statement, because this always
// throws.
[[noreturn]] void RaiseNotImplemented(const char* method) {
  throw ETaskModuleError(std::string("Required method '") + method + "' is not implemented by the task module.");
}

// A source of Go as the stream the task type takes; null stays null.
ComPtr<IStream> AsStream(IUnknown* source) {
  // A null source reaches the RunTaskType override as nullptr. A non-null source without IStream
  // raises, and Go's Inbound turns that into E_FAIL.
  if (source == nullptr) return nullptr;
  ComPtr<IStream> stream;
  if (FAILED(source->QueryInterface(IID_IStream, reinterpret_cast<void**>(stream.Put()))) || !stream)
    throw E_ORV_InvalidArg("The task module's source is not a stream");
  return stream;
}

// Turns an out-pointer into a reference. A null pointer raises, so Inbound answers E_FAIL with the
// stored sentence rather than E_POINTER.
template <class T>
T& Out(T* pointer) {
  if (pointer == nullptr) throw E_ORV_ObjectPointerIsNil();
  return *pointer;
}

}  // namespace

// --- Inbound -----------------------------------------------------------------

template <class Body>
HRESULT TTaskModuleInterfaceObject::Inbound(const char* LogName, const char* FailureText, Body body) noexcept {
  try {
    // A null LogName leaves the call unlogged; GetProcessID, GetWindowHandle and BringToFront pass
    // one.
    if (LogName) LogInbound(LogName);
    body();
    return S_OK;
  } catch (...) {
    try {
      // A null FailureText, as Go passes, stores the exception's own message without a prefix.
      // Building the text can itself throw, hence the inner try with a fixed fallback so the
      // method stays noexcept.
      ErrorString = Utf8ToUtf16(FailureText ? GetExceptionMessageWithPrefix(FailureText) : GetExceptionMessage());
    } catch (...) {
      ErrorString = u"Out of memory.";
    }
    return E_FAIL;
  }
}

HRESULT TTaskModuleInterfaceObject::SetHost(IUnknown* NewHost) {
  return Inbound("SetHost", "The task module failed to get the host interface.", [&] {
    ComPtr<ITaskModuleHost1> host;
    // The QueryInterface result is not checked; only whether host was filled decides.
    if (NewHost) NewHost->QueryInterface(IID_ITaskModuleHost1, reinterpret_cast<void**>(host.Put()));
    if (!host)
      throw ETaskModuleError(
          "The version of ITaskModuleHost required by the task module is not available from the host.");
    // Host is replaced only on success, so a failed SetHost, including one with a null NewHost,
    // keeps the previous host.
    Host = std::move(host);
  });
}

HRESULT TTaskModuleInterfaceObject::GetProcessID(int32_t* ID) {
  return Inbound(nullptr, "Failed to get task module process ID.", [&] { Out(ID) = static_cast<int32_t>(getpid()); });
}

HRESULT TTaskModuleInterfaceObject::GetWindowHandle(HWND* Handle) {
  return Inbound(nullptr, "Failed to get task module handle.", [&] { Out(Handle) = GetModuleWindowHandle(); });
}

HRESULT TTaskModuleInterfaceObject::GetPresentationType(int32_t* Type) {
  return Inbound("TaskModule_GetPresentationType", "Failed to get task module presentation type.",
                 [&] { Out(Type) = GetModulePresentationType(); });
}

HRESULT TTaskModuleInterfaceObject::Go(int32_t TaskModuleType, IUnknown* Source, IUnknown* Source2) {
  return Inbound("Go", nullptr, [&] { RunGo(TaskModuleType, Source, Source2); });
}

HRESULT TTaskModuleInterfaceObject::Terminate(int32_t /*Reserved*/) {
  return Inbound("Terminate", "Failed to terminate task module.", [&] { Shutdown(); });
}

HRESULT TTaskModuleInterfaceObject::ResizeDisplay() {
  return Inbound("ResizeDisplay", "Failed to resize task module.", [&] { RunResizeDisplay(); });
}

HRESULT TTaskModuleInterfaceObject::BringToFront() {
  return Inbound(nullptr, "Failed to bring task module to front.", [&] { BringApplicationToFront(); });
}

// Bypasses Inbound, so reading the text never replaces it with a new failure.
HRESULT TTaskModuleInterfaceObject::GetErrorString(std::u16string* Text) {
  LogInbound("GetErrorString");
  if (Text == nullptr) return E_POINTER;
  *Text = ErrorString;
  return S_OK;
}

void TTaskModuleInterfaceObject::RunGo(int32_t TaskModuleType, IUnknown* Source, IUnknown* Source2) {
  // Display info comes first because HostWindow is needed below by SetApplicationOwnerWindow and
  // by the resize.
  CallHost("GetHostDisplayInfo", [&](ITaskModuleHost1& host) {
    return host.GetHostDisplayInfo(&DisplayInfo1, &DisplayInfo2, &DisplayInfo3, &DisplayInfo4, &HostWindow);
  });
  CallHost("GetUserInfo", [&](ITaskModuleHost1& host) {
    std::u16string text1, text2;
    int32_t flags = 0;
    // The user fields are written even when the call fails; CallHost then raises on the failed
    // result. Flags 5, for example, sets UserFlag0 and UserFlag2.
    const HRESULT result = host.GetUserInfo(&UserID, &text1, &text2, &flags);
    UserText1 = Utf16ToUtf8(text1);
    UserText2 = Utf16ToUtf8(text2);
    UserFlag0 = (flags & 1) != 0;
    UserFlag1 = (flags & 2) != 0;
    UserFlag2 = (flags & 4) != 0;
    UserFlag3 = (flags & 8) != 0;
    return result;
  });

  // The presentation type is checked before the module is created, so an unknown type raises
  // before any window exists.
  switch (GetModulePresentationType()) {
    case 0:
    case 1:
      break;
    case 2:
    case 3:
      SetApplicationOwnerWindow(HostWindow);
      break;
    default:
      throw ETaskModuleError(InvalidPresentationType);
  }

  CreateTaskModuleIfNotCreated();
  // This calls the public inbound ResizeDisplay, which logs and, on failure, stores its own
  // sentence. The raise here then reaches Go's Inbound, which overwrites that sentence with this
  // exception's message.
  if (FAILED(ResizeDisplay())) throw ETaskModuleError("Failed to resize task module.");

  // Types 1-3 first read the current task (3 also its run info); 6, 7 and 11 read the recording;
  // 4, 5 and 8 read nothing. Type 9 and any unlisted type raise.
  switch (TaskModuleType) {
    case 1:
      GetCurrentTaskInfo();
      RunTaskType1();
      break;
    case 2:
      GetCurrentTaskInfo();
      RunTaskType2(AsStream(Source).Get());
      break;
    case 3:
      GetCurrentTaskInfo();
      GetRunInfo();
      RunTaskType3();
      break;
    case 4:
      RunTaskType4();
      break;
    case 5:
      RunTaskType5();
      break;
    case 6:
      GetRecordingInfo();
      RunTaskType6();
      break;
    case 7:
      GetRecordingInfo();
      RunTaskType7();
      break;
    case 8:
      RunTaskType8();
      break;
    case 10:
      RunTaskType10(AsStream(Source).Get(), AsStream(Source2).Get());
      break;
    case 11:
      GetRecordingInfo();
      RunTaskType11(AsStream(Source).Get());
      break;
    case 128:
      RunTaskType128(AsStream(Source).Get());
      // Returns before AfterGo.
      return;  // a background task: the module shows nothing new
    default:
      throw ETaskModuleError("Task module type not supported");
  }
  AfterGo();
}

void TTaskModuleInterfaceObject::RunResizeDisplay() {
  // Only type 3 is sized to the host window's client rectangle; types 0-2 need nothing here.
  switch (GetModulePresentationType()) {
    case 0:
    case 1:
    case 2:
      return;
    case 3: {
      const TDisplayBounds bounds = GetWindowClientBounds(HostWindow);
      // The arguments follow SetDisplayBounds' own order, Left, Top, Height, Width.
      SetDisplayBounds(bounds.Left, bounds.Top, bounds.Height, bounds.Width);
      return;
    }
    default:
      throw ETaskModuleError(InvalidPresentationType);
  }
}

// --- Shutdown and destruction ------------------------------------------------

void TTaskModuleInterfaceObject::Shutdown() noexcept {
  // The base DestroyTaskModule always raises, so swallowing it lets a subclass without an override
  // still shut down.
  try {
    DestroyTaskModule();
  } catch (...) {
    // The module goes away whatever its window says.
  }
  // If clearing the pages or logging throws, the catch still resets Host, so Host is empty after
  // every Shutdown.
  try {
    NotePages.Clear();
    if (Host) {
      LogModule("Host set to nil.");
      Host.Reset();
    }
  } catch (...) {
    Host.Reset();
  }
}

void TTaskModuleInterfaceObject::BeforeDestruction() noexcept {
  // A logging failure must not stop the Shutdown that follows.
  try {
    LogModule("TTaskModuleInterfaceObject.Destroy");
  } catch (...) {
  }
  Shutdown();
}

// --- Outbound ----------------------------------------------------------------

ITaskModuleHost1& TTaskModuleInterfaceObject::RequireHost() const {
  if (!Host) throw E_APP_OperationNotAvailableWhenNotHosted();
  return *Host;
}

template <class Call>
void TTaskModuleInterfaceObject::CallHost(const char* Name, Call call) {
  LogOutbound(Name);
  // Held for the call: the host may terminate the module while it answers.
  ComPtr<ITaskModuleHost1> host(&RequireHost());
  // The result is checked against the pinned host that answered rather than Host, which the call
  // may have cleared.
  CheckHostResult(call(*host), host.Get());
}

void TTaskModuleInterfaceObject::GetCurrentTaskID(TGUID& TaskID) {
  CallHost("CurrentTask_GetID", [&](ITaskModuleHost1& host) { return host.CurrentTask_GetID(&TaskID); });
}

void TTaskModuleInterfaceObject::GetCurrentTaskInfo() {
  // The task ID is fetched first because GetTaskInfo takes it.
  TGUID taskID{};
  GetCurrentTaskID(taskID);
  CallHost("GetTaskInfo", [&](ITaskModuleHost1& host) {
    TGUID secondID{};
    std::u16string name, description;
    int32_t value = 0;
    const HRESULT result = host.GetTaskInfo(taskID, &secondID, &name, &description, &value);
    // The fields change only on success; on failure they keep their old values and CallHost
    // raises.
    if (SUCCEEDED(result)) {
      TaskName = Utf16ToUtf8(name);
      TaskDescription = Utf16ToUtf8(description);
      TaskValue = value;
    }
    return result;
  });
  // Cleared before asking, so a host without note pages leaves them empty rather than stale.
  NotePages.Clear();
  ComPtr<IStream> pages = CreateMemoryStream();
  bool notImplemented = false;
  CallHost("CurrentTask_GetNotePages", [&](ITaskModuleHost1& host) {
    const HRESULT result = host.CurrentTask_GetNotePages(pages.Get());
    notImplemented = result == E_NOTIMPL;  // a host without note pages
    // E_NOTIMPL is mapped to S_OK so that CallHost does not raise for it.
    return notImplemented ? S_OK : result;
  });
  if (notImplemented) return;
  // The host's writing leaves the position at the end, so the stream is rewound before loading.
  RewindStream(*pages);
  NotePages.LoadFromStream(*pages);
}

void TTaskModuleInterfaceObject::GetRunInfo() {
  // Kind 1 fills RunInfo1 and kind 2 fills RunInfo2. Any nonzero WordBool, such as WordTrue (-1),
  // counts as true, and a failed call raises before the field is set.
  for (int32_t kind : {1, 2}) {
    WordBool value = WordFalse;
    CallHost("CurrentTask_GetRunInfo", [&](ITaskModuleHost1& host) { return host.CurrentTask_GetRunInfo(kind, &value); });
    (kind == 1 ? RunInfo1 : RunInfo2) = value != 0;
  }
}

// The recording ID is fetched first for GetTaskRecordingInfo. SecondID and the three values are
// discarded.
void TTaskModuleInterfaceObject::GetRecordingInfo() {
  TGUID recordingID{};
  CallHost("CurrentTaskRecording_GetID",
           [&](ITaskModuleHost1& host) { return host.CurrentTaskRecording_GetID(&recordingID); });
  CallHost("GetTaskRecordingInfo", [&](ITaskModuleHost1& host) {
    TGUID secondID{};
    std::u16string name, text;
    int32_t value1 = 0, value2 = 0, value3 = 0;
    const HRESULT result = host.GetTaskRecordingInfo(recordingID, &secondID, &name, &text, &value1, &value2, &value3);
    if (SUCCEEDED(result)) {
      RecordingName = Utf16ToUtf8(name);
      RecordingText = Utf16ToUtf8(text);
    }
    return result;
  });
}

void TTaskModuleInterfaceObject::GetTaskList(const TGUIDItems* Filter, TTaskList& List) {
  // Clearing the list first leaves it empty if the host call raises. A null Filter sends a null
  // stream.
  List.Clear();
  ComPtr<IStream> filter;
  if (Filter) {
    filter = CreateMemoryStream();
    Filter->SaveToStream(*filter);
    RewindStream(*filter);
  }
  ComPtr<IStream> result = CreateMemoryStream();
  CallHost("GetTaskList", [&](ITaskModuleHost1& host) { return host.GetTaskList(filter.Get(), result.Get()); });
  RewindStream(*result);
  List.LoadFromStream(*result);
}

void TTaskModuleInterfaceObject::GetTaskVersionList(const TGUID& TaskID, TTaskVersionList& List) {
  List.Clear();
  ComPtr<IStream> result = CreateMemoryStream();
  CallHost("GetTaskVersionList",
           [&](ITaskModuleHost1& host) { return host.GetTaskVersionList(TaskID, result.Get()); });
  RewindStream(*result);
  List.LoadFromStream(*result);
}

void TTaskModuleInterfaceObject::CloseTaskVersion(const TGUID& VersionID) {
  CallHost("CloseTaskVersion", [&](ITaskModuleHost1& host) { return host.CloseTaskVersion(VersionID); });
}

void TTaskModuleInterfaceObject::LoadOpenedVersion(const TGUID& VersionID, const ComPtr<IStream>& Data,
                                                   const TProgressHandler* OnProgress) {
  try {
    if (!Data) throw E_ORV_ObjectPointerIsNil("The host gave no data for the task version");
    RewindStream(*Data);
    // The host's stream is read through a buffer of VersionBufferSize (65536 bytes). With a
    // handler, a progress stream over that buffer reports in ProgressPieceSize pieces.
    ComPtr<IStream> buffered(MakeComObject<TOleStreamBuffer>(Data, VersionBufferSize).Get());
    if (OnProgress) {
      auto progress = MakeComObject<TProgressStream>(buffered, ProgressPieceSize);
      progress->OnProgress = *OnProgress;
      progress->Begin(0, 1);
      // If the load fails, Finish still runs, but any failure of Finish is dropped so the load's
      // exception is the one rethrown.
      try {
        LoadTaskFromStream(*progress);
      } catch (...) {
        try {
          progress->Finish();
        } catch (...) {
          // The load's failure is the one to report.
        }
        throw;
      }
      progress->Finish();
    } else {
      LoadTaskFromStream(*buffered);
    }
  } catch (...) {
    // This catch also covers null data and a failed rewind, so the version is closed on every
    // failure path.
    try {
      CloseTaskVersion(VersionID);
    } catch (...) {
      // The host must hear that the version is closed, but the user must
      // hear why the load failed: that failure goes on.
    }
    throw;
  }
  // On success the version is closed here, and a failure to close does propagate.
  CloseTaskVersion(VersionID);
}

void TTaskModuleInterfaceObject::OpenTaskVersion(const TGUID& VersionID) {
  ComPtr<IStream> data;
  CallHost("OpenTaskVersion", [&](ITaskModuleHost1& host) { return host.OpenTaskVersion(VersionID, data.Put()); });
  LoadOpenedVersion(VersionID, data, nullptr);
}

void TTaskModuleInterfaceObject::OpenLastTaskVersion(const TGUID& TaskID) {
  TGUID versionID{};
  ComPtr<IStream> data;
  CallHost("OpenLastTaskVersion",
           [&](ITaskModuleHost1& host) { return host.OpenLastTaskVersion(TaskID, &versionID, data.Put()); });
  LoadOpenedVersion(versionID, data, nullptr);
}

void TTaskModuleInterfaceObject::OpenCurrentTaskLastVersion(const TProgressHandler& OnProgress) {
  TGUID taskID{};
  GetCurrentTaskID(taskID);
  TGUID versionID{};
  ComPtr<IStream> data;
  CallHost("OpenLastTaskVersion",
           [&](ITaskModuleHost1& host) { return host.OpenLastTaskVersion(taskID, &versionID, data.Put()); });
  // A handler is always passed, so this path always loads through the progress stream; an empty
  // OnProgress is replaced by this do-nothing one.
  static const TProgressHandler NoProgress = [](float) {};
  LoadOpenedVersion(versionID, data, OnProgress ? &OnProgress : &NoProgress);
}

void TTaskModuleInterfaceObject::SetVersion(const char* Name, IStream& Data, const std::string& Comment, bool FlagA,
                                            bool FlagB, const TORVObject* Extra) {
  ComPtr<IStream> extra;
  if (Extra) {
    extra = CreateMemoryStream();
    Extra->SaveToStream(*extra);
    RewindStream(*extra);
  }
  const std::u16string comment = Utf8ToUtf16(Comment);
  // Name is both the log name and the selector: any name other than "CurrentTask_SetNewVersion"
  // calls CurrentTask_SetLastVersion.
  const bool newVersion = std::string_view(Name) == "CurrentTask_SetNewVersion";
  CallHost(Name, [&](ITaskModuleHost1& host) {
    return newVersion
               ? host.CurrentTask_SetNewVersion(&Data, comment, ToWordBool(FlagA), ToWordBool(FlagB), extra.Get())
               : host.CurrentTask_SetLastVersion(&Data, comment, ToWordBool(FlagA), ToWordBool(FlagB), extra.Get());
  });
}

void TTaskModuleInterfaceObject::SetLastVersion(IStream& Data, const std::string& Comment, bool FlagA, bool FlagB,
                                                const TORVObject* Extra) {
  SetVersion("CurrentTask_SetLastVersion", Data, Comment, FlagA, FlagB, Extra);
}

void TTaskModuleInterfaceObject::SetNewVersion(IStream& Data, const std::string& Comment, bool FlagA, bool FlagB,
                                               const TORVObject& Extra) {
  SetVersion("CurrentTask_SetNewVersion", Data, Comment, FlagA, FlagB, &Extra);
}

void TTaskModuleInterfaceObject::DeleteVersion(const TGUID& VersionID) {
  CallHost("CurrentTask_DeleteVersion",
           [&](ITaskModuleHost1& host) { return host.CurrentTask_DeleteVersion(VersionID); });
}

// The first result is not checked at once. A failure is retried once on whatever Host is current,
// and only the retry's result raises.
void TTaskModuleInterfaceObject::RequestTerminate() {
  LogOutbound("RequestTerminate");
  ComPtr<ITaskModuleHost1> host(&RequireHost());
  const HRESULT first = host->RequestTerminate();
  LogModule("Returned from RequestTerminate");
  if (SUCCEEDED(first)) return;
  // The host may have let the module go while it answered.
  if (!Host) throw ETaskModuleError("Error calling host with RequestTerminate.");
  LogOutbound("RequestTerminate (2nd attempt)");
  host = Host;
  CheckHostResult(host->RequestTerminate(), host.Get());
  LogModule("Returned from RequestTerminate (2nd attempt)");
}

// --- What subclasses provide -------------------------------------------------

HWND TTaskModuleInterfaceObject::GetModuleWindowHandle() { return 0; }
// Raises through RaiseNotImplemented; a module must override this because Go and ResizeDisplay
// both need it.
int32_t TTaskModuleInterfaceObject::GetModulePresentationType() { RaiseNotImplemented("GetPresentationType"); }
void TTaskModuleInterfaceObject::CreateTaskModuleIfNotCreated() {
  RaiseNotImplemented("CreateTaskModuleIfNotCreated");
}
void TTaskModuleInterfaceObject::DestroyTaskModule() { RaiseNotImplemented("DestroyTaskModule"); }
void TTaskModuleInterfaceObject::SetDisplayBounds(int32_t, int32_t, int32_t, int32_t) {}
// Types 1-11 fail until a subclass overrides them, and Go reports that as E_FAIL.
void TTaskModuleInterfaceObject::RunTaskType1() { throw ETaskModuleError(TypeNotSupported); }
void TTaskModuleInterfaceObject::RunTaskType2(IStream*) { throw ETaskModuleError(TypeNotSupported); }
void TTaskModuleInterfaceObject::RunTaskType3() { throw ETaskModuleError(TypeNotSupported); }
void TTaskModuleInterfaceObject::RunTaskType4() { throw ETaskModuleError(TypeNotSupported); }
void TTaskModuleInterfaceObject::RunTaskType5() { throw ETaskModuleError(TypeNotSupported); }
void TTaskModuleInterfaceObject::RunTaskType6() { throw ETaskModuleError(TypeNotSupported); }
void TTaskModuleInterfaceObject::RunTaskType7() { throw ETaskModuleError(TypeNotSupported); }
void TTaskModuleInterfaceObject::RunTaskType8() { throw ETaskModuleError(TypeNotSupported); }
void TTaskModuleInterfaceObject::RunTaskType10(IStream*, IStream*) { throw ETaskModuleError(TypeNotSupported); }
void TTaskModuleInterfaceObject::RunTaskType11(IStream*) { throw ETaskModuleError(TypeNotSupported); }
// The background type succeeds without an override.
void TTaskModuleInterfaceObject::RunTaskType128(IStream*) {}
void TTaskModuleInterfaceObject::AfterGo() {}
void TTaskModuleInterfaceObject::LoadTaskFromStream(IStream&) { RaiseNotImplemented("LoadTaskFromStream"); }
void TTaskModuleInterfaceObject::SetApplicationOwnerWindow(HWND) {}
// All-zero bounds, so an un-overridden type 3 module is sized to an empty rectangle.
TDisplayBounds TTaskModuleInterfaceObject::GetWindowClientBounds(HWND) { return {}; }
void TTaskModuleInterfaceObject::BringApplicationToFront() {}

}  // namespace merivo
