#pragma once
// The editor's task module: the object through which a training host drives
// the editor. The host's first call makes the editor's main window; Go with
// type 2 loads the current task's last version into it, and the window
// saves into the task through this object.

#include "platform/Guid.h"
#include "taskmodule/TaskModuleInterfaceObject.h"

namespace merivo {

class TEditorProgram;
class TMain;

inline constexpr TGUID CLSID_MerivoEditorInterfaceObject = MakeGUID("{257D73EC-D556-467F-9A0A-D663152D7C6F}");

class TMerivoEditorInterfaceObject : public TTaskModuleInterfaceObject {
 public:
  // Program makes and keeps the main window; it outlives the object.
  explicit TMerivoEditorInterfaceObject(TEditorProgram& Program) : Program(Program) {}

  // The window while it exists, else null.
  TMain* MainWindow() const;

 protected:
  ~TMerivoEditorInterfaceObject() override = default;
  // Detaches from the window once the host let go.
  void BeforeDestruction() noexcept override;

  HWND GetModuleWindowHandle() override;
  int32_t GetModulePresentationType() override;
  void CreateTaskModuleIfNotCreated() override;
  void DestroyTaskModule() override;
  void RunTaskType1() override;
  void RunTaskType2(IStream* Stream) override;
  void AfterGo() override;
  void BringApplicationToFront() override;
  // What Go type 2 loads, and a revert in the Task Versions dialog: the
  // window's animation is closed and replaced by Stream's.
  void LoadTaskFromStream(IStream& Stream) override;

 private:
  TEditorProgram& Program;
};

}  // namespace merivo
