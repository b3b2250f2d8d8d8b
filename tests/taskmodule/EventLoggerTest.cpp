// The event logger: its entries, and its library found through the class
// registry.

#include <dlfcn.h>
#include <syslog.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/ClassRegistry.h"
#include "taskmodule/EventLogger.h"
#include "TaskModuleTestSupport.h"

namespace merivo::testing {
namespace {

// The logger is given its sink as a callback, so the test collects each priority and text pair
// instead of writing to the real system log.
TEST(EventLogger, WritesEachEntryAsOneLineOfTheSystemLog) {
  std::vector<std::pair<int, std::string>> written;
  auto logger = MakeComObject<TSystemEventLogger>([&](int priority, const std::string& text) {
    written.emplace_back(priority, text);
  });
  // The text carries '%', a bare %s and non-ASCII guillemets; the equality check below requires
  // the entry to reach the sink as UTF-8 and otherwise untouched, not expanded as a format.
  EXPECT_EQ(S_OK, logger->WriteEntry(1, u"Merivo Editor: Loading error. 100% «broken» %s"));
  EXPECT_EQ(S_OK, logger->WriteEntry(4, u"Started"));
  ASSERT_EQ(2u, written.size());
  // Entry kind 1 is written at error priority and kind 4 at informational priority, both in the
  // user facility.
  EXPECT_EQ(LOG_ERR | LOG_USER, written[0].first);
  EXPECT_EQ("Merivo Editor: Loading error. 100% «broken» %s", written[0].second);
  EXPECT_EQ(LOG_INFO | LOG_USER, written[1].first);

  // A sink that throws does not escape the call: WriteEntry answers E_FAIL instead.
  auto failing = MakeComObject<TSystemEventLogger>([](int, const std::string&) { throw std::bad_alloc(); });
  EXPECT_EQ(E_FAIL, failing->WriteEntry(1, u"lost"));
}

TEST(EventLogger, AnswersAsAnAutomationObjectWithoutLateBinding) {
  auto logger = MakeComObject<TSystemEventLogger>([](int, const std::string&) {});
  ComPtr<IDispatch> dispatch = ComPtr<ITaskModuleEventLogger>(logger.Get()).As<IDispatch>(IID_IDispatch);
  ASSERT_TRUE(dispatch);
  // The count starts at 7 so the test sees GetTypeInfoCount actually write 0; with no type
  // information and Invoke answering E_NOTIMPL, callers must reach WriteEntry through its vtable
  // slot.
  uint32_t count = 7;
  EXPECT_EQ(S_OK, dispatch->GetTypeInfoCount(&count));
  EXPECT_EQ(0u, count);
  EXPECT_EQ(E_NOTIMPL, dispatch->Invoke(1, GUID_NULL, 0, 0, nullptr, nullptr, nullptr, nullptr));
}

// The library is made beside this program; registrations go to a private folder.
class EventLoggerLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test: the tests run in parallel.
    const char* root = std::getenv("MERIVO_TEST_TMP");
    // The root is MERIVO_TEST_TMP when set and non-empty, else /tmp/merivo-test, and the test's
    // name is appended, for example EventLoggerLibrary.IsFoundBesideTheProgram.
    folder = std::filesystem::path(root && *root ? root : "/tmp/merivo-test") /
             (std::string("EventLoggerLibrary.") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clearing what an earlier run left makes the registration file checks start from an empty
    // folder.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // With XDG_CONFIG_HOME pointed at the folder, registration writes under folder/merivo/classes;
    // the optional lets the override be made here, once the folder is known.
    config.emplace("XDG_CONFIG_HOME", folder.c_str());
  }
  std::filesystem::path folder;
  std::optional<TScopedEnvironment> config;
};

TEST_F(EventLoggerLibrary, IsFoundBesideTheProgram) {
  // Creation succeeds while nothing is registered in the fresh folder.
  ComPtr<ITaskModuleEventLogger> logger =
      CreateComObject<ITaskModuleEventLogger>(CLSID_TaskModuleEventLogger, IID_ITaskModuleEventLogger);
  ASSERT_TRUE(logger);
  // A class nobody serves is not made: the editor then runs without a log.
  EXPECT_FALSE(CreateComObject<ITaskModuleEventLogger>(MakeGUID("{B2B3EC4E-EADE-4BF1-887D-699F80F04C97}"),
                                                       IID_ITaskModuleEventLogger));
}

TEST_F(EventLoggerLibrary, RegistersAndUnregistersItselfForTheUser) {
  // RTLD_LOCAL keeps the library's symbols out of the global scope, so each dlsym below sees only
  // what the library itself exports.
  void* library = dlopen(MERIVO_EVENTLOG_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_TRUE(library) << dlerror();
  auto registerServer = reinterpret_cast<TDllRegisterServer>(dlsym(library, "DllRegisterServer"));
  auto unregisterServer = reinterpret_cast<TDllUnregisterServer>(dlsym(library, "DllUnregisterServer"));
  auto canUnload = reinterpret_cast<TDllCanUnloadNow>(dlsym(library, "DllCanUnloadNow"));
  ASSERT_TRUE(registerServer && unregisterServer && canUnload && dlsym(library, "DllGetClassObject"));
  // Nothing else of the core it links is visible from outside.
  EXPECT_EQ(nullptr, dlsym(library, "_ZN6merivo10FormatGUIDB5cxx11ERKNS_5TGUIDE"));

  ASSERT_EQ(S_OK, registerServer());
  const auto file = folder / "merivo/classes" / (FormatGUID(CLSID_TaskModuleEventLogger) + ".conf");
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Registration writes one file named after the formatted class ID, holding a description line
  // and the library's path.
  EXPECT_EQ(std::string("Description=Merivo event logger\nInprocServer=") + MERIVO_EVENTLOG_LIBRARY + "\n", text);
  EXPECT_TRUE(CreateComObject<ITaskModuleEventLogger>(CLSID_TaskModuleEventLogger, IID_ITaskModuleEventLogger));

  EXPECT_EQ(S_FALSE, canUnload());
  EXPECT_EQ(S_OK, unregisterServer());
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace merivo::testing
