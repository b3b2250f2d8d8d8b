/*
 * Runs the task versions dialog through one TTaskVersions object. That object links the dialog's
 * Save, Revert and Delete callbacks to the task module and to the window's connections. Fill asks
 * the module for the current task's version list, keeps it in Versions and shows it; Save, Revert
 * and Delete each call it again after they change something. Each callback runs inside Guarded, so
 * a failure goes to OnFailure and the dialog stays open. A failure in the first Fill, before the
 * dialog shows, leaves Run instead.
 */
#include "editor/task/TaskVersions.h"

#include "editor/task/TaskVersionInfoDialog.h"
#include "editor/task/TaskVersionsDialog.h"
#include "foundation/streams/FileHelpers.h"
#include "taskmodule/TaskModuleInterfaceObject.h"
#include "taskmodule/TaskRecords.h"
#include "ui/BusyCursor.h"
#include "ui/Dialogs.h"

namespace merivo {

namespace {

constexpr const char* SaveBeforeRevertQuestion = "Task has changed. Do you wish to save before reverting?";

struct TChosenVersion {
  TGUID VersionID;
  std::string Description;
  std::string TimeStamp;
};

class TTaskVersions {
 public:
  TTaskVersions(QWidget* Owner, const TTaskVersionsConnections& Connections)
      : Dialog(Owner), Connections(Connections), TaskModule(*Connections.TaskModule) {
    // The callbacks capture this; the object lives on the stack of RunTaskVersionsDialog for as
    // long as the dialog runs.
    Dialog.OnSave = [this] { Guarded([this] { Save(); }); };
    Dialog.OnRevert = [this](int Version) { Guarded([this, Version] { Revert(Version); }); };
    Dialog.OnDelete = [this](int Version) { Guarded([this, Version] { Delete(Version); }); };
  }

  void Run() {
    Fill();
    Dialog.Execute();
  }

 private:
  void Fill() {
    TGUID taskID{};
    TaskModule.GetCurrentTaskID(taskID);
    TaskModule.GetTaskVersionList(taskID, Versions);
    Dialog.ShowVersions(Versions);
  }

  // False when the author cancelled the description.
  bool Save() {
    // The description starts empty, so the info dialog opens blank rather than showing the current
    // description.
    std::string description;
    {
      TTaskVersionInfoDialog info(&Dialog);
      if (!info.Execute(description)) return false;
    }
    // The description is stored through the connection first, and GetDescription reads it back for
    // the new version.
    Connections.SetDescription(description);
    TTaskVariants variants;
    const ComPtr<IStream> data = SaveObjectToMemoryStream(Connections.SaveTask);
    // Without OnGetVariants the version is sent with empty variants.
    if (Connections.OnGetVariants) Connections.OnGetVariants(variants);
    TaskModule.SetNewVersion(*data, Connections.GetDescription(), Connections.NewVersionFlagA,
                             Connections.NewVersionFlagB, variants);
    Connections.SetTaskChanged(false);
    Fill();
    return true;
  }

  void Revert(int Version) {
    const TChosenVersion chosen = CopyOf(Version);
    // The last version has the highest index: with 3 versions, Version 2 is last. Reverting to it
    // leaves the changed flag as it was, while an earlier version marks the task changed.
    const bool last = Version == Versions.GetCount() - 1;
    if (Connections.GetTaskChanged()) {
      // Cancel keeps the changed animation, as it does everywhere else;
      // so does a save whose description was cancelled.
      switch (AskQuestion(&Dialog, SaveBeforeRevertQuestion, {}, TMessageButtons::YesNoCancel)) {
        case TMessageAnswer::Yes:
          // chosen and last were taken before Save refills Versions, so the revert still targets
          // the row the author picked.
          if (!Save()) return;
          break;
        case TMessageAnswer::No:
          break;
        default:
          return;
      }
    }
    // The version is loaded first; the flag, the list and OnReverted follow it.
    TaskModule.OpenTaskVersion(chosen.VersionID);
    if (!last) Connections.SetTaskChanged(true);
    Fill();
    if (Connections.OnReverted) Connections.OnReverted();
  }

  void Delete(int Version) {
    const TChosenVersion chosen = CopyOf(Version);
    std::string name = chosen.TimeStamp;
    // The confirmation names the version by its time stamp, with the description in parentheses
    // when there is one, for example "T (D)".
    if (!chosen.Description.empty()) name += " (" + chosen.Description + ")";
    const QString question =
        QString::fromStdString("Are you sure you wish to delete task version '" + name + "'?");
    // Only Yes deletes; No and Cancel both leave the version.
    if (AskQuestion(&Dialog, question, "Delete confirmation", TMessageButtons::YesNoCancel) != TMessageAnswer::Yes)
      return;
    TaskModule.DeleteVersion(chosen.VersionID);
    Fill();
  }

  // The list is filled again by the commands, so they work on a copy.
  TChosenVersion CopyOf(int Version) const {
    // Version is used as an index into the list last filled, with no range check here.
    const TTaskVersionListItem& item = *Versions.GetItem(Version);
    return {item.VersionID, item.Description, item.TimeStamp};
  }

  template <class Body>
  void Guarded(Body body) {
    try {
      body();
    } catch (...) {
      // Without OnFailure, the failure is dropped silently.
      if (Connections.OnFailure) Connections.OnFailure(std::current_exception());
    }
  }

  TTaskVersionsDialog Dialog;
  // Held by reference: the connections are the caller's argument and last for the whole call.
  const TTaskVersionsConnections& Connections;
  TTaskModuleInterfaceObject& TaskModule;
  TTaskVersionList Versions;
};

}  // namespace

void RunTaskVersionsDialog(QWidget* Owner, const TTaskVersionsConnections& Connections) {
  // The busy cursor stays from before the first Fill until the dialog closes.
  TBusyCursor busy;
  TTaskVersions versions(Owner, Connections);
  versions.Run();
}

}  // namespace merivo
