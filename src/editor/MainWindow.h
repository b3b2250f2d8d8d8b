#pragma once
// The editor's main window: the animation being edited, two 3D views of its
// live colon and endoscope side by side, the frame grid below them, the
// menus, the edit modes and the simulation that runs from idle time.
//
// Commands of the window change the animation only through the sequence and
// the models' own operations; each one that changes the animation sets
// TaskChanged.

#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "colon/ColonEditing.h"
#include "colon/ColonOverlay.h"
#include "editor/EditorActions.h"
#include "editor/EditorOptions.h"
#include "editor/FrameGrid.h"
#include "platform/ComPtr.h"
#include "endoscope/ColonoscopySimulation.h"
#include "playerscene/PlayerScene.h"
#include "sequence/SequenceOutcome.h"
#include "ui/ORVForm.h"
#include "ui/RecentFiles.h"

class QMenu;
class QPainter;

namespace merivo {

class ISettingsStore;
struct IStream;
class TColonoscopySequence;
struct TEditorChange;
class TColonoscopySequenceNode;
class TEditorView;
class TGraphicsDevice;
class TMerivoEditorInterfaceObject;
class TPreviewAnimationDialog;

// How the program was started, as the start-up routine found it.
struct TEditorStart {
  std::vector<std::string> Parameters;  // the command line without the program
  bool StartedByCom = false;            // made for the host by its request
  bool StartedForAutomation = false;    // no message boxes at creation
};

// Where an event-log line goes (entry kind 1: error). Throws when it cannot
// be written.
class IEditorEventLog {
 public:
  virtual ~IEditorEventLog() = default;
  virtual void Write(const std::string& Text, int32_t Kind) = 0;
};

// Grid commands waiting for the next selection request.
enum TGridMode : int32_t {
  gmNormal = 0,
  gmLinkToExisting = 1,
  gmCopyTo = 2,
  gmCopyFrom = 3,
  gmSkipNextSelection = 4,
  gmCopySelectedColonNodes = 5,
};

enum TEditMode : int32_t { emNone = 0, emEditColon = 1, emEditEndoscope = 2 };

class TMain : public QMainWindow, public TORVForm {
  Q_OBJECT

 public:
  static constexpr int DesignedClientWidth = 1063;
  static constexpr int DesignedClientHeight = 540;

  // Settings: where the options and recent files are read from and written
  // to. EventLog may be null (the editor then runs without a log).
  TMain(const TEditorStart& Start, std::unique_ptr<ISettingsStore> Settings,
        std::unique_ptr<IEditorEventLog> EventLog = nullptr);
  ~TMain() override;

  // ---- State ----
  bool Hosted = false;
  // Set by the task module when it made the window; null standalone and
  // once the host let go of it.
  TMerivoEditorInterfaceObject* TaskModule = nullptr;
  std::string FileName;
  bool FileNameIsFile = false;
  bool TaskOpen = false;
  bool TaskChanged = false;
  int32_t EditMode = emNone;
  int32_t SimulationMode = smNone;
  int32_t GridMode = gmNormal;
  bool TexturesLoaded = false;
  TEditorOptions Options;
  bool Closing = false;

  TColonoscopySequence& GetSequence() { return *Sequence; }
  TFrameGrid& GetGrid() { return *Grid; }
  TEditorView& GetLeftView() { return *LeftView; }
  TEditorView& GetRightView() { return *RightView; }
  TGraphicsDevice& GetGraphics() { return *Graphics; }
  const TEditorActions& GetActions() const { return Actions; }
  const std::vector<std::string>& GetRecentFiles() const { return RecentFiles.Files(); }

  // ---- Window operations ----
  void RefreshAll();
  void UpdateTitle();
  void TaskLoaded();
  bool IsConnectedToHost() const;
  void AddCurrentFileToRecentFiles();
  // Loads the animation file and shows it (the command line's file).
  void OpenFile(const std::string& Name);
  // Runs the enabling of a menu as opening it does.
  void PrepareMenu(QMenu& Menu);
  // All of them: after a change from outside a command (the host's calls),
  // so that the shortcuts follow what is open.
  void PrepareMenus();

  // ---- Files (editor/files) ----
  // Whether the open animation may be given up: asks to save unsaved work.
  // A save that fails passes its failure on, the animation still open.
  bool CloseQuery();
  void CloseTask();
  void LoadFile(const std::string& Name);
  // Stores the live models into the selected frame first.
  void SaveToFile(const std::string& Name);
  // The animation block alone, the frames as they stand.
  void LoadAnimationFromStream(IStream& Stream);
  void SaveAnimationToStream(IStream& Stream);
  void NewTask();
  // Open standalone, import from a file hosted; false when nothing was loaded.
  bool OpenFile();
  void Reopen(int32_t Index);
  void ReopenMostRecent();
  // Save as standalone, export hosted. Shows its own failure; false then.
  bool SaveFileAs();
  bool SaveFile();
  void ChangeEndoscope();
  void ClearEmbeddedFolderAndFileNames();
  // ---- Hosted (editor/task) ----
  // Replaces the task's last version with the animation as it stands.
  void SaveToHost();
  // Takes over another task's last version; false when nothing was loaded.
  bool ImportFromHost();
  void MenuItem_TaskVersionsClick();
  void MenuItem_TaskVersionInfoClick();

  // Plays the animation, as last stored per frame, as a trainee meets it.
  void PreviewAnimation();
  void MenuItem_OpenTaskClick();
  void MenuItem_SaveTaskClick();
  void MenuItem_SaveTaskAsClick();
  void MenuItem_CloseClick();

  // ---- Frame grid ----
  void RefreshGrid();
  TColonoscopySequenceNode* FrameAtRow(int Row) const;
  TColonoscopySequenceNode* SelectedFrame() const;
  int SelectedSlot() const;
  void GridSelectCell(int Column, int Row, bool& Accept);
  // Enables and checks the grid's pop-up menu as opening it does.
  void PrepareGridMenu();

  // ---- Views, edit modes and simulation ----
  void SetEditMode(int32_t Mode);
  void SetSimulationMode(int32_t Mode);
  // One idle call of the simulation; Done tells the application to wait
  // for events before the next call.
  void IdleStep(bool& Done);
  void CalculateEndoscopeFromColon();
  void DrawView(TEditorView& View);
  // The colon's editing overlay over a view's picture, in edit colon mode.
  void PaintOverlay(TEditorView& View, QPainter& Painter);
  // The colon's mouse handling for one view, as its events arrive.
  void ViewMouseDown(TEditorView& View, Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers, const QPoint& Position);
  void ViewMouseMove(TEditorView& View, Qt::KeyboardModifiers Modifiers, const QPoint& Position);
  void ViewMouseUp(TEditorView& View, Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers, const QPoint& Position);
  // The window's own keys, seen before its controls; true when taken.
  bool WindowKeyDown(int Key, Qt::KeyboardModifiers Modifiers);
  // Enables the views' pop-up menu for a right click (TaskOpen, selection).
  void PrepareViewerMenu();

  // The views' projection of the last draw, so that picking works before
  // the first paint.
  void UpdateViewProjections();

 protected:
  void closeEvent(QCloseEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void FormCreate(const TEditorStart& Start);
  void ReadCommandLine(const TEditorStart& Start);
  void FormResize();
  void FormDestroy();
  void HandleException(const std::exception_ptr& Failure);
  // A draw that failed: shown like any failure, but once until a draw
  // succeeds again, as every paint retries it.
  void PaintFailed(const std::exception_ptr& Failure);
  void RequireGraphics();
  void CleanUpGraphics();
  void ReadOptions();
  void WriteOptions();

  // Runs a menu command: its failure goes to the window's handler.
  void RunCommand(const std::function<void()>& Command);
  void ConnectFileCommands();
  void ConnectTaskCommands();
  void ImportFromHostCommand();
  // The task module for a call to the host, held for the call's length
  // (the host may let go of it meanwhile); raises when there is none.
  ComPtr<TMerivoEditorInterfaceObject> RequireTaskModule() const;
  void OpenFileCommand();
  void SaveFileAsCommand();

  void BuildMenus();
  void BuildViewerMenu();
  void BuildGridMenu();
  void BuildReopenMenu();
  // The colon dialogs and the endoscope editor (MainWindowDialogs.cpp).
  void ConnectDialogCommands();
  // Makes the preview dialog and connects "Pre&view" (editor/preview).
  void ConnectPreviewCommand();
  void ApplyEditorChange(const TEditorChange& Change);
  void PrepareFileMenu();
  void PrepareViewMenu();
  void PrepareModeMenu();
  void PrepareOptionsMenu();
  void ShowAbout();
  void ChooseBackgroundColour();
  void ToggleOption(bool& Option, bool CleanUp);
  void SetDefaultOptions();
  void ToggleViewFlag(bool& Flag, bool MarksChange);

  // Grid commands
  void LinkToExistingNodeActionExecute();
  void LinkToNewNodeActionExecute();
  void UnlinkActionExecute();
  void InsertSequenceNode(bool After);
  void DeleteSequenceNodeActionExecute();
  void ToggleHidden();
  void ToggleTaskCompleted();
  void DeleteUnusedNodesActionExecute();

  // Views
  void LoadTextures();
  void ApplyHeldKeys();
  void ViewerMenuInsert();
  void ViewerMenuDelete();
  void ViewerMenuCommand(TEditResult Result);
  // A change of the colon in every frame: the live models go into the
  // current frame first and come back from it afterwards.
  void ChangeEveryFrame(const std::function<TSequenceOutcome()>& Change);
  void CancelOperation();
  TEditorView& OtherView(TEditorView& View);

  std::unique_ptr<ISettingsStore> Settings;
  std::unique_ptr<IEditorEventLog> EventLog;
  std::unique_ptr<TColonoscopySequence> Sequence;
  std::unique_ptr<TGraphicsDevice> Graphics;
  // The lighting of the endoscope and of the colon, and the background
  // picture, as the player shows them.
  TPlayerScene Scene;
  TRecentFiles RecentFiles;
  TColonOverlay Overlay;
  std::vector<TSceneLayer> Layers;  // of the current draw, reused
  TEditorActions Actions;
  QWidget* Client = nullptr;
  TEditorView* LeftView = nullptr;
  TEditorView* RightView = nullptr;
  TFrameGrid* Grid = nullptr;
  QMenu* ViewerMenu = nullptr;
  QMenu* GridMenu = nullptr;
  TPreviewAnimationDialog* PreviewDialog = nullptr;
  bool StartedByCom = false;
  std::string LastPaintFailure;
  bool Resizing = false;
  bool Destroying = false;
};

}  // namespace merivo
