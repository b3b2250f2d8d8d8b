#pragma once
// The classes the editor program serves to other programs, made known
// through one transport: the task module, for a training host, when the
// program runs hosted; the endoscope texture editor in every start.

#include <string>
#include <vector>

#include "taskmodule/TaskModuleStartup.h"

namespace merivo {

class TEditorProgram;

// Reads the start from Arguments and Transport as RegisterTaskModuleClass
// does. The task-module objects made for a host serve Program's window.
TTaskModuleStartup RegisterEditorClasses(const std::vector<std::string>& Arguments, ITaskModuleTransport& Transport,
                                         TEditorProgram& Program);

}  // namespace merivo
