/*
 * Tests the class registry. Class objects registered in memory stack up and are revoked. Per-user
 * registration files sit under the configuration folder, for in-process and for local servers.
 * After those come the system data folders, and local servers are started through an installable
 * activator. SetUp gives each test its own scratch folder and points XDG_CONFIG_HOME at it;
 * TearDown restores the variable, so user registration files stay apart. Tests that change
 * XDG_DATA_DIRS save and restore it themselves. The local-server fixture also uninstalls the
 * activator before the base teardown runs.
 */
#include "platform/ClassRegistry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/ComObject.h"

namespace merivo {
namespace {

// Class id used by every test here; the registration file names below are formatted from it.
constexpr TGUID TestClass = MakeGUID("{5B1C9E2A-4F7D-4C11-9A63-0E2D7B8C1F40}");
// Interface id requested from every created object; it must match the one TInterfaceInfo gives
// ITestValue or QueryInterface would not find it.
constexpr TGUID IID_ITestValue = MakeGUID("{5B1C9E2A-4F7D-4C11-9A63-0E2D7B8C1F41}");

// Smallest interface the factories produce; the tests only read Value to tell which factory or
// server served a request.
class ITestValue : public IUnknown {
 public:
  virtual int Value() = 0;

 protected:
  // Protected non-virtual destructor: objects are released through IUnknown reference counting,
  // never deleted through this interface.
  ~ITestValue() = default;
};

}  // namespace

// Maps ITestValue to its IID and base interface; it sits outside the anonymous namespace because
// the primary template is declared in merivo.
template <>
struct TInterfaceInfo<ITestValue> {
  static constexpr const TGUID& IID = IID_ITestValue;
  using Base = IUnknown;
};

namespace {

class TTestValue : public TComObject<ITestValue> {
 public:
  explicit TTestValue(int value) : value_(value) {}
  int Value() override { return value_; }

 private:
  int value_;
};

// Factory whose objects carry its own number, so registering factories with different numbers
// shows which registration answered.
class TTestFactory : public TComObject<IClassFactory> {
 public:
  explicit TTestFactory(int value) : value_(value) {}
  HRESULT CreateInstance(IUnknown* outer, const TGUID& iid, void** object) override {
    // Aggregation is refused whenever an outer unknown is given.
    if (outer) return CLASS_E_NOAGGREGATION;
    // The object is handed out only through QueryInterface, so an unsupported iid returns that
    // call's error rather than a wrong pointer.
    return MakeComObject<TTestValue>(value_)->QueryInterface(iid, object);
  }
  // Locking is accepted and ignored; nothing in these tests unloads the factory.
  HRESULT LockServer(int32_t) override { return S_OK; }

 private:
  int value_;
};

// Registration files go to a private configuration folder.
class ClassRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test: the tests run in parallel.
    const char* root = std::getenv("MERIVO_TEST_TMP");
    // E.g. with MERIVO_TEST_TMP unset or empty, WritesAndRemovesRegistrationFiles gets
    // /tmp/merivo-test/ClassRegistry.WritesAndRemovesRegistrationFiles.
    folder_ = std::filesystem::path(root && *root ? root : "/tmp/merivo-test") /
             (std::string("ClassRegistry.") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Wiped first so files left by an earlier run cannot answer a lookup.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    // Records whether the variable existed, not just its text, so TearDown can tell unset apart
    // from empty.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    if (old) oldConfig_ = old;
    hadConfig_ = old != nullptr;
    // User registrations written by the tests now land under the scratch folder.
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
  }
  // An empty saved value is set back as empty rather than removed.
  void TearDown() override {
    if (hadConfig_)
      setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  std::filesystem::path folder_;
  std::string oldConfig_;
  bool hadConfig_ = false;
};

// In-memory class objects: creation fails before any registration, the latest registration serves,
// and revoking peels registrations back in reverse order.
TEST_F(ClassRegistry, ServesRegisteredClassObjectsUntilRevoked) {
  EXPECT_FALSE(CreateComObject<ITestValue>(TestClass, IID_ITestValue));

  uint32_t first = 0, second = 0;
  // The factory comes from a temporary, yet later creations still work, which relies on the
  // registry holding its own reference.
  ASSERT_EQ(S_OK, RegisterClassObject(TestClass, MakeComObject<TTestFactory>(1).Get(), &first));
  ComPtr<ITestValue> made = CreateComObject<ITestValue>(TestClass, IID_ITestValue);
  ASSERT_TRUE(made);
  EXPECT_EQ(1, made->Value());

  // The later registration serves; revoking it uncovers the earlier one.
  ASSERT_EQ(S_OK, RegisterClassObject(TestClass, MakeComObject<TTestFactory>(2).Get(), &second));
  EXPECT_EQ(2, CreateComObject<ITestValue>(TestClass, IID_ITestValue)->Value());
  EXPECT_EQ(S_OK, RevokeClassObject(second));
  EXPECT_EQ(1, CreateComObject<ITestValue>(TestClass, IID_ITestValue)->Value());
  EXPECT_EQ(S_OK, RevokeClassObject(first));
  // A cookie already revoked is rejected rather than ignored.
  EXPECT_EQ(E_INVALIDARG, RevokeClassObject(first));

  // Filled with a non-null value to show that the failure path clears the out pointer.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CreateComObject(TestClass, IID_ITestValue, &object));
  EXPECT_EQ(nullptr, object);
}

// The registration folder follows XDG_CONFIG_HOME. Each class gets <braced GUID>.conf with
// Description and InprocServer lines, and unregistering twice still succeeds.
TEST_F(ClassRegistry, WritesAndRemovesRegistrationFiles) {
  EXPECT_EQ((folder_ / "merivo/classes").string(), ClassRegistrationFolder());
  ASSERT_EQ(S_OK, RegisterInProcessServer(TestClass, "Test class", "/opt/merivo/libmerivo-test.so"));
  const auto file = folder_ / "merivo/classes" / (FormatGUID(TestClass) + ".conf");
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Exact text: key=value lines in this order, each ending in a newline.
  EXPECT_EQ("Description=Test class\nInprocServer=/opt/merivo/libmerivo-test.so\n", text);

  EXPECT_EQ(S_OK, UnregisterInProcessServer(TestClass));
  EXPECT_FALSE(std::filesystem::exists(file));
  // Removing a registration that no longer exists is not an error.
  EXPECT_EQ(S_OK, UnregisterInProcessServer(TestClass));
}

// Relative library paths and descriptions with line breaks are refused, since a newline would
// start a new key in the file. A written registration whose library cannot load reads as an
// unregistered class.
TEST_F(ClassRegistry, RefusesRelativeLibrariesAndSkipsRegistrationsThatServeNothing) {
  EXPECT_EQ(E_INVALIDARG, RegisterInProcessServer(TestClass, "Test class", "libmerivo-test.so"));
  EXPECT_EQ(E_INVALIDARG, RegisterInProcessServer(TestClass, "Two\nlines", "/opt/lib.so"));

  // A registration naming a file that is no library, or no file at all.
  const auto notALibrary = folder_ / "not-a-library.so";
  // A text file with a library suffix, so only trying to load it can show it is not a library.
  std::ofstream(notALibrary) << "text";
  // The registration is written again for each library, and each must look like no registration at
  // all to callers.
  for (const std::string& library : {notALibrary.string(), std::string("/nonexistent/lib.so")}) {
    ASSERT_EQ(S_OK, RegisterInProcessServer(TestClass, "Test class", library));
    void* object = nullptr;
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CreateComObject(TestClass, IID_ITestValue, &object)) << library;
  }
}

// An empty XDG_DATA_DIRS falls back to /usr/local/share then /usr/share. Otherwise entries are
// split on ':', trailing slashes are trimmed, and relative or empty entries are dropped, keeping
// their order.
TEST_F(ClassRegistry, ReadsTheInstallationsFoldersInOrder) {
  // Saved by hand because the fixture restores only XDG_CONFIG_HOME.
  const char* old = std::getenv("XDG_DATA_DIRS");
  const std::string saved = old ? old : "";
  const struct {
    const char* Variable;
    std::vector<std::string> Folders;
  } rows[] = {
      {"", {"/usr/local/share", "/usr/share"}},
      {"/opt/merivo/share/:relative/share::/usr/share", {"/opt/merivo/share", "/usr/share"}},
  };
  for (const auto& row : rows) {
    setenv("XDG_DATA_DIRS", row.Variable, 1);
    // E.g. '/opt/merivo/share/:relative/share::/usr/share' gives /opt/merivo/share with its slash
    // removed, skips 'relative/share' and the empty entry, then gives /usr/share.
    EXPECT_EQ(row.Folders, SystemDataFolders()) << row.Variable;
  }
  // An installation's registration that serves nothing is passed over.
  const auto share = folder_ / "share";
  std::filesystem::create_directories(share / "merivo/classes");
  // An installation registration naming a missing library; lookup passes over it and reports the
  // class not registered.
  std::ofstream(share / "merivo/classes" / (FormatGUID(TestClass) + ".conf")) << "InprocServer=/nonexistent/lib.so\n";
  setenv("XDG_DATA_DIRS", share.c_str(), 1);
  void* object = nullptr;
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CreateComObject(TestClass, IID_ITestValue, &object));
  if (old)
    setenv("XDG_DATA_DIRS", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_DIRS");
}

// Answers for local servers as a transport would, counting its calls.
class TTestActivator : public ILocalServerActivator {
 public:
  // Result for every request; a failure code here is returned unchanged.
  HRESULT Answer = S_OK;
  // Each server asked for, in order, so tests can check which one was started and how often.
  std::vector<TLocalServer> Started;
  HRESULT GetClassObject(const TGUID& clsid, const TLocalServer& server, const TGUID& iid, void** object) override {
    Started.push_back(server);
    // A failure answer wins; otherwise only TestClass is served and any other class reports not
    // registered.
    if (clsid != TestClass || FAILED(Answer)) return FAILED(Answer) ? Answer : REGDB_E_CLASSNOTREG;
    // Serves factory number 7, so objects made through a local server differ from in-memory
    // registrations.
    return MakeComObject<TTestFactory>(7)->QueryInterface(iid, object);
  }
};

// Uninstalls the activator before the base teardown, so no test leaves the registry pointing at an
// activator that lived on its stack.
class LocalServers : public ClassRegistry {
 protected:
  void TearDown() override {
    SetLocalServerActivator(nullptr);
    ClassRegistry::TearDown();
  }
  // A valid registration: an absolute program path and a well-known bus name.
  const TLocalServer server_{"/opt/merivo/bin/merivo-test", "com.talvane.MerivoTest"};
};

// LocalServer and BusName lines are written after the Description, read back as an equal
// TLocalServer, and gone once unregistered.
TEST_F(LocalServers, AreWrittenReadAndRemoved) {
  ASSERT_EQ(S_OK, RegisterLocalServer(TestClass, "Test class", server_));
  const auto file = folder_ / "merivo/classes" / (FormatGUID(TestClass) + ".conf");
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ("Description=Test class\nLocalServer=/opt/merivo/bin/merivo-test\nBusName=com.talvane.MerivoTest\n", text);
  EXPECT_EQ(server_, RegisteredLocalServer(TestClass));

  EXPECT_EQ(S_OK, UnregisterLocalServer(TestClass));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(std::nullopt, RegisteredLocalServer(TestClass));
}

// Refused rows are a relative program, and a program with an embedded line that would add its own
// LocalServer key. Then come a two-line description, a bus name without a dot, and a unique
// connection name starting with ':'.
TEST_F(LocalServers, RefuseProgramsAndBusNamesThatCouldStartSomethingElse) {
  const struct {
    TLocalServer Server;
    const char* Description;
  } refused[] = {
      {{"merivo-test", "com.talvane.MerivoTest"}, "Test class"},
      {{"/opt/merivo-test\nLocalServer=/bin/sh", "com.talvane.MerivoTest"}, "Test class"},
      {server_, "Two\nlines"},
      {{"/opt/merivo-test", "MerivoTest"}, "Test class"},
      {{"/opt/merivo-test", ":1.42"}, "Test class"},
  };
  for (const auto& row : refused)
    EXPECT_EQ(E_INVALIDARG, RegisterLocalServer(TestClass, row.Description, row.Server)) << row.Server.Program;

  const struct {
    const char* Name;
    bool WellKnown;
  } names[] = {
      {"com.talvane.MerivoEditor", true}, {"a.b", true},         {"org._x-1.Y", true},  {"", false},
      {"single", false},                  {"a..b", false},       {"a.b.", false},       {".a.b", false},
      {"com.1talvane", false},            {":1.42", false},      {"a.b c", false},      {"a.b/c", false},
  };
  // As exercised: two or more dot-separated elements, none empty, none starting with a digit, only
  // letters, digits, '_' and '-'.
  for (const auto& row : names) EXPECT_EQ(row.WellKnown, IsWellKnownBusName(row.Name)) << row.Name;
  // 256 characters in all, over the 255-character limit for bus names.
  EXPECT_FALSE(IsWellKnownBusName("a." + std::string(254, 'b')));

  // A file someone wrote by hand with half an entry names no server.
  std::filesystem::create_directories(folder_ / "merivo/classes");
  // A program line without BusName reads as no server, not as a server with an empty name.
  std::ofstream(folder_ / "merivo/classes" / (FormatGUID(TestClass) + ".conf")) << "LocalServer=/opt/merivo-test\n";
  EXPECT_EQ(std::nullopt, RegisteredLocalServer(TestClass));
}

// Registered local servers start only through an installed activator; without one the class reads
// as not registered.
TEST_F(LocalServers, AreStartedByTheInstalledActivatorOnly) {
  ASSERT_EQ(S_OK, RegisterLocalServer(TestClass, "Test class", server_));
  void* object = nullptr;
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CreateComObject(TestClass, IID_ITestValue, &object));

  TTestActivator activator;
  // Returns the previous activator, null here since none was installed.
  EXPECT_EQ(nullptr, SetLocalServerActivator(&activator));
  ComPtr<ITestValue> made = CreateComObject<ITestValue>(TestClass, IID_ITestValue);
  ASSERT_TRUE(made);
  EXPECT_EQ(7, made->Value());
  // One start, with the registered program and bus name.
  EXPECT_EQ(std::vector<TLocalServer>{server_}, activator.Started);

  // A server that does not start answers why, once: the installation's
  // registration of the same class is not tried after it.
  const auto share = folder_ / "share";
  std::filesystem::create_directories(share / "merivo/classes");
  std::ofstream(share / "merivo/classes" / (FormatGUID(TestClass) + ".conf"))
      << "LocalServer=/usr/bin/merivo-test\nBusName=com.talvane.MerivoTest\n";
  const char* old = std::getenv("XDG_DATA_DIRS");
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_DIRS", share.c_str(), 1);
  activator.Started.clear();
  // Every start now fails, and the error must reach the caller as is.
  activator.Answer = CO_E_SERVER_EXEC_FAILURE;
  EXPECT_EQ(CO_E_SERVER_EXEC_FAILURE, CreateComObject(TestClass, IID_ITestValue, &object));
  EXPECT_EQ(nullptr, object);
  // One attempt only: the user registration's failure ends the search, so the entry under share is
  // never started.
  EXPECT_EQ(1u, activator.Started.size());

  // Without the user's registration, the installation's serves.
  ASSERT_EQ(S_OK, UnregisterLocalServer(TestClass));
  activator.Answer = S_OK;
  activator.Started.clear();
  EXPECT_TRUE(CreateComObject<ITestValue>(TestClass, IID_ITestValue));
  EXPECT_EQ((std::vector<TLocalServer>{{"/usr/bin/merivo-test", "com.talvane.MerivoTest"}}), activator.Started);
  // Returns the activator just replaced and leaves none installed; the fixture's TearDown then
  // clears it again.
  EXPECT_EQ(&activator, SetLocalServerActivator(nullptr));
  if (old)
    setenv("XDG_DATA_DIRS", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_DIRS");
}

// A relative XDG_CONFIG_HOME is ignored in favour of HOME/.config; with HOME unset the expected
// path starts at '/.config'.
TEST_F(ClassRegistry, UsesTheHomeConfigurationWhenTheVariableIsNotAbsolute) {
  setenv("XDG_CONFIG_HOME", "relative/config", 1);
  const char* home = std::getenv("HOME");
  EXPECT_EQ(std::string(home ? home : "") + "/.config/merivo/classes", ClassRegistrationFolder());
}

}  // namespace
}  // namespace merivo
