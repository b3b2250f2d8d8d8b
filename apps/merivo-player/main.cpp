// merivo-player [FILE]: plays a colonoscopy training animation.

#include <QApplication>
#include <QCommandLineParser>

#include "PlayerWindow.h"
#include "ui/ProgramIcon.h"
#include "widgets/WindowScreenshot.h"

int main(int argc, char** argv) {
  // The graphics device draws in a context of its own that every view shares.
  QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  // The program's name answers --version; people see the display name.
  QApplication::setApplicationName("merivo-player");
  QApplication::setApplicationDisplayName("Merivo Player");
  QApplication::setOrganizationName("Talvane");
  QApplication::setApplicationVersion(QStringLiteral(MERIVO_VERSION));
  QApplication::setDesktopFileName("merivo-player");
  QApplication::setWindowIcon(merivo::ProgramIcon("merivo-player"));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Plays a colonoscopy training animation (.mvo, .can, .csq).\n"
      "With MERIVO_SCREENSHOT=FILE.png in the environment, writes a picture of the window once the first "
      "frame is shown, and ends.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument("FILE", "The animation to open.", "[FILE]");
  parser.process(application);
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    parser.showHelp(2);
  }

  merivo::TPlayerWindow window;
  if (!files.isEmpty()) window.OpenFile(files.front());
  merivo::ArmScreenshotFromEnvironment(window);
  window.show();
  return application.exec();
}
