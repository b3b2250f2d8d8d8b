#include "editor/preview/PreviewAnimationDialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "foundation/ApplicationEvents.h"
#include "foundation/HResultMessages.h"
#include "platform/ClassRegistry.h"
#include "taskmodule/TaskModuleResults.h"
#include "ui/Dialogs.h"
#include "ui/Settings.h"
#include "viewer/control/MerivoViewerInterfaces.h"
#include "viewer/control/MerivoViewerServer.h"

namespace merivo {

namespace {

// Task-module type 3: a task run by a trainee.
constexpr int32_t TraineeRun = 3;
// A kept place is taken back only if this much of it shows on a screen, so
// that a window left on a monitor since unplugged comes back into sight.
constexpr int VisibleMargin = 48;

// The viewer control the editor links in, made known to the class registry
// once per process: a preview then makes it by its identifier as any
// container would, before any library registered for the class.
void RegisterLinkedViewerControl() {
  static const uint32_t cookie = RegisterMerivoViewerInProcess();
  (void)cookie;
}

QRect AvailableArea(const QWidget& Window) {
  const QScreen* screen = Window.screen() ? Window.screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

bool ShowsOnSomeScreen(const QRect& Place) {
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect common = screen->availableGeometry().intersected(Place);
    if (common.width() >= VisibleMargin && common.height() >= VisibleMargin) return true;
  }
  return false;
}

}  // namespace

const TGUID& MerivoViewerClass() { return CLSID_MerivoViewer; }

TPreviewAnimationDialog::TPreviewAnimationDialog(QWidget* Owner, ISettingsStore* Settings, const TGUID& ViewerClass)
    : QDialog(Owner), TORVForm(static_cast<QWidget&>(*this)), Settings(Settings), ViewerClass(ViewerClass) {
  RegisterLinkedViewerControl();
  FormCreate();
}

TPreviewAnimationDialog::~TPreviewAnimationDialog() {
  qApp->removeEventFilter(this);
  ViewerModule.Reset();
}

void TPreviewAnimationDialog::FormCreate() {
  setWindowTitle("Preview Animation");
  setObjectName("PreviewAnimationDialog");
  resize(DesignedClientWidth, DesignedClientHeight);
  // The viewer fills the window; what shows around it before the first
  // frame is drawn is black, as the player's own window.
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
  setAutoFillBackground(true);

  const QRect area = AvailableArea(*this);
  SizeablePlace = QRect(area.x() + (area.width() - SizeableWidth) / 2, area.y() + (area.height() - SizeableHeight) / 2,
                        SizeableWidth, SizeableHeight);
  ReadSizeablePlace();
  MakeBorderless();
  qApp->installEventFilter(this);
}

void TPreviewAnimationDialog::Execute() {
  ApplyStyle();
  {
    ComPtr<ITaskModule> viewer;
    CheckHResult(CreateComObject(ViewerClass, IID_ITaskModule, reinterpret_cast<void**>(viewer.Put())));
    ViewerModule = std::move(viewer);
  }
  // The viewer goes when the preview closes, whatever happened; it is not
  // told to terminate first, so a run still open is not reported to anyone.
  struct TRelease {
    TPreviewAnimationDialog& Dialog;
    ~TRelease() {
      Dialog.KeepSizeablePlace();
      Dialog.ViewerModule.Reset();
    }
  } release{*this};
  CheckTaskModuleResult(ViewerModule->SetHost(static_cast<ITaskModuleHost1*>(this)), ViewerModule.Get());
  RunModal(*this);
}

// ---- Window style and place ----

void TPreviewAnimationDialog::ApplyStyle() {
  if (UseSizeablePreview && !Sizeable) {
    MakeSizeable();
  } else if (!UseSizeablePreview && Sizeable) {
    KeepSizeablePlace();
    MakeBorderless();
  }
}

void TPreviewAnimationDialog::MakeBorderless() {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  // Maximised for a window manager that honours it; the geometry for one
  // that does not.
  setGeometry(AvailableArea(*this));
  setWindowState(Qt::WindowMaximized);
  Sizeable = false;
}

void TPreviewAnimationDialog::MakeSizeable() {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowState(Qt::WindowNoState);
  move(SizeablePlace.topLeft());
  resize(SizeablePlace.size());
  Sizeable = true;
}

void TPreviewAnimationDialog::KeepSizeablePlace() {
  if (!Sizeable || isMaximized()) return;
  SizeablePlace = QRect(pos(), size());
  WriteSizeablePlace();
}

void TPreviewAnimationDialog::ReadSizeablePlace() {
  if (!Settings) return;
  const auto left = Settings->ReadInteger(SettingsKey, "SizeableLeft");
  const auto top = Settings->ReadInteger(SettingsKey, "SizeableTop");
  const auto width = Settings->ReadInteger(SettingsKey, "SizeableWidth");
  const auto height = Settings->ReadInteger(SettingsKey, "SizeableHeight");
  if (!left || !top || !width || !height || *width <= 0 || *height <= 0) return;
  const QRect place(*left, *top, *width, *height);
  if (ShowsOnSomeScreen(place)) SizeablePlace = place;
}

void TPreviewAnimationDialog::WriteSizeablePlace() {
  if (!Settings) return;
  // Kept with the editor's options, which are written to the file when the
  // main window closes.
  Settings->WriteInteger(SettingsKey, "SizeableLeft", SizeablePlace.x());
  Settings->WriteInteger(SettingsKey, "SizeableTop", SizeablePlace.y());
  Settings->WriteInteger(SettingsKey, "SizeableWidth", SizeablePlace.width());
  Settings->WriteInteger(SettingsKey, "SizeableHeight", SizeablePlace.height());
}

// ---- Window events ----

template <class Body>
void TPreviewAnimationDialog::Reported(Body body) {
  try {
    body();
  } catch (...) {
    ApplicationEvents().HandleException(this, std::current_exception());
  }
}

void TPreviewAnimationDialog::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (!Event->spontaneous()) FormShow();
}

void TPreviewAnimationDialog::FormShow() {
  Reported([this] {
    if (ViewerModule)
      CheckTaskModuleResult(ViewerModule->Go(TraineeRun, nullptr, nullptr), ViewerModule.Get());
  });
}

void TPreviewAnimationDialog::resizeEvent(QResizeEvent* Event) {
  QDialog::resizeEvent(Event);
  FormResize();
}

void TPreviewAnimationDialog::FormResize() {
  Reported([this] {
    if (ViewerModule) CheckTaskModuleResult(ViewerModule->ResizeDisplay(), ViewerModule.Get());
  });
}

bool TPreviewAnimationDialog::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::KeyPress) {
    auto* widget = qobject_cast<QWidget*>(Watched);
    // The window sees the key before the control that has the focus.
    if (widget && widget->window() == this && widget == (QApplication::focusWidget() ? QApplication::focusWidget() : this))
      if (FormKeyDown(static_cast<QKeyEvent*>(Event)->key())) return true;
  }
  return QDialog::eventFilter(Watched, Event);
}

bool TPreviewAnimationDialog::FormKeyDown(int Key) {
  if (Key != Qt::Key_Escape) return false;
  close();
  return true;
}

}  // namespace merivo
