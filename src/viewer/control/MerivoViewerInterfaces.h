#pragma once
// What a container needs to know of the Merivo Viewer control: its class
// identifier, its interfaces and the few services it asks of the container.
// Header-only, so that a container built apart from this system includes it
// with the platform's interface headers and links none of our libraries.
//
// Creating the control: load the in-process server that the class
// registration names ($XDG_CONFIG_HOME/merivo/classes/{CLSID}.conf, or the
// libmerivo-*.so beside the program), ask its DllGetClassObject for the
// class object of CLSID_MerivoViewer and call CreateInstance; within this
// system CreateComObject(CLSID_MerivoViewer, ...) does all of that. The
// container must have made its QApplication first: the control is a widget
// of the container's user-interface thread.
//
// The control then answers for:
//  - IMerivoViewer: the file it plays and a few window properties, early
//    bound through the vtable or late bound through IDispatch::Invoke;
//  - ITaskModule (taskmodule/TaskModuleInterfaces.h): a training host runs
//    the animation as a task;
//  - IViewerEmbedding: the container's side of showing the control.

#include <cstdint>
#include <string>

#include "platform/ComObject.h"
#include "platform/Guid.h"
#include "platform/IDispatch.h"
#include "platform/IStream.h"
#include "platform/WindowHandle.h"

namespace merivo {

// The class and its type library, version 1.0.
inline constexpr TGUID CLSID_MerivoViewer = MakeGUID("{802DA637-3BC3-44E0-A8A1-B140942ACC6E}");
inline constexpr TGUID LIBID_MerivoViewerLibrary = MakeGUID("{EB4AA40C-68B9-4CEE-82D0-01840003DE4D}");
inline constexpr TGUID IID_IMerivoViewer = MakeGUID("{839D49DD-0E31-422F-AF72-2567434FED13}");
// The event source: a dispatch interface without members; no event is fired.
inline constexpr TGUID DIID_IMerivoViewerEvents = MakeGUID("{9C0A8910-2352-4513-B074-DB9525F6C7A5}");
inline constexpr const char* MerivoViewerDescription = "Merivo Viewer";

// The members' dispatch identifiers.
inline constexpr int32_t DISPID_MerivoViewer_FileName = 1;
inline constexpr int32_t DISPID_MerivoViewer_Enabled = -514;
inline constexpr int32_t DISPID_MerivoViewer_Visible = 25;
inline constexpr int32_t DISPID_MerivoViewer_ClassNameIs = 30;
inline constexpr int32_t DISPID_MerivoViewer_ParentColor = 7;
inline constexpr int32_t DISPID_MerivoViewer_DisableGetData = 5;

// --- Late binding ----------------------------------------------------------
// The argument structures Invoke takes from a scripting container, kept to
// the kinds the control's members use.

enum : uint16_t { VT_EMPTY = 0, VT_I4 = 3, VT_BSTR = 8, VT_BOOL = 11 };
enum : uint16_t { DISPATCH_METHOD = 1, DISPATCH_PROPERTYGET = 2, DISPATCH_PROPERTYPUT = 4 };
inline constexpr int32_t DISPID_PROPERTYPUT = -3;
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeHResult(0x80020003);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHResult(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = MakeHResult(0x80020006);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeHResult(0x8002000E);
inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = MakeHResult(0x8002802B);

struct TVariant {
  uint16_t Type = VT_EMPTY;
  int16_t Bool = 0;  // VT_BOOL: -1 true, 0 false
  int32_t Int = 0;   // VT_I4
  std::u16string String;  // VT_BSTR
};

// Invoke's `parameters`: the arguments last first, as automation passes them.
struct TDispParams {
  TVariant* Arguments = nullptr;
  const int32_t* NamedArguments = nullptr;
  uint32_t ArgumentCount = 0;
  uint32_t NamedArgumentCount = 0;
};
// Invoke's `result` is a TVariant*, `exceptionInfo` is not used.

// --- The control's interfaces --------------------------------------------

// Booleans are 16-bit, -1 true and 0 false. Every member answers an HRESULT;
// a failure inside one answers E_FAIL and changes nothing.
class IMerivoViewer : public IDispatch {
 public:
  // The animation file the control plays when no host gives it a task. A
  // put drops a trailing 0 character and, on a page loaded from a file: URL,
  // resolves a relative name against the page's folder.
  virtual HRESULT GetFileName(std::u16string* Value) = 0;
  virtual HRESULT PutFileName(const std::u16string& Value) = 0;
  virtual HRESULT GetEnabled(int16_t* Value) = 0;
  virtual HRESULT PutEnabled(int16_t Value) = 0;
  virtual HRESULT GetVisible(int16_t* Value) = 0;
  virtual HRESULT PutVisible(int16_t Value) = 0;
  // Whether the viewer window's class is named Name (case ignored).
  virtual HRESULT ClassNameIs(const std::u16string& Name, int16_t* Value) = 0;
  virtual HRESULT GetParentColor(int16_t* Value) = 0;
  virtual HRESULT PutParentColor(int16_t Value) = 0;
  // True: the picture the container asks for is a plain outline.
  virtual HRESULT GetDisableGetData(int16_t* Value) = 0;
  virtual HRESULT PutDisableGetData(int16_t Value) = 0;

 protected:
  ~IMerivoViewer() = default;
};

// How a container shows the control. Our own small form of in-place
// activation: the container hands over the window to live in, and asks for a
// picture of the control when it must draw it without the live window.
inline constexpr TGUID IID_IViewerEmbedding = MakeGUID("{4F0B1C6E-2A57-4D8B-9C61-7E3A5D20B9F4}");

class IViewerEmbedding : public IUnknown {
 public:
  // The container's client site; it may offer IServiceProvider (the page's
  // location) and IPropertyNotifySink (changed properties). Null forgets it.
  virtual HRESULT SetClientSite(IUnknown* Site) = 0;
  // In-place activation inside Parent, the WId of a widget of this process
  // (E_HANDLE for any other), at the given rectangle of it. Starts a fresh run.
  virtual HRESULT Activate(HWND Parent, int32_t Left, int32_t Top, int32_t Width, int32_t Height) = 0;
  // In-place deactivation: the control hides and a fresh run starts.
  virtual HRESULT Deactivate() = 0;
  // A picture of the control at Width x Height pixels, written to Result as
  // a BMP file: a plain rectangle outline while DisableGetData is set.
  virtual HRESULT GetPicture(int32_t Width, int32_t Height, IStream* Result) = 0;

 protected:
  ~IViewerEmbedding() = default;
};

// --- What the control asks of the container's client site --------------

inline constexpr TGUID IID_IServiceProvider = MakeGUID("{6D5140C1-7436-11CE-8034-00AA006009FA}");

class IServiceProvider : public IUnknown {
 public:
  virtual HRESULT QueryService(const TGUID& Service, const TGUID& iid, void** object) = 0;

 protected:
  ~IServiceProvider() = default;
};

// The web page holding the control: service and interface identifier are
// the same. Only the location is asked for.
inline constexpr TGUID IID_IWebBrowserApp = MakeGUID("{0002DF05-0000-0000-C000-000000000046}");

class IWebBrowserApp : public IUnknown {
 public:
  virtual HRESULT GetLocationURL(std::u16string* URL) = 0;

 protected:
  ~IWebBrowserApp() = default;
};

inline constexpr TGUID IID_IPropertyNotifySink = MakeGUID("{9BFBBC02-EFF1-101A-84ED-00AA00341D07}");

class IPropertyNotifySink : public IUnknown {
 public:
  virtual HRESULT OnChanged(int32_t DispatchId) = 0;
  virtual HRESULT OnRequestEdit(int32_t DispatchId) = 0;

 protected:
  ~IPropertyNotifySink() = default;
};

template <>
struct TInterfaceInfo<IMerivoViewer> {
  static constexpr const TGUID& IID = IID_IMerivoViewer;
  using Base = IDispatch;
};
template <>
struct TInterfaceInfo<IViewerEmbedding> {
  static constexpr const TGUID& IID = IID_IViewerEmbedding;
  using Base = IUnknown;
};
template <>
struct TInterfaceInfo<IServiceProvider> {
  static constexpr const TGUID& IID = IID_IServiceProvider;
  using Base = IUnknown;
};
template <>
struct TInterfaceInfo<IWebBrowserApp> {
  static constexpr const TGUID& IID = IID_IWebBrowserApp;
  using Base = IUnknown;
};
template <>
struct TInterfaceInfo<IPropertyNotifySink> {
  static constexpr const TGUID& IID = IID_IPropertyNotifySink;
  using Base = IUnknown;
};

}  // namespace merivo
