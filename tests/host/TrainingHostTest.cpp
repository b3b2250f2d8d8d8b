// The host object as a task module sees it: the generic task-module object
// driven against a real store, each outbound operation the editor and the
// viewer use, and the answers and refusals of the other slots.

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "TrainingHost.h"
#include "support/Sentences.h"
#include "foundation/streams/MemoryStream.h"
#include "foundation/StreamIO.h"
#include "taskmodule/TaskModuleTestSupport.h"

namespace merivo::testing {
namespace {

// Each test gets a store holding two tasks, a host made for the first one, and a recording module
// given that host. The tests make the module's outbound calls, then read what the store, the host
// and the module hold.
class TrainingHost : public THostTest {
 protected:
  void SetUp() override {
    THostTest::SetUp();
    // Task keeps the current task's record: its name, its description, its one note page and the
    // first version's description are what the tests below expect back. The second task makes the
    // lists count two and gives the import case a version that is not the current task's.
    Task = Store->AddTask("Sigmoid loop", "A loop to pass", Content(DemoAnimation(), "First draft"),
                          {"Read me first"});
    Store->AddTask("Other task", "", Content("other"));
    // The host is built for Task.ID, which makes that task the target of the module's current-task
    // reads and of SetNewVersion, SetLastVersion and the run calls.
    Host = MakeComObject<TTrainingHost>(*Store, Task.ID);
    Module = MakeComObject<TRecordingModule>(Timeline);
    // The cast picks the ITaskModuleHost1 interface as the one handed over; SetHost must succeed
    // before any module call can reach the host.
    ASSERT_EQ(S_OK, Module->SetHost(static_cast<ITaskModuleHost1*>(Host.Get())));
  }
  void TearDown() override {
    // Released in the reverse order of creation: the module, then the host, then whatever the base
    // fixture tears down.
    Module.Reset();
    Host.Reset();
    THostTest::TearDown();
  }
  // The rewind puts the stream back at its first byte; without it, a reader would start after the
  // data just written and find nothing.
  static ComPtr<IStream> Stream(const QByteArray& Bytes) {
    ComPtr<IStream> stream = CreateMemoryStream();
    WriteBuffer(*stream, Bytes.constData(), static_cast<uint32_t>(Bytes.size()));
    RewindStream(*stream);
    return stream;
  }
  // Reads the sentence the host keeps after a failing call, so a test can check the reason that
  // goes with an HRESULT.
  std::string HostError() {
    std::u16string text;
    EXPECT_EQ(S_OK, Host->GetErrorString(&text));
    return QString::fromStdU16String(text).toStdString();
  }

  std::vector<std::string> Timeline;
  TStoredTask Task;
  ComPtr<TTrainingHost> Host;
  ComPtr<TRecordingModule> Module;
};

// The second draft is added after SetUp, so loading the last version must return its bytes
// (DemoAnimation() plus "!") and not the first draft's.
TEST_F(TrainingHost, GivesTheCurrentTaskItsNotesAndItsNewestVersion) {
  Store->AddVersion(Task.ID, Content(DemoAnimation() + "!", "Second draft"));
  Module->GetCurrentTaskInfo();
  EXPECT_EQ(Module->TaskName, "Sigmoid loop");
  EXPECT_EQ(Module->TaskDescription, "A loop to pass");
  ASSERT_EQ(Module->NotePages.GetCount(), 1);
  EXPECT_EQ(Module->NotePages.GetItem(0)->Text, "Read me first");

  Module->OpenCurrentTaskLastVersion();
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Module->Loaded.data()), qsizetype(Module->Loaded.size())),
            DemoAnimation() + "!");
  // A count of zero after the load shows that the module's open was paired with a close of the
  // same version.
  EXPECT_EQ(Host->OpenVersionCount(), 0) << "every opened version is closed again";

  // A version of another task may be opened (the editor's import), and is closed too.
  const TStoredTask other = Store->ResolveTask("Other task");
  // The ID comes from the other task, so opening a version is not limited to the host's current
  // task.
  Module->OpenTaskVersion(Store->LastVersion(other.ID).ID);
  EXPECT_EQ(Module->Loaded, TBytes({'o', 't', 'h', 'e', 'r'}));
  EXPECT_EQ(Host->OpenVersionCount(), 0);
}

// A null filter lists both tasks, in the order checked here; a filter holding the animation type
// keeps both, and one holding only an unrelated GUID keeps none.
TEST_F(TrainingHost, ListsTasksByModuleTypeAndVersionsWithUtcTimes) {
  TTaskList all;
  Module->GetTaskList(nullptr, all);
  ASSERT_EQ(all.GetCount(), 2);
  EXPECT_EQ(all.GetItem(0)->Name, "Other task");
  EXPECT_EQ(all.GetItem(1)->Name, "Sigmoid loop");
  EXPECT_EQ(all.GetItem(1)->TaskID, Task.ID);
  EXPECT_EQ(all.GetItem(1)->SecondID, MerivoAnimationTaskType);
  EXPECT_EQ(all.GetItem(1)->Description, "A loop to pass");

  TGUIDItems animations, others;
  animations.Add(new TGUIDItem(MerivoAnimationTaskType));
  others.Add(new TGUIDItem(MakeGUID("{00000000-0000-0000-0000-000000000001}")));
  TTaskList filtered;
  Module->GetTaskList(&animations, filtered);
  EXPECT_EQ(filtered.GetCount(), 2);
  filtered.Clear();
  Module->GetTaskList(&others, filtered);
  EXPECT_EQ(filtered.GetCount(), 0);

  Store->AddVersion(Task.ID, Content("two", "Second draft"));
  TTaskVersionList versions;
  Module->GetTaskVersionList(Task.ID, versions);
  ASSERT_EQ(versions.GetCount(), 2);
  EXPECT_EQ(versions.GetItem(0)->Description, "First draft");
  EXPECT_EQ(versions.GetItem(1)->Description, "Second draft");
  EXPECT_EQ(versions.GetItem(1)->VersionID, Store->LastVersion(Task.ID).ID);
  // The timestamp is the stored Saved time passed through FormatUtc, which ends in " UTC".
  EXPECT_EQ(versions.GetItem(1)->TimeStamp, FormatUtc(Store->LastVersion(Task.ID).Saved).toStdString());
  EXPECT_TRUE(versions.GetItem(1)->TimeStamp.ends_with(" UTC"));

  // An unknown task ID reaches the module as a failure whose sentence names that ID.
  const TGUID missing = MakeGUID("{12345678-0000-0000-0000-000000000000}");
  EXPECT_EQ(SentenceOf([&] { Module->GetTaskVersionList(missing, versions); }),
            "There is no task " + FormatGUID(missing) + ".");
}

// A single variant is stored with the new version, so the test can show that variants travel as
// the version's extra data and load back.
TEST_F(TrainingHost, StoresNewReplacedAndDeletedVersionsOfTheCurrentTask) {
  TTaskVariants variants;
  auto* variant = new TTaskVariant();
  variant->Text1 = "Variant";
  variants.Add(variant);
  Module->SetNewVersion(*Stream("new data"), "Saved from the editor", true, false, variants);
  std::vector<TStoredVersion> versions = Store->Versions(Task.ID);
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[1].Description, "Saved from the editor");
  // FlagA follows the first boolean passed, which was true here.
  EXPECT_TRUE(versions[1].FlagA);
  EXPECT_EQ(Store->VersionData(versions[1].ID), QByteArray("new data"));
  TTaskVariants stored;
  ComPtr<IStream> extra = Stream(Store->VersionExtra(versions[1].ID));
  stored.LoadFromStream(*extra);
  ASSERT_EQ(stored.GetCount(), 1);
  EXPECT_EQ(stored.GetItem(0)->Text1, "Variant");

  // SetLastVersion overwrites the newest version in place, so the count stays at two; a null
  // variant list leaves its extra data empty.
  Module->SetLastVersion(*Stream("replaced"), "Replaced", false, true, nullptr);
  versions = Store->Versions(Task.ID);
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(Store->VersionData(versions[1].ID), QByteArray("replaced"));
  EXPECT_TRUE(Store->VersionExtra(versions[1].ID).isEmpty());

  // Deleting the older of two versions leaves one, and that last one is then refused.
  Module->DeleteVersion(versions[0].ID);
  ASSERT_EQ(Store->Versions(Task.ID).size(), 1u);
  // The host's own sentence reaches the module's user.
  EXPECT_EQ(SentenceOf([&] { Module->DeleteVersion(versions[1].ID); }),
            "The only version of the task Sigmoid loop cannot be deleted.");
  // An empty stream is refused, and the count of one afterwards shows that nothing was stored.
  EXPECT_EQ(SentenceOf([&] { Module->SetNewVersion(*Stream(""), "Empty", false, false, variants); }),
            "An empty task version is not stored.");
  EXPECT_EQ(Store->Versions(Task.ID).size(), 1u);
}

TEST_F(TrainingHost, RecordsEachRunForTheVersionPlayedAndAsksBeforeOne) {
  Module->OpenCurrentTaskLastVersion();
  // The played version is read before a later one is added, so the runs below must point at the
  // opened version and not at the newest.
  const TGUID played = Store->LastVersion(Task.ID).ID;
  Store->AddVersion(Task.ID, Content("a later version"));

  int asked = 0;
  bool allow = false;
  // The comma expression counts the question and then returns the current answer, so each
  // CanStartTaskRun call is seen to ask anew.
  Host->OnCanStartRun = [&] { return ++asked, allow; };
  int recorded = 0;
  Host->OnRunRecorded = [&] { ++recorded; };
  // Starting at WordTrue shows that the first call really wrote WordFalse.
  WordBool allowed = WordTrue;
  EXPECT_EQ(S_OK, Host->CanStartTaskRun(&allowed));
  EXPECT_EQ(allowed, WordFalse);
  allow = true;
  EXPECT_EQ(S_OK, Host->CanStartTaskRun(&allowed));
  EXPECT_EQ(allowed, WordTrue);
  EXPECT_EQ(asked, 2);

  // As the viewer reports: a result, then the end of the run; then a run
  // that ended without one.
  EXPECT_EQ(S_OK, Host->CurrentTask_SetRunResult(rrTaskCompleted));
  EXPECT_EQ(S_OK, Host->CurrentTask_RunFinished());
  EXPECT_EQ(S_OK, Host->CurrentTask_RunFinished());
  // There were three events but only two stored runs: the result and the first finish make one
  // run, and the second finish stores a run with rrNone. The callback fires once for each event.
  EXPECT_EQ(recorded, 3);
  const std::vector<TStoredRun> runs = Store->Runs(Task.ID);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].Result, rrTaskCompleted);
  EXPECT_TRUE(runs[0].Finished);
  EXPECT_EQ(runs[0].VersionID, played);
  EXPECT_EQ(runs[1].Result, rrNone);
  EXPECT_TRUE(runs[1].Finished);
  EXPECT_EQ(runs[1].User, Host->UserName);
}

// The module's request reaches the host once, and both the host's callback and its own counter see
// it.
TEST_F(TrainingHost, RequestTerminateIsHandedToTheSession) {
  int requests = 0;
  Host->OnRequestTerminate = [&] { ++requests; };
  Module->RequestTerminate();
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(Host->RequestTerminateCount(), 1);
}

TEST_F(TrainingHost, AnswersWhatItKnowsAndRefusesTheRestWithAReason) {
  Host->ParentWindow = 42;
  Host->BackgroundColour = 0x102030;
  Host->HideCursor = true;
  // Go gives the module the host's parent window and the store's user ID and user name.
  ASSERT_EQ(S_OK, Module->Go(1, nullptr, nullptr));
  EXPECT_EQ(Module->HostWindow, 42u);
  EXPECT_EQ(Module->UserID, Store->UserID());
  EXPECT_EQ(Module->UserText1, Host->UserName.toStdString());
  EXPECT_FALSE(Host->UserName.isEmpty());

  int32_t colour = 0;
  EXPECT_EQ(S_OK, Host->GetHostColour(1, &colour));
  EXPECT_EQ(colour, 0x102030);
  // Only colour 1 is answered. Any other index gives E_INVALIDARG and a sentence naming that
  // index.
  EXPECT_EQ(E_INVALIDARG, Host->GetHostColour(2, &colour));
  EXPECT_EQ(HostError(), "The host has no colour 2.");
  WordBool option = 0;
  // Option 128 reports HideCursor. Option 3 is answered with false rather than refused.
  EXPECT_EQ(S_OK, Host->GetHostOption(128, &option));
  EXPECT_EQ(option, WordTrue);
  EXPECT_EQ(S_OK, Host->GetHostOption(3, &option));
  EXPECT_EQ(option, WordFalse);

  Module->GetRunInfo();
  EXPECT_FALSE(Module->RunInfo1);
  TGUID recording{};
  EXPECT_EQ(E_NOTIMPL, Host->CurrentTaskRecording_GetID(&recording));
  EXPECT_EQ(HostError(), "This host keeps no recordings.");
  // The host's refusal for recordings reaches the module's user as the same sentence.
  EXPECT_EQ(SentenceOf([&] { Module->GetRecordingInfo(); }), "This host keeps no recordings.");

  const TGUID version = Store->LastVersion(Task.ID).ID;
  // Closing a version that was never opened is refused and the version is named.
  EXPECT_EQ(E_INVALIDARG, Host->CloseTaskVersion(version));
  EXPECT_EQ(HostError(), "The task version " + FormatGUID(version) + " is not open.");
  // The out pointer starts non-null, so the check below shows that the host clears it when the
  // open fails.
  IStream* data = reinterpret_cast<IStream*>(1);
  EXPECT_EQ(E_INVALIDARG, Host->OpenTaskVersion(GUID_NULL, &data));
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(HostError(), "There is no task version " + FormatGUID(GUID_NULL) + ".");
  // A null list to fill in is refused with E_INVALIDARG.
  EXPECT_EQ(E_INVALIDARG, Host->GetTaskList(nullptr, nullptr));
  EXPECT_EQ(HostError(), "A value the host fills in was not given.");
}

}  // namespace
}  // namespace merivo::testing
