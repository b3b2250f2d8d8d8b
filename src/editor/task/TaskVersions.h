#pragma once
// The "Task versions" command: the versions of the current task in a
// dialog, where the author saves the animation as a new version, reverts
// to a version or deletes one. It reaches the window only through the
// connections the window sets, and the busy cursor shows for as long as
// the dialog is open.

#include <exception>
#include <functional>
#include <string>

class QWidget;

namespace merivo {

struct IStream;
class TTaskModuleInterfaceObject;
class TTaskVariants;

struct TTaskVersionsConnections {
  TTaskModuleInterfaceObject* TaskModule = nullptr;
  std::function<std::string()> GetDescription;
  std::function<void(const std::string& Text)> SetDescription;
  // Writes the animation as it stands.
  std::function<void(IStream& Stream)> SaveTask;
  std::function<bool()> GetTaskChanged;
  std::function<void(bool Value)> SetTaskChanged;
  // The two flags of every new version.
  bool NewVersionFlagA = false;
  bool NewVersionFlagB = false;
  // Optional: fills the variants sent with a new version.
  std::function<void(TTaskVariants& Variants)> OnGetVariants;
  // After a version was loaded in place of the animation.
  std::function<void()> OnReverted;
  // A command of the open dialog failed; the dialog stays open.
  std::function<void(const std::exception_ptr& Failure)> OnFailure;
};

// Fills the dialog from the host and runs it until it is closed. A failure
// to fill it before it shows passes on.
void RunTaskVersionsDialog(QWidget* Owner, const TTaskVersionsConnections& Connections);

}  // namespace merivo
