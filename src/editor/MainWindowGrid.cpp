// The frame grid's side of the main window: which frame the live models
// stand for, the pending grid commands that the next selection request
// carries out, and the commands of the grid's pop-up menu.

#include <memory>

#include "editor/MainWindow.h"
#include "sequence/ColonoscopySequence.h"
#include "ui/Dialogs.h"

namespace merivo {

// Every command here that adds, removes, links or unlinks frames calls this before it reads rows
// again, so that FrameAtRow and the grid's rows agree with the sequence.
void TMain::RefreshGrid() { Grid->Refresh(*Sequence); }

TColonoscopySequenceNode* TMain::FrameAtRow(int Row) const { return Grid->Model().FrameAtRow(Row); }

TColonoscopySequenceNode* TMain::SelectedFrame() const { return FrameAtRow(Grid->SelectedRow()); }

// Slots count from the grid's second column: column 1 gives slot 0, and column 3 gives slot 2 of
// the frame's Links.
int TMain::SelectedSlot() const { return Grid->SelectedColumn() - 1; }

void TMain::GridSelectCell(int Column, int Row, bool& Accept) {
  (void)Column;
  // With no task open, or when either the selected row or the clicked row has no frame, nothing
  // happens and the grid's selection request stays accepted.
  if (!TaskOpen) return;
  TColonoscopySequenceNode* current = SelectedFrame();
  TColonoscopySequenceNode* clicked = FrameAtRow(Row);
  if (!current || !clicked) return;
  TColonoscopySequence& sequence = *Sequence;
  try {
    switch (GridMode) {
      // The live models are stored into the frame being left before the clicked frame is loaded,
      // so edits made in the views stay with the frame they were made in. Clicking the frame
      // already shown only stops the simulation.
      case gmNormal:
        SetSimulationMode(smNone);
        if (clicked == current) return;
        sequence.CaptureFrame(*current);
        sequence.ApplyFrame(*clicked);
        RefreshAll();
        return;
      case gmLinkToExisting:
        SetSimulationMode(smNone);
        // This is set before the self-link check, so the next selection request is swallowed
        // whichever way the link goes.
        GridMode = gmSkipNextSelection;
        if (clicked == current) {
          ShowMessage(this, "Node cannot link to itself");
          return;
        }
        // The selected column's slot of the current frame now points at the clicked frame. Accept
        // false keeps the cursor on the current frame.
        current->Links[SelectedSlot()] = clicked;
        RefreshGrid();
        TaskChanged = true;
        Accept = false;
        return;
      case gmCopyTo:
        SetSimulationMode(smNone);
        GridMode = gmNormal;
        // The clicked frame takes the current frame's stored contents. The live models are not
        // captured first.
        clicked->Assign(*current);
        TaskChanged = true;
        return;
      case gmCopyFrom:
        SetSimulationMode(smNone);
        GridMode = gmSkipNextSelection;
        Accept = false;
        // This is the reverse direction: the current frame is overwritten from the clicked one and
        // loaded into the live models, while the selection stays put.
        current->Assign(*clicked);
        sequence.ApplyFrame(*current);
        TaskChanged = true;
        RefreshAll();
        return;
      case gmSkipNextSelection:
        // This swallows one selection request left over from a link or a copy-from, then returns
        // to normal clicks.
        GridMode = gmNormal;
        Accept = false;
        return;
      case gmCopySelectedColonNodes:
        SetSimulationMode(smNone);
        GridMode = gmNormal;
        // The live models go into the current frame first, so the copied nodes are the ones as
        // they stand in the views. The views then switch to the clicked frame, and the grid moves
        // to it.
        sequence.CaptureFrame(*current);
        sequence.CopySelectedColonNodes(*clicked);
        sequence.ApplyFrame(*clicked);
        RefreshAll();
        TaskChanged = true;
        return;
      default:
        return;
    }
  } catch (...) {
    // The selection stays where it was; the failure goes to the window's
    // handler like any other.
    Accept = false;
    HandleException(std::current_exception());
  }
}

// This only arms the mode; the link itself is made by the next GridSelectCell.
void TMain::LinkToExistingNodeActionExecute() { GridMode = gmLinkToExisting; }

void TMain::LinkToNewNodeActionExecute() {
  TColonoscopySequenceNode* current = SelectedFrame();
  if (!current) return;
  TColonoscopySequence& sequence = *Sequence;
  // Capturing first means the new frame, assigned from the current one, starts from the live
  // models as they stand.
  sequence.CaptureFrame(*current);
  auto created = std::make_unique<TColonoscopySequenceNode>();
  TColonoscopySequenceNode* frame = created.get();
  // The frame list takes the node from release(), and frame is kept for the link and the selection
  // below.
  sequence.GetFrames().Add(created.release());
  current->Links[SelectedSlot()] = frame;
  frame->Assign(*current);
  sequence.ApplyFrame(*frame);
  RefreshGrid();
  SetSimulationMode(smNone);
  // The last grid row is selected, as the row of the appended frame.
  Grid->SetSelection(Grid->SelectedColumn(), Grid->Model().GridRowCount() - 1);
  TaskChanged = true;
  RefreshAll();
}

void TMain::UnlinkActionExecute() {
  TColonoscopySequenceNode* current = SelectedFrame();
  if (!current) return;
  current->Links[SelectedSlot()] = nullptr;
  RefreshGrid();
  TaskChanged = true;
}

void TMain::InsertSequenceNode(bool After) {
  TColonoscopySequenceNode* current = SelectedFrame();
  if (!current) return;
  TColonoscopySequence& sequence = *Sequence;
  auto created = std::make_unique<TColonoscopySequenceNode>();
  TColonoscopySequenceNode* frame = created.get();
  frame->Assign(*current);
  TColonoscopySequenceNodes& frames = sequence.GetFrames();
  // The unique_ptr keeps the node until the insertion reports success; on false it is freed when
  // created leaves scope.
  const bool inserted = After ? frames.InsertFrameAfter(frame, current) : frames.InsertFrameBefore(frame, current);
  if (!inserted) return;
  created.release();
  RefreshGrid();
  // Only "after" moves the selection one row down, onto the new frame; both cases then load the
  // new frame into the views.
  if (After) Grid->SetSelection(Grid->SelectedColumn(), Grid->SelectedRow() + 1);
  sequence.ApplyFrame(*frame);
}

void TMain::DeleteSequenceNodeActionExecute() {
  TColonoscopySequenceNode* current = SelectedFrame();
  if (!current) return;
  TColonoscopySequenceNodes& frames = Sequence->GetFrames();
  // A sequence with a single frame keeps it: that frame is the root.
  if (frames.GetCount() == 1) {
    ShowMessage(this, "Cannot delete root node");
    return;
  }
  // Marks are computed afresh because links may have changed since the last marking; the question
  // is asked only for a frame that is marked.
  frames.MarkReferenced();
  if (current->Referenced &&
      AskQuestion(this, "Node is linked to by other nodes. Do you still wish to delete?", "Query") !=
          TMessageAnswer::Yes)
    return;
  frames.RemoveFrame(current);
  RefreshGrid();
  // After removal the selected row may show another frame or none; the views load whichever frame
  // it now holds.
  if (TColonoscopySequenceNode* shown = SelectedFrame()) Sequence->ApplyFrame(*shown);
  RefreshAll();
  TaskChanged = true;
}

void TMain::ToggleHidden() {
  TColonoscopySequenceNode* current = SelectedFrame();
  if (!current) return;
  current->Hidden = !current->Hidden;
  TaskChanged = true;
  RefreshGrid();
}

void TMain::ToggleTaskCompleted() {
  TColonoscopySequenceNode* current = SelectedFrame();
  if (!current) return;
  current->TaskCompleted = !current->TaskCompleted;
  TaskChanged = true;
  RefreshGrid();
}

void TMain::DeleteUnusedNodesActionExecute() {
  TColonoscopySequenceNodes& frames = Sequence->GetFrames();
  // DeleteUnreferenced works from the marks just set, so the two calls go in this order.
  frames.MarkReferenced();
  frames.DeleteUnreferenced();
  RefreshGrid();
  if (TColonoscopySequenceNode* shown = SelectedFrame()) Sequence->ApplyFrame(*shown);
  RefreshAll();
}

}  // namespace merivo
