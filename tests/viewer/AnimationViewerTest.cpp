// The animation viewer as a trainee meets it, on the demo animation, with a
// clock the tests move by hand; the program runs under a virtual X server.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"
#include "foundation/streams/MemoryStream.h"
#include "samples/SampleAnimations.h"
#include "viewer/AnimationViewer.h"
#include "viewer/ControlPanel.h"
#include "widgets/RenderControl.h"

namespace merivo {
namespace {

// Kept as a float to match the float angles that the viewer's angle checks compare against.
constexpr float Pi = float(std::numbers::pi);

// The demo animation's block in memory, made once.
IStream& DemoStream(samples::TDemoFrames* Frames = nullptr) {
  static samples::TDemoFrames frames;
  static const ComPtr<IStream> stream = [] {
    TColonoscopySequence sequence;
    frames = samples::BuildDemoAnimation(sequence);
    ComPtr<IStream> block = CreateMemoryStream();
    sequence.SaveToStream(*block);
    return block;
  }();
  if (Frames) *Frames = frames;
  // Without the rewind, a second load would start reading at the end of the block, where the
  // previous load stopped.
  RewindStream(*stream);
  return *stream;
}

// Each test gets a new viewer on a clock that is moved by hand. The viewer reads Now through
// SetClock, so time passes only when a test adds to Now and then calls AdvanceMotion.
class AnimationViewerTest : public testing::Test {
 protected:
  AnimationViewerTest() {
    DemoStream(&Demo);
    // The clock starts at 1000 seconds. All the tests then move it only by adding steps to it.
    Viewer.SetClock([this] { return Now; });
    Viewer.resize(900, 600);
    // rethrow_exception is how the message inside an exception_ptr is reached. Only std::exception
    // types are caught here, so a failure of any other type leaves this handler.
    Viewer.OnFailure = [this](std::exception_ptr failure) {
      try {
        std::rethrow_exception(failure);
      } catch (const std::exception& e) {
        Failures.push_back(e.what());
      }
    };
    Viewer.show();
    // Runs the pending events so that the show and resize take effect before a test starts.
    QApplication::processEvents();
  }

  void LoadDemo() {
    Viewer.LoadFromStream(DemoStream());
  }

  // Lets the clock run until the move or turn in progress has ended.
  void Finish() {
    // Moves the clock one transition time per step, and a move through a hidden frame needs two
    // steps. The limit of 100 only stops a motion that never ends, which the assert then reports.
    for (int step = 0; step < 100 && Viewer.IsBusy(); ++step) {
      Now += Viewer.TransitionTime;
      Viewer.AdvanceMotion();
    }
    ASSERT_FALSE(Viewer.IsBusy());
  }

  // Runs the action to its end, so the next call starts from a settled frame.
  void Act(int32_t action) {
    Viewer.PerformAction(action);
    Finish();
  }

  // Returns the frame of the viewer's own loaded sequence by reference, so a test can edit it in
  // place, as the hidden-frame test does with Links.
  TColonoscopySequenceNode& Frame(int32_t index) { return *Viewer.GetSequence().GetFrames().GetFrame(index); }

  double Now = 1000.0;
  samples::TDemoFrames Demo;
  TAnimationViewer Viewer;
  std::vector<std::string> Failures;
};

// After loading, frame 0 is current, its text is the caption, and the view uses the sequence's
// background colour. Each trainee action button is enabled exactly when the root has a link in
// that action's slot.
TEST_F(AnimationViewerTest, ALoadedAnimationStartsAtTheRootWithItsCaptionAndLinkedActions) {
  LoadDemo();
  ASSERT_TRUE(Viewer.IsLoaded());
  EXPECT_EQ(Viewer.GetCurrentIndex(), 0);
  EXPECT_EQ(Viewer.GetCaptionLabel().text().toStdString(), Frame(0).Text);
  EXPECT_EQ(Viewer.GetColor(), TColor(Viewer.GetSequence().BackgroundColour));
  for (int32_t i = 0; i < TraineeActionCount; ++i) {
    EXPECT_EQ(Viewer.GetPanel().Button(i).isEnabled(), Frame(0).Links[i] != nullptr) << i;
  }
  EXPECT_TRUE(Viewer.GetFailureText().isEmpty());
}

// 0.75 seconds is half the transition time, so the tip must lie strictly between the two frames'
// tip positions. This shows the move blends between them rather than jumping.
TEST_F(AnimationViewerTest, AMoveBlendsOverTheTransitionTimeAndRefusesEverythingMeanwhile) {
  LoadDemo();
  Viewer.PerformAction(taPushIn);
  ASSERT_TRUE(Viewer.IsBusy());
  Now += 0.75;
  Viewer.AdvanceMotion();
  EXPECT_TRUE(Viewer.IsBusy());
  EXPECT_EQ(Viewer.GetCurrentIndex(), 0) << "the root stays current until the move ends";
  // Halfway: the endoscope's tip lies between the two frames' tips.
  const TColonoscopySequence& sequence = Viewer.GetSequence();
  // The last endoscope node is the tip.
  const int32_t tip = sequence.GetEndoscopeNodeCount() - 1;
  const TVector3D a = Frame(0).State.EndoscopePlacements[tip].Position;
  const TVector3D b = Frame(1).State.EndoscopePlacements[tip].Position;
  const TVector3D now = Viewer.GetSequence().GetEndoscope().GetNodePlacement(tip).Position;
  // The summed absolute difference is above zero only if the tip has left frame 0's position. The
  // next line checks that it has not yet reached frame 1's.
  EXPECT_GT(std::fabs(now.X - a.X) + std::fabs(now.Y - a.Y) + std::fabs(now.Z - a.Z), 0.0f);
  EXPECT_GT(std::fabs(now.X - b.X) + std::fabs(now.Y - b.Y) + std::fabs(now.Z - b.Z), 0.0f);

  // While the move is running, another action, a rotation and a restart are all refused. The angle
  // stays 0, and the move still ends at frame 1 when the second 0.75 seconds is added.
  Viewer.PerformAction(taDeflate);
  Viewer.RotateTo(-Pi / 2);
  Viewer.Restart();
  EXPECT_EQ(Viewer.GetViewAngle(), 0.0f);
  Now += 0.75;
  Viewer.AdvanceMotion();
  EXPECT_FALSE(Viewer.IsBusy());
  EXPECT_EQ(Viewer.GetCurrentIndex(), 1);
  EXPECT_EQ(Viewer.GetCaptionLabel().text().toStdString(), Frame(1).Text);
  // The first completed move marks the run as started.
  EXPECT_TRUE(Viewer.GetTaskRunStarted());
  EXPECT_EQ(Viewer.GetTaskState(), 2);
}

// From the frame before Demo.Hidden, one Push in goes on through the hidden frame. It takes two
// transition times and stops one frame beyond it.
TEST_F(AnimationViewerTest, HiddenFramesArePassedThroughUnlessTheyDoNotLinkOn) {
  LoadDemo();
  Act(taPushIn);
  Act(taPushIn);
  // Two pushes from the root reach the frame just before the hidden one.
  ASSERT_EQ(Viewer.GetCurrentIndex(), Demo.Hidden - 1);
  Viewer.PerformAction(taPushIn);
  Now += Viewer.TransitionTime;
  Viewer.AdvanceMotion();
  EXPECT_TRUE(Viewer.IsBusy()) << "on through the hidden frame";
  Now += Viewer.TransitionTime;
  Viewer.AdvanceMotion();
  EXPECT_FALSE(Viewer.IsBusy());
  EXPECT_EQ(Viewer.GetCurrentIndex(), Demo.Hidden + 1);

  // A hidden frame that does not go on with the action is shown.
  Act(taPullBack);
  EXPECT_EQ(Viewer.GetCurrentIndex(), Demo.Hidden - 1) << "back through it too";
  // Cutting this one link is the only change. The next Push in then ends on the hidden frame
  // itself.
  Frame(Demo.Hidden).Links[taPushIn] = nullptr;
  Act(taPushIn);
  EXPECT_EQ(Viewer.GetCurrentIndex(), Demo.Hidden);
  EXPECT_EQ(Viewer.GetCaptionLabel().text().toStdString(), Frame(Demo.Hidden).Text);
}

// Reaching the caecum completes the run. OnTaskReport fires once, every trainee button is
// disabled, and even a linked Pull back is refused. A reset through the panel reports again and
// then clears the run back to frame 0 with state 0.
TEST_F(AnimationViewerTest, CompletionIsReportedOnceAndEndsTheRunUntilReset) {
  LoadDemo();
  int reports = 0;
  Viewer.OnTaskReport = [&](TAnimationViewer& sender) {
    ++reports;
    EXPECT_EQ(sender.GetTaskState(), reports == 1 ? 3 : 3);
  };
  // Straight to the caecum by Push in.
  for (int step = 0; step < 20 && Viewer.GetCurrentIndex() != Demo.Caecum; ++step) Act(taPushIn);
  ASSERT_EQ(Viewer.GetCurrentIndex(), Demo.Caecum);
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(Viewer.GetTaskRunCompleted());
  for (int32_t i = 0; i < TraineeActionCount; ++i) EXPECT_FALSE(Viewer.GetPanel().Button(i).isEnabled()) << i;
  ASSERT_NE(Frame(Demo.Caecum).Links[taPullBack], nullptr);
  Viewer.PerformAction(taPullBack);
  EXPECT_FALSE(Viewer.IsBusy()) << "refused after completion";
  EXPECT_EQ(reports, 1);

  // PressDown and Release drive the panel directly, so the reset reaches the viewer through the
  // panel's callback.
  Viewer.GetPanel().PressDown(cbReset);
  Viewer.GetPanel().Release();
  EXPECT_EQ(reports, 2) << "a restart reports the run first";
  EXPECT_FALSE(Viewer.GetTaskRunCompleted());
  EXPECT_FALSE(Viewer.GetTaskRunStarted());
  EXPECT_EQ(Viewer.GetTaskState(), 0);
  EXPECT_EQ(Viewer.GetCurrentIndex(), 0);
  EXPECT_TRUE(Viewer.GetPanel().Button(taPushIn).isEnabled());
}

// OnBeforeFirstAction is asked before the first action of each run. Returning false refuses that
// action and leaves the run unstarted, so the next action asks again. Once an action is allowed,
// nothing is asked until Restart.
TEST_F(AnimationViewerTest, TheFirstActionOfARunIsAskedForAndOnlyThatOne) {
  LoadDemo();
  int asked = 0;
  bool allow = false;
  Viewer.OnBeforeFirstAction = [&](TAnimationViewer&) {
    ++asked;
    return allow;
  };
  Viewer.PerformAction(taPushIn);
  Viewer.PerformAction(taPushIn);
  EXPECT_FALSE(Viewer.IsBusy());
  EXPECT_EQ(asked, 2) << "refused every time";
  allow = true;
  Act(taPushIn);
  Act(taPushIn);
  Act(taPullBack);
  EXPECT_EQ(asked, 3) << "not asked again in this run";
  // The last Act left the viewer idle, so this Restart is accepted and begins a new run.
  Viewer.Restart();
  allow = false;
  Viewer.PerformAction(taPushIn);
  EXPECT_EQ(asked, 4) << "asked again after a restart";
  // The refused action left the viewer at the root.
  EXPECT_EQ(Viewer.GetCurrentIndex(), 0);
}

TEST_F(AnimationViewerTest, TurnsTakeAQuarterTurnPerTransitionTimeTheShorterWayRound) {
  LoadDemo();
  // Lateral view turns from 0 to -π/2. That is a quarter turn in one transition time of 1.5
  // seconds, so after 0.75 seconds the angle is -π/4.
  Viewer.GetPanel().PressDown(cbLateralView);
  ASSERT_TRUE(Viewer.IsBusy());
  Now += 0.75;
  Viewer.AdvanceMotion();
  EXPECT_NEAR(Viewer.GetViewAngle(), -Pi / 4, 1e-5);
  Now += 0.75;
  Viewer.AdvanceMotion();
  EXPECT_FALSE(Viewer.IsBusy()) << "a quarter turn takes one transition time";
  EXPECT_FLOAT_EQ(Viewer.GetViewAngle(), -Pi / 2);

  // From 3 radians to -3 is 0.28 radians further on, not 6 back.
  Viewer.RotateTo(3.0f);
  Finish();
  Viewer.RotateTo(-3.0f);
  // After 0.1 seconds the angle has risen past 3 instead of falling. The turn goes on through π
  // towards -3.
  Now += 0.1;
  Viewer.AdvanceMotion();
  EXPECT_GT(Viewer.GetViewAngle(), 3.0f);
  Finish();
  // It arrives as exactly -3, so the angle is wrapped back into range after crossing π.
  EXPECT_FLOAT_EQ(Viewer.GetViewAngle(), -3.0f);

  Viewer.RotateTo(0);
  Finish();
  EXPECT_EQ(Viewer.GetViewAngle(), 0.0f);
}

TEST_F(AnimationViewerTest, HeldRotationTurnsUntilTheButtonIsReleased) {
  LoadDemo();
  TControlPanel& panel = Viewer.GetPanel();
  panel.show();
  // A held rotate left turns at the same rate, so 1.5 seconds gives π/2.
  QTest::mousePress(&panel.Button(cbRotateLeft), Qt::LeftButton);
  ASSERT_TRUE(Viewer.IsBusy());
  Now += 1.5;
  Viewer.AdvanceMotion();
  EXPECT_NEAR(Viewer.GetViewAngle(), Pi / 2, 1e-5);
  // An action is refused while a turn is held.
  Viewer.PerformAction(taPushIn);
  EXPECT_EQ(Viewer.GetCurrentIndex(), 0) << "no move while turning";
  QTest::mouseRelease(&panel.Button(cbRotateLeft), Qt::LeftButton);
  // The time up to the first AdvanceMotion after the release still counts. The further 1.5 seconds
  // therefore brings the turn to half a turn, with the sign left open by fabs.
  Now += 1.5;
  Viewer.AdvanceMotion();
  EXPECT_FALSE(Viewer.IsBusy());
  EXPECT_NEAR(std::fabs(Viewer.GetViewAngle()), Pi, 1e-4) << "half a turn";

  // Right by three quarters and then some: the angle is kept within half a turn.
  panel.PressDown(cbRotateRight);
  // 5.25 seconds is 3.5 quarter turns to the right from π, which gives π − 1.75π = −0.75π.
  Now += 5.25;
  Viewer.AdvanceMotion();
  panel.Release();
  // The clock has not moved, so this advance only ends the turn.
  Viewer.AdvanceMotion();
  EXPECT_FALSE(Viewer.IsBusy());
  // Comparing cos and sin accepts either way of writing the same direction. The next check keeps
  // the angle within ±π.
  EXPECT_NEAR(std::cos(Viewer.GetViewAngle()), std::cos(Pi - 3.5f * Pi / 2), 1e-4);
  EXPECT_NEAR(std::sin(Viewer.GetViewAngle()), std::sin(Pi - 3.5f * Pi / 2), 1e-4);
  EXPECT_LE(std::fabs(Viewer.GetViewAngle()), Pi + 1e-4);
}

TEST_F(AnimationViewerTest, TheViewSaysWhyNothingIsShown) {
  EXPECT_EQ(Viewer.GetFailureText(), "Animation file name property is not set");
  // The path is in the test folder, and the file is expected not to exist.
  const std::string missing = std::string(std::getenv("MERIVO_TEST_TMP") ? std::getenv("MERIVO_TEST_TMP") : "/tmp") +
                              "/no-such-animation.mvo";
  Viewer.SetFileName(missing);
  EXPECT_FALSE(Viewer.IsLoaded());
  EXPECT_EQ(Viewer.GetFailureText().toStdString(), "Failed to load animation file '" + missing + "'");
  EXPECT_FALSE(Viewer.GetLoadFailure().empty());
  // The words are on the view, in the colour that stands out from it.
  const QImage picture = Viewer.GetView().grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  const QColor ink = TRenderControl::ContrastColour(Viewer.GetColor());
  int inked = 0;
  // Counts pixels in a strip near the top left whose colour is within 90 summed channel steps of
  // the contrast colour. More than 30 such pixels means the message was drawn there in that
  // colour.
  for (int y = 8; y < 30; ++y) {
    for (int x = 8; x < 300; ++x) {
      const QColor c = picture.pixelColor(x, y);
      inked += std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) + std::abs(c.blue() - ink.blue()) < 90;
    }
  }
  EXPECT_GT(inked, 30);
  Viewer.SetHosted(true);
  // In hosted mode the message no longer names the path.
  EXPECT_EQ(Viewer.GetFailureText(), "Failed to load animation");

  // A good load clears it, a later bad one leaves nothing of the good one.
  LoadDemo();
  EXPECT_TRUE(Viewer.GetFailureText().isEmpty());
  ComPtr<IStream> broken = CreateMemoryStream();
  // 16 is the length of the text, so no terminating zero is written.
  WriteBuffer(*broken, "not an animation", 16);
  RewindStream(*broken);
  // These bytes are not a sequence, so loading throws. The earlier good load must not linger:
  // there is no current frame, the caption is empty and every action button is off.
  EXPECT_THROW(Viewer.LoadFromStream(*broken), E_ORV);
  EXPECT_FALSE(Viewer.IsLoaded());
  EXPECT_EQ(Viewer.GetCurrent(), nullptr);
  EXPECT_TRUE(Viewer.GetCaptionLabel().text().isEmpty());
  for (int32_t i = 0; i < TraineeActionCount; ++i) EXPECT_FALSE(Viewer.GetPanel().Button(i).isEnabled());
}

TEST_F(AnimationViewerTest, AnAnimationWithALookThePanelLacksDoesNotLoad) {
  TColonoscopySequence sequence;
  samples::BuildDemoAnimation(sequence);
  // 5 is outside the panel's looks, so the load is refused with the panel's own message and the
  // viewer stays unloaded.
  sequence.ControlPanelType = 5;
  ComPtr<IStream> stream = CreateMemoryStream();
  sequence.SaveToStream(*stream);
  RewindStream(*stream);
  try {
    Viewer.LoadFromStream(*stream);
    FAIL();
  } catch (const E_ORV& failure) {
    EXPECT_EQ(std::string(failure.what()), "Invalid control panel type");
  }
  EXPECT_FALSE(Viewer.IsLoaded());
}

// The side column is at least a third of the width and at least the panel width plus 100. For
// example, at 900 wide with the 136-pixel panel, side = max(236, 300) = 300, so the view is 600
// wide. At 236 wide, side = 236 and the view's width is 0.
TEST_F(AnimationViewerTest, TheLayoutKeepsViewCaptionAndPanelInTheirPlaces) {
  struct {
    int width, height, look;
  } cases[] = {{900, 600, 0}, {1500, 900, 2}, {236, 424, 1}};
  LoadDemo();
  for (const auto& c : cases) {
    Viewer.GetPanel().SetControlPanelType(c.look);
    Viewer.resize(c.width, c.height);
    QApplication::processEvents();
    const QSize panel = Viewer.GetPanel().size();
    const int side = std::max(panel.width() + 100, c.width / 3);
    // The minimum size is the panel plus 100 across and 200 down.
    EXPECT_EQ(Viewer.minimumSize(), QSize(panel.width() + 100, panel.height() + 200));
    EXPECT_EQ(Viewer.GetView().geometry(), QRect(0, 0, c.width - side, c.height)) << c.width;
    // The panel sits in the bottom right corner.
    EXPECT_EQ(Viewer.GetPanel().geometry(), QRect(QPoint(c.width - panel.width(), c.height - panel.height()), panel));
    const QRect caption = Viewer.GetCaptionLabel().geometry();
    EXPECT_EQ(caption.top(), 8);
    // QRect right() and bottom() are inclusive, hence the extra −1 after the 8-pixel margin. The
    // caption fills the side column above the panel.
    EXPECT_EQ(caption.right(), c.width - 8 - 1);
    EXPECT_EQ(caption.width(), c.width - (c.width - side) - 8);
    EXPECT_EQ(caption.bottom(), Viewer.GetPanel().y() - 8 - 1);
  }
}

// Sampling every third pixel, more than 100 distinct colours shows a shaded scene rather than a
// flat background. The picture grabbed right after Push in differs because the move's arrow is
// drawn.
TEST_F(AnimationViewerTest, TheViewShowsTheColonTheScopeAndTheArrowOfAMove) {
  LoadDemo();
  const QImage still = Viewer.GetView().grabFramebuffer();
  std::set<QRgb> colours;
  for (int y = 0; y < still.height(); y += 3) {
    for (int x = 0; x < still.width(); x += 3) colours.insert(still.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 100u) << "a drawn colon, not a plain colour";
  Viewer.PerformAction(taPushIn);
  const QImage moving = Viewer.GetView().grabFramebuffer();
  EXPECT_NE(moving, still) << "the arrow shows during the move";
  Finish();
  // Drawing failures reach OnFailure rather than being thrown, so the collected list has to be
  // empty.
  EXPECT_TRUE(Failures.empty()) << Failures.front();
}

}  // namespace
}  // namespace merivo

int main(int argc, char** argv) {
  // The attribute has to be set before the QApplication is created; it lets the viewer's OpenGL
  // contexts share resources.
  QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  // QApplication removes the arguments that Qt handles before Google Test parses the rest.
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
