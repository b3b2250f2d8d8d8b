// The views: edit and simulation modes, the simulation from idle time and
// its failure, dragging a colon node, the held keys of edit endoscope mode,
// and the colon commands of the views' pop-up menu.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>

#include "EditorFixture.h"
#include "colon/Colon.h"
#include "editor/EditorView.h"
#include "endoscope/Endoscope.h"
#include "foundation/StreamIO.h"
#include "sequence/SequenceMessages.h"
#include "ui/Application.h"

namespace merivo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Views : public EditorWindow {
 protected:
  void SetUp() override {
    EditorWindow::SetUp();
    TApplication::Instance()->ApplicationStateChange(Qt::ApplicationActive);
  }
};

TEST_F(Views, EnteringEditColonModeStopsTheEndoscopeSimulation) {
  struct Case {
    int32_t simulation, mode, expected;
  };
  const Case cases[] = {
      {smEndoscopeAndColon, emEditColon, smColon}, {smEndoscope, emEditColon, smNone},
      {smColon, emEditColon, smColon},             {smEndoscopeAndColon, emEditEndoscope, smEndoscopeAndColon},
      {smEndoscope, emNone, smEndoscope},
  };
  OpenDemo();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.simulation) + " " + std::to_string(c.mode));
    // Returning to emNone first means each case sets its simulation outside any edit mode, so no
    // case depends on the mode the previous case left behind.
    window->SetEditMode(emNone);
    window->SetSimulationMode(c.simulation);
    window->SetEditMode(c.mode);
    EXPECT_EQ(c.mode, window->EditMode);
    EXPECT_EQ(c.expected, window->SimulationMode);
    // The idle handler is expected to exist exactly when a simulation is still running after the
    // mode change.
    EXPECT_EQ(c.expected != smNone, window->HasIdleHandler());
  }
}

TEST_F(Views, TheSKeySwitchesTheWholeSimulation) {
  OpenDemo();
  // Plain S toggles between smNone and smEndoscopeAndColon. Shift+S is reported as unhandled and
  // leaves the mode alone, so the second plain S switches the simulation off again.
  EXPECT_TRUE(window->WindowKeyDown(Qt::Key_S, {}));
  EXPECT_EQ(smEndoscopeAndColon, window->SimulationMode);
  EXPECT_FALSE(window->WindowKeyDown(Qt::Key_S, Qt::ShiftModifier));
  EXPECT_TRUE(window->WindowKeyDown(Qt::Key_S, {}));
  EXPECT_EQ(smNone, window->SimulationMode);
  // The keys that move through the grid never reach it.
  for (int key : {Qt::Key_PageUp, Qt::Key_Home, Qt::Key_Left, Qt::Key_Delete}) EXPECT_TRUE(window->WindowKeyDown(key, {}));
}

TEST_F(Views, ViewerMenuInEditColonMode) {
  OpenDemo();
  const TEditorActions& a = window->GetActions();
  window->SetEditMode(emEditColon);
  // The enabled and checked states are computed by PrepareViewerMenu, so it is called again after
  // each change of selection before the actions are inspected.
  window->PrepareViewerMenu();
  EXPECT_FALSE(a.SimulateEndoscope->isEnabled());
  EXPECT_FALSE(a.SimulateEndoscopeAndColon->isEnabled());
  EXPECT_TRUE(a.SimulateColon->isEnabled());
  EXPECT_TRUE(a.NoSimulation->isChecked());
  // With no node selected, every node command on the menu is disabled.
  for (QAction* action : {a.Free, a.FixedPosition, a.FixedPositionAndOrientation, a.Delete, a.Disconnect,
                          a.SetMesenteryDefaultLength, a.Visible})
    EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
  // With node 4 selected, Free and Delete become available but Disconnect stays disabled.
  window->GetSequence().GetColon().SelectNode(4);
  window->PrepareViewerMenu();
  EXPECT_TRUE(a.Free->isEnabled());
  EXPECT_TRUE(a.Delete->isEnabled());
  EXPECT_FALSE(a.Disconnect->isEnabled());
}

TEST_F(Views, IdleStepsAdvanceOnlyWhileTheApplicationIsActive) {
  OpenDemo();
  window->SetSimulationMode(smEndoscopeAndColon);
  TEndoscope& endoscope = window->GetSequence().GetEndoscope();
  // While the application is inactive, an idle step reports done and leaves endoscope node 0
  // exactly where it was. Once the application is active again, the same call reports not done.
  TApplication::Instance()->ApplicationStateChange(Qt::ApplicationInactive);
  const TPlacement before = endoscope.GetNodePlacement(0);
  bool done = false;
  window->IdleStep(done);
  EXPECT_TRUE(done);
  EXPECT_EQ(before, endoscope.GetNodePlacement(0));
  TApplication::Instance()->ApplicationStateChange(Qt::ApplicationActive);
  window->IdleStep(done);
  EXPECT_FALSE(done);
}

TEST_F(Views, AFailingSubstepSwitchesTheSimulationOffWithItsMessage) {
  OpenDemo();
  TColon& colon = window->GetSequence().GetColon();
  // A NaN in node 7's X coordinate makes the next colon substep fail.
  TPlacement broken = colon.GetNodePlacement(7);
  broken.Position.X = std::numeric_limits<float>::quiet_NaN();
  colon.SetNodePlacement(7, broken);
  std::vector<TPlacement> before;
  // The loop is inclusive because a colon with n segments has n + 1 nodes.
  for (int32_t i = 0; i <= colon.GetSegmentCount(); ++i) before.push_back(colon.GetNodePlacement(i));
  window->SetSimulationMode(smColon);
  bool done = false;
  try {
    // The failure is driven through the application's idle event. The caught exception is then
    // passed to HandleException, which is expected to stop the simulation, remove the idle handler
    // and post exactly one SimulationErrorMessage.
    ApplicationEvents().HandleIdle(nullptr, done);
    ADD_FAILURE() << "the step did not fail";
  } catch (...) {
    ApplicationEvents().HandleException(nullptr, std::current_exception());
  }
  EXPECT_EQ(smNone, window->SimulationMode);
  EXPECT_FALSE(window->HasIdleHandler());
  EXPECT_THAT(Messages(), ElementsAre(SimulationErrorMessage));
  // Nothing of the failed step reached the colon.
  for (int32_t i = 0; i <= colon.GetSegmentCount(); ++i) {
    const TPlacement now = colon.GetNodePlacement(i);
    // memcmp compares raw bytes, so the NaN stored in node 7 matches itself. A float comparison
    // would never find NaN equal to NaN.
    EXPECT_EQ(0, std::memcmp(&before[static_cast<size_t>(i)], &now, sizeof(TPlacement))) << i;
  }
}

TEST_F(Views, DraggingAColonNodeMovesIt) {
  OpenDemo();
  window->show();
  // The window is shown and settled so the view has a size and a projection. FrameToScreen then
  // gives node 20's pixel position, rounded to the nearest pixel, and the ASSERT checks that this
  // pixel lies inside the view.
  Settle(100);
  window->SetEditMode(emEditColon);
  TEditorView& view = window->GetLeftView();
  TColon& colon = window->GetSequence().GetColon();
  const int32_t node = 20;
  const TPlacement before = colon.GetNodePlacement(node);
  const TVector3D screen = view.GetObjectViewer().FrameToScreen(nullptr, before.Position);
  const QPoint start(static_cast<int>(std::lround(screen.X)), static_cast<int>(std::lround(screen.Y)));
  ASSERT_TRUE(view.rect().contains(start));
  QTest::mousePress(&view, Qt::LeftButton, {}, start);
  EXPECT_TRUE(colon.IsNodeSelected(node));
  QTest::mouseMove(&view, start + QPoint(25, 0));
  QTest::mouseRelease(&view, Qt::LeftButton, {}, start + QPoint(25, 0));
  // A 25-pixel drag to the right is expected to increase the node's X by more than 0.01 and to
  // mark the task as changed.
  EXPECT_GT(colon.GetNodePlacement(node).Position.X, before.Position.X + 0.01f);
  EXPECT_TRUE(window->TaskChanged);
}

TEST_F(Views, HeldKeysSteerTheScopesOuterEnd) {
  OpenDemo();
  window->SetEditMode(emEditEndoscope);
  TEndoscope& endoscope = window->GetSequence().GetEndoscope();
  // Node 0 is the tip, so index GetNumLinks is the scope's outer end.
  const int32_t outer = endoscope.GetNumLinks();
  const TPlacement before = endoscope.GetNodePlacement(outer);
  const TVector3D along = window->GetSequence().GetColon().GetEntryPlacement().Direction;
  // Keys held anywhere in the application count; another window keeps the
  // editor's own key handling out of it.
  QWidget elsewhere;
  // Keys are pressed on a separate widget, so the movement can only come from the held-key state
  // that IdleStep reads.
  QTest::keyPress(&elsewhere, Qt::Key_Up);
  bool done = false;
  window->IdleStep(done);
  QTest::keyRelease(&elsewhere, Qt::Key_Up);
  const TPlacement after = endoscope.GetNodePlacement(outer);
  // One idle step with Up held moves the outer end 0.002 along the colon's entry direction. For
  // example, with a direction of (0, 0, 1) only Z grows, by 0.002.
  EXPECT_NEAR(before.Position.X + 0.002 * along.X, after.Position.X, 1e-6);
  EXPECT_NEAR(before.Position.Y + 0.002 * along.Y, after.Position.Y, 1e-6);
  EXPECT_NEAR(before.Position.Z + 0.002 * along.Z, after.Position.Z, 1e-6);
  EXPECT_TRUE(window->TaskChanged);

  // With Ctrl the tip angulates, within -1 .. 1.
  QTest::keyPress(&elsewhere, Qt::Key_Control);
  QTest::keyPress(&elsewhere, Qt::Key_Left, Qt::ControlModifier);
  // Fifty steps with Ctrl+Left held drive the X angulation to the clamp at 1.0. The result is
  // compared exactly, so it must stop at the limit rather than overshoot.
  for (int i = 0; i < 50; ++i) window->IdleStep(done);
  QTest::keyRelease(&elsewhere, Qt::Key_Left, Qt::ControlModifier);
  QTest::keyRelease(&elsewhere, Qt::Key_Control);
  EXPECT_EQ(1.0f, endoscope.GetAngulationX());
}

TEST_F(Views, DeletingColonNodesKeepsEveryFrameUsable) {
  // After a node is deleted from the two-frame sequence, switching the grid to row 2 and back
  // captures the current frame and applies the other one. No message appears, and the colon ends
  // with nodes - 2 segments (nodes - 1 nodes).
  OpenSmall(2);
  window->SetEditMode(emEditColon);
  TColonoscopySequence& sequence = window->GetSequence();
  const int32_t nodes = sequence.GetColonNodeCount();
  sequence.GetColon().SelectNode(5);
  window->PrepareViewerMenu();
  window->GetActions().Delete->trigger();
  EXPECT_EQ(nodes - 1, sequence.GetColonNodeCount());
  EXPECT_TRUE(window->TaskChanged);
  // Switching frames captures and applies without complaint.
  window->GetGrid().RequestSelection(1, 2);
  window->GetGrid().RequestSelection(1, 1);
  EXPECT_THAT(Messages(), IsEmpty());
  EXPECT_EQ(nodes - 2, sequence.GetColon().GetSegmentCount());

  // Node 0 is the entry node. Deleting it is refused with EntryColonNodeCannotBeDeleted, and the
  // node count stays at nodes - 1.
  sequence.GetColon().SelectNode(0);
  window->PrepareViewerMenu();
  window->GetActions().Delete->trigger();
  EXPECT_THAT(Messages(), ElementsAre(sequence_messages::EntryColonNodeCannotBeDeleted));
  EXPECT_EQ(nodes - 1, sequence.GetColonNodeCount());
}

TEST_F(Views, InsertingIntoASegmentAddsANodeToEveryFrame) {
  OpenSmall(2);
  window->SetEditMode(emEditColon);
  TColonoscopySequence& sequence = window->GetSequence();
  const int32_t nodes = sequence.GetColonNodeCount();
  window->show();
  Settle(50);
  // A right click on the middle of segment 3 selects it for the menu.
  TEditorView& view = window->GetLeftView();
  TColon& colon = sequence.GetColon();
  // The midpoint of segment 3, projected to pixels, is the target of a right click through
  // ViewMouseDown. The test checks only that some segment is selected, not which one.
  const TVector3D middle = colon.SegmentPoint(3, 0.5f);
  const TVector3D screen = view.GetObjectViewer().FrameToScreen(nullptr, middle);
  window->ViewMouseDown(view, Qt::RightButton, {}, QPoint(std::lround(screen.X), std::lround(screen.Y)));
  int32_t segment = -1;
  ASSERT_TRUE(colon.GetSelectedSegment(segment));
  window->PrepareViewerMenu();
  window->GetActions().Insert->trigger();
  // Inserting into a segment adds one node, so the node count becomes nodes + 1 and the segment
  // count equals the old node count.
  EXPECT_EQ(nodes + 1, sequence.GetColonNodeCount());
  EXPECT_EQ(nodes, sequence.GetColon().GetSegmentCount());
  EXPECT_TRUE(window->TaskChanged);
}

TEST_F(Views, ADragCarriesOnInTheOtherView) {
  OpenDemo();
  window->show();
  Settle(100);
  window->SetEditMode(emEditColon);
  TEditorView& left = window->GetLeftView();
  TEditorView& right = window->GetRightView();
  TColon& colon = window->GetSequence().GetColon();
  const TVector3D screen = left.GetObjectViewer().FrameToScreen(nullptr, colon.GetNodePlacement(20).Position);
  const QPoint start(static_cast<int>(std::lround(screen.X)), static_cast<int>(std::lround(screen.Y)));
  QTest::mousePress(&left, Qt::LeftButton, {}, start);
  // A move that reaches the right view hands the mouse over to it.
  QTest::mouseMove(&left, left.mapFromGlobal(right.mapToGlobal(QPoint(10, 10))));
  EXPECT_TRUE(right.HasMouseCapture());
  EXPECT_EQ(&right, QWidget::mouseGrabber());
  QTest::mouseRelease(&right, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_FALSE(right.HasMouseCapture());
  EXPECT_EQ(nullptr, QWidget::mouseGrabber());
}

TEST_F(Views, EscapeCancelsADrag) {
  OpenDemo();
  window->show();
  Settle(100);
  window->SetEditMode(emEditColon);
  TEditorView& view = window->GetLeftView();
  TColon& colon = window->GetSequence().GetColon();
  const TPlacement before = colon.GetNodePlacement(20);
  const TVector3D screen = view.GetObjectViewer().FrameToScreen(nullptr, before.Position);
  const QPoint start(static_cast<int>(std::lround(screen.X)), static_cast<int>(std::lround(screen.Y)));
  QTest::mousePress(&view, Qt::LeftButton, {}, start);
  QTest::mouseMove(&view, start + QPoint(20, 0));
  // Escape is consumed during a drag. The node keeps the position the 20-pixel move gave it
  // instead of returning to before, and the later 40-pixel move leaves it untouched.
  EXPECT_TRUE(window->WindowKeyDown(Qt::Key_Escape, {}));
  // The node stays where the drag left it; the mouse no longer moves it.
  const TPlacement cancelled = colon.GetNodePlacement(20);
  EXPECT_NE(before, cancelled);
  QTest::mouseMove(&view, start + QPoint(40, 0));
  EXPECT_EQ(cancelled, colon.GetNodePlacement(20));
  // The release still has to be sent so the test leaves no button held.
  QTest::mouseRelease(&view, Qt::LeftButton, {}, start + QPoint(40, 0));
}

TEST_F(Views, APictureThatCannotBeLoadedIsReportedOnce) {
  OpenDemo();
  // The embedded wall texture no longer reads as a picture.
  const ComPtr<IStream> wall = window->GetSequence().GetColonWallTextureData();
  // Overwriting the embedded wall texture stream with text and clearing TexturesLoaded forces a
  // reload that fails.
  RewindStream(*wall);
  WriteString(*wall, "not a picture");
  window->TexturesLoaded = false;
  window->show();
  // Three refreshes give three chances to load, yet exactly one message is expected and
  // TexturesLoaded stays false.
  for (int i = 0; i < 3; ++i) {
    window->RefreshAll();
    Settle(50);
  }
  EXPECT_THAT(Messages(), ElementsAre("Graphics error. Failed to load colon texture."));
  EXPECT_FALSE(window->TexturesLoaded);
}

TEST_F(Views, TheWindowSeesKeysBeforeTheGrid) {
  OpenSmall(3);
  window->show();
  Settle(50);
  TFrameGrid& grid = window->GetGrid();
  grid.setFocus();
  // Down is handled by the grid, which moves the selection to row 1. S typed with the grid focused
  // still reaches the window and starts the whole simulation.
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(1, grid.SelectedRow());
  QTest::keyClick(&grid, Qt::Key_S);
  EXPECT_EQ(smEndoscopeAndColon, window->SimulationMode);
}

TEST_F(Views, UpAndDownInEditEndoscopeModeRefitTheScopeDeeper) {
  OpenDemo();
  window->SetEditMode(emEditEndoscope);
  TColonoscopySequenceNode& frame = *window->GetSequence().GetFrames().GetRoot();
  const float depth = frame.State.InsertionDepth;
  const TPlacement tip = window->GetSequence().GetEndoscope().GetNodePlacement(0);
  // Shift+Up in edit endoscope mode deepens the root frame's insertion by 0.02, sets
  // EndoscopeFromColon to 1, refits the scope so its tip moves, and marks the task changed.
  EXPECT_TRUE(window->WindowKeyDown(Qt::Key_Up, Qt::ShiftModifier));
  EXPECT_FLOAT_EQ(depth + 0.02f, frame.State.InsertionDepth);
  EXPECT_EQ(1, frame.State.EndoscopeFromColon);
  EXPECT_NE(tip, window->GetSequence().GetEndoscope().GetNodePlacement(0));
  EXPECT_TRUE(window->TaskChanged);
  // Not while a simulation runs.
  window->SetSimulationMode(smEndoscope);
  // While a simulation runs, Down is still consumed, but the insertion depth stays at depth +
  // 0.02.
  EXPECT_TRUE(window->WindowKeyDown(Qt::Key_Down, {}));
  EXPECT_FLOAT_EQ(depth + 0.02f, frame.State.InsertionDepth);
}

}  // namespace
}  // namespace merivo::testing
