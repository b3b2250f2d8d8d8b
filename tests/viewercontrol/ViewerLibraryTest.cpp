// The control's shared library as containers use it: registration for the
// user, the four entry points, and a container in another process that knows
// only the class identifier and the interfaces.

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <QProcess>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ClassRegistry.h"
#include "platform/Guid.h"
#include "sequence/TraineeActions.h"
#include "support/ScratchFolder.h"
#include "taskmodule/TaskModuleInterfaces.h"
#include "viewer/control/MerivoViewerInterfaces.h"
#include "ViewerControlTestSupport.h"

namespace merivo {
namespace {

// The whole contents of the file at Path; a file that cannot be read gives an empty string.
std::string ReadText(const std::string& Path) {
  std::ifstream file(Path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class ViewerLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loads the library named by MERIVO_VIEWER_LIBRARY with every symbol bound at once and kept
    // local, then looks up the four exported entry points. If any one is missing, the test stops
    // before its body runs.
    Library = dlopen(MERIVO_VIEWER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(Library, nullptr) << dlerror();
    GetClassObject = reinterpret_cast<TDllGetClassObject>(dlsym(Library, "DllGetClassObject"));
    CanUnloadNow = reinterpret_cast<TDllCanUnloadNow>(dlsym(Library, "DllCanUnloadNow"));
    Register = reinterpret_cast<TDllRegisterServer>(dlsym(Library, "DllRegisterServer"));
    Unregister = reinterpret_cast<TDllUnregisterServer>(dlsym(Library, "DllUnregisterServer"));
    ASSERT_TRUE(GetClassObject && CanUnloadNow && Register && Unregister) << "the four entry points";
  }

  std::string Registration() const {
    // The registration file is named after the formatted class ID and lives in the class
    // registration folder.
    return ClassRegistrationFolder() + "/" + FormatGUID(CLSID_MerivoViewer) + ".conf";
  }

  // Libraries stay loaded once loaded: objects they made may outlive us.
  void* Library = nullptr;
  TDllGetClassObject GetClassObject = nullptr;
  TDllCanUnloadNow CanUnloadNow = nullptr;
  TDllRegisterServer Register = nullptr;
  TDllUnregisterServer Unregister = nullptr;
};

TEST_F(ViewerLibrary, RegistersAndUnregistersForTheUser) {
  // Registering writes the display name and the library's canonical path as InprocServer, and
  // unregistering deletes the file again.
  ASSERT_EQ(S_OK, Register());
  const std::string text = ReadText(Registration());
  EXPECT_NE(text.find("Merivo Viewer"), std::string::npos) << text;
  EXPECT_NE(text.find("InprocServer=" + std::filesystem::canonical(MERIVO_VIEWER_LIBRARY).string()),
            std::string::npos)
      << text;
  ASSERT_EQ(S_OK, Unregister());
  EXPECT_FALSE(std::filesystem::exists(Registration()));
}

TEST_F(ViewerLibrary, CanUnloadNowCountsLiveControlsAndLocks) {
  // The library may unload only while no server lock and no object is live. Only the viewer's
  // class ID gets a class object; any other class ID is refused.
  EXPECT_EQ(S_OK, CanUnloadNow());
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(S_OK, GetClassObject(CLSID_MerivoViewer, IID_IClassFactory, reinterpret_cast<void**>(factory.Put())));
  ComPtr<IClassFactory> other;
  EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE,
            GetClassObject(CLSID_TaskModuleEventLogger, IID_IClassFactory, reinterpret_cast<void**>(other.Put())));

  // A lock alone keeps the library loaded, and unlocking it lets the library unload again.
  ASSERT_EQ(S_OK, factory->LockServer(1));
  EXPECT_EQ(S_FALSE, CanUnloadNow());
  ASSERT_EQ(S_OK, factory->LockServer(0));
  EXPECT_EQ(S_OK, CanUnloadNow());

  ComPtr<IMerivoViewer> control;
  ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IMerivoViewer, reinterpret_cast<void**>(control.Put())));
  EXPECT_EQ(S_FALSE, CanUnloadNow());
  ComPtr<ITaskModule> module = control.As<ITaskModule>(IID_ITaskModule);
  ASSERT_TRUE(module);
  int32_t type = 0;
  EXPECT_EQ(S_OK, module->GetPresentationType(&type));
  EXPECT_EQ(type, 3);
  // Both interface pointers must be released before unloading is allowed, because either one keeps
  // the control alive.
  control.Reset();
  module.Reset();
  EXPECT_EQ(S_OK, CanUnloadNow());
}

TEST_F(ViewerLibrary, AContainerInAnotherProcessRunsATaskByClassIdentifier) {
  ASSERT_EQ(S_OK, Register());
  // The first action from the root completes the task.
  const std::vector<uint8_t> bytes = testing::DemoAnimationBytes([](TColonoscopySequence& sequence) {
    TColonoscopySequenceNode* root = sequence.GetFrames().GetRoot();
    for (TColonoscopySequenceNode* target : root->Links)
      if (target) target->TaskCompleted = true;
  });
  const std::string file = testing::ScratchFolder("ViewerLibrary") + "/task.mvo";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

  QProcess container;
  container.start(QString::fromUtf8(MERIVO_VIEWER_CONTAINER), {QString::fromStdString(file)});
  // The container gets up to 300 seconds. It must exit with 0, print one result of 3 directly
  // followed by one finished run, and leave no version open.
  ASSERT_TRUE(container.waitForFinished(300000)) << "the container did not end";
  const std::string output = container.readAllStandardOutput().toStdString();
  const std::string errors = container.readAllStandardError().toStdString();
  EXPECT_EQ(container.exitCode(), 0) << output << errors;
  EXPECT_NE(output.find("run result 3\nrun finished\n"), std::string::npos) << output << errors;
  EXPECT_NE(output.find("open versions 0"), std::string::npos) << output;
  Unregister();
}

}  // namespace
}  // namespace merivo
