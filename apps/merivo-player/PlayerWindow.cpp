/*
 * Builds the player's main window around a viewer control that this program registers and creates
 * through its class identifier, then uses the control's animation view as the central widget. Each
 * panel button gets a menu action carrying its keys from PlayerShortcuts, which presses and
 * releases that panel button; the two rotate buttons instead follow held keys through an
 * application-wide event filter. Changes of the viewer's state re-enable the actions, so menus and
 * shortcuts follow the panel's buttons. Recent files and the window's place live in the player's
 * settings file, read in the constructor and written after each successful open and on close.
 */
#include "PlayerWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <string>
#include <numbers>

#include "PlayerShortcuts.h"
#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "platform/ClassRegistry.h"
#include "platform/TextEncoding.h"
#include "ui/Dialogs.h"
#include "ui/ExceptionMessageBox.h"
#include "ui/Settings.h"
#include "viewer/AnimationViewer.h"
#include "viewer/ControlPanel.h"
#include "viewer/control/MerivoViewer.h"
#include "viewer/control/MerivoViewerServer.h"

namespace merivo {

namespace {

// Handed to Recents.SetMaxCount before the list is loaded.
constexpr int MaxRecentFiles = 10;
const char* const RecentFilesKey = "RecentFiles";
// The window's place and size as the toolkit describes them (base64).
const char* const WindowKey = "Window";
const char* const PlaceName = "Place";
const char* const AnimationFilter = "Animations (*.mvo *.can *.csq);;All files (*)";

// User-scope INI settings; only the file name is used here, and reading and writing go through
// OpenSettingsFile on that path.
std::unique_ptr<QSettings> PlayerSettings() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Talvane", "Zentrik/Merivo Player");
}

// Menu texts of the panel's buttons: the hints, in title case where a menu
// wants it, with the menu's mnemonic.
const std::array<const char*, ControlPanelButtonCount> MenuTexts = {
    "&Push In",
    "Pull &Back",
    "&Clockwise Twist",
    "A&nticlockwise Twist",
    "Push In with Clockwise Twist",
    "Push In with Anticlockwise Twist",
    "Pull Back with Clockwise Twist",
    "Pull Back with Anticlockwise Twist",
    "&Angulate",
    "&Unangulate",
    "&Inflate",
    "&Deflate",
    "&Reset",
    "Rotate &Left",
    "Rotate &Right",
    "&AP View",
    "&Lateral View",
};

// The button a held key stands for: the two rotations.
int32_t HeldButtonOfKey(const QKeyEvent& Event) {
  // Only single-key sequences of the two rotate buttons match, so "[" and "]" give their buttons
  // and every other key gives -1. Modifiers are not compared here; eventFilter checks them.
  for (int32_t button : {int32_t(cbRotateLeft), int32_t(cbRotateRight)}) {
    for (const QKeySequence& keys : ShortcutKeys(button)) {
      if (keys.count() == 1 && keys[0].key() == Event.key()) return button;
    }
  }
  return -1;
}

}  // namespace

QString PlayerSettingsFile() { return PlayerSettings()->fileName(); }

namespace {

// The player is the viewer control's everyday container: it makes the
// control by its class identifier, as any container does, with the class
// served from this program so that no other copy of the control is loaded.
ComPtr<IMerivoViewer> CreateViewerControl() {
  // A function-local static, so the class is registered once per process, on the first window
  // made.
  static const uint32_t registration = RegisterMerivoViewerInProcess();
  (void)registration;
  ComPtr<IMerivoViewer> control = CreateComObject<IMerivoViewer>(CLSID_MerivoViewer, IID_IMerivoViewer);
  // A failure propagates out of the constructor, so no window exists without a control.
  if (!control) throw E_ORV("The Merivo Viewer control could not be created");
  return control;
}

}  // namespace

// The order matters: MakeActions fills ButtonActions before MakeMenus places them, MakeMenus
// creates Recent before LoadRecentFiles fills it, and resize sets the default size before
// RestorePlace may replace it.
TPlayerWindow::TPlayerWindow(QWidget* Parent) : QMainWindow(Parent) {
  setWindowTitle("Merivo Player");
  setAcceptDrops(true);
  Control = CreateViewerControl();
  // Served from this program, the control is ours to place in the window.
  auto* control = dynamic_cast<TMerivoViewer*>(Control.Get());
  if (!control || !control->GetViewer()) throw E_ORV("The Merivo Viewer control is not the player's own");
  AnimationViewer = control->GetViewer();
  setCentralWidget(AnimationViewer);
  AnimationViewer->OnStateChanged = [this](TAnimationViewer&) { UpdateActions(); };
  AnimationViewer->OnFailure = [this](std::exception_ptr failure) { ShowExceptionMessage(this, failure); };
  MakeActions();
  MakeMenus();
  LoadRecentFiles();
  statusBar()->showMessage("Open an animation with File > Open, or drop one on the window.");
  // The held rotation keys are watched wherever the keyboard is.
  qApp->installEventFilter(this);
  UpdateActions();
  resize(1024, 680);
  RestorePlace();
}

// The filter was installed on the application, so it must be removed or key events would reach a
// destroyed window.
TPlayerWindow::~TPlayerWindow() { qApp->removeEventFilter(this); }

void TPlayerWindow::MakeActions() {
  for (int32_t i = 0; i < ControlPanelButtonCount; ++i) {
    auto* action = new QAction(MenuTexts[i], this);
    const std::string_view hint = ControlPanelButtons[i].Hint;
    // For example the first button's tooltip is its hint followed by " (Up or 8)".
    action->setToolTip(QString::fromUtf8(hint.data(), qsizetype(hint.size())) + " (" + PlayerShortcuts[i].Text + ")");
    if (i == cbRotateLeft || i == cbRotateRight) {
      // Held keys are handled by the event filter; from the menu, a quarter turn.
      connect(action, &QAction::triggered, this, [this, i] {
        // A quarter turn is pi/2, about 1.5708: left adds it and right subtracts it, so from angle
        // 0 Rotate Left goes to 1.5708.
        const float quarter = float(std::numbers::pi / 2);
        AnimationViewer->RotateTo(AnimationViewer->GetViewAngle() + (i == cbRotateLeft ? quarter : -quarter));
      });
    } else {
      // Only non-rotate buttons get shortcuts; giving the rotate keys shortcuts as well would make
      // them fire next to the event filter.
      action->setShortcuts(ShortcutKeys(i));
      action->setShortcutContext(Qt::WindowShortcut);
      connect(action, &QAction::triggered, this, [this, i] {
        // Press then release acts as one click of the panel button.
        AnimationViewer->GetPanel().PressDown(i);
        AnimationViewer->GetPanel().Release();
      });
    }
    // Added to the window as well as to a menu, so the shortcuts keep working while the menu bar
    // is hidden in full screen.
    addAction(action);
    ButtonActions[i] = action;
  }
  Open = new QAction("&Open...", this);
  Open->setShortcuts(QKeySequence::Open);
  connect(Open, &QAction::triggered, this, &TPlayerWindow::OpenChosenFile);
  Quit = new QAction("&Quit", this);
  Quit->setShortcuts(QKeySequence::Quit);
  connect(Quit, &QAction::triggered, this, &QWidget::close);
  FullScreen = new QAction("&Full Screen", this);
  FullScreen->setCheckable(true);
  FullScreen->setShortcuts({QKeySequence(Qt::Key_F11)});
  connect(FullScreen, &QAction::triggered, this, &TPlayerWindow::ToggleFullScreen);
  addAction(FullScreen);
  Shortcuts = new QAction("&Keyboard Shortcuts", this);
  Shortcuts->setShortcuts(QKeySequence::HelpContents);
  connect(Shortcuts, &QAction::triggered, this, [this] {
    // Made on first use and shown without blocking; raise brings an already open overview to the
    // front.
    QDialog& overview = ShortcutsOverview();
    overview.show();
    overview.raise();
  });
  About = new QAction("&About Merivo Player", this);
  connect(About, &QAction::triggered, this, [this] {
    const QString version = QApplication::applicationVersion();
    // Deleted on close, and open returns at once, so the lambda holds nothing after it ends.
    auto* box = new QMessageBox(QMessageBox::NoIcon, "About Merivo Player",
                                "<b>Merivo Player</b>" + (version.isEmpty() ? QString() : " " + version.toHtmlEscaped()) +
                                    "<p>Plays colonoscopy training animations: steer the endoscope with the buttons "
                                    "of the panel or the keys of the Help overview.</p>",
                                QMessageBox::Ok, this);
    box->setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  });
}

void TPlayerWindow::MakeMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->addAction(Open);
  Recent = file->addMenu("Open &Recent");
  file->addSeparator();
  file->addAction(Quit);

  QMenu* actions = menuBar()->addMenu("&Actions");
  // Buttons before Reset, grouped by separators after indices 1, 3 and 7: push and pull, the two
  // twists, the four combinations, then the rest. Reset follows in a group of its own.
  for (int32_t i = 0; i < cbReset; ++i) {
    actions->addAction(ButtonActions[i]);
    if (i == 1 || i == 3 || i == 7) actions->addSeparator();
  }
  actions->addSeparator();
  actions->addAction(ButtonActions[cbReset]);

  QMenu* view = menuBar()->addMenu("&View");
  view->addAction(ButtonActions[cbAPView]);
  view->addAction(ButtonActions[cbLateralView]);
  view->addAction(ButtonActions[cbRotateLeft]);
  view->addAction(ButtonActions[cbRotateRight]);
  view->addSeparator();
  view->addAction(FullScreen);

  QMenu* help = menuBar()->addMenu("&Help");
  help->addAction(Shortcuts);
  help->addAction(About);
}

// The file is loaded by setting the control's file name; the viewer then holds the result.
// CurrentFile and the title change even when loading fails, so a failed file still names the
// window and sets the Open dialog's folder, but only a loaded file joins the recent files.
bool TPlayerWindow::OpenFile(const QString& FileName) {
  const QString absolute = QFileInfo(FileName).absoluteFilePath();
  CurrentFile = absolute;
  Control->PutFileName(Utf8ToUtf16(absolute.toStdString()));
  UpdateTitle();
  if (!AnimationViewer->IsLoaded()) {
    statusBar()->showMessage(QString::fromStdString(AnimationViewer->GetLoadFailure()));
    return false;
  }
  const int frames = AnimationViewer->GetSequence().GetFrames().GetCount();
  // For example "case.mvo: 120 frames".
  statusBar()->showMessage(QFileInfo(absolute).fileName() + QString(": %1 frames").arg(frames));
  RememberFile(absolute);
  return true;
}

void TPlayerWindow::OpenChosenFile() {
  TFileRequest request;
  request.Owner = this;
  request.Title = "Open Animation";
  request.Filter = AnimationFilter;
  if (!CurrentFile.isEmpty()) request.Folder = QFileInfo(CurrentFile).absolutePath();
  // A cancelled dialog gives no name, and nothing is opened.
  if (const std::optional<QString> name = Dialogs().ChooseFileToOpen(request)) OpenFile(*name);
}

void TPlayerWindow::UpdateActions() {
  TControlPanel& panel = AnimationViewer->GetPanel();
  // Each action's enabled state copies its panel button's, so a disabled button's menu entry and
  // shortcut do nothing.
  for (int32_t i = 0; i < ControlPanelButtonCount; ++i) ButtonActions[i]->setEnabled(panel.Button(i).isEnabled());
}

void TPlayerWindow::UpdateTitle() {
  setWindowTitle(CurrentFile.isEmpty() ? QString("Merivo Player")
                                       : QFileInfo(CurrentFile).fileName() + QString::fromUtf8(" \u2014 Merivo Player"));
}

void TPlayerWindow::ToggleFullScreen() {
  if (isFullScreen()) {
    showNormal();
  } else {
    showFullScreen();
  }
}

void TPlayerWindow::changeEvent(QEvent* Event) {
  // Runs for every way of changing the state (F11, the menu, Escape), so the bars and the menu
  // check mark always match the window.
  if (Event->type() == QEvent::WindowStateChange) {
    // Full screen is for the animation alone.
    const bool full = isFullScreen();
    menuBar()->setVisible(!full);
    statusBar()->setVisible(!full);
    FullScreen->setChecked(full);
  }
  QMainWindow::changeEvent(Event);
}

void TPlayerWindow::closeEvent(QCloseEvent* Event) {
  // The place is saved before the base class handles the close.
  SavePlace();
  QMainWindow::closeEvent(Event);
}

bool TPlayerWindow::eventFilter(QObject* Watched, QEvent* Event) {
  // The filter sees key events for every object of the application, so it acts only while this
  // window is active.
  if ((Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease) && isActiveWindow()) {
    auto* key = static_cast<QKeyEvent*>(Event);
    const int32_t button = HeldButtonOfKey(*key);
    // A bare rotate key presses its button on key press and releases it on key release;
    // auto-repeats are ignored, so holding the key gives one press. The event is consumed either
    // way and never reaches the focused widget. With any modifier the key falls through.
    if (button >= 0 && key->modifiers() == Qt::NoModifier) {
      if (!key->isAutoRepeat()) {
        if (Event->type() == QEvent::KeyPress) {
          AnimationViewer->GetPanel().PressDown(button);
        } else {
          AnimationViewer->GetPanel().Release();
        }
      }
      return true;
    }
    // Escape is taken only in full screen; otherwise it passes on.
    if (Event->type() == QEvent::KeyPress && key->key() == Qt::Key_Escape && isFullScreen()) {
      showNormal();
      return true;
    }
  }
  return QMainWindow::eventFilter(Watched, Event);
}

void TPlayerWindow::dragEnterEvent(QDragEnterEvent* Event) {
  const QList<QUrl> urls = Event->mimeData()->urls();
  // Only a single local file is offered a drop; anything else is not accepted.
  if (urls.size() == 1 && urls.front().isLocalFile()) Event->acceptProposedAction();
}

void TPlayerWindow::dropEvent(QDropEvent* Event) {
  const QList<QUrl> urls = Event->mimeData()->urls();
  // The same test is made again on drop, since the drop event is handled on its own.
  if (urls.size() != 1 || !urls.front().isLocalFile()) return;
  Event->acceptProposedAction();
  OpenFile(urls.front().toLocalFile());
}

QDialog& TPlayerWindow::ShortcutsOverview() {
  // One dialog is kept as a child of the window; Close only hides it, so later calls return the
  // same dialog.
  if (Overview) return *Overview;
  Overview = new QDialog(this);
  Overview->setWindowTitle("Keyboard Shortcuts");
  auto* layout = new QVBoxLayout(Overview);
  // One row per panel button plus three rows for Open, full screen and the overview itself.
  auto* table = new QTableWidget(ControlPanelButtonCount + 3, 2, Overview);
  table->setHorizontalHeaderLabels({"Command", "Key"});
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->setFocusPolicy(Qt::NoFocus);
  int row = 0;
  auto add = [&](const QString& command, const QString& key) {
    table->setItem(row, 0, new QTableWidgetItem(command));
    table->setItem(row, 1, new QTableWidgetItem(key));
    ++row;
  };
  for (int32_t i = 0; i < ControlPanelButtonCount; ++i) {
    const std::string_view hint = ControlPanelButtons[i].Hint;
    add(QString::fromUtf8(hint.data(), qsizetype(hint.size())), PlayerShortcuts[i].Text);
  }
  add("Open an animation", QKeySequence(QKeySequence::Open).toString(QKeySequence::NativeText));
  add("Full screen", "F11 (Esc leaves it)");
  add("This overview", "F1");
  // Every row at once, one line high: the list is short and read at a glance.
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Each row is the font's height plus 6 pixels.
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  table->resizeColumnsToContents();
  table->horizontalHeader()->setStretchLastSection(true);
  // The key column gets 24 pixels more than its contents need.
  table->setColumnWidth(1, table->columnWidth(1) + 24);
  table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  // The minimum height is the header, every row and both frame edges, so the table shows every row
  // without a vertical scroll bar.
  table->setMinimumHeight(table->horizontalHeader()->sizeHint().height() + table->verticalHeader()->length() +
                          2 * table->frameWidth());
  layout->addWidget(table);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, Overview);
  // Hidden rather than deleted, because Overview keeps pointing at the dialog.
  connect(buttons, &QDialogButtonBox::rejected, Overview, &QDialog::hide);
  layout->addWidget(buttons);
  return *Overview;
}

void TPlayerWindow::LoadRecentFiles() {
  // The limit is set before loading, so the list read from the settings is held to it.
  Recents.SetMaxCount(MaxRecentFiles);
  try {
    Recents.LoadFromRegistry(*OpenSettingsFile(PlayerSettingsFile().toStdString()), RecentFilesKey);
  } catch (...) {
    // Unreadable settings only cost the list.
    Recents.Clear();
  }
  // Filled even when loading failed, so the Recent menu is disabled rather than stale.
  FillRecentMenu();
}

// The stored place is base64 of saveGeometry. When nothing is stored, the window keeps the
// 1024x680 size from the constructor.
void TPlayerWindow::RestorePlace() {
  try {
    const std::optional<std::string> place =
        OpenSettingsFile(PlayerSettingsFile().toStdString())->ReadString(WindowKey, PlaceName);
    // The toolkit keeps a restored window on a screen that exists now.
    if (place) restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(*place)));
  } catch (...) {
    // Unreadable settings only cost the place: the window opens at its default size.
  }
}

void TPlayerWindow::SavePlace() {
  // Full screen is a mode of the session, not a place: the place before it stays.
  if (isFullScreen()) return;
  try {
    const std::unique_ptr<ISettingsStore> settings = OpenSettingsFile(PlayerSettingsFile().toStdString());
    settings->WriteString(WindowKey, PlaceName, saveGeometry().toBase64().toStdString());
    settings->Flush();
  } catch (...) {
    // Closing never fails for the sake of the place.
  }
}

// The file joins the list in memory and the menu even when saving fails; a save failure is only
// shown in a message box.
void TPlayerWindow::RememberFile(const QString& FileName) {
  Recents.AddFile(FileName.toStdString());
  try {
    const std::unique_ptr<ISettingsStore> settings = OpenSettingsFile(PlayerSettingsFile().toStdString());
    Recents.SaveToRegistry(*settings, RecentFilesKey);
    settings->Flush();
  } catch (...) {
    ShowExceptionMessage(this);
  }
  FillRecentMenu();
}

void TPlayerWindow::FillRecentMenu() {
  RecentNames.clear();
  // Kept as QStrings for RecentFiles and for the menu's lambdas.
  for (const std::string& name : Recents.Files()) RecentNames.push_back(QString::fromStdString(name));
  Recent->clear();
  for (size_t i = 0; i < RecentNames.size(); ++i) {
    const QString name = RecentNames[i];
    // The mnemonic counts 1 to 9 and then 0: at i = 9, (9 + 1) % 10 is 0. The entry shows the file
    // name and its tooltip the full path.
    QAction* action = Recent->addAction(QString("&%1 %2").arg((i + 1) % 10).arg(QFileInfo(name).fileName()));
    action->setToolTip(name);
    // The path is captured by value, so each entry keeps its own path even after the list is
    // refilled.
    connect(action, &QAction::triggered, this, [this, name] { OpenFile(name); });
  }
  Recent->setEnabled(!RecentNames.empty());
}

}  // namespace merivo
