#include "editor/task/MerivoEditorInterfaceObject.h"

#include <QTimer>

#include "editor/MainWindow.h"
#include "editor/task/EditorProgram.h"
#include "taskmodule/TaskModuleResults.h"
#include "ui/BusyCursor.h"

namespace merivo {

namespace {
// The editor is a window of its own beside the host's.
constexpr int32_t OwnWindow = 1;
}  // namespace

TMain* TMerivoEditorInterfaceObject::MainWindow() const { return Program.MainWindow(); }

void TMerivoEditorInterfaceObject::BeforeDestruction() noexcept {
  TTaskModuleInterfaceObject::BeforeDestruction();
  if (TMain* window = MainWindow(); window && window->TaskModule == this) window->TaskModule = nullptr;
  Program.TaskModuleReleased();
}

HWND TMerivoEditorInterfaceObject::GetModuleWindowHandle() {
  TMain* window = MainWindow();
  return window ? static_cast<HWND>(window->winId()) : 0;
}

int32_t TMerivoEditorInterfaceObject::GetModulePresentationType() { return OwnWindow; }

void TMerivoEditorInterfaceObject::CreateTaskModuleIfNotCreated() {
  TMain* window = MainWindow();
  if (!window) window = &Program.MakeMainWindowForHost();
  // A module made again after the host let go of the first takes over.
  if (!window->TaskModule) window->TaskModule = this;
}

void TMerivoEditorInterfaceObject::DestroyTaskModule() {
  TMain* window = MainWindow();
  if (!window) return;
  window->CloseTask();
  // The host is let go of after this: the title and the menus follow once
  // it is gone.
  QTimer::singleShot(0, window, [window] {
    window->RefreshAll();
    window->PrepareMenus();
  });
}

void TMerivoEditorInterfaceObject::RunTaskType1() {}

void TMerivoEditorInterfaceObject::RunTaskType2(IStream* /*Stream*/) {
  OpenCurrentTaskLastVersion();
  if (TMain* window = MainWindow()) window->TaskLoaded();
}

void TMerivoEditorInterfaceObject::AfterGo() {
  if (TMain* window = MainWindow()) {
    window->RefreshAll();
    window->PrepareMenus();
  }
}

void TMerivoEditorInterfaceObject::BringApplicationToFront() {
  if (TMain* window = MainWindow()) {
    window->raise();
    window->activateWindow();
  }
}

void TMerivoEditorInterfaceObject::LoadTaskFromStream(IStream& Stream) {
  TMain* window = MainWindow();
  if (!window) throw ETaskModuleError("The editor's window does not exist.");
  window->CloseTask();
  TBusyCursor busy;
  window->LoadAnimationFromStream(Stream);
}

}  // namespace merivo
