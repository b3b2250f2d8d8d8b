// The main window's file commands: new, open, reopen, save, save as, close,
// the question asked before unsaved work is given up, and the commands on
// the files an animation was made from.

#include <QApplication>

#include "editor/EditorView.h"
#include "editor/MainWindow.h"
#include "editor/files/EditorFiles.h"
#include "editor/dialogs/EndoscopeFileDialogs.h"
#include "foundation/Exceptions.h"
#include "sequence/ColonoscopySequence.h"
#include "ui/BusyCursor.h"
#include "ui/Dialogs.h"
#include "ui/ExceptionMessageBox.h"

namespace merivo {

namespace {

// A new task gets this name with FileNameIsFile false, so its first Save goes through Save As.
constexpr const char* NewFileName = "Noname.csq";
constexpr const char* TaskChangedQuestion = "Task has changed. Do you wish to save?";

// Older animation files are read as they are; saving writes the current
// version, and only under the current extension, so that no file carries
// an older format's name over newer data.
TFileRequest OpenRequest(QWidget* Owner, bool Hosted, const std::string& Folder) {
  TFileRequest request;
  request.Owner = Owner;
  request.Title = Hosted ? "Import" : "Open";
  request.Filter =
      "Merivo files (*.mvo);;Colonoscopy animation files (*.can);;Colonoscopy animation files (*.csq)";
  request.DefaultSuffix = "can";
  request.Folder = QString::fromStdString(Folder);
  return request;
}

TFileRequest SaveRequest(QWidget* Owner, bool Hosted, const std::string& Folder) {
  TFileRequest request;
  request.Owner = Owner;
  request.Title = Hosted ? "Export" : "Save As";
  request.Filter = "Merivo files (*.mvo)";
  request.DefaultSuffix = "mvo";
  request.Folder = QString::fromStdString(Folder);
  request.ConfirmOverwrite = true;
  return request;
}

}  // namespace

// Returns true when there is nothing to lose. Yes saves first: when not hosted the answer is
// SaveFile's, so a cancelled Save As keeps the task. No gives up the changes, and Cancel (the
// default case) returns false.
bool TMain::CloseQuery() {
  if (!TaskOpen || !TaskChanged) return true;
  switch (AskQuestion(this, TaskChangedQuestion, "Query", TMessageButtons::YesNoCancel)) {
    case TMessageAnswer::Yes:
      if (!Hosted) return SaveFile();
      SaveToHost();
      return true;
    case TMessageAnswer::No:
      return true;
    default:
      return false;
  }
}

// Leaves the window with no task: modes reset, sequence emptied and set to defaults, no file name,
// the grid retitled and selected at cell (1,1).
void TMain::CloseTask() {
  TexturesLoaded = false;
  GridMode = gmNormal;
  EditMode = emNone;
  SetSimulationMode(smNone);
  Sequence->Clear();
  Sequence->SetDefaults();
  TaskOpen = false;
  TaskChanged = false;
  FileName.clear();
  FileNameIsFile = false;
  Grid->SetupTitles();
  RefreshGrid();
  Grid->SetSelection(1, 1);
  SetEditMode(emNone);
}

void TMain::LoadFile(const std::string& Name) {
  LoadEditorFile(Name, [this](IStream& Stream) { Sequence->LoadFromStream(Stream); });
}

// The selected frame is captured first, so edits to the live models on screen go into the file.
void TMain::SaveToFile(const std::string& Name) {
  if (TColonoscopySequenceNode* frame = SelectedFrame()) Sequence->CaptureFrame(*frame);
  SaveEditorFile(Name, [this](IStream& Stream) { Sequence->SaveToStream(Stream); });
}

void TMain::LoadAnimationFromStream(IStream& Stream) { Sequence->LoadFromStream(Stream); }

void TMain::SaveAnimationToStream(IStream& Stream) { Sequence->SaveToStream(Stream); }

// The dialog starts from the current sequence's file names and is destroyed before CloseTask runs.
// Cancel returns before anything is closed.
void TMain::NewTask() {
  if (!CloseQuery()) return;
  std::string endoscope = Sequence->EndoscopeFileName;
  std::string wall = Sequence->ColonWallTextureFileName;
  std::string mesentery = Sequence->MesenteryTextureFileName;
  {
    TNewAnimationDialog dialog(this);
    if (!dialog.Execute(endoscope, wall, mesentery)) return;
  }
  CloseTask();
  TSequenceOutcome outcome;
  {
    TBusyCursor busy;
    outcome = Sequence->NewAnimation(endoscope, wall, mesentery);
  }
  // CloseTask has already left TaskOpen false, so a failed New leaves no open task.
  if (!outcome) {
    // The names stay in the emptied sequence, so that the next New offers
    // them again for mending.
    Sequence->Clear();
    Sequence->EndoscopeFileName = endoscope;
    Sequence->ColonWallTextureFileName = wall;
    Sequence->MesenteryTextureFileName = mesentery;
    RefreshAll();
    ShowMessage(this, QString::fromStdString(outcome.Message));
    return;
  }
  // A successful New opens as changed, so closing it asks first.
  FileName = NewFileName;
  TaskOpen = true;
  TaskChanged = true;
  FileNameIsFile = false;
  TexturesLoaded = false;
  RefreshAll();
}

bool TMain::OpenFile() {
  if (!CloseQuery()) return false;
  AddCurrentFileToRecentFiles();
  const std::optional<QString> chosen = Dialogs().ChooseFileToOpen(OpenRequest(this, Hosted, Options.TaskPath));
  if (!chosen) return false;
  repaint();
  CloseTask();
  // FileName is set before the load. If LoadFile throws, the exception leaves through RunCommand
  // with the task closed.
  FileName = chosen->toStdString();
  FileNameIsFile = true;
  {
    TBusyCursor busy;
    LoadFile(FileName);
  }
  TaskLoaded();
  // When hosted, an imported file is not yet in the host, so it counts as changed.
  if (Hosted) TaskChanged = true;
  RecentFiles.AddFile(FileName);
  return true;
}

// Out-of-range indexes are ignored. The name is copied before the recent list is touched by
// AddCurrentFileToRecentFiles.
void TMain::Reopen(int32_t Index) {
  if (Index < 0 || Index >= RecentFiles.GetCount()) return;
  const std::string name = RecentFiles[Index];
  if (!CloseQuery()) return;
  AddCurrentFileToRecentFiles();
  CloseTask();
  FileName = name;
  FileNameIsFile = true;
  LoadFile(name);
  TaskLoaded();
  RecentFiles.AddFile(name);
}

// Loads entry 0 with the busy cursor held through TaskLoaded.
void TMain::ReopenMostRecent() {
  if (RecentFiles.GetCount() == 0) return;
  const std::string name = RecentFiles[0];
  if (!CloseQuery()) return;
  AddCurrentFileToRecentFiles();
  CloseTask();
  TBusyCursor busy;
  FileName = name;
  FileNameIsFile = true;
  LoadFile(name);
  TaskLoaded();
}

// A failed write is shown and returns false with FileName unchanged, so the task is renamed only
// after a successful save.
bool TMain::SaveFileAs() {
  const std::optional<QString> chosen = Dialogs().ChooseFileToSave(SaveRequest(this, Hosted, Options.TaskPath));
  if (!chosen) return false;
  repaint();
  {
    TBusyCursor busy;
    try {
      SaveToFile(chosen->toStdString());
    } catch (...) {
      ShowExceptionMessage(nullptr);
      return false;
    }
    FileName = chosen->toStdString();
    FileNameIsFile = true;
  }
  // When hosted, writing a file is an export, and the task stays changed until it goes to the
  // host.
  if (!Hosted) TaskChanged = false;
  RefreshAll();
  return true;
}

// Unlike SaveFileAs, a failure here propagates with TaskChanged still true. From CloseQuery this
// means nothing gets closed.
bool TMain::SaveFile() {
  if (!FileNameIsFile) return SaveFileAs();
  SaveToFile(FileName);
  TaskChanged = false;
  return true;
}

// The new name is stored in the sequence before the change is tried and stays there if it fails.
// Only success marks textures for reloading and the task as changed.
void TMain::ChangeEndoscope() {
  std::string name = Sequence->EndoscopeFileName;
  {
    TChangeEndoscopeDialog dialog(this);
    if (!dialog.Execute(name)) return;
  }
  Sequence->EndoscopeFileName = name;
  TSequenceOutcome outcome;
  {
    TBusyCursor busy;
    outcome = Sequence->ChangeEndoscope(SelectedFrame());
  }
  if (!outcome) {
    ShowMessage(this, QString::fromStdString(outcome.Message));
    return;
  }
  TexturesLoaded = false;
  TaskChanged = true;
  RefreshAll();
}

void TMain::ClearEmbeddedFolderAndFileNames() {
  Sequence->ClearEmbeddedFolderAndFileNames();
  TaskChanged = true;
}

// ---- Menu handlers ----

void TMain::MenuItem_OpenTaskClick() {
  // Thrown errors reach RunCommand's handler. When hosted, import runs through ImportFromFile
  // instead.
  if (Hosted) throw E_APP_OperationNotAvailableWhenHosted();
  OpenFile();
}

void TMain::MenuItem_SaveTaskClick() {
  if (Hosted) {
    SaveToHost();
  } else {
    SaveFile();
  }
}

void TMain::MenuItem_SaveTaskAsClick() {
  if (Hosted) throw E_APP_OperationNotAvailableWhenHosted();
  SaveFileAs();
}

void TMain::MenuItem_CloseClick() {
  if (!CloseQuery()) return;
  AddCurrentFileToRecentFiles();
  CloseTask();
  RefreshAll();
}

// The refresh and menu preparation run after failures too, so the window shows whatever state a
// failing command left.
void TMain::RunCommand(const std::function<void()>& Command) {
  try {
    Command();
  } catch (...) {
    HandleException(std::current_exception());
  }
  RefreshAll();
  PrepareMenus();
}

void TMain::PrepareMenus() {
  // The menus' shortcuts follow what is open, not only when a menu was
  // last shown.
  for (QMenu* menu : {Actions.FileMenu, Actions.ViewMenu, Actions.ModeMenu, Actions.ActionsMenu})
    PrepareMenu(*menu);
}

// Each action is cleared of merivoPending, enabled and routed through RunCommand. Import and
// Export reach OpenFile and SaveFileAs with no hosted check.
void TMain::ConnectFileCommands() {
  const TEditorActions& a = Actions;
  const std::pair<QAction*, void (TMain::*)()> commands[] = {
      {a.New, &TMain::NewTask},
      {a.Open, &TMain::MenuItem_OpenTaskClick},
      {a.Save, &TMain::MenuItem_SaveTaskClick},
      {a.SaveAs, &TMain::MenuItem_SaveTaskAsClick},
      {a.ImportFromFile, &TMain::OpenFileCommand},
      {a.Export, &TMain::SaveFileAsCommand},
      {a.Close, &TMain::MenuItem_CloseClick},
      {a.ClearEmbeddedNames, &TMain::ClearEmbeddedFolderAndFileNames},
      {a.ChangeEndoscope, &TMain::ChangeEndoscope},
  };
  for (const auto& [action, command] : commands) {
    action->setProperty("merivoPending", false);
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, [this, command] { RunCommand([this, command] { (this->*command)(); }); });
  }
}

// These wrappers drop the bool results so the functions fit the table's void member-pointer type.
void TMain::OpenFileCommand() { OpenFile(); }

void TMain::SaveFileAsCommand() { SaveFileAs(); }

}  // namespace merivo
