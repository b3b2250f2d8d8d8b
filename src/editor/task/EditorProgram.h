#pragma once
// The editor program as the task-module start-up runs it: it makes the main
// window at once for a user's start, or when the training host first asks
// for it, keeps it for the rest of the process, and runs the event loop.
//
//   TEditorProgram program(settingsMaker, eventLogMaker);
//   program.Start = ...;   // the command line, and whether the host started it
//   return RunTaskModuleProgram(startup, program, transport);
//
// The program outlives the task-module objects it serves.

#include <functional>
#include <memory>

#include "editor/MainWindow.h"
#include "taskmodule/TaskModuleStartup.h"

namespace merivo {

class TEditorProgram final : public ITaskModuleApplication {
 public:
  using TSettingsMaker = std::function<std::unique_ptr<ISettingsStore>()>;
  using TEventLogMaker = std::function<std::unique_ptr<IEditorEventLog>()>;

  // EventLog may be empty: the editor then runs without a log.
  TEditorProgram(TSettingsMaker Settings, TEventLogMaker EventLog = {});
  ~TEditorProgram() override;

  TEditorStart Start;
  // Called once the main window shows.
  std::function<void(TMain& Window)> OnMainWindowShown;

  // ITaskModuleApplication
  bool CreateMainWindow() override;
  bool MainWindowExists() const override { return Window != nullptr; }
  void ProcessOneMessage() override;
  bool Terminated() const override { return TerminateRequested; }
  int RunMessageLoop() override;

  // Ends the wait for the host's first call.
  void Terminate() { TerminateRequested = true; }

  TMain* MainWindow() const { return Window.get(); }
  // For the host's first call: makes and shows the window; raises
  // "Creation error: " and the window's own failure when it could not be made.
  TMain& MakeMainWindowForHost();
  // The host let go of its task module: a program the host started ends,
  // its window closing without a question (the task was closed already).
  void TaskModuleReleased();

 private:
  // The window made, or null (and the reason in Failure) when its creation failed.
  std::unique_ptr<TMain> MakeWindow(std::string& Failure);
  void Show();

  TSettingsMaker SettingsMaker;
  TEventLogMaker EventLogMaker;
  std::unique_ptr<TMain> Window;
  bool TerminateRequested = false;
};

}  // namespace merivo
