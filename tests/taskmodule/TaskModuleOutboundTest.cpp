// The calls a task module makes to its host: the order of host calls of
// each operation, the closing of every version opened, the records that
// travel, and the failures that come back.

#include <algorithm>
#include <optional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/ErrorContext.h"
#include "foundation/ExceptionMessages.h"
#include "foundation/streams/MemoryStream.h"
#include "platform/TextEncoding.h"
#include "taskmodule/TaskModuleResults.h"
#include "TaskModuleTestSupport.h"

namespace merivo::testing {
namespace {

using Calls = std::vector<std::string>;

// Fixture: a host whose current task has two versions, {1,1} "First" then {2,2,2} "Second", plus
// an "Other" task of ModuleType with one version {9}. The module records into host->Calls, so each
// expected list interleaves host calls with module steps.
class TaskModuleOutbound : public ::testing::Test {
 public:
  void SetUp() override {
    host = MakeComObject<TTestTaskModuleHost>();
    TTestTask& current = host->AddTask("Current", "The task being run");
    host->CurrentTaskID = current.TaskID;
    first = host->AddVersion(current, {1, 1}, "First").VersionID;
    last = host->AddVersion(current, {2, 2, 2}, "Second").VersionID;
    TTestTask& other = host->AddTask("Other");
    other.SecondID = ModuleType;
    otherTask = other.TaskID;
    otherVersion = host->AddVersion(other, {9}, "Other's").VersionID;
    // The module's timeline is the host's own call log, so LoadTaskFromStream shows up between the
    // host calls that surround it.
    module = MakeComObject<TRecordingModule>(host->Calls);
    // SetHost must succeed before any test runs; the calls it makes are then cleared, so each
    // expected list starts with the test's own operation.
    ASSERT_EQ(S_OK, module->SetHost(static_cast<ITaskModuleHost1*>(host.Get())));
    host->Calls.clear();
  }

  // The type given to the other task only; filtering the task list by it returns "Other" alone.
  static constexpr TGUID ModuleType = MakeGUID("{D8488B5A-6F2D-4EE3-B6E0-1837851D3A00}");
  ComPtr<TTestTaskModuleHost> host;
  ComPtr<TRecordingModule> module;
  // first and last are the current task's versions in the order they were added; otherVersion is
  // the only version of otherTask.
  TGUID first{}, last{}, otherTask{}, otherVersion{};
};

// The stream of a memory block, positioned at its end as after writing.
ComPtr<IStream> StreamOf(const TBytes& bytes) {
  ComPtr<IStream> stream = CreateMemoryStream();
  // The stream is not rewound; callers that read it back, as the save test does with the extra
  // block, rewind it themselves.
  WriteBuffer(*stream, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return stream;
}

TEST_F(TaskModuleOutbound, OpeningAVersionLoadsItBetweenOpenAndClose) {
  module->OpenTaskVersion(first);
  EXPECT_EQ((Calls{"OpenTaskVersion", "LoadTaskFromStream", "CloseTaskVersion"}), host->Calls);
  // The host's stream is at its end after writing, so reading {1,1} shows the module rewinds it
  // before LoadTaskFromStream reads.
  EXPECT_EQ((TBytes{1, 1}), module->Loaded);  // rewound before loading
  EXPECT_EQ(std::vector<TGUID>{first}, host->ClosedVersions);

  host->Calls.clear();
  module->OpenLastTaskVersion(otherTask);
  EXPECT_EQ((Calls{"OpenLastTaskVersion", "LoadTaskFromStream", "CloseTaskVersion"}), host->Calls);
  EXPECT_EQ(TBytes{9}, module->Loaded);
  // The other task has one version, so its last version is otherVersion, and that is the one
  // closed.
  EXPECT_EQ(otherVersion, host->ClosedVersions.back());
  // A count of zero means every version opened in this test was closed again.
  EXPECT_EQ(0, host->OpenVersionCount());
}

TEST_F(TaskModuleOutbound, OpeningTheCurrentTasksLastVersionReportsProgress) {
  std::vector<float> progress;
  module->OpenCurrentTaskLastVersion([&](float p) { progress.push_back(p); });
  // The module asks the host for the current task's ID first, then opens that task's last version,
  // "Second" with {2,2,2}.
  EXPECT_EQ((Calls{"CurrentTask_GetID", "OpenLastTaskVersion", "LoadTaskFromStream", "CloseTaskVersion"}),
            host->Calls);
  EXPECT_EQ((TBytes{2, 2, 2}), module->Loaded);
  EXPECT_EQ(std::vector<TGUID>{last}, host->ClosedVersions);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(0.0f, progress.front());
  EXPECT_EQ(1.0f, progress.back());

  // The handler is optional; without one the open still closes its version.
  module->OpenCurrentTaskLastVersion();  // without a handler
  EXPECT_EQ(0, host->OpenVersionCount());
}

TEST_F(TaskModuleOutbound, AFailedLoadStillClosesTheOpenedVersionOnce) {
  module->FailLoad = true;
  std::vector<float> progress;
  const struct {
    const char* Name;
    std::function<void()> Open;
    Calls Expected;
  } rows[] = {
      {"OpenTaskVersion", [&] { module->OpenTaskVersion(first); },
       {"OpenTaskVersion", "LoadTaskFromStream", "CloseTaskVersion"}},
      {"OpenLastTaskVersion", [&] { module->OpenLastTaskVersion(otherTask); },
       {"OpenLastTaskVersion", "LoadTaskFromStream", "CloseTaskVersion"}},
      {"OpenCurrentTaskLastVersion",
       [&] { module->OpenCurrentTaskLastVersion([&](float p) { progress.push_back(p); }); },
       {"CurrentTask_GetID", "OpenLastTaskVersion", "LoadTaskFromStream", "CloseTaskVersion"}},
  };
  // Each row opens with FailLoad set, so the load throws after reading its bytes; the error must
  // reach the caller and the version must still be closed once.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    host->Calls.clear();
    try {
      row.Open();
      // Reached only when the open returned instead of throwing.
      ADD_FAILURE() << "opened";
    } catch (const E_ORV_LoadingError&) {
      // The message joins the class's text "Loading error." with the module's detail "The block is
      // damaged" and closes it with a period.
      EXPECT_EQ("Loading error. The block is damaged.", GetExceptionMessage());
    }
    EXPECT_EQ(row.Expected, host->Calls);
    EXPECT_EQ(0, host->OpenVersionCount());
  }
  // Only the third row has a handler; it still receives 1.0 although its load failed.
  EXPECT_EQ(1.0f, progress.back());  // finished also on failure
}

TEST_F(TaskModuleOutbound, TheLoadsFailureOutlivesAFailingClose) {
  module->FailLoad = true;
  // The close fails as well, so the load error and the close error meet in one open.
  host->Fail("CloseTaskVersion", E_FAIL, "The store went away.");
  EXPECT_THROW(module->OpenTaskVersion(first), E_ORV_LoadingError);
  // GetErrorString is still asked for the close's text, but the thrown error is the load's, which
  // came first.
  EXPECT_EQ((Calls{"OpenTaskVersion", "LoadTaskFromStream", "CloseTaskVersion", "GetErrorString"}), host->Calls);

  // Without a load failure, the failing close is the failure.
  module->FailLoad = false;
  // The close still fails. With a successful load, the host's close error surfaces as
  // E_APP_TaskModuleHost carrying the host's text.
  try {
    module->OpenTaskVersion(first);
    ADD_FAILURE() << "opened";
  } catch (const E_APP_TaskModuleHost&) {
    EXPECT_EQ("The store went away.", GetExceptionMessage());
  }
}

TEST_F(TaskModuleOutbound, AFailedOpenClosesNothing) {
  host->Fail("OpenTaskVersion", E_FAIL, "No such version.");
  EXPECT_THROW(module->OpenTaskVersion(first), E_APP_TaskModuleHost);
  // The open failed, so neither load nor close follows; only the host's error text is fetched.
  EXPECT_EQ((Calls{"OpenTaskVersion", "GetErrorString"}), host->Calls);
  EXPECT_TRUE(host->ClosedVersions.empty());
}

TEST_F(TaskModuleOutbound, ListsArriveInTheHostsOrder) {
  TGUIDItems filter;
  filter.Add(new TGUIDItem(ModuleType));
  TTaskList tasks;
  // A placeholder item before the call; the count of 1 afterwards shows GetTaskList clears the
  // list before filling it.
  tasks.Add(new TTaskListItem());  // cleared first
  module->GetTaskList(&filter, tasks);
  EXPECT_TRUE(host->LastFilterGiven);
  EXPECT_EQ(std::vector<TGUID>{ModuleType}, host->LastFilter);
  ASSERT_EQ(1, tasks.GetCount());
  EXPECT_EQ("Other", tasks.GetItem(0)->Name);

  // A null filter reaches the host as no filter, so both tasks come back.
  module->GetTaskList(nullptr, tasks);
  EXPECT_FALSE(host->LastFilterGiven);
  EXPECT_EQ(2, tasks.GetCount());

  TTaskVersionList versions;
  // The same clearing is checked for version lists: the placeholder must not survive.
  versions.Add(new TTaskVersionListItem());
  TGUID current{};
  module->GetCurrentTaskID(current);
  module->GetTaskVersionList(current, versions);
  ASSERT_EQ(2, versions.GetCount());
  // Versions arrive in the host's order, first before "Second".
  EXPECT_EQ(first, versions.GetItem(0)->VersionID);
  EXPECT_EQ("Second", versions.GetItem(1)->Description);
  EXPECT_EQ((Calls{"GetTaskList", "GetTaskList", "CurrentTask_GetID", "GetTaskVersionList"}), host->Calls);
}

TEST_F(TaskModuleOutbound, SavingReplacesOrAddsVersionsWithTheirExtraBlock) {
  // SetLastVersion replaces the current task's last version, so the count stays 2; the flags are
  // stored as passed, and a null variant list leaves the extra block empty.
  module->SetLastVersion(*StreamOf({7, 7}), "Replaced", true, false, nullptr);
  TTestTask* task = host->CurrentTask();
  ASSERT_EQ(2u, task->Versions.size());
  EXPECT_EQ((TBytes{7, 7}), task->Versions.back().Data);
  EXPECT_EQ("Replaced", task->Versions.back().Description);
  EXPECT_TRUE(task->Versions.back().FlagA);
  EXPECT_FALSE(task->Versions.back().FlagB);
  EXPECT_TRUE(task->Versions.back().Extra.empty());

  TTaskVariants variants;
  auto* variant = new TTaskVariant();
  variant->Text1 = "Long colon";
  variants.Add(variant);
  // SetNewVersion appends a third version. The non-ASCII description must come back unchanged, and
  // the variants travel as the version's extra block.
  module->SetNewVersion(*StreamOf({8}), "Added – ünïcode", false, true, variants);
  ASSERT_EQ(3u, task->Versions.size());
  EXPECT_EQ("Added – ünïcode", task->Versions.back().Description);
  TTaskVariants received;
  ComPtr<IStream> extra = StreamOf(task->Versions.back().Extra);
  // StreamOf leaves the position at the end, so the extra block must be rewound before it is
  // loaded.
  RewindStream(*extra);
  received.LoadFromStream(*extra);
  EXPECT_TRUE(variants.IsEqual(received));

  // Deleting the first version leaves the replaced and the added ones.
  module->DeleteVersion(first);
  EXPECT_EQ(2u, task->Versions.size());
  EXPECT_EQ((Calls{"CurrentTask_SetLastVersion", "CurrentTask_SetNewVersion", "CurrentTask_DeleteVersion"}),
            host->Calls);
}

TEST_F(TaskModuleOutbound, AHostWithoutNotePagesLeavesThemEmpty) {
  host->CurrentTask()->NotePages = {"Page"};
  module->GetCurrentTaskInfo();
  EXPECT_EQ(1, module->NotePages.GetCount());

  // E_NOTIMPL means a host that has no note pages: the pages come back empty and the rest of the
  // info, such as the name, is still read.
  host->Fail("CurrentTask_GetNotePages", E_NOTIMPL);
  module->GetCurrentTaskInfo();
  EXPECT_EQ(0, module->NotePages.GetCount());
  EXPECT_EQ("Current", module->TaskName);

  // Any other failure of the same call is an error.
  host->Fail("CurrentTask_GetNotePages", E_FAIL, "Pages are locked.");
  EXPECT_THROW(module->GetCurrentTaskInfo(), E_APP_TaskModuleHost);
}

TEST_F(TaskModuleOutbound, RequestTerminateTriesTwice) {
  module->RequestTerminate();
  EXPECT_EQ(Calls{"RequestTerminate"}, host->Calls);

  host->Calls.clear();
  // The last argument limits the failure to the first call, so the second attempt succeeds and
  // nothing is thrown.
  host->Fail("RequestTerminate", E_FAIL, "", 1);
  module->RequestTerminate();
  EXPECT_EQ((Calls{"RequestTerminate", "RequestTerminate"}), host->Calls);

  host->Calls.clear();
  // Without a limit both attempts fail; the host's text is fetched once, after the second.
  host->Fail("RequestTerminate", E_FAIL, "The host is busy.");
  try {
    module->RequestTerminate();
    ADD_FAILURE() << "succeeded";
  } catch (const E_APP_TaskModuleHost&) {
    EXPECT_EQ("The host is busy.", GetExceptionMessage());
  }
  EXPECT_EQ((Calls{"RequestTerminate", "RequestTerminate", "GetErrorString"}), host->Calls);
}

// A host that terminates the module while answering, and fails the answer.
TEST_F(TaskModuleOutbound, RequestTerminateStopsWhenTheHostLetTheModuleGo) {
  // A host that terminates the module from inside RequestTerminate and then reports failure.
  class TTerminatingHost : public TTestTaskModuleHost {
   public:
    TRecordingModule* Module = nullptr;
    HRESULT RequestTerminate() override {
      Calls.emplace_back("RequestTerminate");
      Module->Terminate(0);
      return E_FAIL;
    }
  };
  auto terminating = MakeComObject<TTerminatingHost>();
  terminating->Module = module.Get();
  ASSERT_EQ(S_OK, module->SetHost(static_cast<ITaskModuleHost1*>(terminating.Get())));
  try {
    module->RequestTerminate();
    ADD_FAILURE() << "succeeded";
  } catch (const ETaskModuleError&) {
    // The module makes no second attempt and fetches no host text here; it raises its own error
    // naming the call.
    EXPECT_EQ("Error calling host with RequestTerminate.", GetExceptionMessage());
  }
  EXPECT_EQ(1, std::count(terminating->Calls.begin(), terminating->Calls.end(), "RequestTerminate"));
}

TEST_F(TaskModuleOutbound, HostFailuresCarryTheHostsTextAndTheErrorContext) {
  const struct {
    const char* Name;
    HRESULT Code;
    const char* HostText;
    const char* Context;
    const char* Sentence;
  } rows[] = {
      {"host text", E_FAIL, "The task is locked by another author.", "",
       "The task is locked by another author."},
      {"host text in context", E_FAIL, "The task is locked", "Saving the task.",
       "Saving the task: The task is locked."},
      {"no text", E_FAIL, "", "", "COM error. Unspecified error."},
      {"no text in context", E_OUTOFMEMORY, "", "Saving the task", "Saving the task: COM error. Not enough memory resources are available to complete this operation."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    // Each row replaces the previous row's failure on the same call.
    host->Fail("CurrentTask_DeleteVersion", row.Code, row.HostText);
    std::optional<TErrorContextScope> context;
    // The scope lives until the end of the iteration, so the context applies to that row's delete
    // only.
    if (*row.Context) context.emplace(row.Context);
    try {
      module->DeleteVersion(first);
      ADD_FAILURE() << "deleted";
    } catch (const E_ORV& e) {
      // A host error type only when the host gave text; without text the failure falls back to a
      // COM error built from the code.
      EXPECT_EQ(*row.HostText != 0, dynamic_cast<const E_APP_TaskModuleHost*>(&e) != nullptr);
      // The rows show the joining rule: the context loses its trailing period and gets a colon,
      // and the sentence after it ends with a period, e.g. "Saving the task: The task is locked.".
      EXPECT_EQ(row.Sentence, GetExceptionMessage());
    }
  }
  // S_FALSE is a success code, so no error is raised.
  EXPECT_NO_THROW(CheckHostResult(S_FALSE, host.Get()));
}

TEST_F(TaskModuleOutbound, ModuleFailuresCarryTheModulesText) {
  EXPECT_NO_THROW(CheckTaskModuleResult(S_OK, module.Get()));
  // Type 9 has no task-type override in TRecordingModule; the failed Go leaves its text in the
  // module, and CheckTaskModuleResult reads that text back for E_FAIL.
  module->Go(9, nullptr, nullptr);
  try {
    CheckTaskModuleResult(E_FAIL, module.Get());
    ADD_FAILURE() << "no failure";
  } catch (const E_APP_TaskModule&) {
    EXPECT_EQ("Task module type not supported.", GetExceptionMessage());
  }
  // With no module to ask for text, the failure is a plain COM error.
  EXPECT_THROW(CheckTaskModuleResult(E_FAIL, nullptr), E_ORV_COMError);
}

}  // namespace
}  // namespace merivo::testing
