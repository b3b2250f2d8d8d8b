// The file commands of the main window: new, open, reopen, save, save as,
// close and the question before unsaved work is given up.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLineEdit>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "EditorFixture.h"
#include "editor/dialogs/EndoscopeFileDialogs.h"
#include "endoscope/Endoscope.h"
#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "foundation/streams/FileHelpers.h"
#include "samples/GeneratedPictures.h"
#include "samples/SampleEndoscopes.h"

namespace merivo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Reads the file's bytes unchanged, so saved animations can be compared byte for byte. A file that
// cannot be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& File) {
  std::ifstream in(File, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives every test a real endoscope file and colon wall texture in the test folder, which the New
// Animation form can be pointed at.
class FileCommands : public EditorWindow {
 protected:
  // The base SetUp runs first and only then is folder used. The demo endoscope and the generated
  // wall texture are written here so that New loads real files; the mesentery texture is left out
  // because the form accepts it empty.
  void SetUp() override {
    EditorWindow::SetUp();
    EndoscopeFile = (folder / "scope.end").string();
    WallFile = (folder / "wall.bmp").string();
    const auto endoscope = samples::MakeDemoEndoscope();
    SaveObjectToFile(EndoscopeFile, FileShareMode::Exclusive, [&](IStream& s) { endoscope->SaveToStream(s); });
    const TBitmapImage wall = samples::MakeColonWallTexture();
    SaveObjectToFile(WallFile, FileShareMode::Exclusive, [&](IStream& s) { wall.SaveToStream(s); });
  }

  // Answers the next New Animation form with these names (OK) or cancels it.
  void AnswerNewForm(std::string Endoscope, std::string Wall, std::string Mesentery = {}) {
    // The next modal dialog shown is handed to this handler. The dynamic_cast to a reference
    // throws std::bad_cast if that dialog is another form, so handlers must be queued in the order
    // the dialogs appear. The names are captured by value because the handler runs after this call
    // returns, and returning Accepted acts as pressing OK.
    dialogs->OnModal.push_back([=](QDialog& Dialog) {
      auto& form = dynamic_cast<TNewAnimationDialog&>(Dialog);
      form.EndoscopeControl->setText(QString::fromStdString(Endoscope));
      form.ColonWallTextureControl->setText(QString::fromStdString(Wall));
      form.MesenteryTextureControl->setText(QString::fromStdString(Mesentery));
      return int(QDialog::Accepted);
    });
  }

  // A failed ASSERT here only leaves this helper, and the calling test goes on. The message texts
  // are printed so that a failed load shows its reason.
  void NewAnimation() {
    AnswerNewForm(EndoscopeFile, WallFile);
    window->GetActions().New->trigger();
    ASSERT_TRUE(window->TaskOpen) << ::testing::PrintToString(Messages());
  }

  std::string EndoscopeFile;
  std::string WallFile;
};

// A new animation has one frame and is changed but not yet a file. It takes the placeholder name
// Noname.csq and is not added to the recent files until it is saved.
TEST_F(FileCommands, NewMakesAnUnsavedAnimationFromTheThreeFiles) {
  MakeWindow();
  NewAnimation();
  EXPECT_TRUE(window->TaskChanged);
  EXPECT_EQ("Noname.csq", window->FileName);
  EXPECT_FALSE(window->FileNameIsFile);
  EXPECT_EQ("Merivo Editor - [Noname.csq]", window->windowTitle());
  EXPECT_EQ(1, window->GetSequence().GetFrames().GetCount());
  EXPECT_EQ(EndoscopeFile, window->GetSequence().EndoscopeFileName);
  EXPECT_THAT(Messages(), IsEmpty());
  EXPECT_THAT(window->GetRecentFiles(), IsEmpty());
}

// Each case points one of the three names at a file that does not exist and leaves the other names
// valid. The form's names must survive the failure so the author can correct them.
TEST_F(FileCommands, AFailedNewLeavesNoAnimationButKeepsTheNames) {
  struct Case {
    std::string Endoscope, Wall, Mesentery, Message;
  };
  const std::string missing = (folder / "missing").string();
  // An empty field in a case means "use the good file from SetUp". The mesentery name stays empty
  // in the first two cases because an empty mesentery is accepted.
  for (const Case& c : {Case{missing + ".end", "", "", "Failed to load endoscope file."},
                        Case{"", missing + ".bmp", "", "Failed to load colon wall texture file."},
                        Case{"", "", missing + ".bmp", "Failed to load mesentery texture file."}}) {
    SCOPED_TRACE(c.Message);
    MakeWindow();
    // For example, the second case gives scope = EndoscopeFile and wall = folder/missing.bmp, so
    // only the texture load fails.
    const std::string scope = c.Endoscope.empty() ? EndoscopeFile : c.Endoscope;
    const std::string wall = c.Wall.empty() ? WallFile : c.Wall;
    AnswerNewForm(scope, wall, c.Mesentery);
    window->GetActions().New->trigger();
    EXPECT_FALSE(window->TaskOpen);
    EXPECT_FALSE(window->TaskChanged);
    EXPECT_EQ(0, window->GetSequence().GetFrames().GetCount());
    EXPECT_EQ(scope, window->GetSequence().EndoscopeFileName);
    EXPECT_EQ(wall, window->GetSequence().ColonWallTextureFileName);
    EXPECT_EQ(c.Mesentery, window->GetSequence().MesenteryTextureFileName);
    // The messages are cleared and the window is dropped at the end of each pass, so every case
    // starts with a fresh window and exactly one message.
    ASSERT_EQ(1u, dialogs->Messages.size());
    EXPECT_EQ(QString::fromStdString(c.Message), dialogs->Messages[0].Text);
    EXPECT_EQ(TMessageButtons::Ok, dialogs->Messages[0].Buttons);
    dialogs->Messages.clear();
    window.reset();
  }
}

// TaskChanged is forced on so that each command must ask first. Answering Cancel must stop the
// command before it opens any file request or form.
TEST_F(FileCommands, UnsavedWorkIsAskedForAndCancelAbandonsTheCommand) {
  OpenDemo();
  window->TaskChanged = true;
  const std::string file = window->FileName;
  const TEditorActions& a = window->GetActions();
  for (QAction* command : {a.New, a.Open, a.Close}) {
    SCOPED_TRACE(command->text().toStdString());
    dialogs->Answers.push_back(TMessageAnswer::Cancel);
    command->trigger();
    ASSERT_EQ(1u, dialogs->Messages.size());
    EXPECT_EQ("Task has changed. Do you wish to save?", dialogs->Messages[0].Text);
    EXPECT_EQ("Query", dialogs->Messages[0].Caption);
    EXPECT_EQ(TMessageButtons::YesNoCancel, dialogs->Messages[0].Buttons);
    dialogs->Messages.clear();
    EXPECT_TRUE(window->TaskOpen);
    EXPECT_TRUE(window->TaskChanged);
    EXPECT_EQ(file, window->FileName);
  }
  // Cancel must stop each of the three commands before it shows any form or file request.
  EXPECT_TRUE(dialogs->ModalDialogs.empty());
  EXPECT_TRUE(dialogs->OpenRequests.empty());
  // Closing the window asks too; Cancel keeps it.
  dialogs->Answers.push_back(TMessageAnswer::Cancel);
  // close() returns false because the window refused the close event after the question was
  // cancelled.
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->TaskOpen);
  EXPECT_EQ(0, dialogs->Unscripted);
}

// Two Close attempts are answered Yes. The first Save As request is cancelled with nullopt, so the
// close is abandoned. The second gets a name, so the file is saved, then closed.
TEST_F(FileCommands, YesSavesFirstAndACancelledSaveAsAbandonsTheCommand) {
  MakeWindow();
  NewAnimation();
  // Yes: the new animation has no file yet, so Save As asks; cancelled.
  dialogs->Answers.push_back(TMessageAnswer::Yes);
  dialogs->FileAnswers.push_back(std::nullopt);
  window->GetActions().Close->trigger();
  EXPECT_TRUE(window->TaskOpen);
  // Exactly one Save As request shows that the first Yes went through Save As, since the animation
  // had no file.
  EXPECT_EQ(1u, dialogs->SaveRequests.size());
  // Yes again, now with a name: saved, then closed.
  const std::string file = (folder / "saved.mvo").string();
  dialogs->Answers.push_back(TMessageAnswer::Yes);
  dialogs->FileAnswers.push_back(QString::fromStdString(file));
  window->GetActions().Close->trigger();
  // After the close, FileName is empty, and the saved file is now the only entry in the recent
  // files.
  EXPECT_FALSE(window->TaskOpen);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_THAT(window->GetRecentFiles(), ElementsAre(file));
  EXPECT_EQ("", window->FileName);
  EXPECT_EQ(0, dialogs->Unscripted);
}

// Setting TaskPath beforehand makes the Save As request open in the test folder with no file name
// filled in.
TEST_F(FileCommands, SaveOfANewAnimationAsksForANameInTheTaskFolder) {
  MakeWindow();
  window->Options.TaskPath = folder.string();
  NewAnimation();
  const std::string file = (folder / "first.mvo").string();
  dialogs->FileAnswers.push_back(QString::fromStdString(file));
  window->GetActions().Save->trigger();
  ASSERT_EQ(1u, dialogs->SaveRequests.size());
  const TFileRequest& request = dialogs->SaveRequests[0];
  EXPECT_EQ("Save As", request.Title);
  EXPECT_EQ("Merivo files (*.mvo)", request.Filter);
  EXPECT_EQ("mvo", request.DefaultSuffix);
  EXPECT_EQ(QString::fromStdString(folder.string()), request.Folder);
  EXPECT_EQ("", request.FileName);
  EXPECT_FALSE(window->TaskChanged);
  EXPECT_TRUE(window->FileNameIsFile);
  EXPECT_EQ(file, window->FileName);
  EXPECT_EQ("Merivo Editor - [first.mvo]", window->windowTitle());
  // The next save writes the same file without asking.
  window->TaskChanged = true;
  window->GetActions().Save->trigger();
  EXPECT_EQ(1u, dialogs->SaveRequests.size());
  EXPECT_FALSE(window->TaskChanged);
}

// The demo animation is copied under the older .can extension. Open must accept it, and Save must
// keep the name while writing the current format.
TEST_F(FileCommands, AnOlderExtensionOpensAndSavesTheCurrentVersion) {
  MakeWindow();
  window->Options.TaskPath = folder.string();
  const std::string older = (folder / "older.can").string();
  std::filesystem::copy_file(DemoAnimationFile(), older);
  // The scripted answer is consumed by the Open command's file request below.
  dialogs->FileAnswers.push_back(QString::fromStdString(older));
  window->GetActions().Open->trigger();
  ASSERT_EQ(1u, dialogs->OpenRequests.size());
  EXPECT_EQ("Open", dialogs->OpenRequests[0].Title);
  EXPECT_EQ("Merivo files (*.mvo);;Colonoscopy animation files (*.can);;Colonoscopy animation files (*.csq)",
            dialogs->OpenRequests[0].Filter);
  EXPECT_EQ(QString::fromStdString(folder.string()), dialogs->OpenRequests[0].Folder);
  ASSERT_TRUE(window->TaskOpen) << ::testing::PrintToString(Messages());
  EXPECT_FALSE(window->TaskChanged);
  EXPECT_EQ("Merivo Editor - [older.can]", window->windowTitle());
  EXPECT_THAT(window->GetRecentFiles(), ElementsAre(older));
  window->GetActions().Save->trigger();
  // Written as this version writes it, under the name it had.
  TColonoscopySequence reread;
  LoadObjectFromFile(older, FileShareMode::DenyWrite, [&](IStream& s) { reread.LoadFromStream(s); });
  const std::string rewritten = (folder / "rewritten.mvo").string();
  SaveAnimation(reread, rewritten);
  EXPECT_EQ(ReadAll(rewritten), ReadAll(older));
}

// The recent files are listed newest first. Reopening an entry moves it to the front, and Ctrl+R
// reloads the current file.
TEST_F(FileCommands, ReopenAndCtrlRLoadRecentFiles) {
  TColonoscopySequence small;
  MakeSmallAnimation(small, 2);
  const std::string second = (folder / "second.mvo").string();
  SaveAnimation(small, second);
  OpenDemo();
  // Opening alone does not add the file to the recent list, so each file is added explicitly.
  window->AddCurrentFileToRecentFiles();
  window->OpenFile(second);
  window->AddCurrentFileToRecentFiles();
  ASSERT_THAT(window->GetRecentFiles(), ElementsAre(second, DemoAnimationFile()));
  // Reopen item 1 (the demo): it moves to the front.
  window->PrepareMenu(*window->GetActions().FileMenu);
  QMenu& reopen = *window->GetActions().ReopenMenu;
  ASSERT_EQ(2, reopen.actions().size());
  EXPECT_EQ(QString::fromStdString("&1 " + DemoAnimationFile()), reopen.actions()[1]->text());
  reopen.actions()[1]->trigger();
  EXPECT_EQ(DemoAnimationFile(), window->FileName);
  EXPECT_THAT(window->GetRecentFiles(), ElementsAre(DemoAnimationFile(), second));
  // Ctrl+R right after opening reloads that same file, dropping the change.
  window->GetSequence().GetFrames().GetRoot()->Text = "changed";
  window->TaskChanged = true;
  // The save question is answered No, so the edit is thrown away and the file is read again.
  dialogs->Answers.push_back(TMessageAnswer::No);
  EXPECT_TRUE(window->WindowKeyDown(Qt::Key_R, Qt::ControlModifier));
  EXPECT_EQ(DemoAnimationFile(), window->FileName);
  EXPECT_FALSE(window->TaskChanged);
  EXPECT_NE("changed", window->GetSequence().GetFrames().GetRoot()->Text);
  // Hosted, the key does nothing but is still taken.
  window->Hosted = true;
  window->TaskChanged = true;
  EXPECT_TRUE(window->WindowKeyDown(Qt::Key_R, Qt::ControlModifier));
  EXPECT_TRUE(window->TaskChanged);
  EXPECT_EQ(0, dialogs->Unscripted);
}

// The text written is not an animation, so loading fails. The window still takes the file's name,
// but the file is not added to the recent files.
TEST_F(FileCommands, AFileThatFailsToLoadIsNamedAndLeavesNoAnimation) {
  OpenDemo();
  const std::string broken = (folder / "broken.mvo").string();
  std::ofstream(broken) << "not an animation";
  dialogs->FileAnswers.push_back(QString::fromStdString(broken));
  window->GetActions().Open->trigger();
  EXPECT_FALSE(window->TaskOpen);
  EXPECT_EQ(broken, window->FileName);
  ASSERT_EQ(1u, dialogs->Messages.size());
  EXPECT_THAT(dialogs->Messages[0].Text.toStdString(), HasSubstr("File name='" + broken + "'"));
  EXPECT_THAT(window->GetRecentFiles(), ElementsAre(DemoAnimationFile()));
}

// The target starts with "old". After the save, its size matches the demo's, so the save wrote
// through the link. The link itself is still a link and stays the window's file name.
TEST_F(FileCommands, SaveAsThroughALinkWritesTheTargetAndKeepsTheLink) {
  OpenDemo();
  const std::filesystem::path target = folder / "real.mvo";
  const std::filesystem::path link = folder / "link.mvo";
  std::ofstream(target) << "old";
  std::filesystem::create_symlink(target, link);
  dialogs->FileAnswers.push_back(QString::fromStdString(link.string()));
  EXPECT_TRUE(window->SaveFileAs());
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadAll(DemoAnimationFile()).size(), ReadAll(target).size());
  EXPECT_EQ(link.string(), window->FileName);
}

// SaveFileAs returns false. The message names both the folder and the file, while the file name
// and the changed flag keep their earlier values.
TEST_F(FileCommands, SaveAsIntoAFolderThatTakesNoNewFilesIsRefusedAndSaysSo) {
  OpenDemo();
  window->TaskChanged = true;
  // No file can be made in /proc, whoever runs the test.
  const std::string name = "/proc/animation.mvo";
  dialogs->FileAnswers.push_back(QString::fromStdString(name));
  EXPECT_FALSE(window->SaveFileAs());
  ASSERT_EQ(1u, dialogs->Messages.size());
  const std::string text = dialogs->Messages[0].Text.toStdString();
  EXPECT_THAT(text, HasSubstr("The folder '/proc' does not allow new files"));
  EXPECT_THAT(text, HasSubstr("File name='" + name + "'"));
  EXPECT_EQ(DemoAnimationFile(), window->FileName);
  EXPECT_TRUE(window->TaskChanged);
}

TEST_F(FileCommands, AReadOnlyFolderKeepsTheOldFile) {
  // The superuser can write into read-only folders, so this test would not hold when run by the
  // superuser.
  if (geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
  OpenDemo();
  const std::filesystem::path locked = folder / "locked";
  std::filesystem::create_directories(locked);
  const std::filesystem::path file = locked / "old.mvo";
  std::ofstream(file) << "old";
  // Only read and search rights are left, so no file can be created inside the folder, while
  // old.mvo can still be read.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // EXPECT_THROW does not leave the test when it fails, so the rights are always restored below.
  // That lets the test folder be emptied on a later run.
  EXPECT_THROW(window->SaveToFile(file.string()), E_ORV_ErrorCreatingFile);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  EXPECT_EQ("old", ReadAll(file));
}

// When hosted, opening and saving to a file are refused. Importing still replaces the content, so
// it marks the task changed; exporting is not a save of the task, so it leaves the task changed.
TEST_F(FileCommands, HostedTheStandaloneCommandsRefuseAndFilesMarkTheTaskChanged) {
  OpenDemo();
  window->Hosted = true;
  EXPECT_THROW(window->MenuItem_OpenTaskClick(), E_APP_OperationNotAvailableWhenHosted);
  EXPECT_THROW(window->MenuItem_SaveTaskAsClick(), E_APP_OperationNotAvailableWhenHosted);
  // "From file" marks the task changed though nothing was edited.
  dialogs->FileAnswers.push_back(QString::fromStdString(DemoAnimationFile()));
  window->GetActions().ImportFromFile->trigger();
  EXPECT_EQ("Import", dialogs->OpenRequests.at(0).Title);
  EXPECT_TRUE(window->TaskChanged);
  // "Export" keeps it, since the task itself was not saved.
  const std::string exported = (folder / "exported.mvo").string();
  dialogs->FileAnswers.push_back(QString::fromStdString(exported));
  window->GetActions().Export->trigger();
  EXPECT_EQ("Export", dialogs->SaveRequests.at(0).Title);
  EXPECT_TRUE(std::filesystem::exists(exported));
  EXPECT_TRUE(window->TaskChanged);
}

// Two handlers are queued: the first dialog gets a missing file and the second a good one. A
// failed change must leave both the animation and the changed flag alone.
TEST_F(FileCommands, ChangeEndoscopeReportsAFileThatFailsAndKeepsTheAnimation) {
  MakeWindow();
  NewAnimation();
  window->TaskChanged = false;
  const std::string missing = (folder / "missing.end").string();
  for (const std::string& name : {missing, EndoscopeFile}) {
    dialogs->OnModal.push_back([name](QDialog& Dialog) {
      dynamic_cast<TChangeEndoscopeDialog&>(Dialog).EndoscopeControl->setText(QString::fromStdString(name));
      return int(QDialog::Accepted);
    });
  }
  window->GetActions().ChangeEndoscope->trigger();
  EXPECT_THAT(Messages(), ElementsAre("Failed to load endoscope file."));
  EXPECT_FALSE(window->TaskChanged);
  EXPECT_TRUE(window->TaskOpen);
  window->GetActions().ChangeEndoscope->trigger();
  // The message count stays at 1, so the second, successful change added no message.
  EXPECT_EQ(1u, Messages().size());
  EXPECT_TRUE(window->TaskChanged);
  EXPECT_EQ(EndoscopeFile, window->GetSequence().EndoscopeFileName);
}

// Clearing empties the file names stored in the animation, and that counts as an edit.
TEST_F(FileCommands, ClearingTheEmbeddedNamesMarksTheTaskChanged) {
  MakeWindow();
  NewAnimation();
  window->TaskChanged = false;
  window->GetActions().ClearEmbeddedNames->trigger();
  EXPECT_EQ("", window->GetSequence().EndoscopeFileName);
  EXPECT_EQ("", window->GetSequence().ColonWallTextureFileName);
  EXPECT_TRUE(window->TaskChanged);
}

}  // namespace
}  // namespace merivo::testing
