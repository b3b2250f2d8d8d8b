// The endoscope editor started alone from the command line, as its menu
// entry starts it: the switch, the file it opens, and what it does with a
// file or a parameter it cannot use.

#include <gtest/gtest.h>

#include <QFile>

#include "DialogTestSupport.h"
#include "editor/endoscope/EndoscopeEditor.h"
#include "editor/endoscope/EndoscopeEditorStart.h"
#include "foundation/ExceptionMessages.h"
#include "foundation/streams/FileHelpers.h"
#include "support/AnimationTestSupport.h"
#include "support/ScriptedDialogs.h"

namespace merivo {
namespace {

using testing::TScriptedDialogs;

// The +EndoscopeEditor switch selects the editor alone or after one file name, in any letter case;
// a '-' prefix, no switch, or the switch after two other parameters does not.
TEST(EndoscopeEditorStart, TheSwitchSelectsTheEndoscopeEditor) {
  const std::pair<std::vector<std::string>, bool> cases[] = {
      {{"+EndoscopeEditor"}, true},
      {{"/home/author/scope.end", "+EndoscopeEditor"}, true},
      {{"+endoscopeeditor"}, true},  // switches ignore case, as the editor's others
      {{"-EndoscopeEditor"}, false},
      {{}, false},
      {{"/home/author/animation.mvo"}, false},
      {{"first", "second", "+EndoscopeEditor"}, false},  // not a command line: the main window says so
  };
  for (const auto& [parameters, alone] : cases)
    EXPECT_EQ(StartsEndoscopeEditorAlone(parameters), alone) << ::testing::PrintToString(parameters);
}

// The file is saved with 24 links instead of the default 16, so reading back 24 shows the file was
// loaded rather than a fresh endoscope.
TEST(EndoscopeEditorStart, OpensTheNamedFileWithNothingModified) {
  TScriptedDialogs dialogs;
  const std::string folder = testing::ScratchFolder("endoscope-editor-start");
  const std::string file = folder + "/scope.end";
  TEndoscope scope;
  scope.ResetParameters();
  TEndoscopeParameters parameters = scope.GetParameters();
  parameters.NumLinks = 24;
  scope.SetParameters(parameters);
  SaveObjectToFile(file, FileShareMode::DenyWrite, [&](IStream& Stream) { scope.SaveToStream(Stream); });

  auto editor = MakeEndoscopeEditorAlone({file, "+EndoscopeEditor"});
  EXPECT_TRUE(editor->HasDocument);
  EXPECT_TRUE(editor->HasFileName);
  EXPECT_FALSE(editor->Modified);
  EXPECT_EQ(editor->FileName.toStdString(), file);
  // LastFolder takes the folder of the file that was opened.
  EXPECT_EQ(editor->LastFolder.toStdString(), folder);
  EXPECT_EQ(editor->GetEndoscope().GetParameters().NumLinks, 24);
  EXPECT_TRUE(editor->SaveAction->isEnabled());
  EXPECT_TRUE(dialogs.Messages.empty());
  editor->show();
  // The window picture is saved for a person to look at; nothing here checks it.
  editor->grab().save(testing::PictureFolder() + "/endoscope-editor-alone.png");
}

TEST(EndoscopeEditorStart, WithoutAFileItStartsEmpty) {
  TScriptedDialogs dialogs;
  auto editor = MakeEndoscopeEditorAlone({"+EndoscopeEditor"});
  EXPECT_FALSE(editor->HasDocument);
  EXPECT_FALSE(editor->Modified);
  EXPECT_TRUE(dialogs.Messages.empty());
}

// A file with the right suffix but text content must be refused, with a message that names the
// file.
TEST(EndoscopeEditorStart, AFileThatIsNoEndoscopeIsReportedAndLeavesNoDocument) {
  TScriptedDialogs dialogs;
  const std::string folder = testing::ScratchFolder("endoscope-editor-start-bad");
  const std::string file = folder + "/notes.end";
  QFile text(QString::fromStdString(file));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not an endoscope, but long enough to hold a format identifier");
  text.close();

  auto editor = MakeEndoscopeEditorAlone({file, "+EndoscopeEditor"});
  EXPECT_FALSE(editor->HasDocument);
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_NE(dialogs.Messages[0].Text.toStdString().find("notes.end"), std::string::npos)
      << dialogs.Messages[0].Text.toStdString();

  const std::string missing = folder + "/missing.end";
  // A missing file is reported the same way, adding a second message and leaving no document.
  editor = MakeEndoscopeEditorAlone({missing, "+EndoscopeEditor"});
  EXPECT_FALSE(editor->HasDocument);
  EXPECT_EQ(dialogs.Messages.size(), 2u);
}

TEST(EndoscopeEditorStart, AParameterItDoesNotKnowIsRefused) {
  TScriptedDialogs dialogs;
  // An unknown switch must throw rather than start the editor; any exception is accepted as long
  // as it carries a message.
  try {
    MakeEndoscopeEditorAlone({"+EndoscopeEditor", "+dtm"});
    ADD_FAILURE() << "accepted";
  } catch (...) {
    EXPECT_FALSE(GetExceptionMessage(std::current_exception()).empty());
  }
}

}  // namespace
}  // namespace merivo
