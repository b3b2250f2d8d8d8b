#pragma once
// The Merivo Viewer control: the animation viewer as a component that a
// container embeds (a web page, a form, the player's window) and that a
// training host, or the editor's preview, runs as a task.
//
// Unhosted, it plays the file its FileName names. Hosted, SetHost, then Go
// loads the task's newest version from the host and shows the viewer in the
// host's window; the host is asked before a run's first action and hears
// each run's result when it completes, is restarted or ends with Terminate.
//
// Apartment threaded: every call comes on the thread of the container's
// QApplication, which must exist before the control is made.

#include <QPointer>

#include <atomic>
#include <memory>
#include <string>

#include "taskmodule/TaskModuleInterfaces.h"
#include "viewer/control/MerivoViewerInterfaces.h"

class QWidget;

namespace merivo {

class TAnimationViewer;

class TMerivoViewer : public TComObject<IMerivoViewer, ITaskModule, IViewerEmbedding> {
 public:
  // Raises when there is no QApplication to make the viewer in.
  TMerivoViewer();
  ~TMerivoViewer() override;

  // Null once a container destroyed the window it was parented to.
  TAnimationViewer* GetViewer() const;
  ITaskModuleHost1* GetHost() const { return Host.Get(); }
  const std::string& GetLastError() const { return LastError; }

  // Objects of this class alive in the process (the library's unload test).
  static int LiveObjectCount() { return LiveObjects.load(); }

  // IDispatch: no type information; Invoke answers the members by DISPID.
  HRESULT GetTypeInfoCount(uint32_t* count) override;
  HRESULT GetTypeInfo(uint32_t index, uint32_t locale, IUnknown** typeInfo) override;
  HRESULT GetIDsOfNames(const TGUID& iid, const char16_t* const* names, uint32_t count, uint32_t locale,
                        int32_t* dispatchIds) override;
  HRESULT Invoke(int32_t dispatchId, const TGUID& iid, uint32_t locale, uint16_t flags, void* parameters,
                 void* result, void* exceptionInfo, uint32_t* argumentError) override;

  // IMerivoViewer
  HRESULT GetFileName(std::u16string* Value) override;
  HRESULT PutFileName(const std::u16string& Value) override;
  HRESULT GetEnabled(int16_t* Value) override;
  HRESULT PutEnabled(int16_t Value) override;
  HRESULT GetVisible(int16_t* Value) override;
  HRESULT PutVisible(int16_t Value) override;
  HRESULT ClassNameIs(const std::u16string& Name, int16_t* Value) override;
  HRESULT GetParentColor(int16_t* Value) override;
  HRESULT PutParentColor(int16_t Value) override;
  HRESULT GetDisableGetData(int16_t* Value) override;
  HRESULT PutDisableGetData(int16_t Value) override;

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

  // IViewerEmbedding
  HRESULT SetClientSite(IUnknown* Site) override;
  HRESULT Activate(HWND Parent, int32_t Left, int32_t Top, int32_t Width, int32_t Height) override;
  HRESULT Deactivate() override;
  HRESULT GetPicture(int32_t Width, int32_t Height, IStream* Result) override;

  // The viewer's OnBeforeFirstAction: the host's permission, true without one.
  bool CanStartRun();
  // The viewer's OnTaskReport, and Terminate's: the run's result to the host,
  // once per run, and only for a run with at least one action.
  void ReportRun();

 private:
  template <class Body>
  HRESULT Member(Body body) noexcept;
  template <class Body>
  HRESULT TaskCall(Body body) noexcept;
  TAnimationViewer& RequireViewer() const;
  void LoadLastVersion();
  void ShowIn(HWND Parent);
  void Park();
  std::string PageURL() const;
  void NotifyChanged(int32_t DispatchId);

  static std::atomic<int> LiveObjects;

  // Where the viewer waits, hidden, while no container or host shows it.
  std::unique_ptr<QWidget> ParkingWindow;
  QPointer<TAnimationViewer> Viewer;
  ComPtr<ITaskModuleHost1> Host;
  ComPtr<IUnknown> ClientSite;
  std::string LastError;
  bool DisableGetData = false;
  bool ParentColor = false;
};

// The widget of this process whose native window is Handle; raises
// E_ORV_InvalidArg naming the handle when there is none (another process's
// window, or a stale handle). 0 is no window: null.
QWidget* ResolveWindowHandle(HWND Handle);

}  // namespace merivo
