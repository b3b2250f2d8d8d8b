#include "widgets/WindowScreenshot.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>

#include <iostream>
#include <memory>
#include <set>

#include "widgets/RenderControl.h"

namespace merivo {

namespace {

// Waits for every visible render control of the window to have shown a
// frame, then takes the picture once the events of that frame are done.
class TScreenshotWatch : public QObject {
 public:
  TScreenshotWatch(QWidget& Window, QString FileName)
      : QObject(&Window), Window(&Window), FileName(std::move(FileName)) {
    for (TRenderControl* control : Window.findChildren<TRenderControl*>()) {
      connect(control, &QOpenGLWidget::frameSwapped, this, [this, control] {
        Shown.insert(control);
        Check();
      });
    }
    // A window without 3D views is complete once it has been shown.
    QTimer::singleShot(0, this, [this] { Check(); });
  }

 private:
  void Check() {
    if (Taken || !Window || !Window->isVisible()) {
      if (!Taken) QTimer::singleShot(20, this, [this] { Check(); });
      return;
    }
    for (TRenderControl* control : Window->findChildren<TRenderControl*>()) {
      if (control->isVisible() && control->width() > 0 && !Shown.count(control)) return;
    }
    Taken = true;
    // After the frame's own events, so that labels and panels are painted too.
    QTimer::singleShot(0, this, [this] {
      const bool saved = SaveWindowPicture(*Window, FileName);
      if (!saved) std::cerr << "Could not write the picture of the window to " << FileName.toStdString() << std::endl;
      QCoreApplication::exit(saved ? 0 : 1);
    });
  }

  QPointer<QWidget> Window;
  QString FileName;
  std::set<const TRenderControl*> Shown;
  bool Taken = false;
};

}  // namespace

QString ScreenshotFileFromEnvironment() { return qEnvironmentVariable("MERIVO_SCREENSHOT"); }

bool ArmScreenshotFromEnvironment(QWidget& Window) {
  const QString name = ScreenshotFileFromEnvironment();
  if (name.isEmpty()) return false;
  new TScreenshotWatch(Window, name);
  return true;
}

bool SaveWindowPicture(QWidget& Window, const QString& FileName) {
  QPixmap picture = Window.grab();
  // A grab of the window renders its 3D views without what their owners
  // paint over the picture: each view gives its own complete picture.
  QPainter painter(&picture);
  for (TRenderControl* control : Window.findChildren<TRenderControl*>()) {
    if (!control->isVisible() || control->width() == 0 || control->height() == 0) continue;
    const QImage view = control->grabFramebuffer();
    painter.drawImage(QRect(control->mapTo(&Window, QPoint(0, 0)), control->size()), view);
  }
  painter.end();
  QSaveFile file(FileName);
  return !picture.isNull() && file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG") && file.commit();
}

}  // namespace merivo
