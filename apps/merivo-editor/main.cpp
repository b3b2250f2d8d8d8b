// merivo-editor [FILE | /fd FILE] [+dtm | -dtm]
// merivo-editor [FILE] +EndoscopeEditor: the Endoscope Editor window alone
//
// With "+dtm" the editor waits for a training host to make its task module,
// which makes the main window.
// With MERIVO_SCREENSHOT=FILE.png the editor writes a picture of its window
// to that file once it has shown the animation, and ends.

#include <memory>
#include <string>
#include <vector>

#include "editor/SystemEventLog.h"
#include "editor/endoscope/EndoscopeEditorStart.h"
#include "editor/task/EditorClasses.h"
#include "editor/task/EditorProgram.h"
#include "ui/Application.h"
#include "ui/ProgramIcon.h"
#include "ui/Settings.h"
#include "widgets/WindowScreenshot.h"

namespace {

// Where the editor's classes are offered to other programs, and whether a
// host started the program. For now they are known inside the program only.
std::unique_ptr<merivo::ITaskModuleTransport> MakeTransport(const std::vector<std::string>& /*Parameters*/) {
  return std::make_unique<merivo::TInProcessTaskModuleTransport>(false);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  merivo::TApplication application(argc, argv);
  QApplication::setApplicationName("Merivo Editor");
  QApplication::setApplicationDisplayName("Merivo Editor");
  QApplication::setDesktopFileName("merivo-editor");
  QApplication::setWindowIcon(merivo::ProgramIcon("merivo-editor"));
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
  if (!merivo::ScreenshotFileFromEnvironment().isEmpty()) {
    // The views have not drawn yet: the picture waits for their first frames.
    program.OnMainWindowShown = [](merivo::TMain& Window) { merivo::ArmScreenshotFromEnvironment(Window); };
  }
  return merivo::RunTaskModuleProgram(startup, program);
}
