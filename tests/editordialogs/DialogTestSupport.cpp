/*
 * Helpers for scripted dialog tests: buttons are found by caption and clicked so that the dialog's
 * own result can be read back, and test files and picture folders are set up under a scratch
 * location.
 */
#include "DialogTestSupport.h"

#include <QDir>

#include <cstdlib>

#include "foundation/streams/FileHelpers.h"
#include "support/AnimationTestSupport.h"

namespace merivo::testing {

QPushButton& Button(QDialog& Dialog, const QString& Caption) {
  for (QPushButton* button : Dialog.findChildren<QPushButton*>()) {
    // Captions are compared with '&' removed, so a button captioned "&OK" matches "OK".
    if (button->text().remove(QLatin1Char('&')) == Caption) return *button;
  }
  throw std::runtime_error("no button " + Caption.toStdString());
}

int PressOk(QDialog& Dialog) {
  // Presetting Rejected means a click the dialog refuses answers Rejected, not a result left by an
  // earlier run.
  Dialog.setResult(QDialog::Rejected);
  Button(Dialog, QStringLiteral("OK")).click();
  return Dialog.result();
}

void LoadTestAnimation(TColonoscopySequence& Sequence, const std::string& Folder) {
  const std::string file = WriteTestAnimation(ScratchFolder(Folder));
  LoadObjectFromFile(file, FileShareMode::DenyWrite, [&](IStream& Stream) { Sequence.LoadFromStream(Stream); });
}

QString PictureFolder() {
  const char* tmp = std::getenv("MERIVO_TEST_TMP");
  const QString folder = QString::fromLocal8Bit(tmp ? tmp : "/tmp") + QStringLiteral("/pictures");
  QDir().mkpath(folder);
  return folder;
}

}  // namespace merivo::testing
