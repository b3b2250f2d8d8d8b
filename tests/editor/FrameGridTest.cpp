// The frame grid: its rows, the selection requests under every pending grid
// command, and the commands of its pop-up menu, as sequences of clicks and
// commands with the rows, selection and messages they leave.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>

#include <functional>

#include "EditorFixture.h"
#include "colon/Colon.h"
#include "editor/EditorView.h"

namespace merivo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// One row as the author reads it: the frame number with its mark, each link
// cell that is not empty as "column=target", and the flags when set.
std::string RowText(const TFrameGridModel& Model, int Row) {
  // Builds the row text. For example, "2* 1=1" is frame 2 with its mark and a link in column 1 to
  // frame 1. Only columns 1 to 12 are read as links.
  std::string text = Model.Cell(0, Row).toStdString();
  for (int c = 1; c <= 12; ++c) {
    const QString cell = Model.Cell(c, Row);
    if (!cell.isEmpty()) text += " " + std::to_string(c) + "=" + cell.toStdString();
  }
  if (Model.Cell(TFrameGridModel::HiddenColumn, Row) == "Hidden") text += " Hidden";
  if (Model.Cell(TFrameGridModel::TaskCompletedColumn, Row) == "Yes") text += " Completed";
  return text;
}

std::vector<std::string> Rows(const TFrameGrid& Grid) {
  std::vector<std::string> rows;
  // Grid row 0 holds the column titles, so rows start at 1. Grid row r then shows frame r-1.
  for (int r = 1; r < Grid.Model().GridRowCount(); ++r) rows.push_back(RowText(Grid.Model(), r));
  return rows;
}

// One action of a case. Action is a pointer to a member of TEditorActions, so a case can name a
// command before any window exists; Run resolves it against the current window's actions.
struct TStep {
  enum { Click, Menu, DeleteUnused } Kind;
  int Column = 0, Row = 0;
  QAction* TEditorActions::*Action = nullptr;
  // Ok means no question is expected, and Run then scripts no answer.
  TMessageAnswer Answer = TMessageAnswer::Ok;  // for a question the command asks
};

TStep Click(int Column, int Row) { return {TStep::Click, Column, Row}; }
TStep Menu(QAction* TEditorActions::*Action, TMessageAnswer Answer = TMessageAnswer::Ok) {
  return {TStep::Menu, 0, 0, Action, Answer};
}
TStep DeleteUnused() { return {TStep::DeleteUnused}; }

// Expected state after all steps. Selection is (column, row) in grid coordinates, Messages are the
// message texts in order, and Changed is the expected TaskChanged.
struct TGridCase {
  const char* Name;
  int Frames;
  std::function<void(TColonoscopySequence&)> Prepare;
  std::vector<TStep> Steps;
  std::vector<std::string> Rows;
  QPoint Selection;  // column, row
  std::vector<std::string> Messages;
  bool Changed;
};

// Slot s shows in column s+1. For example, LinkTo(s, 2, 0, 1) shows as "2* 1=1", and slot 3 of
// frame 0 is the one cleared by clicking column 4 of row 1 and choosing Unlink.
void LinkTo(TColonoscopySequence& Sequence, int From, int Slot, int To) {
  TColonoscopySequenceNodes& frames = Sequence.GetFrames();
  frames.GetFrame(From)->Links[Slot] = frames.GetFrame(To);
}

const auto NoLinks = [](TColonoscopySequence&) {};

class FrameGrid : public EditorWindow {
 protected:
  // A click as the grid sees it: the press asks for the cell, and the
  // release asks again when the selection is not there.
  void ClickCell(int Column, int Row) {
    // A pending command can take the press, and then the release is offered as a second request.
    // As the cases show, a link command absorbs the whole first click, and only the next click
    // moves the selection.
    TFrameGrid& grid = window->GetGrid();
    grid.RequestSelection(Column, Row);
    if (grid.SelectedColumn() != Column || grid.SelectedRow() != Row) grid.RequestSelection(Column, Row);
  }

  void Run(const TStep& Step) {
    switch (Step.Kind) {
      case TStep::Click:
        ClickCell(Step.Column, Step.Row);
        break;
      case TStep::Menu: {
        // An answer is queued only when the case expects a question, so no stray answer is left
        // for a later one.
        if (Step.Answer != TMessageAnswer::Ok) dialogs->Answers.push_back(Step.Answer);
        // The menu is prepared first so that enabled states are those the user would see. A failed
        // ASSERT ends only this step, and the case loop goes on.
        window->PrepareGridMenu();
        QAction* action = window->GetActions().*Step.Action;
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        action->trigger();
        break;
      }
      case TStep::DeleteUnused:
        // The actions menu is prepared before the command is triggered, as opening the menu would
        // do.
        window->PrepareMenu(*window->GetActions().ActionsMenu);
        window->GetActions().DeleteUnusedFrames->trigger();
        break;
    }
  }
};

// In the expected rows, "*" marks a frame other than the root that no frame links to. For example,
// "delete unused frames" starts with 2→1: the first pass removes frame 2, which leaves frame 1
// unlinked ("1*"), and the second pass removes frame 1 too. Deleting the last row keeps the column
// and moves to the new last row, from (3,3) to (3,2).
TEST_F(FrameGrid, CommandSequences) {
  using A = TEditorActions;
  const std::string query = "Node is linked to by other nodes. Do you still wish to delete?";
  const TGridCase cases[] = {
      {"one frame", 1, NoLinks, {Menu(&A::DeleteFrame)}, {"0"}, {1, 1}, {"Cannot delete root node"}, false},
      {"switching rows", 3, NoLinks, {Click(4, 3), Click(2, 2)}, {"0", "1*", "2*"}, {2, 2}, {}, false},
      {"a frame reached only from an unreferenced one",
       3,
       [](TColonoscopySequence& s) { LinkTo(s, 2, 0, 1); },
       {},
       {"0", "1", "2* 1=1"},
       {1, 1},
       {},
       false},
      {"delete unused frames, once", 3, [](TColonoscopySequence& s) { LinkTo(s, 2, 0, 1); }, {DeleteUnused()},
       {"0", "1*"}, {1, 1}, {}, false},
      {"delete unused frames, twice", 3, [](TColonoscopySequence& s) { LinkTo(s, 2, 0, 1); },
       {DeleteUnused(), DeleteUnused()}, {"0"}, {1, 1}, {}, false},
      {"deleting the root asks and leaves the next frame as root", 2, NoLinks,
       {Menu(&A::DeleteFrame, TMessageAnswer::Yes)}, {"0"}, {1, 1}, {query}, true},
      {"deleting the root is cancelled by No", 2, NoLinks, {Menu(&A::DeleteFrame, TMessageAnswer::No)},
       {"0", "1*"}, {1, 1}, {query}, false},
      {"deleting the last row selects the new last row", 3, NoLinks, {Click(3, 3), Menu(&A::DeleteFrame)},
       {"0", "1*"}, {3, 2}, {}, true},
      {"a frame cannot link to itself", 2, NoLinks, {Menu(&A::LinkToExistingFrame), Click(6, 1)}, {"0", "1*"},
       {6, 1}, {"Node cannot link to itself"}, false},
      {"a link leaves the selection where it was", 2, NoLinks, {Menu(&A::LinkToExistingFrame), Click(5, 2)},
       {"0 1=1", "1"}, {1, 1}, {}, true},
      {"after a link the next click selects", 2, NoLinks,
       {Menu(&A::LinkToExistingFrame), Click(5, 2), Click(5, 2)}, {"0 1=1", "1"}, {5, 2}, {}, true},
      {"a link from a column without slot title goes to a hidden slot", 2, NoLinks,
       {Click(14, 1), Menu(&A::LinkToExistingFrame), Click(2, 2)}, {"0", "1"}, {14, 1}, {}, true},
      {"unlinking an empty slot still marks a change", 2, NoLinks, {Menu(&A::Unlink)}, {"0", "1*"}, {1, 1}, {},
       true},
      {"unlinking", 2, [](TColonoscopySequence& s) { LinkTo(s, 0, 3, 1); }, {Click(4, 1), Menu(&A::Unlink)},
       {"0", "1*"}, {4, 1}, {}, true},
      {"inserting before the root makes a new root", 2, [](TColonoscopySequence& s) { LinkTo(s, 0, 0, 1); },
       {Menu(&A::InsertFrameBefore)}, {"0", "1* 1=2", "2"}, {1, 1}, {}, false},
      {"inserting after moves the selection to the new frame", 2, NoLinks, {Menu(&A::InsertFrameAfter)},
       {"0", "1*", "2*"}, {1, 2}, {}, false},
      {"a link to a new frame", 1, NoLinks, {Click(3, 1), Menu(&A::LinkToNewFrame)}, {"0 3=1", "1"}, {3, 2}, {},
       true},
      {"copy to frame moves to the target", 3, NoLinks, {Menu(&A::CopyToFrame), Click(2, 3)}, {"0", "1*", "2*"},
       {2, 3}, {}, true},
      {"copy from frame stays", 3, NoLinks, {Menu(&A::CopyFromFrame), Click(2, 3)}, {"0", "1*", "2*"}, {1, 1}, {},
       true},
      {"flags", 2, NoLinks, {Click(1, 2), Menu(&A::Hidden), Menu(&A::TaskCompleted)}, {"0", "1* Hidden Completed"},
       {1, 2}, {}, true},
  };
  // Messages and answers are cleared and the window is dropped before each case. OpenSmall makes a
  // window only when none exists, so every case starts on a new window.
  for (const TGridCase& c : cases) {
    SCOPED_TRACE(c.Name);
    dialogs->Messages.clear();
    dialogs->Answers.clear();
    window.reset();
    OpenSmall(c.Frames, c.Prepare);
    for (const TStep& step : c.Steps) Run(step);
    EXPECT_THAT(Rows(window->GetGrid()), ElementsAreArray(c.Rows));
    EXPECT_EQ(c.Selection, QPoint(window->GetGrid().SelectedColumn(), window->GetGrid().SelectedRow()));
    EXPECT_THAT(Messages(), ElementsAreArray(c.Messages));
    EXPECT_EQ(c.Changed, window->TaskChanged);
  }
}

// Frame 1 stores X = 0.05 for colon node 3, while node 5 of the live colon is moved on frame 0.
// Clicking grid row 2 must save the live state into frame 0 and then load frame 1's.
TEST_F(FrameGrid, SwitchingRowsStoresTheLiveModelsAndShowsTheOtherFrame) {
  OpenSmall(2, [](TColonoscopySequence& s) {
    s.GetFrames().GetFrame(1)->State.ColonPlacements[3].Position.X = 0.05f;
  });
  TColonoscopySequence& sequence = window->GetSequence();
  TPlacement moved = sequence.GetColon().GetNodePlacement(5);
  moved.Position.Y += 0.01f;
  sequence.GetColon().SetNodePlacement(5, moved);
  ClickCell(1, 2);
  EXPECT_EQ(0.05f, sequence.GetColon().GetNodePlacement(3).Position.X);
  EXPECT_EQ(moved, sequence.GetFrames().GetFrame(0)->State.ColonPlacements[5]);
}

// Copy-to and clicking grid row 3 (frame 2) leave the live colon as it was and do not store it
// into frame 0. The next switch, to grid row 2, stores the live state into frame 2, the copy
// target.
TEST_F(FrameGrid, CopyToKeepsTheViewsAndTheNextSwitchStoresIntoTheTarget) {
  OpenSmall(3);
  TColonoscopySequence& sequence = window->GetSequence();
  TPlacement moved = sequence.GetColon().GetNodePlacement(5);
  moved.Position.Z += 0.02f;
  sequence.GetColon().SetNodePlacement(5, moved);
  Run(Menu(&TEditorActions::CopyToFrame));
  ClickCell(1, 3);
  EXPECT_EQ(moved, sequence.GetColon().GetNodePlacement(5));  // the views are unchanged
  EXPECT_NE(moved, sequence.GetFrames().GetFrame(0)->State.ColonPlacements[5]);
  ClickCell(1, 2);
  EXPECT_EQ(moved, sequence.GetFrames().GetFrame(2)->State.ColonPlacements[5]);
}

// Without an animation, the grid menu's commands are disabled and unchecked. The grid still has
// its title row and one empty row.
TEST_F(FrameGrid, MenuWithoutAnAnimationIsDisabledAndUnchecked) {
  MakeWindow();
  window->PrepareGridMenu();
  const TEditorActions& a = window->GetActions();
  for (QAction* action : {a.LinkToExistingFrame, a.Unlink, a.DeleteFrame, a.Hidden, a.TaskCompleted}) {
    EXPECT_FALSE(action->isEnabled());
    EXPECT_FALSE(action->isChecked());
  }
  EXPECT_THAT(Rows(window->GetGrid()), ElementsAre(""));
  EXPECT_EQ("Push in", window->GetGrid().Model().Cell(1, 0));
  EXPECT_EQ("Task completed", window->GetGrid().Model().Cell(14, 0));
}

// The window is shown and settled so that visualRect gives real positions for mouse clicks.
TEST_F(FrameGrid, ClicksOnTheGridAskBeforeTheyMove) {
  OpenSmall(3);
  window->show();
  Settle();
  TFrameGrid& grid = window->GetGrid();
  const QRect cell = grid.visualRect(grid.Model().index(2, 3));  // row 3, column 3
  // Under the link command, the first real click links frame 0 to frame 2 ("0 1=2") and leaves
  // frame 1 unlinked ("1*"), while the selection stays at (1,1). Only the second click selects the
  // cell.
  Run(Menu(&TEditorActions::LinkToExistingFrame));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(QPoint(1, 1), QPoint(grid.SelectedColumn(), grid.SelectedRow()));
  EXPECT_THAT(Rows(grid), ElementsAre("0 1=2", "1*", "2"));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(QPoint(3, 3), QPoint(grid.SelectedColumn(), grid.SelectedRow()));
  // The frame numbers cannot be selected.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.Model().index(0, 0)).center());
  EXPECT_EQ(QPoint(3, 3), QPoint(grid.SelectedColumn(), grid.SelectedRow()));
}

}  // namespace
}  // namespace merivo::testing
