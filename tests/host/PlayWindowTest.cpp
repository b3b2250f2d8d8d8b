// `merivo-host play` in-process: the viewer control made by its class
// identifier shows the task's newest version inside the window, the trainee
// is asked before a run's first action, and every run lands in the store.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "HostTestSupport.h"
#include "PlayWindow.h"
#include "sequence/TraineeActions.h"
#include "support/ScriptedDialogs.h"
#include "viewer/AnimationViewer.h"
#include "viewer/control/MerivoViewer.h"
#include "widgets/WindowScreenshot.h"

namespace merivo::testing {
namespace {

// Each test gets a store with one task whose only version is the demo animation, and a shown,
// started play window for that task.
class PlayWindow : public THostTest {
 protected:
  void SetUp() override {
    THostTest::SetUp();
    Task = Store->AddTask("Sigmoid loop", "", Content(DemoAnimation(), "First draft"));
    Window = std::make_unique<TPlayWindow>(*Store, Task);
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    Window->Start();
    // The viewer's clock reads Now, so motion moves only when Act advances it, never with real
    // time.
    Viewer().SetClock([this] { return Now; });
  }
  void TearDown() override {
    Window.reset();
    THostTest::TearDown();
  }
  TAnimationViewer& Viewer() { return *dynamic_cast<TMerivoViewer&>(*Window->Module()).GetViewer(); }
  // Performs an action, then steps the motion by one TransitionTime at a time until the viewer is
  // idle, giving up after 100 steps so a motion that never ends cannot hang the test.
  void Act(int32_t Action) {
    Viewer().PerformAction(Action);
    for (int step = 0; step < 100 && Viewer().IsBusy(); ++step) {
      Now += Viewer().TransitionTime;
      Viewer().AdvanceMotion();
    }
  }

  TScriptedDialogs Dialogs;
  TStoredTask Task;
  std::unique_ptr<TPlayWindow> Window;
  double Now = 0;
};

TEST_F(PlayWindow, ShowsTheNewestVersionInsideItsDisplayArea) {
  EXPECT_TRUE(Viewer().IsLoaded());
  EXPECT_EQ(Viewer().parentWidget(), &Window->Display());
  EXPECT_TRUE(Viewer().isVisible());
  EXPECT_EQ(Viewer().geometry(), Window->Display().rect());
  EXPECT_EQ(Window->Host().OpenVersionCount(), 0);
  EXPECT_EQ(Window->windowTitle(), "Sigmoid loop");

  // processEvents lets the layout apply the new size before the viewer's geometry is compared with
  // the display area again.
  Window->resize(900, 640);
  QApplication::processEvents();
  EXPECT_EQ(Viewer().geometry(), Window->Display().rect());

  // A picture is saved only when MERIVO_TEST_TMP names a folder.
  if (const char* folder = std::getenv("MERIVO_TEST_TMP")) {
    SaveWindowPicture(*Window, QString(folder) + "/host-play.png");
  }
}

TEST_F(PlayWindow, AsksBeforeARunAndRecordsEachRun) {
  const int32_t root = Viewer().GetCurrentIndex();
  Dialogs.Answers = {TMessageAnswer::No};
  // A run's first action asks the start question; the answer No leaves the viewer at its root
  // index.
  Act(taPushIn);
  EXPECT_EQ(Viewer().GetCurrentIndex(), root) << "the trainee said no";
  ASSERT_EQ(Dialogs.Messages.size(), 1u);
  EXPECT_EQ(Dialogs.Messages[0].Text, TPlayWindow::StartQuestion("Sigmoid loop"));
  EXPECT_EQ(Dialogs.Messages[0].Buttons, TMessageButtons::YesNo);

  Dialogs.Answers = {TMessageAnswer::Yes};
  Act(taPushIn);
  // Both actions belong to one run, so only one more question is asked, making two in all, not
  // three.
  Act(taPushIn);
  EXPECT_NE(Viewer().GetCurrentIndex(), root);
  EXPECT_EQ(Dialogs.Messages.size(), 2u) << "asked once per run";

  // Restart ends the run, which is then stored as finished, with the run-ended result, against the
  // newest version.
  Viewer().Restart();
  std::vector<TStoredRun> runs = Store->Runs(Task.ID);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].Result, rrRunEnded) << "the demo has completion frames, and none was reached";
  EXPECT_TRUE(runs[0].Finished);
  EXPECT_EQ(runs[0].VersionID, Store->LastVersion(Task.ID).ID);

  // A run still open when the window closes is reported as it closes.
  Dialogs.Answers = {TMessageAnswer::Yes};
  // This run is left open on purpose; closing the window must still record it as finished and drop
  // the module.
  Act(taPushIn);
  Window->close();
  runs = Store->Runs(Task.ID);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_TRUE(runs[1].Finished);
  EXPECT_EQ(Window->Module(), nullptr);
  EXPECT_EQ(Dialogs.Unscripted, 0);
}

TEST_F(PlayWindow, AModuleAskingToLeaveClosesTheWindow) {
  // The request succeeds at once, but the window closes only once events are processed, outside
  // the module's call.
  EXPECT_EQ(S_OK, Window->Host().RequestTerminate());
  EXPECT_TRUE(Window->isVisible()) << "not from inside the module's call";
  QApplication::processEvents();
  EXPECT_FALSE(Window->isVisible());
  EXPECT_EQ(Window->Module(), nullptr);
}

}  // namespace
}  // namespace merivo::testing
