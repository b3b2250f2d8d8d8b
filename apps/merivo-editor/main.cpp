// merivo-editor [FILE | /fd FILE] [+dtm | -dtm]
// merivo-editor [FILE] +EndoscopeEditor: the Endoscope Editor window alone
// merivo-editor /RegServer | /UnregServer: registers the editor for this
//   user as the local server that training hosts start, or removes that
// merivo-editor /Automation: the start the session bus makes for a host
//
// With "+dtm" or "/Automation" the editor offers its task module on the
// session bus and waits for a training host to make it, which makes the
// main window.
// With MERIVO_SCREENSHOT=FILE.png the editor writes a picture of its window
// to that file once it has shown the animation, and ends.

#include <QString>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "editor/SystemEventLog.h"
#include "editor/endoscope/EndoscopeEditorStart.h"
#include "editor/task/EditorClasses.h"
#include "editor/task/EditorProgram.h"
#include "editor/task/MerivoEditorInterfaceObject.h"
#include "foundation/CommandLine.h"
#include "transport/LocalServerRegistration.h"
#include "transport/TaskModuleBusTransport.h"
#include "ui/Application.h"
#include "ui/ProgramIcon.h"
#include "ui/Settings.h"
#include "widgets/WindowScreenshot.h"

namespace {

// Where the editor's classes are offered to other programs, and whether a
// host started the program. A host can only come over the session bus; a
// user's own start keeps its classes to itself and never takes the bus name.
std::unique_ptr<merivo::ITaskModuleTransport> MakeTransport(const std::vector<std::string>& Parameters) {
  const bool activated = merivo::ReadLocalServerStart(Parameters) == merivo::TLocalServerStart::Automation;
  bool dtm = false;
  try {
    merivo::TCommandLine(false, Parameters).GetSwitch("dtm", dtm);
  } catch (...) {
    // The window reports a command line that does not parse.
  }
  if (activated || dtm)
    return std::make_unique<merivo::TBusTaskModuleTransport>(activated, QStringLiteral(MERIVO_EDITOR_BUS_NAME));
  return std::make_unique<merivo::TInProcessTaskModuleTransport>(false);
}

}  // namespace

int main(int argc, char** argv) {
  // Registering needs no display: it runs before the application is made.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (const auto registered = merivo::RunLocalServerRegistration(
          arguments, merivo::CLSID_MerivoEditorInterfaceObject, "Merivo Editor", MERIVO_EDITOR_BUS_NAME, std::cerr))
    return *registered;

  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  merivo::TApplication application(argc, argv);
  QApplication::setApplicationName("Merivo Editor");
  // No display name of its own: the toolkit would add it to every title,
  // which names the program already ("Merivo Editor - [task]").
  QApplication::setDesktopFileName("merivo-editor");
  QApplication::setWindowIcon(merivo::ProgramIcon("merivo-editor"));

  // The program outlives the transport, which lets go of what it serves first.
  merivo::TEditorProgram program(merivo::OpenEditorSettings,
                                 [] { return std::make_unique<merivo::TSystemEventLog>(); });
  const auto transport = MakeTransport(arguments);
  const merivo::TTaskModuleStartup startup = merivo::RegisterEditorClasses(arguments, *transport, program);
  if (merivo::StartsEndoscopeEditorAlone(arguments)) return merivo::RunEndoscopeEditorAlone(arguments);

  program.Start.Parameters = arguments;
  program.Start.StartedByCom = startup.StartedByHost;
  program.Start.StartedForAutomation = startup.StartedByHost;
  if (!merivo::ScreenshotFileFromEnvironment().isEmpty()) {
    // The views have not drawn yet: the picture waits for their first frames.
    program.OnMainWindowShown = [](merivo::TMain& Window) { merivo::ArmScreenshotFromEnvironment(Window); };
  }
  return merivo::RunTaskModuleProgram(startup, program);
}
