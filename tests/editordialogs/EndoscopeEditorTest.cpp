/*
 * Tests for the endoscope editor window, driven through its actions and public methods, with
 * scripted answers for message boxes, file dialogs and modal dialogs. The fixture gives each test
 * a scratch folder and a helper that loads a saved file into a fresh endoscope, so what was
 * written can be checked apart from the editor. The tests follow a document through New,
 * Properties, Save, Save As, Open and close, checking the HasDocument, Modified and HasFileName
 * flags and which actions are enabled.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "DialogTestSupport.h"
#include "editor/dialogs/EndoscopePropertiesDialog.h"
#include "editor/endoscope/EditEndoscopeTextures.h"
#include "editor/endoscope/EndoscopeEditor.h"
#include "foundation/streams/FileHelpers.h"
#include "support/AnimationTestSupport.h"
#include "support/ScriptedDialogs.h"
#include "ui/EditInteger.h"

namespace merivo {
namespace {

using testing::TScriptedDialogs;

class EndoscopeEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { Folder = QString::fromStdString(testing::ScratchFolder("endoscope-editor")); }

  // Loads through a separate TEndoscope, so the result reflects the file's bytes and not the
  // editor's memory.
  TEndoscopeParameters ReadParameters(const QString& Name) {
    TEndoscope endoscope;
    LoadObjectFromFile(Name.toStdString(), FileShareMode::DenyWrite,
                       [&](IStream& Stream) { endoscope.LoadFromStream(Stream); });
    return endoscope.GetParameters();
  }

  TScriptedDialogs Dialogs;
  QString Folder;
};

TEST_F(EndoscopeEditorTest, StartsWithoutADocumentAndNewMakesOne) {
  TEndoscopeEditor editor;
  EXPECT_EQ(editor.windowTitle(), "Endoscope Editor");
  EXPECT_FALSE(editor.SaveAction->isEnabled());
  EXPECT_FALSE(editor.PropertiesAction->isEnabled());
  EXPECT_TRUE(editor.NewAction->isEnabled());
  editor.NewAction->trigger();
  EXPECT_TRUE(editor.HasDocument);
  EXPECT_TRUE(editor.Modified);
  EXPECT_FALSE(editor.HasFileName);
  EXPECT_TRUE(editor.SaveAction->isEnabled());
  EXPECT_TRUE(editor.TexturesAction->isEnabled());
  EXPECT_EQ(editor.GetEndoscope().GetParameters(), DefaultEndoscopeParameters);
  // New again replaces the endoscope without asking.
  editor.NewAction->trigger();
  EXPECT_TRUE(Dialogs.Messages.empty());
}

TEST_F(EndoscopeEditorTest, SaveAsksForANameThenSavesThereAndOpenReadsItBack) {
  TEndoscopeEditor editor;
  editor.New();
  // Properties confirmed with 20 links mark the endoscope modified.
  Dialogs.OnModal.push_back(testing::FillAndPressOk<TEndoscopePropertiesDialog>(
      [](auto& d) { d.NumLinksControl->setText("20"); }));
  // Confirming the properties marks the document modified, so the save that follows has something
  // to write.
  editor.PropertiesAction->trigger();
  const QString name = Folder + "/scope.end";
  Dialogs.FileAnswers.push_back(name);
  editor.SaveAction->trigger();
  ASSERT_EQ(Dialogs.SaveRequests.size(), 1u);
  EXPECT_EQ(Dialogs.SaveRequests[0].Filter, "Endoscope files (*.end)");
  EXPECT_EQ(Dialogs.SaveRequests[0].DefaultSuffix, "end");
  // Saving clears Modified and gives the document its name.
  EXPECT_FALSE(editor.Modified);
  EXPECT_TRUE(editor.HasFileName);
  EXPECT_EQ(ReadParameters(name).NumLinks, 20);

  TEndoscopeEditor other;
  Dialogs.FileAnswers.push_back(name);
  other.OpenAction->trigger();
  EXPECT_TRUE(other.HasDocument);
  EXPECT_FALSE(other.Modified);
  EXPECT_EQ(other.GetEndoscope().GetParameters().NumLinks, 20);
  // Opening records the file's folder as LastFolder; the open request had no folder, since this
  // editor had not used one yet.
  EXPECT_EQ(other.LastFolder, Folder);
  EXPECT_EQ(Dialogs.OpenRequests.back().Folder, QString());
}

// The first SaveAs names the document; the second targets an existing file, and answering No to
// the overwrite question must keep both that file's 4 bytes and the earlier name and folder.
TEST_F(EndoscopeEditorTest, SaveAsOntoAnExistingFileAnsweredNoWritesNothing) {
  TEndoscopeEditor editor;
  editor.New();
  const QString first = Folder + "/first.end";
  const QString existing = Folder + "/existing.end";
  QFile file(existing);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("keep");
  file.close();
  Dialogs.FileAnswers.push_back(first);
  ASSERT_TRUE(editor.SaveAs());
  Dialogs.FileAnswers.push_back(existing);
  Dialogs.Answers.push_back(TMessageAnswer::No);
  EXPECT_FALSE(editor.SaveAs());
  ASSERT_EQ(Dialogs.Messages.size(), 1u);
  EXPECT_EQ(Dialogs.Messages[0].Text, "File already exists - do you wish to overwrite?");
  EXPECT_EQ(Dialogs.Messages[0].Caption, "Query");
  EXPECT_EQ(QFileInfo(existing).size(), 4);
  EXPECT_EQ(editor.FileName, first);
  EXPECT_EQ(editor.LastFolder, Folder);
}

TEST_F(EndoscopeEditorTest, TheCloseQuestionGuardsUnsavedChanges) {
  TEndoscopeEditor editor;
  editor.New();
  editor.show();
  // Cancel to the save question keeps the window open.
  Dialogs.Answers.push_back(TMessageAnswer::Cancel);
  EXPECT_FALSE(editor.close());
  EXPECT_EQ(Dialogs.MessageTexts().back(), "Data has changed. Do you wish to save?");
  EXPECT_EQ(Dialogs.Messages.back().Caption, "Query");
  // Yes with the save dialog cancelled keeps the window open too.
  Dialogs.Answers.push_back(TMessageAnswer::Yes);
  // nullopt answers the save dialog as cancelled.
  Dialogs.FileAnswers.push_back(std::nullopt);
  EXPECT_FALSE(editor.close());
  Dialogs.Answers.push_back(TMessageAnswer::No);
  EXPECT_TRUE(editor.close());
  EXPECT_EQ(Dialogs.Unscripted, 0);
}

TEST_F(EndoscopeEditorTest, AFileThatIsNoEndoscopeLeavesNoDocument) {
  const QString name = Folder + "/wrong.end";
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // 64 bytes of 'x' make a file that cannot be read as an endoscope.
  file.write(QByteArray(64, 'x'));
  file.close();
  TEndoscopeEditor editor;
  Dialogs.FileAnswers.push_back(name);
  editor.OpenAction->trigger();
  EXPECT_FALSE(editor.HasDocument);
  EXPECT_FALSE(editor.SaveAction->isEnabled());
  ASSERT_EQ(Dialogs.Messages.size(), 1u);
}

TEST_F(EndoscopeEditorTest, CancelledDialogsLeaveTheEndoscopeUnmodified) {
  TEndoscopeEditor editor;
  // Queued before New so that the later Save, which has no name yet, can take it.
  Dialogs.FileAnswers.push_back(Folder + "/plain.end");
  editor.New();
  ASSERT_TRUE(editor.Save());
  ASSERT_FALSE(editor.Modified);
  Dialogs.OnModal.push_back([](QDialog&) { return QDialog::Rejected; });
  editor.EditProperties();
  Dialogs.OnModal.push_back([](QDialog&) { return QDialog::Rejected; });
  editor.EditTextures();
  EXPECT_FALSE(editor.Modified);
  // Both cancelled dialogs were still shown modally, two in all.
  EXPECT_EQ(Dialogs.ModalDialogs.size(), 2u);

  // A strip drawn and confirmed reaches the endoscope.
  Dialogs.OnModal.push_back([](QDialog& d) {
    auto& dialog = dynamic_cast<TEditEndoscopeTextures&>(d);
    // Two tiles of 128 pixels each give the strip width of 256 checked below.
    dialog.NumberOfTexturesControl->SetValue(2);
    dialog.GenerateStrip();
    return testing::PressOk(d);
  });
  editor.EditTextures();
  EXPECT_TRUE(editor.Modified);
  EXPECT_EQ(editor.GetEndoscope().GetTextureStrip().Width(), 256);
}

}  // namespace
}  // namespace merivo
