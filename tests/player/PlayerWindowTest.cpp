// The trainee's window: opening files (and failing to), recent files, drops,
// keys, and the program's picture of itself.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QScrollBar>
#include <QStatusBar>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>
#include <QUrl>

#include <map>
#include <set>
#include <string>

#include "PlayerWindow.h"
#include "ScriptedDialogs.h"
#include "foundation/streams/FileHelpers.h"
#include "samples/SampleAnimations.h"
#include "ui/Settings.h"
#include "viewer/AnimationViewer.h"
#include "viewer/ControlPanel.h"
#include "widgets/RenderControl.h"

namespace merivo {
namespace {

// Scratch folder for this program: MERIVO_TEST_TMP, or the system temp folder, plus /player,
// created if missing.
QString TestFolder() {
  const QString folder = qEnvironmentVariable("MERIVO_TEST_TMP", QDir::tempPath()) + "/player";
  QDir().mkpath(folder);
  return folder;
}

// The demo animation in a file of the test folder, written once.
QString DemoFile() {
  // The static lambda runs once per process, so every test and both program runs share one demo
  // file.
  static const QString name = [] {
    const QString file = TestFolder() + "/demo.mvo";
    TColonoscopySequence sequence;
    samples::BuildDemoAnimation(sequence);
    // The sequence's own SaveToStream writes the file that the player later loads.
    SaveObjectToFile(file.toStdString(), FileShareMode::Exclusive, [&](IStream& stream) { sequence.SaveToStream(stream); });
    return file;
  }();
  return name;
}

class PlayerWindowTest : public ::testing::Test {
 protected:
  // The viewer reads time from Now, so tests advance motion by raising the field and calling
  // AdvanceMotion instead of waiting.
  PlayerWindowTest() {
    Window.Viewer().SetClock([this] { return Now; });
    Window.show();
    // Keys reach the window's shortcuts only while it is active.
    Window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
  }
  // Declared before Window, so the scripted dialogs exist while the window is built and outlive
  // it.
  testing::TScriptedDialogs Dialogs;
  TPlayerWindow Window;
  double Now = 0;
};

// A failed open puts the path in the viewer's failure text and the status bar and titles the
// window with the file name. It keeps the file out of the recent list.
TEST_F(PlayerWindowTest, AFileThatCannotBeLoadedIsToldInTheWindow) {
  const QString missing = TestFolder() + "/missing.mvo";
  EXPECT_FALSE(Window.OpenFile(missing));
  EXPECT_EQ(Window.Viewer().GetFailureText(), "Failed to load animation file '" + missing + "'");
  const QString status = Window.statusBar()->currentMessage();
  EXPECT_TRUE(status.contains("missing.mvo")) << status.toStdString();
  EXPECT_FALSE(status.isEmpty());
  EXPECT_TRUE(Window.windowTitle().startsWith("missing.mvo"));
  EXPECT_TRUE(std::find(Window.RecentFiles().begin(), Window.RecentFiles().end(), missing) == Window.RecentFiles().end());

  // A file that is not an animation fails the same way.
  const QString text = TestFolder() + "/notes.mvo";
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not an animation at all");
  file.close();
  // Text with the right suffix is rejected on its content, leaving nothing loaded.
  EXPECT_FALSE(Window.OpenFile(text));
  EXPECT_FALSE(Window.Viewer().IsLoaded());
}

// The Open action asks the scripted dialog with an *.mvo filter. The opened path heads the recent
// list, which a new window reads back from the settings.
TEST_F(PlayerWindowTest, OpenedFilesAreRememberedAndDroppedFilesOpen) {
  Dialogs.FileAnswers.push_back(DemoFile());
  Window.OpenAction().trigger();
  ASSERT_EQ(Dialogs.OpenRequests.size(), 1u);
  EXPECT_TRUE(Dialogs.OpenRequests[0].Filter.contains("*.mvo"));
  ASSERT_TRUE(Window.Viewer().IsLoaded());
  // The title is the file name, an em dash, then the program name.
  EXPECT_EQ(Window.windowTitle().toStdString(), "demo.mvo \u2014 Merivo Player");
  ASSERT_FALSE(Window.RecentFiles().empty());
  EXPECT_EQ(Window.RecentFiles().front(), DemoFile());
  EXPECT_TRUE(Window.RecentMenu().isEnabled());

  // A second window reads the list back from the settings.
  TPlayerWindow second;
  ASSERT_FALSE(second.RecentFiles().empty());
  EXPECT_EQ(second.RecentFiles().front(), DemoFile());
  second.RecentMenu().actions().front()->trigger();
  EXPECT_TRUE(second.Viewer().IsLoaded());

  // Dropping a file opens it.
  Window.OpenFile(TestFolder() + "/missing.mvo");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(DemoFile())});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Window, &drop);
  EXPECT_TRUE(Window.Viewer().IsLoaded());
  // Several files at once are not taken.
  QMimeData two;
  two.setUrls({QUrl::fromLocalFile(DemoFile()), QUrl::fromLocalFile(DemoFile())});
  QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
  // Starts unaccepted, so only the window accepting it would set the flag; two URLs must leave it
  // refused.
  refused.setAccepted(false);
  QApplication::sendEvent(&Window, &refused);
  EXPECT_FALSE(refused.isAccepted());
}

// Each panel button has a window action enabled in step with it. Keys drive those actions, and the
// shortcuts overview lists every button hint.
TEST_F(PlayerWindowTest, KeysPressThePanelsButtonsAndTheOverviewListsThem) {
  ASSERT_TRUE(Window.OpenFile(DemoFile()));
  TAnimationViewer& viewer = Window.Viewer();
  // Actions without a link from the root are disabled, as their buttons are.
  for (int32_t i = 0; i < ControlPanelButtonCount; ++i) {
    EXPECT_EQ(Window.ButtonAction(i).isEnabled(), viewer.GetPanel().Button(i).isEnabled()) << i;
  }
  QTest::keyClick(&Window, Qt::Key_Up);
  EXPECT_TRUE(viewer.IsBusy()) << "Up pushes in";
  // Two seconds of fake time are enough to finish the push-in and reach index 1.
  Now += 2;
  viewer.AdvanceMotion();
  EXPECT_EQ(viewer.GetCurrentIndex(), 1);
  QTest::keyClick(&Window, Qt::Key_2);
  Now += 2;
  viewer.AdvanceMotion();
  EXPECT_EQ(viewer.GetCurrentIndex(), 0) << "2 pulls back";

  // A held rotation key turns the view until it is released.
  QTest::keyPress(&Window, Qt::Key_BracketLeft);
  EXPECT_TRUE(viewer.IsBusy());
  Now += 0.75;
  viewer.AdvanceMotion();
  QTest::keyRelease(&Window, Qt::Key_BracketLeft);
  viewer.AdvanceMotion();
  EXPECT_FALSE(viewer.IsBusy());
  // A 0.75 s hold turned the view by about pi/4 radians.
  EXPECT_NEAR(viewer.GetViewAngle(), 0.785398f, 1e-4);

  QDialog& overview = Window.ShortcutsOverview();
  auto* table = overview.findChild<QTableWidget*>();
  ASSERT_NE(table, nullptr);
  std::set<std::string> commands;
  for (int row = 0; row < table->rowCount(); ++row) commands.insert(table->item(row, 0)->text().toStdString());
  for (const auto& button : ControlPanelButtons) EXPECT_TRUE(commands.count(std::string(button.Hint))) << button.Hint;
  // Tool tips name their key, e.g. Up for push-in.
  EXPECT_TRUE(Window.ButtonAction(taPushIn).toolTip().contains("Up"));
  // The whole list shows at once, without scrolling.
  overview.show();
  QApplication::processEvents();
  // The table fits: no scroll bar, and a viewport at least as tall as all its rows.
  EXPECT_FALSE(table->verticalScrollBar()->isVisible());
  EXPECT_GE(table->viewport()->height(), table->verticalHeader()->length());
  overview.hide();
}

TEST_F(PlayerWindowTest, FullScreenHidesTheMenusAndComesBack) {
  Window.FullScreenAction().trigger();
  QApplication::processEvents();
  EXPECT_TRUE(Window.isFullScreen());
  EXPECT_FALSE(Window.menuBar()->isVisible());
  QTest::keyClick(&Window, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(Window.isFullScreen());
  EXPECT_TRUE(Window.menuBar()->isVisible());
}

// The size is saved on close and used by the next window. Closing in full screen saves the normal
// geometry, and an unreadable Place setting falls back to 1024x680.
TEST_F(PlayerWindowTest, AWindowOpensWhereTheLastOneWasClosed) {
  Window.resize(900, 610);
  QApplication::processEvents();
  Window.close();
  {
    TPlayerWindow second;
    EXPECT_EQ(second.size(), QSize(900, 610));
    // Closed in full screen, it keeps the place it had before.
    second.show();
    second.FullScreenAction().trigger();
    QApplication::processEvents();
    ASSERT_TRUE(second.isFullScreen());
    second.close();
  }
  // A temporary window built only to read the size it starts with.
  EXPECT_EQ(TPlayerWindow().size(), QSize(900, 610));

  // A place the settings cannot describe costs only the place.
  {
    // Writes straight to the player's settings file and flushes it before the next window reads
    // it.
    const std::unique_ptr<ISettingsStore> settings = OpenSettingsFile(PlayerSettingsFile().toStdString());
    settings->WriteString("Window", "Place", "not a place");
    settings->Flush();
  }
  EXPECT_EQ(TPlayerWindow().size(), QSize(1024, 680));
}

// The program itself: MERIVO_SCREENSHOT makes it write its window and end.
QImage RunForPicture(const QStringList& arguments, const QString& picture) {
  // Removes an old picture so a stale file cannot pass for a new one.
  QFile::remove(picture);
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("MERIVO_SCREENSHOT", picture);
  program.setProcessEnvironment(environment);
  program.start(MERIVO_PLAYER_PROGRAM, arguments);
  // Two minutes are allowed for starting, drawing and exiting.
  EXPECT_TRUE(program.waitForFinished(120000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  // A missing or unreadable file gives a null image, which the callers assert against.
  return QImage(picture);
}

TEST(PlayerProgram, ItsPictureOfTheDemoShowsTheAnimationAndThePanel) {
  const QImage picture = RunForPicture({DemoFile()}, TestFolder() + "/player-demo.png");
  ASSERT_FALSE(picture.isNull());
  EXPECT_GE(picture.width(), 800);
  std::set<QRgb> colours;
  for (int y = 0; y < picture.height(); y += 2) {
    for (int x = 0; x < picture.width(); x += 2) colours.insert(picture.pixel(x, y));
  }
  // Over a thousand distinct colours among every second pixel shows a drawn scene, not a blank
  // window.
  EXPECT_GT(colours.size(), 1000u) << "a colon, a scope, a caption and a panel, not an empty window";
}

TEST(PlayerProgram, ItsPictureOfAMissingFileSaysSo) {
  const QImage failed = RunForPicture({TestFolder() + "/missing.mvo"}, TestFolder() + "/player-missing.png");
  ASSERT_FALSE(failed.isNull());
  // The view is its colour with a line of text, no picture.
  std::map<QRgb, int> colours;
  // Samples a 500x360 block below the top 40 rows. More than 90 percent of its 180000 pixels, over
  // 162000, must share one colour.
  for (int y = 40; y < 400; ++y) {
    for (int x = 0; x < 500; ++x) ++colours[failed.pixel(x, y)];
  }
  int most = 0;
  for (const auto& [colour, count] : colours) most = std::max(most, count);
  EXPECT_GT(most, 500 * 360 * 9 / 10) << "mostly one colour";
  // The background plus at least two other colours, which the text supplies.
  EXPECT_GT(colours.size(), 2u) << "and some text";
}

}  // namespace
}  // namespace merivo

// Sets XDG_CONFIG_HOME and wipes that folder before QApplication starts, so settings begin empty
// and stay in the test folder.
int main(int argc, char** argv) {
  // Recent files go to a private configuration folder.
  qputenv("XDG_CONFIG_HOME", (merivo::TestFolder() + "/config").toUtf8());
  QDir(merivo::TestFolder() + "/config").removeRecursively();
  // Context sharing must be requested before the QApplication is constructed.
  QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
