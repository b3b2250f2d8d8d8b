#include "EditorStart.h"

#include <QString>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "editor/SystemEventLog.h"
#include "editor/endoscope/EndoscopeEditorStart.h"
#include "endoscope/EndoscopeTextureInterfaces.h"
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

namespace merivo {
namespace {

// Every class the editor serves other programs, as "/RegServer" registers them.
const TServedClass ServedClasses[] = {
    {CLSID_MerivoEditorInterfaceObject, "Merivo Editor"},
    {CLSID_EndoscopeTextureEditor, "Endoscope texture editor"},
};

// Where the editor's classes are offered to other programs, and whether a
// host started the program. A host can only come over the session bus; a
// user's own start keeps its classes to itself and never takes the bus name.
std::unique_ptr<ITaskModuleTransport> MakeTransport(const std::vector<std::string>& Parameters,
                                                   const std::string& BusName) {
  const bool activated = ReadLocalServerStart(Parameters) == TLocalServerStart::Automation;
  bool dtm = false;
  try {
    TCommandLine(false, Parameters).GetSwitch("dtm", dtm);
  } catch (...) {
    // The window reports a command line that does not parse.
  }
  if (activated || dtm)
    return std::make_unique<TBusTaskModuleTransport>(activated, QString::fromStdString(BusName));
  return std::make_unique<TInProcessTaskModuleTransport>(false);
}

}  // namespace

int RunEditorProgram(int argc, char** argv, const std::string& BusName) {
  // Registering needs no display: it runs before the application is made.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (const auto registered = RunLocalServerRegistration(arguments, ServedClasses, BusName, std::cerr))
    return *registered;

  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  TApplication application(argc, argv);
  QApplication::setApplicationName("Merivo Editor");
  // No display name of its own: the toolkit would add it to every title,
  // which names the program already ("Merivo Editor - [task]").
  QApplication::setDesktopFileName("merivo-editor");
  QApplication::setWindowIcon(ProgramIcon("merivo-editor"));

  // The program outlives the transport, which lets go of what it serves first.
  TEditorProgram program(OpenEditorSettings,
                                 [] { return std::make_unique<TSystemEventLog>(); });
  const auto transport = MakeTransport(arguments, BusName);
  const TTaskModuleStartup startup = RegisterEditorClasses(arguments, *transport, program);
  if (StartsEndoscopeEditorAlone(arguments)) return RunEndoscopeEditorAlone(arguments);

  program.Start.Parameters = arguments;
  program.Start.StartedByCom = startup.StartedByHost;
  program.Start.StartedForAutomation = startup.StartedByHost;
  if (!ScreenshotFileFromEnvironment().isEmpty()) {
    // The views have not drawn yet: the picture waits for their first frames.
    program.OnMainWindowShown = [](TMain& Window) { ArmScreenshotFromEnvironment(Window); };
  }
  return RunTaskModuleProgram(startup, program, *transport);
}

}  // namespace merivo
