// The editor run by a training host: the host makes the task module by its
// class identifier, which makes the main window; the window loads, saves,
// imports and reverts task versions through it, and asks the host before
// it closes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "EditorFixture.h"
#include "editor/endoscope/EndoscopeTextureEditor.h"
#include "editor/task/EditorClasses.h"
#include "editor/task/EditorProgram.h"
#include "editor/task/ImportTaskFromHostDialog.h"
#include "editor/task/MerivoEditorInterfaceObject.h"
#include "editor/task/TaskVersionInfoDialog.h"
#include "editor/task/TaskVersionsDialog.h"
#include "foundation/StreamIO.h"
#include "foundation/streams/FileHelpers.h"
#include "platform/ClassRegistry.h"
#include "platform/TextEncoding.h"
#include "support/TestTaskModuleHost.h"
#include "taskmodule/TaskRecords.h"
#include "ui/BusyCursor.h"
#include "ui/Settings.h"

namespace merivo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Both editor tasks carry this second identifier. The import list asks the host for it
// (LastFilter) and leaves out tasks with another one.
constexpr TGUID EditorTaskType = MakeGUID("{D8488B5A-6F2D-4EE3-B6E0-1837851D3A00}");

// The animation block of a small animation of Frames frames.
TBytes AnimationBytes(int Frames, const std::string& Description = {}) {
  // The description is stored inside the animation, so a loaded version can be told apart by it as
  // well as by its frame count.
  TColonoscopySequence sequence;
  MakeSmallAnimation(sequence, Frames);
  sequence.TaskVersionDescription = Description;
  // After writing, the stream position is at the end. It is rewound so ReadBuffer reads the whole
  // block into a buffer sized from the stream.
  const ComPtr<IStream> stream = SaveObjectToMemoryStream([&](IStream& s) { sequence.SaveToStream(s); });
  TBytes bytes(static_cast<size_t>(GetStreamSize(*stream)));
  RewindStream(*stream);
  ReadBuffer(*stream, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return bytes;
}

// QTreeWidget returns nullptr for an index out of range.
QTreeWidgetItem* Row(QTreeWidget* List, int Index) { return List->topLevelItem(Index); }

// No window is made by this fixture; the program makes it when the host first calls Go. The task
// has three versions with 1, 2 and 3 frames; only the third has a description in its animation,
// and the second has no version description.
class HostedEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = TestFolder();
    dialogs = std::make_unique<TScriptedDialogs>();
    const std::string settings = (folder / "settings.ini").string();
    // The settings factory opens the test's own file. The path is captured by value because the
    // program keeps the lambda.
    program = std::make_unique<TEditorProgram>([settings] { return OpenSettingsFile(settings); });
    host = MakeComObject<TTestTaskModuleHost>();
    TTestTask& task = host->AddTask("Sigmoid loop", "The loop in the sigmoid colon");
    task.SecondID = EditorTaskType;
    host->AddVersion(task, AnimationBytes(1), "First draft");
    host->AddVersion(task, AnimationBytes(2));
    host->AddVersion(task, AnimationBytes(3, "Third"), "Third");
    host->CurrentTaskID = task.TaskID;
  }

  // The module is released first, before the program that made its window, then the transport and
  // dialogs. The host is left for member destruction.
  void TearDown() override {
    module.Reset();
    program.reset();
    transport.reset();
    dialogs.reset();
  }

  // Starts as a program with these parameters, then acts as a host does:
  // makes the task module by its class identifier and hands itself over.
  void StartProgram(std::vector<std::string> Parameters = {"+dtm"}) {
    transport = std::make_unique<TInProcessTaskModuleTransport>(false);
    // "+dtm" must register the task module class, or CreateComObject below cannot find it.
    const TTaskModuleStartup startup = RegisterEditorClasses(Parameters, *transport, *program);
    ASSERT_TRUE(startup.ClassRegistered);
    program->Start.Parameters = Parameters;
    // The test does what a host does: it makes the module by its class identifier, then hands it
    // the host. No window exists yet after this.
    ASSERT_EQ(S_OK, CreateComObject(CLSID_MerivoEditorInterfaceObject, IID_ITaskModule,
                                    reinterpret_cast<void**>(module.Put())));
    ASSERT_EQ(S_OK, module->SetHost(static_cast<ITaskModuleHost1*>(host.Get())));
  }

  // The host's "edit": Go with type 2.
  void Edit() {
    StartProgram();
    // Go with type 2 is the host's edit request, and it must make the main window.
    ASSERT_EQ(S_OK, module->Go(2, nullptr, nullptr)) << ErrorString();
    ASSERT_NE(nullptr, program->MainWindow());
  }

  // Converts the module's UTF-16 error text to UTF-8 so it can be printed with a failed assertion.
  std::string ErrorString() {
    std::u16string text;
    module->GetErrorString(&text);
    return Utf16ToUtf8(text);
  }

  TMain& Window() { return *program->MainWindow(); }
  int FrameCount() { return Window().GetSequence().GetFrames().GetCount(); }
  TTestTask& Task() { return *host->CurrentTask(); }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const QString& text : dialogs->MessageTexts()) texts.push_back(text.toStdString());
    return texts;
  }

  // Scripts the Task Versions dialog: Act runs on it while it is open.
  void OnVersionsDialog(std::function<void(TTaskVersionsDialog&)> Act) {
    // Act runs while the dialog is open, so its clicks reach the host. Returning Rejected then
    // closes the dialog as Close would.
    dialogs->OnModal.push_back([Act](QDialog& Dialog) {
      Act(dynamic_cast<TTaskVersionsDialog&>(Dialog));
      return int(QDialog::Rejected);
    });
  }
  static void Select(TTaskVersionsDialog& Dialog, int Index) {
    // The dialog enables Revert and Delete from the current item (see the test with the busy
    // cursor), so choosing a row is enough to enable them.
    Dialog.TaskVersionsControl->setCurrentItem(Row(Dialog.TaskVersionsControl, Index));
  }
  // Answers the next Task Version Info dialog with Text (OK).
  void AnswerVersionInfo(const std::string& Text) {
    // Handlers are used in order, so a version info dialog opened from inside the versions dialog
    // takes the next queued handler.
    dialogs->OnModal.push_back([Text](QDialog& Dialog) {
      dynamic_cast<TTaskVersionInfoDialog&>(Dialog).TaskVersionDescriptionControl->setPlainText(
          QString::fromStdString(Text));
      return int(QDialog::Accepted);
    });
  }

  std::filesystem::path folder;
  std::unique_ptr<TScriptedDialogs> dialogs;
  std::unique_ptr<TEditorProgram> program;
  std::unique_ptr<TInProcessTaskModuleTransport> transport;
  ComPtr<TTestTaskModuleHost> host;
  ComPtr<ITaskModule> module;
};

// The first Go loads the last version (3 frames, "Third") and closes it again, so no version stays
// open. A Save replaces that version instead of adding one, so there are still three. Terminate
// closes the task and cuts the window off from the host.
TEST_F(HostedEditor, GoLoadsTheLastVersionSaveReplacesItAndTerminateClosesTheTask) {
  StartProgram();
  EXPECT_EQ(nullptr, program->MainWindow()) << "the window waits for the host's first call";
  ASSERT_EQ(S_OK, module->Go(2, nullptr, nullptr)) << ErrorString();

  ASSERT_NE(nullptr, program->MainWindow());
  EXPECT_TRUE(Window().Hosted);
  EXPECT_TRUE(Window().isVisible());
  EXPECT_TRUE(Window().TaskOpen);
  EXPECT_FALSE(Window().TaskChanged);
  EXPECT_EQ(3, FrameCount());
  EXPECT_EQ("Third", Window().GetSequence().TaskVersionDescription);
  EXPECT_EQ("Merivo Editor - [Sigmoid loop]", Window().windowTitle().toStdString());
  EXPECT_EQ(0, host->OpenVersionCount());
  int32_t presentation = 0;
  EXPECT_EQ(S_OK, module->GetPresentationType(&presentation));
  EXPECT_EQ(1, presentation);
  HWND handle = 0;
  EXPECT_EQ(S_OK, module->GetWindowHandle(&handle));
  EXPECT_EQ(static_cast<HWND>(Window().winId()), handle);

  // "Save" replaces the last version with the animation as it stands.
  Window().GetSequence().TaskVersionDescription = "Edited";
  Window().TaskChanged = true;
  Window().GetActions().Save->trigger();
  EXPECT_THAT(Messages(), IsEmpty());
  EXPECT_FALSE(Window().TaskChanged);
  ASSERT_EQ(3u, Task().Versions.size());
  const TTestTaskVersion& saved = Task().Versions.back();
  EXPECT_EQ("Edited", saved.Description);
  EXPECT_TRUE(saved.Extra.empty());
  EXPECT_FALSE(saved.FlagA || saved.FlagB);
  // The stored block must be as long as the animation the window writes now.
  const ComPtr<IStream> expected =
      SaveObjectToMemoryStream([&](IStream& s) { Window().SaveAnimationToStream(s); });
  EXPECT_EQ(static_cast<size_t>(GetStreamSize(*expected)), saved.Data.size());

  // A second Go finds the window made and loads again.
  ASSERT_EQ(S_OK, module->Go(2, nullptr, nullptr)) << ErrorString();
  EXPECT_EQ("Edited", Window().GetSequence().TaskVersionDescription);

  ASSERT_EQ(S_OK, module->Terminate(0));
  EXPECT_FALSE(Window().TaskOpen);
  EXPECT_FALSE(Window().IsConnectedToHost());
  // Settle lets the deferred updates run before the Save action and the title are checked.
  Settle();
  EXPECT_FALSE(Window().GetActions().Save->isEnabled());
  EXPECT_EQ("Merivo Editor", Window().windowTitle().toStdString());
  // With the host gone, the task cannot be saved into.
  Window().TaskChanged = true;
  EXPECT_THROW(Window().SaveToHost(), E_APP_OperationNotAvailableWhenNotHosted);
}

TEST_F(HostedEditor, AWindowThatCannotBeMadeFailsTheHostsCall) {
  // The unknown parameter makes window creation fail. Go reports E_FAIL with the error text, and
  // the program has no window.
  StartProgram({"+dtm", "/unknown"});
  EXPECT_EQ(E_FAIL, module->Go(2, nullptr, nullptr));
  EXPECT_THAT(ErrorString(), HasSubstr("Creation error: "));
  EXPECT_EQ(nullptr, program->MainWindow());
}

TEST_F(HostedEditor, AFailingLoadLeavesNoAnimationAndClosesTheVersion) {
  // Three bytes are not an animation, so the load fails. The window is still made, and the version
  // is closed anyway.
  Task().Versions.back().Data = {1, 2, 3};
  StartProgram();
  EXPECT_EQ(E_FAIL, module->Go(2, nullptr, nullptr));
  ASSERT_NE(nullptr, program->MainWindow());
  EXPECT_FALSE(Window().TaskOpen);
  EXPECT_EQ(0, host->OpenVersionCount());
}

// When hosted, importing from a file keeps the task's name in the title but marks it changed.
// Exporting writes the file without clearing the changed flag.
TEST_F(HostedEditor, FromFileMarksTheTaskChangedAndExportKeepsIt) {
  Edit();
  dialogs->FileAnswers.push_back(QString::fromStdString(DemoAnimationFile()));
  Window().GetActions().ImportFromFile->trigger();
  EXPECT_EQ("Import", dialogs->OpenRequests.at(0).Title.toStdString());
  EXPECT_TRUE(Window().TaskOpen);
  EXPECT_TRUE(Window().TaskChanged);
  EXPECT_EQ("Merivo Editor - [Sigmoid loop]", Window().windowTitle().toStdString());

  const std::string exported = (folder / "exported.mvo").string();
  dialogs->FileAnswers.push_back(QString::fromStdString(exported));
  Window().GetActions().Export->trigger();
  EXPECT_TRUE(std::filesystem::exists(exported));
  EXPECT_TRUE(Window().TaskChanged);
  EXPECT_THAT(Messages(), IsEmpty());
}

class ImportFromHost : public HostedEditor {
 protected:
  // Adds a task with an empty name and a description broken by CRLF and LF, and a task with
  // another second identifier that must not be listed. The current task is then restored, so Edit
  // opens the first task.
  void SetUp() override {
    HostedEditor::SetUp();
    const TGUID current = host->CurrentTaskID;
    TTestTask& blank = host->AddTask("", "Line one\r\nLine two\nLine three");
    blank.SecondID = EditorTaskType;
    host->AddVersion(blank, AnimationBytes(2, "Blank's"), "Blank's");
    BlankTask = blank.TaskID;
    host->AddTask("A player's task").SecondID = MakeGUID("{00000000-0000-0000-0000-0000000000AA}");
    host->CurrentTaskID = current;
  }
  TGUID BlankTask{};
};

// Two rows are expected: the other task is filtered out. The empty name shows as "<Blank>", and
// both kinds of line break become single spaces. Opening the blank task loads its 2-frame version
// and marks the work changed.
TEST_F(ImportFromHost, ListsTheEditorsTasksWithTheCurrentOneSelected) {
  Edit();
  dialogs->OnModal.push_back([](QDialog& Dialog) {
    auto& import = dynamic_cast<TImportTaskFromHostDialog&>(Dialog);
    QTreeWidget* list = import.TasksControl;
    EXPECT_EQ("Import Task From Host", import.windowTitle().toStdString());
    EXPECT_EQ(2, list->topLevelItemCount());
    EXPECT_EQ("Sigmoid loop", Row(list, 0)->text(0).toStdString());
    EXPECT_TRUE(Row(list, 0)->isSelected());
    EXPECT_EQ("<Blank>", Row(list, 1)->text(0).toStdString());
    EXPECT_EQ("Line one Line two Line three", Row(list, 1)->text(1).toStdString());
    list->setCurrentItem(Row(list, 1));
    import.OpenButton->click();
    // The dialog's result, set by the Open button, becomes what the window sees as the dialog's
    // return.
    return import.result();
  });
  Window().GetActions().ImportFromHost->trigger();
  EXPECT_THAT(host->LastFilter, ElementsAre(EditorTaskType));
  EXPECT_TRUE(Window().TaskOpen);
  EXPECT_TRUE(Window().TaskChanged);
  EXPECT_EQ(2, FrameCount());
  EXPECT_EQ("Blank's", Window().GetSequence().TaskVersionDescription);
  EXPECT_EQ(0, host->OpenVersionCount());
  EXPECT_THAT(Messages(), IsEmpty());
}

// When the host cannot name its current task, no row is preselected. Open with no row shows "No
// task selected." and keeps the dialog, and the next Open with row 0 imports the 3-frame task.
TEST_F(ImportFromHost, AHostWhoseCurrentTaskFailsStillOffersItsTasks) {
  Edit();
  host->Fail("CurrentTask_GetID", E_FAIL, "No current task.");
  dialogs->OnModal.push_back([](QDialog& Dialog) {
    auto& import = dynamic_cast<TImportTaskFromHostDialog&>(Dialog);
    EXPECT_TRUE(import.TasksControl->selectedItems().isEmpty());
    // "Open" without a row refuses and keeps the dialog.
    import.OpenButton->click();
    EXPECT_NE(QDialog::Accepted, import.result());
    EXPECT_TRUE(import.TasksControl->hasFocus() || !import.isVisible());
    import.TasksControl->setCurrentItem(Row(import.TasksControl, 0));
    import.OpenButton->click();
    return import.result();
  });
  Window().GetActions().ImportFromHost->trigger();
  EXPECT_THAT(Messages(), ElementsAre("No task selected."));
  EXPECT_TRUE(Window().TaskOpen);
  EXPECT_EQ(3, FrameCount());
}

// Cancel on the save question stops the import before its dialog is shown.
TEST_F(ImportFromHost, AsksBeforeUnsavedWorkIsReplacedAndCancelKeepsIt) {
  Edit();
  Window().TaskChanged = true;
  dialogs->Answers.push_back(TMessageAnswer::Cancel);
  Window().GetActions().ImportFromHost->trigger();
  EXPECT_THAT(Messages(), ElementsAre("Task has changed. Do you wish to save?"));
  EXPECT_TRUE(dialogs->ModalDialogs.empty());
  EXPECT_TRUE(Window().TaskOpen);
  EXPECT_TRUE(Window().TaskChanged);
}

// The busy cursor stays counted while the dialog is open and is released afterwards. Revert,
// Delete and their menu items stay disabled until a row is chosen.
TEST_F(HostedEditor, TaskVersionsEnablesByTheSelectionAndKeepsTheBusyCursor) {
  Edit();
  OnVersionsDialog([](TTaskVersionsDialog& Dialog) {
    EXPECT_GT(BusyCursorCount(), 0);
    EXPECT_EQ("Task Versions", Dialog.windowTitle().toStdString());
    QTreeWidget* list = Dialog.TaskVersionsControl;
    ASSERT_EQ(3, list->topLevelItemCount());
    EXPECT_EQ("First draft", Row(list, 0)->text(1).toStdString());
    EXPECT_FALSE(Dialog.RevertButton->isEnabled());
    EXPECT_FALSE(Dialog.DeleteButton->isEnabled());
    Dialog.PrepareVersionMenu();
    EXPECT_FALSE(Dialog.RevertItem->isEnabled());
    Select(Dialog, 1);
    EXPECT_TRUE(Dialog.RevertButton->isEnabled());
    EXPECT_TRUE(Dialog.DeleteButton->isEnabled());
    Dialog.PrepareVersionMenu();
    EXPECT_TRUE(Dialog.RevertItem->isEnabled());
    EXPECT_TRUE(Dialog.DeleteItem->isEnabled());
  });
  Window().GetActions().TaskVersions->trigger();
  EXPECT_EQ(1u, dialogs->ModalDialogs.size());
  EXPECT_EQ(0, BusyCursorCount());
}

// A new version, unlike the replace done by Save, carries the extra block. The description given
// in the info dialog goes both into the version and into the animation.
TEST_F(HostedEditor, SaveAddsAVersionWithTheDescriptionGiven) {
  Edit();
  Window().TaskChanged = true;
  OnVersionsDialog([](TTaskVersionsDialog& Dialog) {
    Dialog.SaveButton->click();
    EXPECT_EQ(4, Dialog.TaskVersionsControl->topLevelItemCount());
  });
  AnswerVersionInfo("Fourth");
  Window().GetActions().TaskVersions->trigger();
  ASSERT_EQ(4u, Task().Versions.size());
  EXPECT_EQ("Fourth", Task().Versions.back().Description);
  EXPECT_FALSE(Task().Versions.back().Extra.empty()) << "the variants go with a new version";
  EXPECT_EQ("Fourth", Window().GetSequence().TaskVersionDescription);
  EXPECT_FALSE(Window().TaskChanged);
  EXPECT_THAT(Messages(), IsEmpty());
}

// With Yes, the button deletes the first version, whose question quotes its description in
// parentheses. After that, row 0 is the former second version; the menu item asks for it without a
// description, and No keeps it. Two versions remain, with the second first.
TEST_F(HostedEditor, DeleteNamesTheVersionWithItsDescriptionWhenItHasOne) {
  Edit();
  const std::string first = Task().Versions[0].TimeStamp;
  const std::string second = Task().Versions[1].TimeStamp;
  OnVersionsDialog([](TTaskVersionsDialog& Dialog) {
    Select(Dialog, 0);
    Dialog.DeleteButton->click();
    EXPECT_EQ(2, Dialog.TaskVersionsControl->topLevelItemCount());
    Select(Dialog, 0);
    Dialog.DeleteItem->trigger();
  });
  dialogs->Answers = {TMessageAnswer::Yes, TMessageAnswer::No};
  Window().GetActions().TaskVersions->trigger();
  EXPECT_THAT(Messages(), ElementsAre("Are you sure you wish to delete task version '" + first + " (First draft)'?",
                                      "Are you sure you wish to delete task version '" + second + "'?"));
  EXPECT_EQ("Delete confirmation", dialogs->Messages.at(0).Caption.toStdString());
  ASSERT_EQ(2u, Task().Versions.size());
  EXPECT_EQ(second, Task().Versions[0].TimeStamp);
}

// Reverting to version 0 with No to the save question loads its single frame and marks the task
// changed, because it is not the last version. Reverting to index 2, the last version, loads 3
// frames and clears the flag. Neither revert saves or adds a version.
TEST_F(HostedEditor, RevertOpensTheVersionAndMarksItChangedUnlessItIsTheLast) {
  Edit();
  Window().TaskChanged = true;
  OnVersionsDialog([](TTaskVersionsDialog& Dialog) {
    Select(Dialog, 0);
    Dialog.RevertButton->click();
  });
  dialogs->Answers.push_back(TMessageAnswer::No);
  Window().GetActions().TaskVersions->trigger();
  EXPECT_THAT(Messages(), ElementsAre("Task has changed. Do you wish to save before reverting?"));
  EXPECT_TRUE(dialogs->Messages.at(0).Caption.isEmpty());
  EXPECT_TRUE(Window().TaskOpen);
  EXPECT_EQ(1, FrameCount());
  EXPECT_TRUE(Window().TaskChanged);
  EXPECT_EQ(0, host->OpenVersionCount());

  // Back to the last version: nothing differs from the task then.
  OnVersionsDialog([](TTaskVersionsDialog& Dialog) {
    Select(Dialog, 2);
    Dialog.RevertItem->trigger();
  });
  dialogs->Answers.push_back(TMessageAnswer::No);
  Window().GetActions().TaskVersions->trigger();
  EXPECT_TRUE(Window().TaskOpen);
  EXPECT_EQ(3, FrameCount());
  EXPECT_FALSE(Window().TaskChanged);
  EXPECT_EQ(3u, Task().Versions.size());
}

// Cancel stops the first revert. Yes saves a new version through the info dialog ("Before the
// revert") and then loads version 0, so the work is marked changed.
TEST_F(HostedEditor, RevertOfChangedWorkSavesOnYesAndStopsOnCancel) {
  Edit();
  Window().TaskChanged = true;
  OnVersionsDialog([](TTaskVersionsDialog& Dialog) {
    Select(Dialog, 0);
    Dialog.RevertButton->click();  // Cancel
    Select(Dialog, 0);
    Dialog.RevertButton->click();  // Yes
  });
  AnswerVersionInfo("Before the revert");
  dialogs->Answers = {TMessageAnswer::Cancel, TMessageAnswer::Yes};
  Window().GetActions().TaskVersions->trigger();
  ASSERT_EQ(4u, Task().Versions.size());
  EXPECT_EQ("Before the revert", Task().Versions.back().Description);
  EXPECT_EQ(1, FrameCount());
  EXPECT_TRUE(Window().TaskChanged);
}

// Editing the description counts as a change. When the host cannot give its current task, the
// host's error text is shown, no second dialog opens, and the flag is left off.
TEST_F(HostedEditor, TaskVersionInfoEditsTheDescriptionAndNeedsTheHost) {
  Edit();
  AnswerVersionInfo("Revised");
  Window().GetActions().TaskVersionInfo->trigger();
  EXPECT_EQ("Revised", Window().GetSequence().TaskVersionDescription);
  EXPECT_TRUE(Window().TaskChanged);

  Window().TaskChanged = false;
  host->Fail("CurrentTask_GetID", E_FAIL, "The task store is offline.");
  Window().GetActions().TaskVersionInfo->trigger();
  EXPECT_TRUE(dialogs->ModalDialogs.size() == 1u);
  EXPECT_THAT(Messages(), ElementsAre("The task store is offline."));
  EXPECT_FALSE(Window().TaskChanged);
}

// Closing asks the host to terminate. The host does so from within the request, so the window
// stays open but its task is closed.
TEST_F(HostedEditor, ClosingAsksTheHostAndStaysWhenItAccepts) {
  Edit();
  host->OnRequestTerminate = [this] { module->Terminate(0); };
  EXPECT_FALSE(Window().close());
  EXPECT_EQ(1, host->RequestTerminateCount);
  EXPECT_TRUE(Window().isVisible());
  EXPECT_FALSE(Window().Closing);
  EXPECT_FALSE(Window().TaskOpen) << "the host terminated the module meanwhile";
}

TEST_F(HostedEditor, ClosingTriesTheHostTwiceAndClosesWhenItCannotBeTold) {
  Edit();
  // The host fails one request. The window tries once more and reaches the host, so it stays open.
  host->Fail("RequestTerminate", E_FAIL, "", 1);
  EXPECT_FALSE(Window().close());
  EXPECT_EQ(2, std::count(host->Calls.begin(), host->Calls.end(), "RequestTerminate"));
  EXPECT_TRUE(Window().isVisible());

  // With every request failing, the window cannot tell the host, so it closes without showing a
  // message.
  host->Fail("RequestTerminate", E_FAIL);
  EXPECT_TRUE(Window().close());
  EXPECT_TRUE(Window().Closing);
  EXPECT_THAT(Messages(), IsEmpty());
}

// A program the host started for automation ends its window once the module is terminated and
// released. Settle lets that deferred close run.
TEST_F(HostedEditor, AProgramTheHostStartedEndsWhenTheHostLetsGo) {
  program->Start.StartedByCom = true;
  program->Start.StartedForAutomation = true;
  Edit();
  ASSERT_EQ(S_OK, module->Terminate(0));
  module.Reset();
  Settle();
  EXPECT_FALSE(Window().isVisible());
}

// A transport that keeps the classes offered through it.
class TRecordingTransport : public ITaskModuleTransport {
 public:
  explicit TRecordingTransport(bool StartedByHost) : startedByHost(StartedByHost) {}
  bool StartedByHost() const override { return startedByHost; }
  HRESULT RegisterClassObject(const TGUID& Clsid, IClassFactory* Factory, TInstancing) override {
    Classes.push_back(Clsid);
    Factories.emplace_back(Factory);
    return S_OK;
  }
  std::vector<TGUID> Classes;
  std::vector<ComPtr<IClassFactory>> Factories;

 private:
  bool startedByHost;
};

// Only "+DTM", in any letter case, or a start by the host offers the task module, and it comes
// after the texture editor. The first factory must make a texture editor in every case.
TEST(EditorClasses, TheTextureEditorIsOfferedInEveryStartAndTheTaskModuleOnlyHosted) {
  const struct {
    std::vector<std::string> Parameters;
    bool StartedByHost;
    bool Hosted;
  } cases[] = {
      {{}, false, false},
      {{"-dtm"}, false, false},
      {{"+EndoscopeEditor"}, false, false},
      {{"+DTM"}, false, true},
      {{}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Parameters) + (c.StartedByHost ? " started by the host" : ""));
    TEditorProgram program({});
    TRecordingTransport transport(c.StartedByHost);
    const TTaskModuleStartup startup = RegisterEditorClasses(c.Parameters, transport, program);
    EXPECT_EQ(c.Hosted, startup.Hosted());
    if (c.Hosted) {
      EXPECT_THAT(transport.Classes, ElementsAre(CLSID_EndoscopeTextureEditor, CLSID_MerivoEditorInterfaceObject));
    } else {
      EXPECT_THAT(transport.Classes, ElementsAre(CLSID_EndoscopeTextureEditor));
    }
    ComPtr<IEndoscopeTextureEditor> editor;
    EXPECT_EQ(S_OK, transport.Factories.at(0)->CreateInstance(nullptr, IID_IEndoscopeTextureEditor,
                                                              reinterpret_cast<void**>(editor.Put())));
    EXPECT_TRUE(editor);
  }
}

}  // namespace
}  // namespace merivo::testing
