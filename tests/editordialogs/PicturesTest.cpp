// Pictures of the dialogs as the user sees them, written under
// MERIVO_TEST_TMP/pictures for a person to look at; the test checks only
// that each dialog has its size and fits its content.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>

#include <memory>

#include "DialogTestSupport.h"
#include "editor/dialogs/BackgroundCornersDialog.h"
#include "editor/dialogs/ColonCharacteristicsDialog.h"
#include "editor/dialogs/ColonSegmentShapeDialog.h"
#include "editor/dialogs/EndoscopeFileDialogs.h"
#include "editor/dialogs/EndoscopePropertiesDialog.h"
#include "editor/dialogs/MesenteryDialogs.h"
#include "editor/dialogs/NodeTextDialog.h"
#include "editor/dialogs/PictureFileDialogs.h"
#include "editor/endoscope/EditEndoscopeTextures.h"
#include "editor/endoscope/EndoscopeEditor.h"
#include "editor/task/ImportTaskFromHostDialog.h"
#include "editor/task/TaskVersionInfoDialog.h"
#include "editor/task/TaskVersionsDialog.h"
#include "support/ScriptedDialogs.h"
#include "taskmodule/TaskRecords.h"
#include "ui/EditInteger.h"

namespace merivo {
namespace {

using testing::TScriptedDialogs;

// Runs Dialog through Run with a modal stand-in that shows it, lets the
// layout settle and writes its picture.
void Picture(QDialog& Dialog, const char* Name, const std::function<void()>& Run) {
  // The handler is registered before Run, so the dialog's modal run reaches it instead of a real
  // event loop; dialogs is local, so the handler holds only while Picture runs.
  TScriptedDialogs dialogs;
  dialogs.OnModal.push_back([&](QDialog& d) {
    // Showing the dialog and then processing pending events lets the layout settle before the
    // sizes are checked and the picture is grabbed; read any earlier, width and height may not
    // reflect the content yet.
    d.show();
    QApplication::processEvents();
    // "Fits its content" means width and height each reach at least the minimum size hint; every
    // failure carries the dialog's name.
    EXPECT_GE(d.width(), d.minimumSizeHint().width()) << Name;
    EXPECT_GE(d.height(), d.minimumSizeHint().height()) << Name;
    // The file is PictureFolder() joined with "/", Name and ".png"; a failed save fails the test
    // and names the dialog.
    EXPECT_TRUE(d.grab().save(testing::PictureFolder() + "/" + Name + ".png")) << Name;
    d.hide();
    // The handler answers Rejected, as if the user had cancelled, so no value is confirmed by the
    // picture run.
    return QDialog::Rejected;
  });
  Run();
  // Exactly one modal run is expected: none means Run never opened a dialog modally, two or more
  // means it opened another one as well.
  EXPECT_EQ(dialogs.ModalDialogs.size(), 1u) << Name;
  (void)Dialog;
}

TEST(PicturesTest, EndoscopeProperties) {
  TEndoscopePropertiesDialog dialog;
  TEndoscopeParameters parameters = DefaultEndoscopeParameters;
  // parameters is the value the dialog edits; the factory defaults go in as the second argument.
  Picture(dialog, "endoscope-properties", [&] { dialog.Execute(parameters, DefaultEndoscopeParameters); });
  // Pixel floors that the shown properties dialog must reach on top of the minimum size hint check
  // in Picture.
  EXPECT_GE(dialog.width(), 582);
  EXPECT_GE(dialog.height(), 365);
}

TEST(PicturesTest, EndoscopeTexturesWithTenTiles) {
  TEditEndoscopeTextures dialog;
  // Ten tiles are set before the strip is generated; if GenerateStrip fails, the test stops before
  // taking a picture.
  dialog.NumberOfTexturesControl->SetValue(10);
  ASSERT_TRUE(dialog.GenerateStrip());
  // Execute is called through a TORVDialog reference, so the base class's entry point is the one
  // that runs.
  Picture(dialog, "edit-endoscope-textures", [&] { TORVDialog& base = dialog; base.Execute(); });
  // The strip built from the ten tiles set above is expected to be 1280 pixels wide after the run.
  EXPECT_EQ(dialog.Strip().Width(), 1280);
}

TEST(PicturesTest, ColonDialogs) {
  {
    TColonCharacteristicsDialog dialog;
    double compressed = 0.025, extended = 0.03;
    Picture(dialog, "colon-characteristics", [&] { dialog.Execute(compressed, extended, 0.025, 0.025); });
  }
  {
    TColonSegmentShapeDialog dialog;
    Picture(dialog, "colon-segment-shape", [&] { dialog.Execute(); });
  }
  {
    TCreateMesenteryFocusDialog dialog;
    int32_t count = 5;
    Picture(dialog, "create-mesentery-focus", [&] { dialog.Execute(count); });
  }
  {
    TMesenterySpringConstantDialog dialog;
    double value = 100;
    Picture(dialog, "mesentery-spring-constant", [&] { dialog.Execute(true, value); });
  }
  {
    TNodeTextDialog dialog;
    std::string text = "Push in gently and twist clockwise.";
    Picture(dialog, "node-text", [&] { dialog.Execute(text); });
  }
  {
    TChangeBackgroundBitmapDialog dialog;
    std::string name = "/home/author/pictures/abdomen.bmp";
    Picture(dialog, "change-background-bitmap", [&] { dialog.Execute(name); });
  }
  {
    TBackgroundBitmapCornerPositionsDialog dialog;
    // Four corners at ±0.2 in X and Y, all at Z −0.2; the same set is passed as both arguments.
    TCornerPositions corners{{{-0.2f, -0.2f, -0.2f}, {0.2f, -0.2f, -0.2f}, {-0.2f, 0.2f, -0.2f}, {0.2f, 0.2f, -0.2f}}};
    Picture(dialog, "background-corner-positions", [&] { dialog.Execute(corners, corners); });
  }
}

TEST(PicturesTest, AnimationDialogsAndEndoscopeEditor) {
  {
    TNewAnimationDialog dialog;
    // mesentery is left empty, so the dialog is pictured with one of its three names blank.
    std::string scope = "/home/author/scopes/standard.end", wall = "/home/author/wall.bmp", mesentery;
    Picture(dialog, "new-animation", [&] { dialog.Execute(scope, wall, mesentery); });
  }
  {
    TChangeEndoscopeDialog dialog;
    std::string scope = "/home/author/scopes/standard.end";
    Picture(dialog, "change-endoscope", [&] { dialog.Execute(scope); });
  }
  {
    TEndoscopeEditor editor;
    // New() gives the editor content to show before the picture is taken.
    editor.New();
    Picture(editor, "endoscope-editor", [&] { TORVDialog& base = editor; base.Execute(); });
    editor.Modified = false;
  }
}

TEST(PicturesTest, HostedTaskDialogs) {
  {
    TImportTaskFromHostDialog dialog;
    TTaskList tasks;
    // The third name is empty, so the list shows a nameless row next to a long one.
    for (const char* name : {"Sigmoid loop", "Splenic flexure with a long description", ""}) {
      auto* task = new TTaskListItem;
      task->Name = name;
      task->Description = "Advance to the caecum without looping.";
      tasks.Add(task);
    }
    TGUID chosen{};
    Picture(dialog, "import-task-from-host", [&] { dialog.Execute(tasks, chosen); });
  }
  {
    TTaskVersionsDialog dialog;
    TTaskVersionList versions;
    for (const char* description : {"First draft", "Mesentery stiffer, texts for every frame", ""}) {
      auto* version = new TTaskVersionListItem;
      version->Description = description;
      version->TimeStamp = "2026-12-13 09:41:07";
      versions.Add(version);
    }
    // The versions are filled in before the modal run through ShowVersions, not passed to Execute.
    dialog.ShowVersions(versions);
    Picture(dialog, "task-versions", [&] { TORVDialog& base = dialog; base.Execute(); });
  }
  {
    TTaskVersionInfoDialog dialog;
    std::string description = "Mesentery stiffer, texts for every frame";
    Picture(dialog, "task-version-info", [&] { dialog.Execute(description); });
  }
}

}  // namespace
}  // namespace merivo
