// Every slot the system uses, in both directions, run once in-process and
// once across the session bus with the same expectations: the transport
// must not change what either side sees.

#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"
#include "foundation/streams/MemoryStream.h"
#include "taskmodule/TaskModuleResults.h"
#include "transport/internal/RemoteObject.h"
#include "TransportTestSupport.h"

namespace merivo::testing {
namespace {

using Calls = std::vector<std::string>;

// An empty list writes nothing, so an empty vector's data() is never handed to WriteBuffer and the
// stream stays empty.
ComPtr<IStream> StreamOf(const TBytes& Bytes) {
  ComPtr<IStream> stream = CreateMemoryStream();
  if (!Bytes.empty()) WriteBuffer(*stream, Bytes.data(), static_cast<uint32_t>(Bytes.size()));
  return stream;
}

// Each TEST_P runs once per TWiring value: once with the host calling the module object directly,
// and once through a bus proxy, under the same expectations.
class AcrossProcesses : public ::testing::TestWithParam<TWiring> {
 public:
  void SetUp() override {
    // TModuleAndHost only records EXPECT failures, so this assert is what stops a test when the
    // bus wiring left HostsModule null.
    sides = std::make_unique<TModuleAndHost>(GetParam());
    ASSERT_TRUE(sides->HostsModule);
    // Seeds one current task with two note pages and two versions whose data are {1,1} and
    // {2,2,2}; first and last keep their IDs for the tests that open or delete versions.
    TTestTask& current = host().AddTask("Current", "The task being run");
    host().CurrentTaskID = current.TaskID;
    current.NotePages = {"Mind the sigmoid.", "Second page"};
    first = host().AddVersion(current, {1, 1}, "First").VersionID;
    last = host().AddVersion(current, {2, 2, 2}, "Second").VersionID;
    // The module must hold its host before any test makes it call back; the cast picks the
    // ITaskModuleHost1 base that SetHost is given.
    ASSERT_EQ(S_OK, module().SetHost(static_cast<ITaskModuleHost1*>(sides->Host.Get())));
    // Clearing here leaves out whatever SetHost recorded, so each test's expected call list starts
    // with its own calls.
    host().Calls.clear();
    // Across the bus each side holds a proxy of the other.
    QString peer;
    uint64_t objectID = 0;
    const bool overBus = GetParam() == TWiring::SessionBus;
    // Holds that over the bus both directions are proxies (the module the host holds and the host
    // the module holds), and in process neither is; peer and objectID are not checked.
    ASSERT_EQ(overBus, transport::RemoteAddressOf(sides->HostsModule.Get(), peer, objectID));
    ASSERT_EQ(overBus, transport::RemoteAddressOf(object().Host.Get(), peer, objectID));
  }
  // Resetting here runs TModuleAndHost's ordered teardown before the next test builds new sides.
  void TearDown() override { sides.reset(); }

  TTestTaskModuleHost& host() { return *sides->Host; }
  ITaskModule& module() { return *sides->HostsModule; }  // as the host sees it
  TRecordingModule& object() { return *sides->Module; }  // the module itself
  // The host as the module holds it after SetHost: the host object itself in process, or a proxy
  // over the bus.
  ITaskModuleHost1& hostSeenByModule() { return *object().Host; }

  std::unique_ptr<TModuleAndHost> sides;
  TGUID first{}, last{};
};

TEST_P(AcrossProcesses, TheHostReachesEverySlotOfTheModule) {
  EXPECT_TRUE(object().IsConnectedToHost());

  int32_t processID = 0;
  EXPECT_EQ(S_OK, module().GetProcessID(&processID));
  // Both sides live in this one process in either wiring, so the answer is this test's own pid.
  EXPECT_EQ(getpid(), processID);

  // Preset to 99 so the check proves the call wrote 0 rather than leaving the value alone.
  HWND window = 99;
  EXPECT_EQ(S_OK, module().GetWindowHandle(&window));
  EXPECT_EQ(0u, window);

  object().PresentationType = 3;
  int32_t type = 0;
  EXPECT_EQ(S_OK, module().GetPresentationType(&type));
  EXPECT_EQ(3, type);

  object().ClientBounds = {4, 5, 640, 480};
  EXPECT_EQ(S_OK, module().ResizeDisplay());
  // ClientBounds {4, 5, 640, 480} comes back as {4, 5, 480, 640}, with the last two swapped; the
  // test holds both wirings to that order.
  EXPECT_EQ((std::vector<int32_t>{4, 5, 480, 640}), object().Bounds);

  EXPECT_EQ(S_OK, module().BringToFront());

  EXPECT_EQ(S_OK, module().Terminate(0));
  EXPECT_FALSE(object().IsConnectedToHost());
  // Across the whole sequence, the only calls the host records are these two, in this order.
  EXPECT_EQ((Calls{"SetDisplayBounds", "DestroyTaskModule"}), host().Calls);
}

TEST_P(AcrossProcesses, GoCallsBackIntoTheHostWhileTheHostWaits) {
  host().UserText1 = "Ana Lima";
  host().UserText2 = "Ward 4 – Ünit";
  host().UserFlags = 0b1010;
  host().DisplayInfo[2] = -7;
  // A handle wider than 32 bits checks that the full 64-bit value crosses.
  host().ParentWindow = 0x0000123456789ABCull;
  object().PresentationType = 2;

  ComPtr<IStream> source = StreamOf({5, 6, 7});
  EXPECT_EQ(S_OK, module().Go(2, source.Get(), nullptr));
  // Every call the module makes back into the host during one Go, in order; all of them happen
  // before Go returns to the host.
  EXPECT_EQ((Calls{"GetHostDisplayInfo", "GetUserInfo", "SetApplicationOwnerWindow", "CreateTaskModuleIfNotCreated",
                   "CurrentTask_GetID", "GetTaskInfo", "CurrentTask_GetNotePages", "RunTaskType2(stream)", "AfterGo"}),
            host().Calls);
  EXPECT_EQ("Ana Lima", object().UserText1);
  EXPECT_EQ("Ward 4 – Ünit", object().UserText2);
  EXPECT_TRUE(object().UserFlag1 && object().UserFlag3 && !object().UserFlag0);
  EXPECT_EQ(-7, object().DisplayInfo3);
  EXPECT_EQ(0x0000123456789ABCull, object().OwnerWindow);
  EXPECT_EQ("Current", object().TaskName);
  EXPECT_EQ(2, object().NotePages.GetCount());

  host().Calls.clear();
  // The recorded entry carries one "(stream)" per stream given: the earlier Go passed a null
  // second stream and shows only one.
  EXPECT_EQ(S_OK, module().Go(10, source.Get(), source.Get()));
  EXPECT_THAT(host().Calls, ::testing::Contains("RunTaskType10(stream)(stream)"));
}

TEST_P(AcrossProcesses, AFailedCallKeepsItsResultAndItsText) {
  // Type 9 fails with E_FAIL, and the text is fetched by a later, separate call, so the module
  // must keep it until asked, also across the bus.
  EXPECT_EQ(E_FAIL, module().Go(9, nullptr, nullptr));
  std::u16string text;
  EXPECT_EQ(S_OK, module().GetErrorString(&text));
  EXPECT_EQ(u"Task module type not supported.", text);
  try {
    // CheckTaskModuleResult turns the failed result into an E_APP_TaskModule carrying the module's
    // own error text.
    CheckTaskModuleResult(E_FAIL, &module());
    ADD_FAILURE() << "no failure";
  } catch (const E_APP_TaskModule&) {
    EXPECT_EQ("Task module type not supported.", GetExceptionMessage());
  }

  // A host that is none: the module asks the proxy for the host interface.
  ComPtr<IStream> notAHost = StreamOf({1});
  EXPECT_EQ(E_FAIL, module().SetHost(notAHost.Get()));
  EXPECT_EQ(S_OK, module().GetErrorString(&text));
  EXPECT_EQ(
      u"The task module failed to get the host interface. The version of ITaskModuleHost required by the task "
      u"module is not available from the host.",
      text);
}

TEST_P(AcrossProcesses, TheModuleReadsTheHostsTasksAndVersions) {
  object().GetCurrentTaskInfo();
  EXPECT_EQ("Current", object().TaskName);
  EXPECT_EQ("The task being run", object().TaskDescription);
  ASSERT_EQ(2, object().NotePages.GetCount());

  // With note pages failing with E_NOTIMPL, GetCurrentTaskInfo still succeeds and leaves the list
  // empty rather than throwing.
  host().Fail("CurrentTask_GetNotePages", E_NOTIMPL);
  object().GetCurrentTaskInfo();
  EXPECT_EQ(0, object().NotePages.GetCount());

  host().CurrentTask()->RunInfo2 = true;
  object().GetRunInfo();
  EXPECT_FALSE(object().RunInfo1);
  EXPECT_TRUE(object().RunInfo2);

  host().RecordingName = "Recorded run";
  host().RecordingText = "By the trainee";
  object().GetRecordingInfo();
  EXPECT_EQ("Recorded run", object().RecordingName);
  EXPECT_EQ("By the trainee", object().RecordingText);

  TGUIDItems filter;
  auto* item = new TGUIDItem();
  item->GUID = MakeGUID("{D8488B5A-6F2D-4EE3-B6E0-1837851D3A00}");
  filter.Add(item);
  TTaskList tasks;
  object().GetTaskList(&filter, tasks);
  // The host records whether a filter arrived at all, so a null filter must reach it as none, not
  // as an empty list.
  EXPECT_TRUE(host().LastFilterGiven);
  EXPECT_EQ(std::vector<TGUID>{item->GUID}, host().LastFilter);
  object().GetTaskList(nullptr, tasks);
  EXPECT_FALSE(host().LastFilterGiven);
  ASSERT_EQ(1, tasks.GetCount());
  EXPECT_EQ("Current", tasks.GetItem(0)->Name);

  TTaskVersionList versions;
  object().GetTaskVersionList(host().CurrentTaskID, versions);
  ASSERT_EQ(2, versions.GetCount());
  EXPECT_EQ("Second", versions.GetItem(1)->Description);
}

TEST_P(AcrossProcesses, VersionsTravelBothWays) {
  object().OpenTaskVersion(first);
  EXPECT_EQ((TBytes{1, 1}), object().Loaded);
  std::vector<float> progress;
  // The progress callback's last report is 1.0, as the next check holds.
  object().OpenCurrentTaskLastVersion([&](float p) { progress.push_back(p); });
  EXPECT_EQ((TBytes{2, 2, 2}), object().Loaded);
  EXPECT_EQ(1.0f, progress.back());
  // Each open is paired with a CloseTaskVersion, as the call list below shows, so no version stays
  // open.
  EXPECT_EQ(0, host().OpenVersionCount());

  TTaskVariants variants;
  auto* variant = new TTaskVariant();
  variant->Text1 = "Long colon";
  variants.Add(variant);
  object().SetNewVersion(*StreamOf({8, 9}), "Added – ünïcode", false, true, variants);
  object().SetLastVersion(*StreamOf({7}), "Replaced", true, false, nullptr);
  TTestTask& task = *host().CurrentTask();
  // SetNewVersion appended a third version, and SetLastVersion then replaced that last one's data,
  // description and flag; a null variant list leaves its Extra empty.
  ASSERT_EQ(3u, task.Versions.size());
  EXPECT_EQ((TBytes{7}), task.Versions.back().Data);
  EXPECT_EQ("Replaced", task.Versions.back().Description);
  EXPECT_TRUE(task.Versions.back().FlagA);
  EXPECT_TRUE(task.Versions.back().Extra.empty());

  object().DeleteVersion(first);
  EXPECT_EQ(2u, task.Versions.size());
  EXPECT_EQ((Calls{"OpenTaskVersion", "LoadTaskFromStream", "CloseTaskVersion", "CurrentTask_GetID",
                   "OpenLastTaskVersion", "LoadTaskFromStream", "CloseTaskVersion", "CurrentTask_SetNewVersion",
                   "CurrentTask_SetLastVersion", "CurrentTask_DeleteVersion"}),
            host().Calls);

  module().Go(128, StreamOf({3}).Get(), nullptr);
}

// The host writes where the stream stands, after what it already holds,
// and the caller's stream ends up as the host left it.
TEST_P(AcrossProcesses, AResultStreamIsWrittenWhereItStands) {
  ComPtr<IStream> direct = StreamOf({0xAA, 0xBB});
  // Both streams start with AA BB. The direct call gives the expected result, and the module's
  // view of the host must leave its stream with the same size, position and bytes.
  ASSERT_EQ(S_OK, host().GetTaskVersionList(host().CurrentTaskID, direct.Get()));
  ComPtr<IStream> passed = StreamOf({0xAA, 0xBB});
  ASSERT_EQ(S_OK, hostSeenByModule().GetTaskVersionList(host().CurrentTaskID, passed.Get()));

  EXPECT_EQ(GetStreamSize(*direct), GetStreamSize(*passed));
  EXPECT_EQ(GetStreamPosition(*direct), GetStreamPosition(*passed));
  RewindStream(*direct);
  RewindStream(*passed);
  TBytes expected(static_cast<size_t>(GetStreamSize(*direct))), received(expected.size());
  ReadBuffer(*direct, expected.data(), static_cast<uint32_t>(expected.size()));
  ReadBuffer(*passed, received.data(), static_cast<uint32_t>(received.size()));
  EXPECT_EQ(expected, received);
  // A first byte still 0xAA shows the host wrote after the existing content instead of from the
  // start.
  EXPECT_EQ(0xAA, received[0]);
}

TEST_P(AcrossProcesses, TheViewersHostSlotsAnswerAsInProcess) {
  ITaskModuleHost1& h = hostSeenByModule();
  host().Colours[1] = 0x004080FF;
  int32_t colour = 0;
  EXPECT_EQ(S_OK, h.GetHostColour(1, &colour));
  EXPECT_EQ(0x004080FF, colour);
  // Colour 2 was never set, so the host answers E_INVALIDARG and keeps its text for
  // GetErrorString.
  EXPECT_EQ(E_INVALIDARG, h.GetHostColour(2, &colour));
  std::u16string text;
  EXPECT_EQ(S_OK, h.GetErrorString(&text));
  EXPECT_EQ(u"The host has no colour 2.", text);

  host().Options[128] = true;
  WordBool hidden = 0;
  EXPECT_EQ(S_OK, h.GetHostOption(128, &hidden));
  EXPECT_EQ(WordTrue, hidden);

  host().RunMayStart = false;
  // Preset to true so the check proves the host wrote false.
  WordBool allowed = WordTrue;
  EXPECT_EQ(S_OK, h.CanStartTaskRun(&allowed));
  EXPECT_EQ(WordFalse, allowed);

  EXPECT_EQ(S_OK, h.CurrentTask_SetRunResult(3));
  EXPECT_EQ(S_OK, h.CurrentTask_RunFinished());
  EXPECT_EQ(std::vector<int32_t>{3}, host().CurrentTask()->RunResults);
  EXPECT_EQ(1, host().CurrentTask()->RunsFinished);

  // A null out pointer reaches the host as null.
  EXPECT_EQ(E_POINTER, h.CanStartTaskRun(nullptr));
  int32_t reserved = 0;
  // Reserved slots answer E_NOTIMPL through the proxy too.
  EXPECT_EQ(E_NOTIMPL, h.Reserved20(&reserved));
  EXPECT_EQ(E_NOTIMPL, h.Reserved9());
}

TEST_P(AcrossProcesses, HostFailuresBecomeTheSameExceptions) {
  host().Fail("OpenTaskVersion", E_FAIL, "No such version.");
  try {
    object().OpenTaskVersion(first);
    ADD_FAILURE() << "opened";
  } catch (const E_APP_TaskModuleHost&) {
    EXPECT_EQ("No such version.", GetExceptionMessage());
  }
  host().Fail("CurrentTask_DeleteVersion", E_OUTOFMEMORY);
  try {
    object().DeleteVersion(first);
    ADD_FAILURE() << "deleted";
  } catch (const E_ORV_COMError&) {
    EXPECT_EQ("COM error. Not enough memory resources are available to complete this operation.",
              GetExceptionMessage());
  }
}

// The module asks to leave; the host terminates it while answering, so the
// calls nest three deep: module -> host -> module.
TEST_P(AcrossProcesses, CallsNestWhileTheyWait) {
  ITaskModule* hostsModule = &module();
  // The host's answer to RequestTerminate calls Terminate on the module, so the module is
  // re-entered while its own call still waits.
  host().OnRequestTerminate = [&] { EXPECT_EQ(S_OK, hostsModule->Terminate(0)); };
  object().RequestTerminate();
  EXPECT_EQ(1, host().RequestTerminateCount);
  EXPECT_FALSE(object().IsConnectedToHost());
  EXPECT_EQ((Calls{"RequestTerminate", "DestroyTaskModule"}), host().Calls);
}

// The host quits its application while answering: the module's call still
// gets its answer rather than being cut off (and tried again).
TEST_P(AcrossProcesses, ACallOutlivesTheApplicationQuittingMeanwhile) {
  // The host asks the event loop to quit while it is still answering the call.
  host().OnRequestTerminate = [] { QCoreApplication::exit(0); };
  bool answered = false;
  QTimer::singleShot(0, [&] {
    try {
      object().RequestTerminate();
      answered = true;
    } catch (...) {
      ADD_FAILURE() << GetExceptionMessage();
    }
    QCoreApplication::exit(0);
  });
  QCoreApplication::exec();
  EXPECT_TRUE(answered);
  // RequestTerminate is recorded only once, so the call was not made a second time.
  EXPECT_EQ(Calls{"RequestTerminate"}, host().Calls);
}

// The name generator gives the two instantiations readable suffixes in the test names.
INSTANTIATE_TEST_SUITE_P(Wirings, AcrossProcesses, ::testing::Values(TWiring::InProcess, TWiring::SessionBus),
                         [](const ::testing::TestParamInfo<TWiring>& info) {
                           return info.param == TWiring::InProcess ? "InProcess" : "SessionBus";
                         });

}  // namespace
}  // namespace merivo::testing
