// The main window's commands for the training host: saving into the task,
// importing another task's animation, the task's versions and the
// description a version is saved with.

#include "editor/MainWindow.h"
#include "editor/task/ImportTaskFromHostDialog.h"
#include "editor/task/MerivoEditorInterfaceObject.h"
#include "editor/task/TaskVersionInfoDialog.h"
#include "editor/task/TaskVersions.h"
#include "foundation/Exceptions.h"
#include "foundation/GUIDItems.h"
#include "foundation/streams/FileHelpers.h"
#include "sequence/ColonoscopySequence.h"
#include "taskmodule/TaskRecords.h"
#include "ui/BusyCursor.h"

namespace merivo {

namespace {
// The kind of task the editor makes: the host lists only tasks of this kind.
constexpr TGUID EditorTaskType = MakeGUID("{D8488B5A-6F2D-4EE3-B6E0-1837851D3A00}");
}  // namespace

ComPtr<TMerivoEditorInterfaceObject> TMain::RequireTaskModule() const {
  if (!Hosted || !TaskModule) throw E_APP_OperationNotAvailableWhenNotHosted();
  return ComPtr<TMerivoEditorInterfaceObject>(TaskModule);
}

void TMain::SaveToHost() {
  const ComPtr<TMerivoEditorInterfaceObject> module = RequireTaskModule();
  TBusyCursor busy;
  const ComPtr<IStream> data = SaveObjectToMemoryStream([this](IStream& Stream) { SaveAnimationToStream(Stream); });
  module->SetLastVersion(*data, Sequence->TaskVersionDescription, false, false, nullptr);
  TaskChanged = false;
}

bool TMain::ImportFromHost() {
  const ComPtr<TMerivoEditorInterfaceObject> module = RequireTaskModule();
  // The animation in the window goes, so unsaved work is offered for saving
  // first, as every other command that replaces it does.
  if (!CloseQuery()) return false;
  TGUIDItems filter;
  filter.Add(new TGUIDItem(EditorTaskType));
  TGUID chosen{};
  try {
    module->GetCurrentTaskID(chosen);
  } catch (...) {
    chosen = TGUID{};  // nothing preselected
  }
  TTaskList tasks;
  module->GetTaskList(&filter, tasks);
  {
    TImportTaskFromHostDialog dialog(this);
    if (!dialog.Execute(tasks, chosen)) return false;
  }
  CloseTask();
  module->OpenLastTaskVersion(chosen);
  TaskLoaded();
  TaskChanged = true;  // the current task still holds its own animation
  return true;
}

void TMain::MenuItem_TaskVersionsClick() {
  if (!Hosted) throw E_APP_OperationNotAvailableWhenNotHosted();
  const ComPtr<TMerivoEditorInterfaceObject> module = RequireTaskModule();
  TTaskVersionsConnections connections;
  connections.TaskModule = module.Get();
  connections.GetDescription = [this] { return Sequence->TaskVersionDescription; };
  connections.SetDescription = [this](const std::string& Text) { Sequence->TaskVersionDescription = Text; };
  connections.SaveTask = [this](IStream& Stream) { SaveAnimationToStream(Stream); };
  connections.GetTaskChanged = [this] { return TaskChanged; };
  connections.SetTaskChanged = [this](bool Value) { TaskChanged = Value; };
  // The loaded version is the open animation, with the changed flag the
  // revert left.
  connections.OnReverted = [this] {
    const bool changed = TaskChanged;
    TaskLoaded();
    TaskChanged = changed;
  };
  connections.OnFailure = [this](const std::exception_ptr& Failure) { HandleException(Failure); };
  RunTaskVersionsDialog(this, connections);
}

void TMain::MenuItem_TaskVersionInfoClick() {
  if (!Hosted) throw E_APP_OperationNotAvailableWhenNotHosted();
  TGUID unused{};
  RequireTaskModule()->GetCurrentTaskID(unused);  // a host that cannot answer ends the command
  std::string description = Sequence->TaskVersionDescription;
  TTaskVersionInfoDialog dialog(this);
  if (!dialog.Execute(description)) return;
  Sequence->TaskVersionDescription = description;
  TaskChanged = true;
}

void TMain::ConnectTaskCommands() {
  const TEditorActions& a = Actions;
  const std::pair<QAction*, void (TMain::*)()> commands[] = {
      {a.ImportFromHost, &TMain::ImportFromHostCommand},
      {a.TaskVersions, &TMain::MenuItem_TaskVersionsClick},
      {a.TaskVersionInfo, &TMain::MenuItem_TaskVersionInfoClick},
  };
  for (const auto& [action, command] : commands) {
    action->setProperty("merivoPending", false);
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, [this, command] { RunCommand([this, command] { (this->*command)(); }); });
  }
}

void TMain::ImportFromHostCommand() { ImportFromHost(); }

}  // namespace merivo
