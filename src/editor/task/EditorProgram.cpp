/*
 * Makes the editor's single main window, shows it, and runs Qt's event loop. The window is made
 * either at once by CreateMainWindow or on the host's first call by MakeMainWindowForHost, and is
 * then kept in Window. A window whose creation failed is discarded and only its CreationError is
 * passed on. Each window gets a fresh settings store and event log from the makers, or null when a
 * maker is empty.
 */
#include "editor/task/EditorProgram.h"

#include <QApplication>
#include <QTimer>

#include "taskmodule/TaskModuleResults.h"
#include "ui/Settings.h"

namespace merivo {

TEditorProgram::TEditorProgram(TSettingsMaker Settings, TEventLogMaker EventLog)
    : SettingsMaker(std::move(Settings)), EventLogMaker(std::move(EventLog)) {}

TEditorProgram::~TEditorProgram() = default;

std::unique_ptr<TMain> TEditorProgram::MakeWindow(std::string& Failure) {
  auto window = std::make_unique<TMain>(Start, SettingsMaker ? SettingsMaker() : nullptr,
                                        EventLogMaker ? EventLogMaker() : nullptr);
  // The window's own Created flag decides success; on failure it is destroyed here when the
  // unique_ptr goes out of scope.
  if (window->Created) return window;
  Failure = window->CreationError;
  return nullptr;
}

void TEditorProgram::Show() {
  Window->show();
  Window->update();
  if (OnMainWindowShown) OnMainWindowShown(*Window);
}

bool TEditorProgram::CreateMainWindow() {
  std::string failure;
  Window = MakeWindow(failure);
  if (!Window) return false;
  Show();
  return true;
}

TMain& TEditorProgram::MakeMainWindowForHost() {
  std::string failure;
  std::unique_ptr<TMain> window = MakeWindow(failure);
  // Window is assigned only after success, so a failed attempt keeps any earlier window and
  // MainWindowExists stays as it was.
  if (!window) throw ETaskModuleError("Creation error: " + failure);
  Window = std::move(window);
  Show();
  return *Window;
}

// Blocks until at least one event arrives, then handles the pending ones.
void TEditorProgram::ProcessOneMessage() { QApplication::processEvents(QEventLoop::WaitForMoreEvents); }

int TEditorProgram::RunMessageLoop() { return QApplication::exec(); }

void TEditorProgram::TaskModuleReleased() {
  // A user-started editor, or one without a window, keeps running after the host lets go.
  if (!Start.StartedByCom || !Window) return;
  // Not from inside the release, which may run in the middle of a host call.
  QTimer::singleShot(0, Window.get(), [window = Window.get()] { window->close(); });
}

}  // namespace merivo
