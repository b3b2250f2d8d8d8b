// The calls the host makes into a task module: Go by task type and
// presentation type, the failures every inbound call turns into E_FAIL and
// a sentence for GetErrorString, Terminate and destruction.

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/streams/MemoryStream.h"
#include "platform/TextEncoding.h"
#include "taskmodule/TaskModuleResults.h"
#include "TaskModuleTestSupport.h"

namespace merivo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The fixture builds a host with one current task holding one version, plus user, display and
// recording data, and a recording module that writes its own step names into the host's Calls
// list, so host and module steps share one ordered timeline.
class TaskModuleInbound : public ::testing::Test {
 public:
  void SetUp() override {
    // Tests that start again call SetUp once per case: the old module logs
    // into the old host's call list while it shuts down, so it goes first.
    module.Reset();
    host = MakeComObject<TTestTaskModuleHost>();
    TTestTask& task = host->AddTask("Sigmoid loop", "Reduce the loop");
    task.Value = 7;
    task.NotePages = {"Hold the scope straight", "Twist clockwise"};
    task.RunInfo2 = true;
    host->CurrentTaskID = task.TaskID;
    host->AddVersion(task, {1, 2, 3}, "First");
    host->UserID = MakeGUID("{0F0E0D0C-0B0A-0908-0706-050403020100}");
    host->UserText1 = "Ann Trainee";
    host->UserText2 = "Ward 4";
    // Bits 1 and 3 are set, which the module is expected to read as UserFlag1 and UserFlag3 true
    // and the other two false.
    host->UserFlags = 0b1010;
    host->DisplayInfo[0] = 11;
    host->DisplayInfo[3] = 44;
    // This window is what presentation types 2 and 3 take as owner and what HostWindow keeps.
    host->ParentWindow = 0x5000;
    host->RecordingID = MakeGUID("{DEADBEEF-0000-4000-8000-000000000001}");
    host->RecordingName = "Recording";
    host->RecordingText = "Recorded run";
    module = MakeComObject<TRecordingModule>(host->Calls);
  }

  // SetHost, then forget that call, so that a test sees only its own calls.
  void Connect() {
    // The cast selects the test host's ITaskModuleHost1 base for SetHost's parameter.
    ASSERT_EQ(S_OK, module->SetHost(static_cast<ITaskModuleHost1*>(host.Get())));
    host->Calls.clear();
  }

  std::string ErrorText() {
    std::u16string text;
    // EXPECT here, since an ASSERT cannot be used in a helper that returns a value.
    EXPECT_EQ(S_OK, module->GetErrorString(&text));
    return Utf16ToUtf8(text);
  }

  ComPtr<TTestTaskModuleHost> host;
  ComPtr<TRecordingModule> module;
};

TEST_F(TaskModuleInbound, GoCallsTheHostAndTheModuleInTheOrderOfItsTaskType) {
  const std::vector<std::string> taskInfo = {"CurrentTask_GetID", "GetTaskInfo", "CurrentTask_GetNotePages"};
  const std::vector<std::string> recordingInfo = {"CurrentTaskRecording_GetID", "GetTaskRecordingInfo"};
  auto concat = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  // Types 1 to 3 read the current task first, type 3 also its run information twice; 6, 7 and 11
  // read the recording; 4, 5, 8 and 10 ask the host nothing more; each "(stream)" marks a stream
  // the step received. Type 9 is absent because Go refuses it.
  const struct {
    int32_t Type;
    std::vector<std::string> Steps;  // after the display and user information and the module's creation
  } rows[] = {
      {1, concat({taskInfo, {"RunTaskType1", "AfterGo"}})},
      {2, concat({taskInfo, {"RunTaskType2(stream)", "AfterGo"}})},
      {3, concat({taskInfo, {"CurrentTask_GetRunInfo", "CurrentTask_GetRunInfo", "RunTaskType3", "AfterGo"}})},
      {4, {"RunTaskType4", "AfterGo"}},
      {5, {"RunTaskType5", "AfterGo"}},
      {6, concat({recordingInfo, {"RunTaskType6", "AfterGo"}})},
      {7, concat({recordingInfo, {"RunTaskType7", "AfterGo"}})},
      {8, {"RunTaskType8", "AfterGo"}},
      {10, {"RunTaskType10(stream)(stream)", "AfterGo"}},
      {11, concat({recordingInfo, {"RunTaskType11(stream)", "AfterGo"}})},
      {128, {"RunTaskType128(stream)"}},  // no AfterGo
  };
  // One empty memory stream serves as both stream arguments for every type.
  ComPtr<IStream> source = CreateMemoryStream();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Type);
    // Calling SetUp again gives each row a fresh host and module, and Connect clears the SetHost
    // call, so the list starts at Go's first step.
    SetUp();
    Connect();
    // The module's sentence is printed only when Go fails.
    ASSERT_EQ(S_OK, module->Go(row.Type, source.Get(), source.Get())) << ErrorText();
    EXPECT_EQ(concat({{"GetHostDisplayInfo", "GetUserInfo", "CreateTaskModuleIfNotCreated"}, row.Steps}),
              host->Calls);
  }
}

TEST_F(TaskModuleInbound, GoKeepsWhatTheHostTold) {
  Connect();
  // Type 3 reads task information and both run flags, so this one call fills every task field
  // checked below; null streams are accepted for it.
  ASSERT_EQ(S_OK, module->Go(3, nullptr, nullptr));
  EXPECT_EQ(host->UserID, module->UserID);
  EXPECT_EQ("Ann Trainee", module->UserText1);
  EXPECT_EQ("Ward 4", module->UserText2);
  EXPECT_FALSE(module->UserFlag0);
  EXPECT_TRUE(module->UserFlag1);
  EXPECT_FALSE(module->UserFlag2);
  EXPECT_TRUE(module->UserFlag3);
  EXPECT_EQ("Sigmoid loop", module->TaskName);
  EXPECT_EQ("Reduce the loop", module->TaskDescription);
  EXPECT_EQ(7, module->TaskValue);
  EXPECT_FALSE(module->RunInfo1);
  EXPECT_TRUE(module->RunInfo2);
  ASSERT_EQ(2, module->NotePages.GetCount());
  EXPECT_EQ("Twist clockwise", module->NotePages.GetItem(1)->Text);
  EXPECT_EQ(11, module->DisplayInfo1);
  EXPECT_EQ(44, module->DisplayInfo4);
  EXPECT_EQ(0x5000u, module->HostWindow);

  // A second Go on the same module, with a recording type, adds the recording name and text.
  ASSERT_EQ(S_OK, module->Go(6, nullptr, nullptr));
  EXPECT_EQ("Recording", module->RecordingName);
  EXPECT_EQ("Recorded run", module->RecordingText);
}

TEST_F(TaskModuleInbound, PresentationTypeDecidesOwnerAndBounds) {
  // Only type 3 passes these bounds on, with the first two values as they are and the last two
  // swapped.
  module->ClientBounds = {1, 2, 300, 400};
  for (int32_t type : {0, 1, 2, 3}) {
    SCOPED_TRACE(type);
    module->PresentationType = type;
    // Both outputs are reset on each pass because the module is not recreated inside this loop;
    // Connect runs SetHost again on it.
    module->OwnerWindow = 0;
    module->Bounds.clear();
    Connect();
    ASSERT_EQ(S_OK, module->Go(1, nullptr, nullptr)) << ErrorText();
    // Types 2 and 3 are owned by the host window from SetUp; 0 and 1 get no owner.
    EXPECT_EQ(type >= 2 ? 0x5000u : 0u, module->OwnerWindow);
    // Left, top, height, width: the order of the module's operation.
    const std::vector<int32_t> expected = type == 3 ? std::vector<int32_t>{1, 2, 400, 300} : std::vector<int32_t>{};
    EXPECT_EQ(expected, module->Bounds);
  }
}

TEST_F(TaskModuleInbound, FailedCallsAnswerEFailAndKeepTheirSentence) {
  // Each row may change the host or the module after connecting; its call must then answer E_FAIL
  // and leave the row's sentence for GetErrorString. A resize failure during Go gives only the
  // resize sentence, but called through ResizeDisplay it adds the module's reason; a host failure
  // without text is described from its code, E_ACCESSDENIED giving "COM error. Access is denied.";
  // the module itself as the source of type 2 fails because it is no stream.
  const struct {
    const char* Name;
    std::function<void(TaskModuleInbound&)> Prepare;
    std::function<HRESULT(TRecordingModule&)> Call;
    const char* Sentence;
  } rows[] = {
      {"unknown task type", {}, [](TRecordingModule& m) { return m.Go(9, nullptr, nullptr); },
       "Task module type not supported."},
      {"type the module does not run",
       [](auto& t) { t.module->SupportedTypes = {1, 2}; },
       [](TRecordingModule& m) { return m.Go(4, nullptr, nullptr); }, "Task module type is not supported."},
      {"invalid presentation type", [](auto& t) { t.module->PresentationType = 4; },
       [](TRecordingModule& m) { return m.Go(1, nullptr, nullptr); }, "Invalid presentation type."},
      {"display that cannot be sized",
       [](auto& t) {
         t.module->PresentationType = 3;
         t.module->FailDisplayBounds = true;
       },
       [](TRecordingModule& m) { return m.Go(1, nullptr, nullptr); }, "Failed to resize task module."},
      {"host failing with its own text",
       [](auto& t) { t.host->Fail("GetUserInfo", E_FAIL, "The user is not logged in."); },
       [](TRecordingModule& m) { return m.Go(1, nullptr, nullptr); }, "The user is not logged in."},
      {"host failing without a text", [](auto& t) { t.host->Fail("GetTaskInfo", E_ACCESSDENIED); },
       [](TRecordingModule& m) { return m.Go(1, nullptr, nullptr); }, "COM error. Access is denied."},
      {"source that is no stream", {},
       [](TRecordingModule& m) { return m.Go(2, static_cast<ITaskModule*>(&m), nullptr); },
       "Invalid argument. The task module's source is not a stream."},
      {"resize with an invalid presentation type", [](auto& t) { t.module->PresentationType = -1; },
       [](TRecordingModule& m) { return m.ResizeDisplay(); },
       "Failed to resize task module. Invalid presentation type."},
      {"resize failing in the module",
       [](auto& t) {
         t.module->PresentationType = 3;
         t.module->FailDisplayBounds = true;
       },
       [](TRecordingModule& m) { return m.ResizeDisplay(); },
       "Failed to resize task module. Invalid state. The window cannot be placed."},
      {"process id into nothing", {}, [](TRecordingModule& m) { return m.GetProcessID(nullptr); },
       "Failed to get task module process ID. Object pointer is nil."},
      {"window handle into nothing", {}, [](TRecordingModule& m) { return m.GetWindowHandle(nullptr); },
       "Failed to get task module handle. Object pointer is nil."},
      {"presentation type into nothing", {}, [](TRecordingModule& m) { return m.GetPresentationType(nullptr); },
       "Failed to get task module presentation type. Object pointer is nil."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    SetUp();
    Connect();
    // Rows without a Prepare keep the fixture as SetUp made it.
    if (row.Prepare) row.Prepare(*this);
    EXPECT_EQ(E_FAIL, row.Call(*module));
    EXPECT_EQ(row.Sentence, ErrorText());
  }
}

// A module that provides nothing of its own.
class TBareModule : public TTaskModuleInterfaceObject {};

// The base's defaults: the presentation type is required and fails naming the missing method,
// while window handle, process ID and BringToFront succeed, giving 0 and this process's ID.
TEST_F(TaskModuleInbound, TheBaseNamesTheMethodsAModuleMustProvide) {
  auto bare = MakeComObject<TBareModule>();
  int32_t type = 0;
  EXPECT_EQ(E_FAIL, bare->GetPresentationType(&type));
  std::u16string text;
  bare->GetErrorString(&text);
  EXPECT_EQ(
      "Failed to get task module presentation type. Required method 'GetPresentationType' is not implemented by "
      "the task module.",
      Utf16ToUtf8(text));

  // Preset to 1 so that the base's writing of 0 is seen.
  HWND handle = 1;
  EXPECT_EQ(S_OK, bare->GetWindowHandle(&handle));
  EXPECT_EQ(0u, handle);
  int32_t id = 0;
  EXPECT_EQ(S_OK, bare->GetProcessID(&id));
  EXPECT_EQ(getpid(), id);
  EXPECT_EQ(S_OK, bare->BringToFront());
  // The failed presentation type's sentence stays until the next failure.
  bare->GetErrorString(&text);
  EXPECT_THAT(Utf16ToUtf8(text), ::testing::StartsWith("Failed to get task module presentation type."));
}

TEST_F(TaskModuleInbound, SetHostRefusesAnObjectThatIsNoHost) {
  ComPtr<IStream> notAHost = CreateMemoryStream();
  // A stream, which offers no host interface, and null are both refused with the same sentence and
  // leave the module unhosted.
  for (IUnknown* candidate : {static_cast<IUnknown*>(notAHost.Get()), static_cast<IUnknown*>(nullptr)}) {
    EXPECT_EQ(E_FAIL, module->SetHost(candidate));
    EXPECT_EQ(
        "The task module failed to get the host interface. The version of ITaskModuleHost required by the task "
        "module is not available from the host.",
        ErrorText());
    EXPECT_FALSE(module->IsConnectedToHost());
  }
  Connect();
  EXPECT_TRUE(module->IsConnectedToHost());
}

TEST_F(TaskModuleInbound, GoWithoutAHostFails) {
  // Connect is never called here, so Go has no host to ask.
  EXPECT_EQ(E_FAIL, module->Go(1, nullptr, nullptr));
  EXPECT_EQ("Operation not available when not hosted.", ErrorText());
}

TEST_F(TaskModuleInbound, TerminateDestroysTheModuleAndLetsTheHostGo) {
  Connect();
  ASSERT_EQ(S_OK, module->Go(1, nullptr, nullptr));
  ASSERT_EQ(2, module->NotePages.GetCount());
  module->FailDestroy = true;  // ignored: the module goes anyway
  // Read after Go, so the drop by one shows that Terminate released the module's reference to the
  // host.
  const ULONG hostReferences = host->RefCount();
  EXPECT_EQ(S_OK, module->Terminate(0));
  EXPECT_EQ("DestroyTaskModule", host->Calls.back());
  EXPECT_FALSE(module->IsConnectedToHost());
  // Terminate also clears what Go kept, here the two note pages.
  EXPECT_EQ(0, module->NotePages.GetCount());
  EXPECT_EQ(hostReferences - 1, host->RefCount());
  TGUID task{};
  // After Terminate the module's outbound helpers throw instead of returning a code.
  EXPECT_THROW(module->GetCurrentTaskID(task), E_APP_OperationNotAvailableWhenNotHosted);
}

TEST_F(TaskModuleInbound, TheLastReleaseShutsDownThroughTheModulesOwnOperations) {
  // The test expects this flag set once the module's last reference is gone.
  bool destroyed = false;
  module->Destroyed = &destroyed;
  Connect();
  const ULONG hostReferences = host->RefCount();
  // No Terminate is called: dropping the last reference alone must destroy the module and release
  // its host reference.
  module.Reset();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(hostReferences - 1, host->RefCount());
}

}  // namespace
}  // namespace merivo::testing
