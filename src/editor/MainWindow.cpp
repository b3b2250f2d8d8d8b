// The main window's life: creation, layout, title, options, the handlers of
// unhandled errors and of the graphics device, closing and destruction.

#include "editor/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include <algorithm>

#include "colon/Colon.h"
#include "editor/EditorView.h"
#include "editor/task/MerivoEditorInterfaceObject.h"
#include "foundation/CommandLine.h"
#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "foundation/streams/FileHelpers.h"
#include "graphics/GraphicsDevice.h"
#include "sequence/ColonoscopySequence.h"
#include "ui/BusyCursor.h"
#include "ui/Dialogs.h"
#include "ui/ExceptionMessageBox.h"
#include "ui/Settings.h"
#include "widgets/QtGraphicsContext.h"

namespace merivo {

namespace {
constexpr const char* ApplicationTitle = "Merivo Editor";
constexpr int MinimumWidth = 750;
constexpr int MinimumHeight = 500;
// The gap in pixels around and between the two views and above the grid.
constexpr int ViewMargin = 4;
// The recent files are kept under the program's own key.
const std::string RecentFilesKeyPath;

// The file name without its folder.
std::string WithoutFolder(const std::string& Name) {
  // Only '/' separates folders here. A name with no '/' is returned whole.
  const size_t slash = Name.find_last_of('/');
  return slash == std::string::npos ? Name : Name.substr(slash + 1);
}

// One factory for the whole program, made on first use and passed to the device whenever it
// initialises.
TQtGraphicsContextFactory& ContextFactory() {
  static TQtGraphicsContextFactory factory;
  return factory;
}
}  // namespace

// TORVForm is given the window itself. The settings store and the event log pass to the window,
// and either may be null; ReadOptions, WriteOptions and the error paths check for that.
TMain::TMain(const TEditorStart& Start, std::unique_ptr<ISettingsStore> SettingsStore,
             std::unique_ptr<IEditorEventLog> Log)
    : TORVForm(static_cast<QWidget&>(*this)), Settings(std::move(SettingsStore)), EventLog(std::move(Log)) {
  setWindowTitle(ApplicationTitle);
  setMinimumSize(MinimumWidth, MinimumHeight);
  Client = new QWidget(this);
  setCentralWidget(Client);
  // Client resizes drive FormResize. The filter on the whole application lets eventFilter see
  // every key before the widget it is aimed at.
  Client->installEventFilter(this);
  qApp->installEventFilter(this);
  FormCreate(Start);
}

TMain::~TMain() {
  // Destroying is set first so that a late FormResize does nothing. The handlers are dropped
  // before FormDestroy removes the views and the device.
  Destroying = true;
  RemoveAllHandlers();
  TRenderControl::SetPaintFailureHandler({});
  FormDestroy();
}

void TMain::FormCreate(const TEditorStart& Start) {
  StartedByCom = Start.StartedByCom;
  try {
    // Unhandled errors and failed paints both end in HandleException; paint failures pass through
    // PaintFailed first.
    SetExceptionHandler([this](void*, const std::exception_ptr& Failure) { HandleException(Failure); });
    TRenderControl::SetPaintFailureHandler([this](std::exception_ptr Failure) { PaintFailed(Failure); });

    Sequence = std::make_unique<TColonoscopySequence>();
    Graphics = std::make_unique<TGraphicsDevice>();
    // The device keys both handlers by this window, and FormDestroy removes them by the same key.
    Graphics->AddRequireGraphicsHandler(this, [this] { RequireGraphics(); });
    Graphics->AddCleanUpGraphicsHandler(this, [this] { CleanUpGraphics(); });

    for (TEditorView** view : {&LeftView, &RightView}) {
      *view = new TEditorView(Client);
      TEditorView& v = **view;
      v.SetGraphicsDevice(Graphics.get());
      // Both views share one set of handlers. Each handler receives the sending view, so the
      // window knows which view was used.
      v.OnPaint = [this](TRenderControl& Sender) { DrawView(static_cast<TEditorView&>(Sender)); };
      v.OnMouseDown = [this](TEditorView& Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers,
                             const QPoint& Position) { ViewMouseDown(Sender, Button, Modifiers, Position); };
      v.OnMouseMove = [this](TEditorView& Sender, Qt::MouseButton, Qt::KeyboardModifiers Modifiers,
                             const QPoint& Position) { ViewMouseMove(Sender, Modifiers, Position); };
      v.OnMouseUp = [this](TEditorView& Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers,
                           const QPoint& Position) { ViewMouseUp(Sender, Button, Modifiers, Position); };
      v.OnPaintOverlay = [this](TEditorView& Sender, QPainter& Painter) { PaintOverlay(Sender, Painter); };
      v.OnContextMenu = [this](TEditorView&, const QPoint& Position) {
        PrepareViewerMenu();
        ViewerMenu->popup(Position);
      };
      TGraphics3DObjectViewer& viewer = v.GetObjectViewer();
      // Both views use the same parallel projection and viewer settings; only their cameras
      // differ.
      viewer.Projection = TViewProjection::ParallelProjection;
      viewer.TextureMode = 2;
      viewer.NearPlane = 0.01f;
      viewer.FarPlane = 10.0f;
      viewer.ViewSize = 3.8f;
      viewer.ViewFit = 2;
      viewer.DepthTest = true;
    }
    LeftView->GetObjectViewer().Camera = MakePlacement({0, 0, 1}, {0, 0, -1}, {0, 1, 0});
    RightView->GetObjectViewer().Camera = MakePlacement({-1, 0, 0}, {1, 0, 0}, {0, 1, 0});

    Grid = new TFrameGrid(Client);
    Grid->OnSelectCell = [this](int Column, int Row, bool& Accept) { GridSelectCell(Column, Row, Accept); };
    Grid->OnContextMenu = [this](const QPoint& Position) {
      PrepareGridMenu();
      GridMenu->popup(Position);
    };
    BuildMenus();

    setWindowTitle(ApplicationTitle);
    Grid->SetupTitles();
    // A new window starts unchanged, with no simulation, no edit mode and cutaway on, before the
    // options or a file can change that.
    TaskChanged = false;
    SetSimulationMode(smNone);
    EditMode = emNone;
    Sequence->UseCutaway = true;

    // The options must be read before the views' lighting is set from them on the next step.
    ReadOptions();
    for (TEditorView* view : {LeftView, RightView}) view->GetObjectViewer().UseLightingEffects = Options.UseLightingEffects;

    // A window started by COM is hosted outright and ignores its command line. Otherwise the
    // command line may still set Hosted, and a file is opened only when the window is not hosted.
    if (StartedByCom) {
      Hosted = true;
    } else {
      ReadCommandLine(Start);
      if (!Hosted && !FileName.empty()) {
        const std::string name = FileName;
        OpenFile(name);
      }
    }

    // Sized to the designed client area plus the menu bar, then centred on the primary screen's
    // free area.
    resize(DesignedClientWidth, DesignedClientHeight + menuBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect desktop = screen->availableGeometry();
      move(desktop.center() - rect().center());
    }
    if (Options.StartMaximized) setWindowState(windowState() | Qt::WindowMaximized);
    // Created is set only now, so FormResize did nothing during the resizes above. It is then
    // called once by hand to lay the window out.
    Created = true;
    FormResize();
    RefreshAll();
  } catch (...) {
    // A failure during creation leaves the window half built. The message is kept in
    // CreationError, logged if possible, and shown unless the window was started for automation.
    // Created stays false, so FormResize and the option writing in FormDestroy are skipped.
    CreationError = GetExceptionMessage();
    if (EventLog) {
      try {
        EventLog->Write(std::string(ApplicationTitle) + ": " + CreationError, 1);
      } catch (...) {
      }
    }
    if (!Start.StartedForAutomation) ShowMessage(nullptr, QString::fromStdString(CreationError));
  }
}

void TMain::ReadCommandLine(const TEditorStart& Start) {
  TCommandLine commandLine(false, Start.Parameters);
  std::string name;
  // The bare file name wins; the fd value is read only when no bare name was given.
  if (commandLine.GetFileName(name) || commandLine.GetValue("fd", name)) {
    FileName = name;
    FileNameIsFile = true;
  }
  bool hosted = false;
  commandLine.GetSwitch("dtm", hosted);
  Hosted = hosted;
  commandLine.CheckAllUsed();
}

void TMain::OpenFile(const std::string& Name) {
  TBusyCursor busy;
  try {
    // The file is opened with writes by others denied while the sequence reads it.
    LoadObjectFromFile(Name, FileShareMode::DenyWrite, [this](IStream& Stream) { Sequence->LoadFromStream(Stream); });
  } catch (...) {
    // A failed load clears the sequence before rethrowing, so no half-read task stays. FileName
    // and the window's state keep their old values.
    Sequence->Clear();
    throw;
  }
  FileName = Name;
  FileNameIsFile = true;
  TexturesLoaded = false;
  TaskLoaded();
  PrepareMenus();
}

void TMain::FormResize() {
  // Resizing stops a nested call while the children are being placed.
  if (Destroying || !Created || Closing || Resizing) return;
  Resizing = true;
  const int width = Client->width();
  const int height = Client->height();
  // For example, a client 1000 by 700 gives views (1000 - 12) / 2 = 494 wide at x = 4 and x = 502.
  // They are 700 - 199 = 501 high, and the grid fills the bottom 187 pixels.
  const int viewWidth = (width - 3 * ViewMargin) / 2;
  const int viewHeight = height - (TFrameGrid::DesignedHeight + 3 * ViewMargin);
  // A client too short for the grid gives views of zero height, not negative height.
  LeftView->setGeometry(ViewMargin, ViewMargin, viewWidth, std::max(viewHeight, 0));
  RightView->setGeometry(width - viewWidth - ViewMargin, ViewMargin, viewWidth, std::max(viewHeight, 0));
  Grid->setGeometry(0, height - TFrameGrid::DesignedHeight, width, TFrameGrid::DesignedHeight);
  UpdateViewProjections();
  Resizing = false;
}

void TMain::UpdateViewProjections() {
  for (TEditorView* view : {LeftView, RightView}) {
    TGraphics3DObjectViewer& viewer = view->GetObjectViewer();
    viewer.Width = view->width();
    viewer.Height = view->height();
    // A view with zero width or height keeps its old scales.
    if (viewer.Width > 0 && viewer.Height > 0) viewer.UpdateScales();
  }
}

bool TMain::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == Client && Event->type() == QEvent::Resize) FormResize();
  if (Event->type() == QEvent::KeyPress) {
    // The window sees its keys before the control that has the focus (or
    // itself, when none has it).
    auto* widget = qobject_cast<QWidget*>(Watched);
    QWidget* focus = QApplication::focusWidget();
    // Only keys aimed at this window's focused control, or at the window itself when nothing has
    // the focus, reach WindowKeyDown. A disabled window passes every key on.
    if (widget && widget->window() == this && (widget == focus || (!focus && widget == this)) && isEnabled()) {
      auto* key = static_cast<QKeyEvent*>(Event);
      try {
        // A key that WindowKeyDown handles is consumed. A key whose handling throws is reported
        // and consumed as well.
        if (WindowKeyDown(key->key(), key->modifiers())) return true;
      } catch (...) {
        HandleException(std::current_exception());
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(Watched, Event);
}

void TMain::UpdateTitle() {
  std::string title = ApplicationTitle;
  if (Hosted) {
    // A hosted window shows the task name only while connected and only when the name is not
    // empty; otherwise it shows the bare title.
    if (IsConnectedToHost() && !TaskModule->TaskName.empty()) title += " - [" + TaskModule->TaskName + "]";
  } else if (!FileName.empty()) {
    title += " - [" + WithoutFolder(FileName) + "]";
  }
  setWindowTitle(QString::fromStdString(title));
}

// True only when the window is hosted, has a task module, and that module reports a live
// connection.
bool TMain::IsConnectedToHost() const { return Hosted && TaskModule && TaskModule->IsConnectedToHost(); }

void TMain::AddCurrentFileToRecentFiles() {
  // Only names that came from a file go on the recent list.
  if (FileNameIsFile && !FileName.empty()) RecentFiles.AddFile(FileName);
}

void TMain::RefreshAll() {
  update();
  UpdateTitle();
  RefreshGrid();
  // Before the device exists the views show plain panels of this colour.
  for (TEditorView* view : {LeftView, RightView}) {
    view->SetColor(Options.BackgroundColour);
    view->update();
  }
}

void TMain::TaskLoaded() {
  RefreshGrid();
  // A newly loaded task always starts on column 1, row 1, which is the first frame.
  Grid->SetSelection(1, 1);
  UpdateTitle();
  TaskOpen = true;
  GridMode = gmNormal;
  EditMode = emNone;
  SetSimulationMode(smNone);
  RefreshAll();
}

void TMain::HandleException(const std::exception_ptr& Failure) {
  // The message is taken first so the log gets the same text that is shown. A failed log write is
  // reported in a plain message and never thrown.
  const std::string message = GetExceptionMessage(Failure);
  ShowExceptionMessage(nullptr, Failure);
  if (!EventLog) return;
  try {
    EventLog->Write(std::string(ApplicationTitle) + ": " + message, 1);
  } catch (...) {
    ShowMessage(nullptr, "Unable to write to application event log.");
  }
}

void TMain::PaintFailed(const std::exception_ptr& Failure) {
  const std::string message = GetExceptionMessage(Failure);
  // The same failure repeating on every repaint is reported once; a different failure replaces it
  // as the last one.
  if (message == LastPaintFailure) return;
  LastPaintFailure = message;
  // Told outside the paint, which must not run a message loop.
  QTimer::singleShot(0, this, [this, Failure] { HandleException(Failure); });
}

void TMain::RequireGraphics() {
  // Initialisation happens once: a device that is already initialised, or whose graphics died, is
  // left alone.
  if (Graphics->GetInitialized() || Graphics->GetGraphicsDied()) return;
  Graphics->Initialize(2, true, 0, ContextFactory(), false);
  for (TEditorView* view : {LeftView, RightView}) {
    view->GetObjectViewer().UseLightingEffects = Options.UseLightingEffects;
    view->RequireGraphics();
  }
  Sequence->GetColon().SetUseLightingEffects(Options.UseLightingEffects);
}

void TMain::CleanUpGraphics() {
  LeftView->CleanUpGraphics();
  RightView->CleanUpGraphics();
}

void TMain::ReadOptions() {
  // Defaults come first, so values missing from the store keep them. With no store, the options
  // stay at their defaults and the recent list stays empty.
  Options.SetDefaults();
  RecentFiles.Clear();
  if (!Settings) return;
  Options.Load(*Settings);
  RecentFiles.LoadFromRegistry(*Settings, RecentFilesKeyPath);
}

void TMain::WriteOptions() {
  if (!Settings) return;
  Options.Save(*Settings);
  RecentFiles.SaveToRegistry(*Settings, RecentFilesKeyPath);
  Settings->Flush();
}

void TMain::ToggleOption(bool& Option, bool CleanUp) {
  Option = !Option;
  // The caller asks for CleanUp when the option affects the graphics already built, so the device
  // cleans them up after the change.
  if (CleanUp) Graphics->CleanUp();
  RefreshAll();
}

void TMain::SetDefaultOptions() {
  Options.SetDefaults();
  Graphics->CleanUp();
  RefreshAll();
}

void TMain::ChooseBackgroundColour() {
  const TColor colour = Options.BackgroundColour;
  // TColor keeps red in the low byte and blue in bits 16 to 23. The default 0x800000 is therefore
  // red 0, green 0, blue 128.
  const QColor initial(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  if (auto chosen = Dialogs().ChooseColor(this, initial)) {
    // Packed back in the same byte order. A cancelled dialog changes nothing.
    Options.BackgroundColour = chosen->red() | (chosen->green() << 8) | (chosen->blue() << 16);
    RefreshAll();
  }
}

void TMain::closeEvent(QCloseEvent* Event) {
  bool allowed = false;
  try {
    // A CloseQuery that throws is reported and counts as refusing the close.
    allowed = CloseQuery();
  } catch (...) {
    HandleException(std::current_exception());
  }
  if (!allowed) {
    Event->ignore();
    return;
  }
  // When connected, the host is asked to end the session and the close is ignored. The window
  // closes itself only if that request throws.
  if (IsConnectedToHost()) {
    // The host decides what follows the user's wish to leave; a host that
    // cannot be told lets the window close.
    try {
      RequireTaskModule()->RequestTerminate();
      Event->ignore();
      return;
    } catch (...) {
    }
  }
  // Closing stops FormResize from laying out during the close, and the simulation is stopped
  // before the window goes.
  Closing = true;
  SetSimulationMode(smNone);
  Event->accept();
}

void TMain::FormDestroy() {
  // No sequence means creation failed before anything was built, so there is nothing to save or
  // tear down.
  if (!Sequence) return;
  AddCurrentFileToRecentFiles();
  if (Created) {
    // The maximised state is saved so that the next start, which reads StartMaximized, restores
    // it.
    Options.StartMaximized = isMaximized();
    try {
      WriteOptions();
    } catch (...) {
      // Nothing can be shown while the window goes; the options are lost.
    }
  }
  if (Graphics) {
    try {
      // Each teardown step is tried on its own, so a failure in one does not stop the later ones.
      Graphics->CleanUp();
    } catch (...) {
    }
    try {
      Graphics->RemoveRequireGraphicsHandler(this);
      Graphics->RemoveCleanUpGraphicsHandler(this);
    } catch (...) {
    }
  }
  // The views belong to the window; they go before the device they draw with.
  delete LeftView;
  delete RightView;
  LeftView = RightView = nullptr;
  if (Graphics) Graphics->Destroy();
}

}  // namespace merivo
