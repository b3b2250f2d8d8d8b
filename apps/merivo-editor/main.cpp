// merivo-editor [FILE | /fd FILE] [+dtm | -dtm]
// merivo-editor [FILE] +EndoscopeEditor: the Endoscope Editor window alone
//
// With "+dtm" the editor waits for a training host to make its task module,
// which makes the main window.
// With MERIVO_SCREENSHOT=FILE.png the editor writes a picture of its window
// to that file once it has shown the animation, and ends.

#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editor/SystemEventLog.h"
#include "editor/endoscope/EndoscopeEditorStart.h"
#include "editor/task/EditorClasses.h"
#include "editor/task/EditorProgram.h"
#include "ui/Application.h"
#include "ui/Settings.h"

namespace {

// Where the editor's classes are offered to other programs, and whether a
// host started the program. For now they are known inside the program only.
std::unique_ptr<merivo::ITaskModuleTransport> MakeTransport(const std::vector<std::string>& /*Parameters*/) {
  return std::make_unique<merivo::TInProcessTaskModuleTransport>(false);
}

void WritePictureLater(merivo::TMain& Window, const QString& File) {
  QTimer::singleShot(1500, &Window, [&Window, File] {
    const bool written = Window.grab().save(File);
    std::fprintf(stderr, written ? "merivo-editor: picture written to %s\n" : "merivo-editor: cannot write %s\n",
                 File.toLocal8Bit().constData());
    QApplication::exit(written ? 0 : 1);
  });
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  merivo::TApplication application(argc, argv);
  QApplication::setApplicationName("Merivo Editor");
  QApplication::setApplicationDisplayName("Merivo Editor");
  const std::vector<std::string> parameters(argv + 1, argv + argc);

  // The program outlives the transport, which lets go of what it serves first.
  merivo::TEditorProgram program(merivo::OpenEditorSettings,
                                 [] { return std::make_unique<merivo::TSystemEventLog>(); });
  const auto transport = MakeTransport(parameters);
  const merivo::TTaskModuleStartup startup = merivo::RegisterEditorClasses(parameters, *transport, program);
  if (merivo::StartsEndoscopeEditorAlone(parameters)) return merivo::RunEndoscopeEditorAlone(parameters);

  program.Start.Parameters = parameters;
  program.Start.StartedByCom = startup.StartedByHost;
  program.Start.StartedForAutomation = startup.StartedByHost;
  if (const char* screenshot = std::getenv("MERIVO_SCREENSHOT"); screenshot && *screenshot) {
    const QString file = QString::fromLocal8Bit(screenshot);
    program.OnMainWindowShown = [file](merivo::TMain& Window) { WritePictureLater(Window, file); };
  }
  return merivo::RunTaskModuleProgram(startup, program);
}
