/*
 * Shows the viewer control in a main window for a trainee's runs. The constructor builds the
 * display area, the menus, the status bar and a TTrainingHost. The host's callbacks ask before a
 * run, refresh the run count after each recorded run, and close the window when the module asks to
 * end. Start then hands the module the display area's native window and starts the task. Finish,
 * called from closeEvent and from the destructor, terminates the module at most once.
 */
#include "PlayWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>

#include "foundation/Exceptions.h"
#include "platform/ClassRegistry.h"
#include "taskmodule/TaskModuleResults.h"
#include "ui/Dialogs.h"
#include "ui/ExceptionMessageBox.h"
#include "viewer/control/MerivoViewerInterfaces.h"
#include "viewer/control/MerivoViewerServer.h"

namespace merivo {

namespace {

ComPtr<ITaskModule> CreateViewerModule() {
  // Served from this program, so that the control shares its windows.
  static const uint32_t registration = RegisterMerivoViewerInProcess();
  (void)registration;
  // The control is made through the class registry by its identifier, as any client would make it.
  ComPtr<ITaskModule> module = CreateComObject<ITaskModule>(CLSID_MerivoViewer, IID_ITaskModule);
  if (!module) throw E_APP("The Merivo Viewer control could not be created.");
  return module;
}

}  // namespace

QString TPlayWindow::StartQuestion(const QString& TaskName) {
  return QString::fromUtf8("Start a run of \u201C%1\u201D?\n\nThe result of the run is recorded.").arg(TaskName);
}

TPlayWindow::TPlayWindow(TTaskStore& Store, const TStoredTask& Task, QWidget* Parent)
    : QMainWindow(Parent), Store(Store), Task(Task) {
  setWindowTitle(Task.Name);
  DisplayArea = new QWidget(this);
  // The module draws the whole area; nothing of the window shows through.
  DisplayArea->setAttribute(Qt::WA_NativeWindow);
  // The filter passes the display area's resizes on to the module in eventFilter.
  DisplayArea->installEventFilter(this);
  setCentralWidget(DisplayArea);

  QMenu* task = menuBar()->addMenu("&Task");
  QAction* close = task->addAction("&Close");
  close->setShortcuts(QKeySequence::Close);
  connect(close, &QAction::triggered, this, &QWidget::close);
  QMenu* help = menuBar()->addMenu("&Help");
  QAction* about = help->addAction("&About Merivo Host");
  connect(about, &QAction::triggered, this, [this] {
    ShowMessage(this,
                "Merivo Host keeps colonoscopy training tasks, lets authors edit them and trainees play "
                "them, and records the result of every run.",
                "About Merivo Host");
  });

  RunCount = new QLabel(this);
  statusBar()->addPermanentWidget(RunCount);
  statusBar()->showMessage(
      QString::fromUtf8("Version %1 of \u201C%2\u201D").arg(Store.LastVersion(Task.ID).Number).arg(Task.Name));

  // The host records this task's runs in the store.
  TaskHost = MakeComObject<TTrainingHost>(Store, Task.ID);
  TaskHost->OnCanStartRun = [this] { return AskToStartRun(); };
  TaskHost->OnRunRecorded = [this] { ShowRunCount(); };
  // A module asking to leave closes the window once its call has returned.
  TaskHost->OnRequestTerminate = [this] { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); };
  // The count is shown at once, before any run.
  ShowRunCount();
  resize(1024, 700);
}

TPlayWindow::~TPlayWindow() {
  DisplayArea->removeEventFilter(this);
  Finish();
}

void TPlayWindow::Start() {
  // winId gives the display area a native window if it has none yet; the module draws into that
  // window.
  TaskHost->ParentWindow = static_cast<HWND>(DisplayArea->winId());
  TaskModule = CreateViewerModule();
  CheckTaskModuleResult(TaskModule->SetHost(static_cast<ITaskModuleHost1*>(TaskHost.Get())), TaskModule.Get());
  // Set as soon as SetHost succeeds, so Finish still terminates the module if a later step raises.
  Started = true;
  int32_t presentation = 0;
  CheckTaskModuleResult(TaskModule->GetPresentationType(&presentation), TaskModule.Get());
  // Any other presentation type raises after SetHost, and Finish then terminates the module.
  if (presentation != 3)
    throw E_APP("The viewer control does not show itself in the host's window (presentation type " +
                             std::to_string(presentation) + ").");
  CheckTaskModuleResult(TaskModule->Go(3, nullptr, nullptr), TaskModule.Get());
}

void TPlayWindow::Finish() {
  if (!TaskModule) return;
  // Taken first: Terminate reports the open run, and the report must not
  // find the module half gone.
  ComPtr<ITaskModule> module = std::move(TaskModule);
  // Terminate is called only after SetHost succeeded; a module that was made but never handed the
  // host is just released.
  if (Started) module->Terminate(0);
  Started = false;
}

void TPlayWindow::closeEvent(QCloseEvent* Event) {
  try {
    Finish();
  } catch (...) {
    ShowExceptionMessage(this);
  }
  // The window closes even when terminating failed; the user has seen why.
  QMainWindow::closeEvent(Event);
}

bool TPlayWindow::eventFilter(QObject* Watched, QEvent* Event) {
  // The module is resized only between a successful SetHost and Finish.
  if (Watched == DisplayArea && Event->type() == QEvent::Resize && TaskModule && Started) TaskModule->ResizeDisplay();
  return QMainWindow::eventFilter(Watched, Event);
}

bool TPlayWindow::AskToStartRun() {
  // Only Yes starts the run; any other answer, including closing the dialog, refuses it.
  return AskQuestion(this, StartQuestion(Task.Name), "Start Run", TMessageButtons::YesNo) == TMessageAnswer::Yes;
}

void TPlayWindow::ShowRunCount() {
  // Counts every stored run of the task, finished or not, including those of other sessions.
  const size_t runs = Store.Runs(Task.ID).size();
  RunCount->setText(runs == 1 ? QString("1 run recorded") : QString("%1 runs recorded").arg(runs));
}

}  // namespace merivo
