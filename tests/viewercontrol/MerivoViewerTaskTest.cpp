// The control run as a task by a training host (the in-memory one), with a
// clock the tests move by hand.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/TextEncoding.h"
#include "sequence/TraineeActions.h"
#include "support/TestTaskModuleHost.h"
#include "viewer/AnimationViewer.h"
#include "viewer/control/MerivoViewer.h"
#include "ViewerControlTestSupport.h"

namespace merivo {
namespace {

using testing::TTestTaskModuleHost;

// Each test starts with a shown 640x480 host window and a host holding one task with two versions:
// a three-byte draft, then the demo animation, newest last. That task is current and the window is
// handed out as the parent. Each test also has a control whose viewer reads its time from Now.
class MerivoViewerTask : public ::testing::Test {
 protected:
  MerivoViewerTask() {
    HostWindow.resize(640, 480);
    HostWindow.show();
    host = MakeComObject<TTestTaskModuleHost>();
    testing::TTestTask& task = host->AddTask("Sigmoid loop");
    host->AddVersion(task, {1, 2, 3}, "An older draft");
    host->AddVersion(task, testing::DemoAnimationBytes(), "Newest");
    host->CurrentTaskID = task.TaskID;
    host->ParentWindow = static_cast<HWND>(HostWindow.winId());
    control = MakeComObject<TMerivoViewer>();
    // Motion advances only when a test moves Now, so runs do not depend on real time.
    control->GetViewer()->SetClock([this] { return Now; });
  }

  ITaskModule& Module() { return *control; }
  TAnimationViewer& Viewer() { return *control->GetViewer(); }
  testing::TTestTask& Task() { return *host->CurrentTask(); }

  // Attaches the host and runs Go, then clears the host's call log. After that, Count sees only
  // the calls caused by the test's own actions.
  void Start() {
    ASSERT_EQ(S_OK, Module().SetHost(static_cast<ITaskModuleHost1*>(host.Get())));
    ASSERT_EQ(S_OK, Module().Go(3, nullptr, nullptr)) << ErrorText();
    host->Calls.clear();
  }

  // Performs one trainee action and drives it to rest. Each step first moves Now on by the
  // viewer's TransitionTime and then advances the motion, for at most 100 steps. The action must
  // be finished afterwards.
  void Act(int32_t Action) {
    Viewer().PerformAction(Action);
    for (int step = 0; step < 100 && Viewer().IsBusy(); ++step) {
      Now += Viewer().TransitionTime;
      Viewer().AdvanceMotion();
    }
    ASSERT_FALSE(Viewer().IsBusy());
  }

  std::string ErrorText() {
    std::u16string text;
    EXPECT_EQ(S_OK, Module().GetErrorString(&text));
    return Utf16ToUtf8(text);
  }

  // How often the host logged Operation since Start last cleared the log.
  int Count(const std::string& Operation) const {
    return static_cast<int>(std::count(host->Calls.begin(), host->Calls.end(), Operation));
  }

  QWidget HostWindow;
  double Now = 0;
  ComPtr<TTestTaskModuleHost> host;
  ComPtr<TMerivoViewer> control;
};

TEST_F(MerivoViewerTask, SetHostTakesTheHostInterfaceOrSaysWhyNot) {
  ComPtr<TTestTaskModuleHost> plain = MakeComObject<TTestTaskModuleHost>();
  // An object that is no host: the control's own IUnknown will do.
  EXPECT_EQ(E_FAIL, Module().SetHost(static_cast<IMerivoViewer*>(control.Get())));
  EXPECT_EQ(ErrorText(), "The version of ITaskModuleHost required by the task module is not available from the host.");
  EXPECT_EQ(control->GetHost(), nullptr);
  EXPECT_FALSE(Viewer().GetHosted());
  EXPECT_EQ(E_FAIL, Module().SetHost(nullptr));

  EXPECT_EQ(S_OK, Module().SetHost(static_cast<ITaskModuleHost1*>(plain.Get())));
  EXPECT_EQ(control->GetHost(), static_cast<ITaskModuleHost1*>(plain.Get()));
  EXPECT_TRUE(Viewer().GetHosted());
}

// The fixed answers: presentation type 3, no window handle of its own (handle starts at 1 to prove
// it is written), this process's ID, and BringToFront not implemented. A null out-pointer fails.
TEST_F(MerivoViewerTask, FixedAnswers) {
  int32_t type = 0;
  EXPECT_EQ(S_OK, Module().GetPresentationType(&type));
  EXPECT_EQ(type, 3);
  HWND handle = 1;
  EXPECT_EQ(S_OK, Module().GetWindowHandle(&handle));
  EXPECT_EQ(handle, 0u);
  int32_t process = 0;
  EXPECT_EQ(S_OK, Module().GetProcessID(&process));
  EXPECT_EQ(process, static_cast<int32_t>(getpid()));
  EXPECT_EQ(E_NOTIMPL, Module().BringToFront());
  EXPECT_EQ(E_FAIL, Module().GetPresentationType(nullptr));
}

TEST_F(MerivoViewerTask, GoLoadsTheNewestVersionClosesItAndShowsItselfInTheHostWindow) {
  // With host option 128 set, the viewer must not show the cursor.
  host->Options[128] = true;
  Start();
  EXPECT_TRUE(Viewer().IsLoaded());
  ASSERT_EQ(host->OpenedVersions.size(), 1u);
  // Only the newest version is opened, and that same version is closed again once loaded.
  EXPECT_EQ(host->OpenedVersions[0], Task().Versions.back().VersionID);
  EXPECT_EQ(host->ClosedVersions, host->OpenedVersions);
  EXPECT_FALSE(Viewer().GetShowCursor()) << "the host asked to hide the cursor";
  EXPECT_EQ(Viewer().parentWidget(), &HostWindow);
  EXPECT_TRUE(Viewer().isVisible());
  EXPECT_EQ(Viewer().geometry(), HostWindow.rect());

  // After the host window grows, ResizeDisplay refits the viewer to the window's whole area.
  HostWindow.resize(800, 560);
  EXPECT_EQ(S_OK, Module().ResizeDisplay());
  EXPECT_EQ(Viewer().geometry(), QRect(0, 0, 800, 560));
}

TEST_F(MerivoViewerTask, GoTakesTheHostColourWhenTheAnimationAsksForIt) {
  Task().Versions.back().Data = testing::DemoAnimationBytes(
      [](TColonoscopySequence& sequence) { sequence.UseHostBackgroundColour = true; });
  // The host's colour 1 is taken only because the animation asks for the host's background colour.
  host->Colours[1] = 0x203040;
  Start();
  EXPECT_EQ(Viewer().GetColor(), 0x203040u);
}

TEST_F(MerivoViewerTask, AFailingLoadStillClosesTheVersionAndIsExplained) {
  // Four bytes that are no animation make Go fail. The version is still closed, leaving none open,
  // and both the module and the viewer give a failure text.
  Task().Versions.back().Data = {1, 2, 3, 4};
  ASSERT_EQ(S_OK, Module().SetHost(static_cast<ITaskModuleHost1*>(host.Get())));
  EXPECT_EQ(E_FAIL, Module().Go(3, nullptr, nullptr));
  EXPECT_FALSE(ErrorText().empty());
  EXPECT_EQ(host->OpenVersionCount(), 0);
  EXPECT_EQ(host->ClosedVersions.size(), 1u);
  EXPECT_FALSE(Viewer().IsLoaded());
  EXPECT_EQ(Viewer().GetFailureText().toStdString(), "Failed to load animation");
}

TEST_F(MerivoViewerTask, AHostFailureCarriesTheHostsOwnText) {
  // When the host refuses to open the version, the module's error text must contain the host's own
  // text, and no version stays open.
  host->Fail("OpenLastTaskVersion", E_FAIL, "The task store is offline.");
  ASSERT_EQ(S_OK, Module().SetHost(static_cast<ITaskModuleHost1*>(host.Get())));
  EXPECT_EQ(E_FAIL, Module().Go(3, nullptr, nullptr));
  EXPECT_NE(ErrorText().find("The task store is offline."), std::string::npos) << ErrorText();
  EXPECT_EQ(host->OpenVersionCount(), 0);
}

TEST_F(MerivoViewerTask, GoWithoutAHostFails) {
  EXPECT_EQ(E_FAIL, Module().Go(3, nullptr, nullptr));
  EXPECT_FALSE(ErrorText().empty());
}

TEST_F(MerivoViewerTask, AHandleThatIsNotOursIsRefused) {
  // This handle names no window of this program, so Go refuses it and says so in its error text.
  host->ParentWindow = 0x7FFF0001;
  ASSERT_EQ(S_OK, Module().SetHost(static_cast<ITaskModuleHost1*>(host.Get())));
  EXPECT_EQ(E_FAIL, Module().Go(3, nullptr, nullptr));
  EXPECT_NE(ErrorText().find("is not a window of this program"), std::string::npos) << ErrorText();
}

TEST_F(MerivoViewerTask, TheHostMayForbidTheFirstAction) {
  // While the host forbids a run, the first push leaves the viewer at the root and asks
  // CanStartTaskRun once. Once the run is allowed, the next push moves, and later pushes in the
  // same run do not ask again: two asks in all.
  host->RunMayStart = false;
  Start();
  const int32_t root = Viewer().GetCurrentIndex();
  Act(taPushIn);
  EXPECT_EQ(Viewer().GetCurrentIndex(), root);
  EXPECT_EQ(Count("CanStartTaskRun"), 1);
  host->RunMayStart = true;
  Act(taPushIn);
  EXPECT_NE(Viewer().GetCurrentIndex(), root);
  Act(taPushIn);
  EXPECT_EQ(Count("CanStartTaskRun"), 2) << "asked only before a run's first action";
}

// The result a host hears for a run: by completion frames, on restart and on
// Terminate, and never twice.
struct TRunCase {
  const char* Name;
  // False replaces the animation with one in which no frame completes the task.
  bool CompletionFrames;
  int Actions;        // Push in from the root
  bool ReachCaecum;   // then on to the completing frame
  bool EndByTerminate;
  // The results the host must have received, in order.
  std::vector<int32_t> Results;
  // How many runs the host must have been told had finished.
  int Finished;
};

class MerivoViewerRuns : public MerivoViewerTask, public ::testing::WithParamInterface<TRunCase> {};

TEST_P(MerivoViewerRuns, ReportsEachRunOnce) {
  const TRunCase& run = GetParam();
  if (!run.CompletionFrames)
    Task().Versions.back().Data = testing::DemoAnimationBytes(testing::RemoveCompletionFrames);
  Start();
  for (int i = 0; i < run.Actions; ++i) Act(taPushIn);
  if (run.ReachCaecum)
    for (int step = 0; step < 30 && !Viewer().GetTaskRunCompleted(); ++step) Act(taPushIn);
  if (run.EndByTerminate) {
    // Terminate drops the host, hides the viewer and moves it out of the host window, yet the
    // viewer stays marked as hosted.
    EXPECT_EQ(S_OK, Module().Terminate(0));
    EXPECT_EQ(control->GetHost(), nullptr);
    EXPECT_FALSE(Viewer().isVisible());
    EXPECT_NE(Viewer().parentWidget(), &HostWindow) << "parked";
    EXPECT_TRUE(Viewer().GetHosted());
  } else {
    Viewer().Restart();
  }
  // A second end of the same run adds nothing.
  Viewer().Restart();
  Module().Terminate(0);
  EXPECT_EQ(Task().RunResults, run.Results);
  EXPECT_EQ(Task().RunsFinished, run.Finished);
}

// With completion frames, an unfinished run reports 2 and a completed one reports 3. Without them,
// two actions and then a restart report 3. A run with no action reports nothing and finishes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MerivoViewerRuns,
    ::testing::Values(TRunCase{"TwoActionsRestartedWithCompletionFrames", true, 2, false, false, {2}, 1},
                      TRunCase{"TwoActionsRestartedWithoutCompletionFrames", false, 2, false, false, {3}, 1},
                      TRunCase{"CompletedThenRestarted", true, 1, true, false, {3}, 1},
                      TRunCase{"OpenRunEndedByTerminate", true, 1, false, true, {2}, 1},
                      TRunCase{"CompletedThenTerminated", true, 1, true, true, {3}, 1},
                      TRunCase{"NoActionNoReport", true, 0, false, true, {}, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// Even when the host refuses the run result, Terminate still returns S_OK and drops the host, and
// the host's text is kept as the module's error.
TEST_F(MerivoViewerTask, AFailingReportStillLetsTerminateDetach) {
  Start();
  Act(taPushIn);
  host->Fail("CurrentTask_SetRunResult", E_FAIL, "The results store is full.");
  EXPECT_EQ(S_OK, Module().Terminate(0));
  EXPECT_EQ(control->GetHost(), nullptr);
  EXPECT_NE(ErrorText().find("The results store is full."), std::string::npos) << ErrorText();
}

}  // namespace
}  // namespace merivo
