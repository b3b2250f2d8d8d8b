/*
 * Wraps a TAnimationViewer as a component driven by three kinds of caller: a script through
 * IDispatch and the IMerivoViewer properties, a task host through ITaskModule, and an embedding
 * container through IViewerEmbedding. The viewer widget starts inside a private parking window. Go
 * or Activate moves it into a host's window, and Terminate or Deactivate hides it and moves it
 * back. IMerivoViewer members turn any failure into E_FAIL through Member, while ITaskModule calls
 * go through TaskCall, which keeps the message for GetErrorString. A task run needs SetHost before
 * Go; the viewer's callbacks then ask the host before a run starts and report the run's result to
 * it.
 */
#include "viewer/control/MerivoViewer.h"

#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"
#include "foundation/SystemColors.h"
#include "foundation/streams/StreamBuffer.h"
#include "platform/TextEncoding.h"
#include "taskmodule/TaskModuleResults.h"
#include "viewer/AnimationViewer.h"
#include "viewer/control/ControlFileName.h"

namespace merivo {
namespace {

// The read buffer a task version is loaded through.
constexpr int32_t VersionBufferSize = 65536;
// Codes passed to the host's option and colour queries, and the presentation type
// GetPresentationType reports.
constexpr int32_t HostOptionHideCursor = 128;
constexpr int32_t HostColourBackground = 1;
constexpr int32_t PresentationInsideHostWindow = 3;

constexpr const char* NoHostInterface =
    "The version of ITaskModuleHost required by the task module is not available from the host.";
constexpr const char* NoHost = "The viewer control has no host: SetHost must come first.";

// Turns a null out-pointer into an exception, which Member or TaskCall then return as E_FAIL.
template <class T>
T& Out(T* pointer) {
  if (pointer == nullptr) throw E_ORV_ObjectPointerIsNil();
  return *pointer;
}

// Follows the VARIANT_BOOL convention: true is -1 with all bits set, false is 0.
int16_t ToVariantBool(bool value) { return value ? int16_t(-1) : int16_t(0); }

bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only ASCII letters are folded; every other character must match exactly.
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The class name without its namespace, as the platform names window classes.
std::u16string ViewerClassName(const QWidget& widget) {
  std::string name = widget.metaObject()->className();
  // "merivo::TAnimationViewer", for example, gives "TAnimationViewer".
  if (const size_t colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
  return Utf8ToUtf16(name);
}

}  // namespace

// Counts living controls: the constructor adds one and the destructor takes one away.
std::atomic<int> TMerivoViewer::LiveObjects{0};

QWidget* ResolveWindowHandle(HWND Handle) {
  // A 0 handle means no window and gives null. A nonzero handle that is no widget of this process
  // raises E_ORV_InvalidArg, which Activate answers with E_HANDLE.
  if (Handle == 0) return nullptr;
  QWidget* widget = QWidget::find(static_cast<WId>(Handle));
  if (!widget) {
    char text[96];
    std::snprintf(text, sizeof text, "The window handle 0x%llx is not a window of this program",
                  static_cast<unsigned long long>(Handle));
    throw E_ORV_InvalidArg(text);
  }
  return widget;
}

TMerivoViewer::TMerivoViewer() {
  // The viewer is a widget and can only exist under a widget application made by the container.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    throw E_ORV_InvalidArg("The Merivo Viewer control needs the container's QApplication");
  ParkingWindow = std::make_unique<QWidget>();
  ParkingWindow->setObjectName(QStringLiteral("MerivoViewerParking"));
  // Not hidden explicitly: a container that takes the widget as it is
  // (setCentralWidget, a layout) shows it with itself.
  Viewer = new TAnimationViewer(ParkingWindow.get());
  // Both callbacks are wired from the start but reach the host only once SetHost has set Host;
  // until then CanStartRun allows every run and ReportRun does nothing.
  Viewer->OnBeforeFirstAction = [this](TAnimationViewer&) { return CanStartRun(); };
  Viewer->OnTaskReport = [this](TAnimationViewer&) { ReportRun(); };
  ++LiveObjects;
}

TMerivoViewer::~TMerivoViewer() {
  // The viewer may live in a container's window: it goes with the control.
  delete Viewer.data();
  --LiveObjects;
}

TAnimationViewer* TMerivoViewer::GetViewer() const { return Viewer.data(); }

TAnimationViewer& TMerivoViewer::RequireViewer() const {
  if (!Viewer) throw E_ORV_ObjectPointerIsNil("The viewer's window was destroyed with its container");
  return *Viewer;
}

// A member of IMerivoViewer: a failure answers E_FAIL and goes no further.
template <class Body>
HRESULT TMerivoViewer::Member(Body body) noexcept {
  try {
    body();
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

// A call of ITaskModule: a failure keeps its sentence for GetErrorString.
template <class Body>
HRESULT TMerivoViewer::TaskCall(Body body) noexcept {
  try {
    body();
    return S_OK;
  } catch (...) {
    // Building the message can throw too; LastError is then emptied rather than left holding an
    // older error, and E_FAIL is still returned.
    try {
      LastError = GetExceptionMessage();
    } catch (...) {
      LastError.clear();
    }
    return E_FAIL;
  }
}

// --- IDispatch ---------------------------------------------------------------

namespace {

struct TMemberName {
  const char16_t* Name;
  int32_t DispatchId;
};
// The names GetIDsOfNames knows, matched ignoring ASCII case; Invoke dispatches on their ids.
constexpr TMemberName MemberNames[] = {
    {u"FileName", DISPID_MerivoViewer_FileName},       {u"Enabled", DISPID_MerivoViewer_Enabled},
    {u"Visible", DISPID_MerivoViewer_Visible},         {u"ClassNameIs", DISPID_MerivoViewer_ClassNameIs},
    {u"ParentColor", DISPID_MerivoViewer_ParentColor}, {u"DisableGetData", DISPID_MerivoViewer_DisableGetData},
};

}  // namespace

HRESULT TMerivoViewer::GetTypeInfoCount(uint32_t* count) {
  // No type information is offered, so clients must bind by name through GetIDsOfNames.
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT TMerivoViewer::GetTypeInfo(uint32_t, uint32_t, IUnknown** typeInfo) {
  if (typeInfo) *typeInfo = nullptr;
  return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT TMerivoViewer::GetIDsOfNames(const TGUID&, const char16_t* const* names, uint32_t count, uint32_t,
                                     int32_t* dispatchIds) {
  // With count 0, null arrays are accepted and S_OK is returned.
  if ((!names || !dispatchIds) && count > 0) return E_POINTER;
  HRESULT result = S_OK;
  // Only the first name is a member; the rest would name its arguments.
  for (uint32_t i = 0; i < count; ++i) {
    // Every id starts as -1, the unknown id, so a name that matches nothing stays marked as
    // unknown.
    dispatchIds[i] = -1;
    if (i > 0 || !names[i]) {
      result = DISP_E_UNKNOWNNAME;
      continue;
    }
    for (const TMemberName& member : MemberNames)
      if (EqualIgnoringCase(names[i], member.Name)) dispatchIds[i] = member.DispatchId;
    // One unknown name makes the whole result DISP_E_UNKNOWNNAME, while the names that matched
    // keep their ids.
    if (dispatchIds[i] == -1) result = DISP_E_UNKNOWNNAME;
  }
  return result;
}

HRESULT TMerivoViewer::Invoke(int32_t dispatchId, const TGUID&, uint32_t, uint16_t flags, void* parameters,
                              void* result, void*, uint32_t* argumentError) {
  const auto* params = static_cast<const TDispParams*>(parameters);
  auto* out = static_cast<TVariant*>(result);
  // Null parameters count as a call with no arguments.
  const uint32_t argumentCount = params ? params->ArgumentCount : 0;
  if (argumentCount > 0 && !params->Arguments) return E_POINTER;
  auto argument = [&](uint32_t index, uint16_t type) -> const TVariant& {
    // Arguments come last first.
    const TVariant& value = params->Arguments[argumentCount - 1 - index];
    if (value.Type != type) {
      // argumentError gets the slot of the mismatched argument, and the thrown HRESULT is returned
      // by the catch below.
      if (argumentError) *argumentError = argumentCount - 1 - index;
      throw DISP_E_TYPEMISMATCH;
    }
    return value;
  };
  auto answer = [&](TVariant value) {
    // A null result pointer means the caller wants no value; the call still runs and its HRESULT
    // is returned.
    if (out) *out = std::move(value);
  };

  const bool isPut = (flags & DISPATCH_PROPERTYPUT) != 0;
  // A put takes precedence when both put and get flags are set, and a method call on a property is
  // treated as a get.
  const bool isGet = (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) != 0 && !isPut;
  try {
    // Shared by the four boolean properties: a put needs one VT_BOOL argument, a get none, and the
    // value is handed back only when the getter succeeds.
    auto boolProperty = [&](HRESULT (TMerivoViewer::*get)(int16_t*), HRESULT (TMerivoViewer::*put)(int16_t)) {
      if (isPut) {
        if (argumentCount != 1) return DISP_E_BADPARAMCOUNT;
        return (this->*put)(argument(0, VT_BOOL).Bool);
      }
      if (!isGet) return DISP_E_MEMBERNOTFOUND;
      if (argumentCount != 0) return DISP_E_BADPARAMCOUNT;
      TVariant value;
      value.Type = VT_BOOL;
      const HRESULT hr = (this->*get)(&value.Bool);
      if (SUCCEEDED(hr)) answer(std::move(value));
      return hr;
    };
    switch (dispatchId) {
      case DISPID_MerivoViewer_FileName: {
        if (isPut) {
          if (argumentCount != 1) return DISP_E_BADPARAMCOUNT;
          return PutFileName(argument(0, VT_BSTR).String);
        }
        if (!isGet) return DISP_E_MEMBERNOTFOUND;
        if (argumentCount != 0) return DISP_E_BADPARAMCOUNT;
        TVariant value;
        value.Type = VT_BSTR;
        const HRESULT hr = GetFileName(&value.String);
        if (SUCCEEDED(hr)) answer(std::move(value));
        return hr;
      }
      case DISPID_MerivoViewer_Enabled:
        return boolProperty(&TMerivoViewer::GetEnabled, &TMerivoViewer::PutEnabled);
      case DISPID_MerivoViewer_Visible:
        return boolProperty(&TMerivoViewer::GetVisible, &TMerivoViewer::PutVisible);
      case DISPID_MerivoViewer_ParentColor:
        return boolProperty(&TMerivoViewer::GetParentColor, &TMerivoViewer::PutParentColor);
      case DISPID_MerivoViewer_DisableGetData:
        return boolProperty(&TMerivoViewer::GetDisableGetData, &TMerivoViewer::PutDisableGetData);
      case DISPID_MerivoViewer_ClassNameIs: {
        // ClassNameIs answers only a method call; a plain property get or put on it is not found.
        if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
        if (argumentCount != 1) return DISP_E_BADPARAMCOUNT;
        TVariant value;
        value.Type = VT_BOOL;
        const HRESULT hr = ClassNameIs(argument(0, VT_BSTR).String, &value.Bool);
        if (SUCCEEDED(hr)) answer(std::move(value));
        return hr;
      }
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  } catch (HRESULT code) {
    return code;
  } catch (...) {
    return E_FAIL;
  }
}

// --- IMerivoViewer -------------------------------------------------------------

HRESULT TMerivoViewer::GetFileName(std::u16string* Value) {
  return Member([&] { Out(Value) = Utf8ToUtf16(RequireViewer().GetFileName()); });
}

HRESULT TMerivoViewer::PutFileName(const std::u16string& Value) {
  // A name the control cannot use is the page's mistake, not the script's:
  // the viewer says so in its window, and the script goes on.
  try {
    std::string page;
    try {
      // A failure to read the page's URL only loses the folder, and the name is then used as
      // given.
      page = PageURL();
    } catch (...) {
      page.clear();
    }
    RequireViewer().SetFileName(ResolveControlFileName(Utf16ToUtf8(Value), page));
  } catch (...) {
  }
  // S_OK even when the name could not be set, as the comment above requires.
  return S_OK;
}

HRESULT TMerivoViewer::GetEnabled(int16_t* Value) {
  return Member([&] { Out(Value) = ToVariantBool(RequireViewer().isEnabled()); });
}

HRESULT TMerivoViewer::PutEnabled(int16_t Value) {
  return Member([&] { RequireViewer().setEnabled(Value != 0); });
}

HRESULT TMerivoViewer::GetVisible(int16_t* Value) {
  // Reads the viewer's own shown-or-hidden state relative to its parent, whether or not that
  // parent is itself on screen.
  return Member([&] { Out(Value) = ToVariantBool(RequireViewer().isVisibleTo(RequireViewer().parentWidget())); });
}

HRESULT TMerivoViewer::PutVisible(int16_t Value) {
  return Member([&] { RequireViewer().setVisible(Value != 0); });
}

HRESULT TMerivoViewer::ClassNameIs(const std::u16string& Name, int16_t* Value) {
  return Member([&] { Out(Value) = ToVariantBool(EqualIgnoringCase(Name, ViewerClassName(RequireViewer()))); });
}

HRESULT TMerivoViewer::GetParentColor(int16_t* Value) {
  return Member([&] { Out(Value) = ToVariantBool(ParentColor); });
}

HRESULT TMerivoViewer::PutParentColor(int16_t Value) {
  return Member([&] {
    TAnimationViewer& viewer = RequireViewer();
    ParentColor = Value != 0;
    QWidget* parent = viewer.parentWidget();
    // The colour is taken only from a host's window, never from the parking window, and only at
    // this moment. Turning ParentColor off keeps whatever colour the viewer already has.
    if (ParentColor && parent && parent != ParkingWindow.get()) {
      const QColor colour = parent->palette().color(parent->backgroundRole());
      viewer.SetColor(RGB(uint8_t(colour.red()), uint8_t(colour.green()), uint8_t(colour.blue())));
    }
  });
}

HRESULT TMerivoViewer::GetDisableGetData(int16_t* Value) {
  return Member([&] { Out(Value) = ToVariantBool(DisableGetData); });
}

HRESULT TMerivoViewer::PutDisableGetData(int16_t Value) {
  return Member([&] {
    // The client site is told of the new value before the repaint, which GetPicture's output
    // depends on.
    DisableGetData = Value != 0;
    NotifyChanged(DISPID_MerivoViewer_DisableGetData);
    RequireViewer().update();
  });
}

// --- ITaskModule ---------------------------------------------------------------

HRESULT TMerivoViewer::SetHost(IUnknown* NewHost) {
  return TaskCall([&] {
    // The host must offer ITaskModuleHost1. A host without it, or a viewer already gone, leaves
    // Host as it was.
    ComPtr<ITaskModuleHost1> host = QueryComInterface<ITaskModuleHost1>(NewHost);
    if (!host) throw ETaskModuleError(NoHostInterface);
    TAnimationViewer& viewer = RequireViewer();
    Host = std::move(host);
    viewer.SetHosted(true);
  });
}

HRESULT TMerivoViewer::GetProcessID(int32_t* ID) {
  return TaskCall([&] { Out(ID) = static_cast<int32_t>(getpid()); });
}

HRESULT TMerivoViewer::GetWindowHandle(HWND* Handle) {
  // No window handle is given: the viewer is shown inside the host's window instead, the
  // presentation type GetPresentationType reports.
  return TaskCall([&] { Out(Handle) = 0; });
}

HRESULT TMerivoViewer::GetPresentationType(int32_t* Type) {
  return TaskCall([&] { Out(Type) = PresentationInsideHostWindow; });
}

HRESULT TMerivoViewer::Go(int32_t, IUnknown*, IUnknown*) {
  return TaskCall([&] {
    if (!Host) throw ETaskModuleError(NoHost);
    TAnimationViewer& viewer = RequireViewer();
    WordBool hideCursor = WordFalse;
    // The cursor shows unless the host answers the hide-cursor option with true; a failing query
    // keeps it shown.
    viewer.SetShowCursor(FAILED(Host->GetHostOption(HostOptionHideCursor, &hideCursor)) || hideCursor == WordFalse);
    // Must come before the background test, which reads the sequence this load puts in the viewer.
    LoadLastVersion();
    if (viewer.GetSequence().UseHostBackgroundColour) {
      int32_t colour = 0;
      CheckHostResult(Host->GetHostColour(HostColourBackground, &colour), Host.Get());
      viewer.SetColor(ColorToRGB(static_cast<TColor>(colour)));
    }
    int32_t info[4] = {};
    HWND parent = 0;
    CheckHostResult(Host->GetHostDisplayInfo(&info[0], &info[1], &info[2], &info[3], &parent), Host.Get());
    ShowIn(parent);
    // Fits the viewer to its new parent's area; a viewer that became a window of its own keeps its
    // size.
    ResizeDisplay();
  });
}

void TMerivoViewer::LoadLastVersion() {
  TGUID taskID{};
  // The host's order: the task's id, then the last version opened as a stream, the load, and the
  // close of that version.
  CheckHostResult(Host->CurrentTask_GetID(&taskID), Host.Get());
  TGUID versionID{};
  ComPtr<IStream> data;
  CheckHostResult(Host->OpenLastTaskVersion(taskID, &versionID, data.Put()), Host.Get());
  // The host must hear that the version is closed whatever the load did;
  // the user must hear why the load failed, so that failure goes on.
  try {
    if (!data) throw E_ORV_ObjectPointerIsNil("The host gave no data for the task version");
    RewindStream(*data);
    // The viewer reads the version through a 65536-byte buffer over the host's stream, rewound to
    // its start.
    ComPtr<IStream> buffered(MakeComObject<TOleStreamBuffer>(data, VersionBufferSize).Get());
    RequireViewer().LoadFromStream(*buffered);
  } catch (...) {
    try {
      CheckHostResult(Host->CloseTaskVersion(versionID), Host.Get());
    } catch (...) {
    }
    // The load's own exception is rethrown, not the close's, so TaskCall records why the load
    // failed.
    throw;
  }
  // After a successful load, a failing close still fails Go.
  CheckHostResult(Host->CloseTaskVersion(versionID), Host.Get());
}

void TMerivoViewer::ShowIn(HWND Parent) {
  // A handle that is no window of this program throws here, before the viewer moves.
  QWidget* parent = ResolveWindowHandle(Parent);
  TAnimationViewer& viewer = RequireViewer();
  // Without a window of the host's the viewer becomes a window of its own.
  viewer.setParent(parent);
  viewer.show();
}

HRESULT TMerivoViewer::Terminate(int32_t) {
  // The run is reported, and the control detaches even when the report
  // fails: the host is going away either way.
  try {
    if (Host) ReportRun();
  } catch (...) {
    try {
      // Kept for GetErrorString; S_OK is still returned and the control still detaches.
      LastError = GetExceptionMessage();
    } catch (...) {
    }
  }
  try {
    Park();
  } catch (...) {
  }
  // Host is released last, so the report above could still reach it.
  Host.Reset();
  return S_OK;
}

void TMerivoViewer::Park() {
  if (!Viewer) return;
  Viewer->hide();
  // Back under the parking window, so destroying a host's window does not destroy the viewer with
  // it as a child.
  Viewer->setParent(ParkingWindow.get());
}

HRESULT TMerivoViewer::ResizeDisplay() {
  try {
    // Only a viewer inside a host's window is fitted to it; a parked viewer, or one that is a
    // window of its own, keeps its geometry.
    if (Viewer && Viewer->parentWidget() && Viewer->parentWidget() != ParkingWindow.get())
      Viewer->setGeometry(Viewer->parentWidget()->rect());
  } catch (...) {
  }
  return S_OK;
}

HRESULT TMerivoViewer::BringToFront() { return E_NOTIMPL; }

HRESULT TMerivoViewer::GetErrorString(std::u16string* Text) {
  if (!Text) return E_POINTER;
  try {
    *Text = Utf8ToUtf16(LastError);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

bool TMerivoViewer::CanStartRun() {
  // Without a host every run may start.
  if (!Host) return true;
  WordBool allowed = WordFalse;
  CheckHostResult(Host->CanStartTaskRun(&allowed), Host.Get());
  return allowed != WordFalse;
}

void TMerivoViewer::ReportRun() {
  if (!Host || !Viewer) return;
  TAnimationViewer& viewer = *Viewer;
  // A run that never started, or one already completed, is not reported.
  if (!viewer.GetTaskRunStarted() || viewer.GetTaskRunCompleted()) return;
  // Keeps the host while it is called: a host may terminate the control
  // from inside a call.
  ComPtr<ITaskModuleHost1> host = Host;
  // With a task-completed frame, the task state is the result. Without one, a nonzero state is
  // reported as result 3 and a zero state sets no result. RunFinished is called in every case.
  if (viewer.GetSequence().HasTaskCompletedFrame())
    CheckHostResult(host->CurrentTask_SetRunResult(viewer.GetTaskState()), host.Get());
  else if (viewer.GetTaskState() != 0)
    CheckHostResult(host->CurrentTask_SetRunResult(3), host.Get());
  CheckHostResult(host->CurrentTask_RunFinished(), host.Get());
}

// --- IViewerEmbedding ------------------------------------------------------------

HRESULT TMerivoViewer::SetClientSite(IUnknown* Site) {
  // Replaces any earlier site; a null Site leaves none, and PageURL and NotifyChanged then do
  // nothing.
  ClientSite = ComPtr<IUnknown>(Site);
  return S_OK;
}

HRESULT TMerivoViewer::Activate(HWND Parent, int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  try {
    QWidget* parent = ResolveWindowHandle(Parent);
    // A 0 handle is refused with E_HANDLE, and a foreign handle is too, through the catch below.
    if (!parent) return E_HANDLE;
    TAnimationViewer& viewer = RequireViewer();
    viewer.setParent(parent);
    viewer.setGeometry(Left, Top, Width, Height);
    viewer.show();
    // The animation restarts each time the control is activated.
    viewer.Restart();
    return S_OK;
  } catch (const E_ORV_InvalidArg&) {
    return E_HANDLE;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT TMerivoViewer::Deactivate() {
  return Member([&] {
    // The animation is restarted before the viewer is hidden and parked.
    RequireViewer().Restart();
    Park();
  });
}

HRESULT TMerivoViewer::GetPicture(int32_t Width, int32_t Height, IStream* Result) {
  if (!Result) return E_POINTER;
  if (Width <= 0 || Height <= 0) return E_INVALIDARG;
  return Member([&] {
    // A white picture, then either a black frame when DisableGetData is set or the viewer's
    // current look scaled to fit: a 400 × 300 viewer drawn at 200 × 150 is halved.
    QImage picture(Width, Height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
      QPainter painter(&picture);
      if (DisableGetData) {
        painter.setPen(Qt::black);
        // The outline covers one pixel more than its width and height, so Width - 1 and Height - 1
        // keep it inside the picture.
        painter.drawRect(0, 0, Width - 1, Height - 1);
      } else {
        const QPixmap view = RequireViewer().grab();
        painter.drawPixmap(QRect(0, 0, Width, Height), view);
      }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoded as BMP in memory, then written whole to Result.
    if (!picture.save(&buffer, "BMP")) throw E_ORV("The picture of the viewer could not be made");
    WriteBuffer(*Result, bytes.constData(), static_cast<uint32_t>(bytes.size()));
  });
}

std::string TMerivoViewer::PageURL() const {
  // Goes from the site to its service provider, then to the browser and its URL; a missing link at
  // any step gives an empty URL.
  if (!ClientSite) return {};
  const ComPtr<IServiceProvider> services = QueryComInterface<IServiceProvider>(ClientSite.Get());
  if (!services) return {};
  ComPtr<IWebBrowserApp> browser;
  if (FAILED(services->QueryService(IID_IWebBrowserApp, IID_IWebBrowserApp, reinterpret_cast<void**>(browser.Put()))) ||
      !browser)
    return {};
  std::u16string url;
  if (FAILED(browser->GetLocationURL(&url))) return {};
  return Utf16ToUtf8(url);
}

void TMerivoViewer::NotifyChanged(int32_t DispatchId) {
  if (!ClientSite) return;
  // Only a site that listens for property changes is told.
  if (const auto sink = QueryComInterface<IPropertyNotifySink>(ClientSite.Get())) sink->OnChanged(DispatchId);
}

}  // namespace merivo
