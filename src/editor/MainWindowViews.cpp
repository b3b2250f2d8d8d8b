// The views' side of the main window: drawing the live models, editing the
// colon with the mouse, steering the endoscope with the keys, the edit and
// simulation modes, and the simulation that runs from idle time.

#include <QApplication>
#include <QGuiApplication>

#include <algorithm>

#include "colon/Colon.h"
#include "editor/EditorView.h"
#include "editor/MainWindow.h"
#include "endoscope/Colonoscopy.h"
#include "endoscope/Endoscope.h"
#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"
#include "maths/Rotations.h"
#include "sequence/ColonoscopySequence.h"
#include "sequence/SequenceMessages.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/KeyState.h"

namespace merivo {

namespace {
// Reads the value as a packed word: the low byte is red, the next is green, the third is blue, and
// the top byte is ignored. For example, 0x0000FF00 gives pure green.
QColor WindowsColour(uint32_t Colour) { return QColor(Colour & 0xFF, (Colour >> 8) & 0xFF, (Colour >> 16) & 0xFF); }

// Asks the program's own application object when one exists. Otherwise it falls back on Qt's
// application state.
bool ApplicationIsActive() {
  if (const TApplication* application = TApplication::Instance()) return application->IsActive();
  return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

// Each Qt modifier sets its own flag, so Shift+Ctrl yields ssShift | ssCtrl. Meta and other
// modifiers are dropped.
TShiftState ShiftState(Qt::KeyboardModifiers Modifiers) {
  TShiftState shift = 0;
  if (Modifiers & Qt::ShiftModifier) shift |= ssShift;
  if (Modifiers & Qt::AltModifier) shift |= ssAlt;
  if (Modifiers & Qt::ControlModifier) shift |= ssCtrl;
  return shift;
}

// Every button other than right or middle, including extra buttons, is treated as the left one.
int32_t ColonButton(Qt::MouseButton Button) {
  switch (Button) {
    case Qt::RightButton:
      return cmbRight;
    case Qt::MiddleButton:
      return cmbMiddle;
    default:
      return cmbLeft;
  }
}

// Loads one embedded picture; any failure becomes the fixed sentence.
template <class TLoad>
void LoadPicture(const char* Message, TLoad&& Load) {
  // Any exception is caught, so callers only ever see E_ORV_Graphics with the given sentence and
  // lose the original type and text.
  try {
    Load();
  } catch (...) {
    throw E_ORV_Graphics(Message);
  }
}
}  // namespace

// The mode is stored before the check. Colon editing takes the endoscope out of a running
// simulation: endoscope-only stops it, and endoscope-and-colon falls back to colon only. Other
// simulation modes are left alone.
void TMain::SetEditMode(int32_t Mode) {
  EditMode = Mode;
  if (Mode == emEditColon) {
    if (SimulationMode == smEndoscope) SetSimulationMode(smNone);
    if (SimulationMode == smEndoscopeAndColon) SetSimulationMode(smColon);
  }
  RefreshAll();
}

// The idle handler is installed only on leaving smNone and removed only on returning to it. Moving
// between two running modes keeps the same handler.
void TMain::SetSimulationMode(int32_t Mode) {
  SimulationMode = Mode;
  if (Mode != smNone) {
    if (!HasIdleHandler()) SetIdleHandler([this](void*, bool& Done) { IdleStep(Done); });
  } else if (HasIdleHandler()) {
    SetIdleHandler({});
  }
}

void TMain::IdleStep(bool& Done) {
  // Done is true only here, when the application is inactive. Nothing is then moved, simulated or
  // repainted.
  if (!ApplicationIsActive()) {
    Done = true;
    return;
  }
  Done = false;
  // Held keys are polled on each idle step rather than per key event, so the endoscope keeps
  // moving while a key stays down.
  if (EditMode == emEditEndoscope) ApplyHeldKeys();
  if (SimulationMode != smNone) {
    try {
      SimulateUpdate(Sequence->GetColon(), Sequence->GetEndoscope(), static_cast<TSimulationMode>(SimulationMode));
    } catch (...) {
      SetSimulationMode(smNone);
      throw ESimulationError();
    }
  }
  LeftView->update();
  RightView->update();
}

// With Ctrl held, the arrows bend the tip; without it, they push or twist the outer node. Home
// zeroes both angulations in either case and does not mark the task changed.
void TMain::ApplyHeldKeys() {
  TEndoscope& endoscope = Sequence->GetEndoscope();
  const bool shift = IsShiftDown();
  if (IsControlDown()) {
    const float step = shift ? 0.1f : 0.025f;
    // Opposite keys held together cancel, because the same step is added and subtracted. The
    // result is clamped, so X at 0.99 with Left and Shift becomes 1.0, not 1.09.
    const auto turn = [&](float Value, int Add, int Subtract) {
      if (IsKeyDown(Add)) Value += step;
      if (IsKeyDown(Subtract)) Value -= step;
      return std::clamp(Value, -1.0f, 1.0f);
    };
    const float x = turn(endoscope.GetAngulationX(), Qt::Key_Left, Qt::Key_Right);
    const float y = turn(endoscope.GetAngulationY(), Qt::Key_Up, Qt::Key_Down);
    // Only a real change marks the task modified, so holding a key at the ±1 limit does nothing.
    if (x != endoscope.GetAngulationX() || y != endoscope.GetAngulationY()) {
      endoscope.SetAngulationX(x);
      endoscope.SetAngulationY(y);
      TaskChanged = true;
    }
  } else {
    const bool up = IsKeyDown(Qt::Key_Up), down = IsKeyDown(Qt::Key_Down);
    const bool left = IsKeyDown(Qt::Key_Left), right = IsKeyDown(Qt::Key_Right);
    if (up || down || left || right) {
      const TPlacement entry = Sequence->GetColon().GetEntryPlacement();
      // The node indexed by the link count is the one moved.
      const int32_t outer = endoscope.GetNumLinks();
      TPlacement node = endoscope.GetNodePlacement(outer);
      // Each idle step moves 0.002 along the colon's entry direction, or 0.01 with Shift. It turns
      // the up vector by 0.05 about that direction, or 0.2 with Shift.
      const double move = shift ? 0.01 : 0.002;
      if (up) node.Position = AddVectors(node.Position, ScaleVector(entry.Direction, move));
      if (down) node.Position = AddVectors(node.Position, ScaleVector(entry.Direction, -move));
      const double angle = shift ? 0.2 : 0.05;
      if (left) node.Up = RotateAboutAxis(node.Up, entry.Direction, -angle);
      if (right) node.Up = RotateAboutAxis(node.Up, entry.Direction, angle);
      endoscope.SetNodePlacement(outer, node);
      TaskChanged = true;
    }
  }
  if (IsKeyDown(Qt::Key_Home)) {
    endoscope.SetAngulationX(0);
    endoscope.SetAngulationY(0);
  }
}

void TMain::CalculateEndoscopeFromColon() {
  // Simulation is stopped first, so idle steps do not move the endoscope computed here. It stops
  // even when no frame is selected.
  SetSimulationMode(smNone);
  TColonoscopySequenceNode* frame = SelectedFrame();
  if (!frame) return;
  TColonoscopy::CalculateEndoscopeFromColon(Sequence->GetEndoscope(), Sequence->GetColon(), frame->State.InsertionDepth);
  // The frame records that its endoscope now comes from the colon.
  frame->State.EndoscopeFromColon = 1;
  RefreshAll();
}

void TMain::LoadTextures() {
  // After a full load, later calls return at once. If any picture throws, TexturesLoaded stays
  // false and the next draw tries again from the start.
  if (TexturesLoaded) return;
  // Both viewers' textures and the scene are cleared first, so no picture from a previous load
  // remains.
  LeftView->GetObjectViewer().ClearTextures();
  RightView->GetObjectViewer().ClearTextures();
  Scene.Reset();
  TColonoscopySequence& sequence = *Sequence;
  TColon& colon = sequence.GetColon();
  colon.ClearWallTexture();
  LoadPicture("Failed to load colon texture.", [&] {
    const ComPtr<IStream> wall = sequence.GetColonWallTextureData();
    // The wall texture is optional. A missing or empty stream leaves it cleared without error.
    if (!wall) return;
    // Reading starts from the stream's beginning, whatever position it was left at.
    RewindStream(*wall);
    if (GetStreamSize(*wall) > 0) colon.LoadWallTexture(*wall);
  });
  colon.ClearMesenteryTexture();
  if (sequence.HasMesenteryTexture) {
    LoadPicture("Failed to load mesentery texture.", [&] {
      const ComPtr<IStream> mesentery = sequence.GetMesenteryTextureData();
      RewindStream(*mesentery);
      colon.LoadMesenteryTexture(*mesentery);
    });
  }
  if (sequence.HasBackgroundBitmap) {
    LoadPicture("Failed to load background bitmap.", [&] {
      const ComPtr<IStream> background = sequence.GetBackgroundBitmapData();
      // Unlike the wall texture, an empty background is an error. LoadPicture reports it as
      // "Failed to load background bitmap."
      if (GetStreamSize(*background) == 0) throw E_ORV_LoadingError();
      RewindStream(*background);
      Scene.BackgroundBitmap.LoadFromStream(*background);
    });
  }
  sequence.LoadArrowTextures();
  TexturesLoaded = true;
}

void TMain::DrawView(TEditorView& View) {
  // The background colour is set and cleared even with no task open, so an empty view shows plain
  // background.
  View.SetColor(Options.BackgroundColour);
  TGraphics3DObjectViewer& viewer = View.GetObjectViewer();
  viewer.ClearBackground();
  if (!TaskOpen) return;
  LoadTextures();
  TColonoscopySequence& sequence = *Sequence;
  TColon& colon = sequence.GetColon();
  colon.SetWireframe(Options.UseWireframeColon);
  const TGraphics3DFrame* endoscope = &sequence.GetEndoscope().GetFrame();
  // Layers is a reused member filled afresh on every draw.
  Scene.CollectLayers(sequence, Layers);
  for (const TSceneLayer& layer : Layers) {
    // The colon is edited without the endoscope in the way.
    if (layer.Frame == endoscope && EditMode == emEditColon) continue;
    viewer.DrawScene(*layer.Scene, *layer.Frame);
  }
  // The stored failure is cleared only when every layer has drawn without throwing.
  LastPaintFailure.clear();
}

void TMain::PaintOverlay(TEditorView& View, QPainter& Painter) {
  // The 2D overlay is drawn over the 3D view only while editing the colon.
  if (!TaskOpen || EditMode != emEditColon) return;
  Sequence->GetColon().BuildOverlay(View.GetObjectViewer(), Overlay);
  Painter.setRenderHint(QPainter::Antialiasing, false);
  for (const TColonOverlayShape& shape : Overlay) {
    const QColor colour = WindowsColour(shape.Colour);
    Painter.setPen(colour);
    if (shape.Kind == oskLine) {
      Painter.setBrush(Qt::NoBrush);
      Painter.drawLine(shape.X1, shape.Y1, shape.X2, shape.Y2);
    } else {
      Painter.setBrush(colour);
      // X2 and Y2 are exclusive. For example, a shape from (10,10) to (16,16) gives QRect corners
      // (10,10) and (15,15), a 6×6 box.
      Painter.drawEllipse(QRect(QPoint(shape.X1, shape.Y1), QPoint(shape.X2 - 1, shape.Y2 - 1)));
    }
  }
}

// Any view that is not LeftView gets LeftView back.
TEditorView& TMain::OtherView(TEditorView& View) { return &View == LeftView ? *RightView : *LeftView; }

void TMain::ViewMouseDown(TEditorView& View, Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers,
                          const QPoint& Position) {
  if (EditMode == emEditColon && TaskOpen) {
    // The colon handles the press. Modification and redraw are acted on separately.
    const TEditResult result = Sequence->GetColon().MouseDown(View.GetObjectViewer(), ColonButton(Button),
                                                              Position.x(), Position.y(), ShiftState(Modifiers));
    if (result.Modified) TaskChanged = true;
    if (result.Redraw) RefreshAll();
  }
}

void TMain::ViewMouseMove(TEditorView& View, Qt::KeyboardModifiers, const QPoint& Position) {
  TEditorView& other = OtherView(View);
  // The position is mapped through global coordinates into the other view's frame. The bounds test
  // includes width and height, so one pixel past the last column still counts as inside.
  const QPoint there = other.mapFromGlobal(View.mapToGlobal(Position));
  if (there.x() >= 0 && there.x() <= other.width() &&
      there.y() >= 0 && there.y() <= other.height()) {
    // While the pointer is over the other view, capture passes there, in any edit mode, and the
    // colon sees no move.
    other.TakeMouseCapture();
    return;
  }
  if (EditMode != emEditColon || !TaskOpen) return;
  if (Sequence->GetColon().MouseMove(View.GetObjectViewer(), Position.x(), Position.y())) {
    TaskChanged = true;
    bool done = false;
    // A changed colon runs one idle step at once, so both views repaint during a drag. That step
    // also applies held keys and the simulation.
    IdleStep(done);
  }
}

void TMain::ViewMouseUp(TEditorView& View, Qt::MouseButton Button, Qt::KeyboardModifiers, const QPoint&) {
  (void)View;
  if (EditMode != emEditColon || !TaskOpen) return;
  const TEditResult result = Sequence->GetColon().MouseUp(ColonButton(Button));
  if (result.Modified) TaskChanged = true;
  if (result.Redraw) RefreshAll();
}

void TMain::ViewerMenuCommand(TEditResult Result) {
  if (Result.Modified) TaskChanged = true;
  if (Result.Redraw) RefreshAll();
}

// A selected segment inserts a node through the sequence, so every frame gains it. If no segment
// can be read, the colon's own insert handles the selection.
void TMain::ViewerMenuInsert() {
  if (EditMode != emEditColon) return;
  TColon& colon = Sequence->GetColon();
  int32_t segment = 0;
  if (colon.GetSelectionKind() == cskSegment && colon.GetSelectedSegment(segment)) {
    ChangeEveryFrame([&] { return Sequence->InsertColonNode(segment); });
    return;
  }
  ViewerMenuCommand(colon.InsertAtSelection());
}

void TMain::ViewerMenuDelete() {
  if (EditMode != emEditColon) return;
  TColon& colon = Sequence->GetColon();
  // Selections other than nodes are deleted from the colon alone.
  if (colon.GetSelectionKind() != cskNodes) {
    ViewerMenuCommand(colon.DeleteSelection());
    return;
  }
  // Nodes go from every frame, so that each frame still fits the colon.
  ChangeEveryFrame([this] { return Sequence->DeleteSelectedColonNodes(); });
}

// Without a selected frame, Change never runs. The frame is captured before and applied again
// after the change, even when the change fails. A failure shows its message and leaves the task
// unmarked.
void TMain::ChangeEveryFrame(const std::function<TSequenceOutcome()>& Change) {
  TColonoscopySequenceNode* frame = SelectedFrame();
  if (!frame) return;
  Sequence->CaptureFrame(*frame);
  const TSequenceOutcome outcome = Change();
  Sequence->ApplyFrame(*frame);
  if (!outcome) {
    ShowMessage(this, QString::fromStdString(outcome.Message));
    return;
  }
  TaskChanged = true;
  RefreshAll();
}

void TMain::CancelOperation() {
  // A redraw happens only when a drag was actually cancelled.
  if (EditMode == emEditColon && Sequence->GetColon().CancelDrag()) RefreshAll();
}

// With MarksChange false, the flag just flips, with no redraw and no modification.
void TMain::ToggleViewFlag(bool& Flag, bool MarksChange) {
  Flag = !Flag;
  if (!MarksChange) return;
  TaskChanged = true;
  RefreshAll();
}

// Returns true when the key is consumed. Escape, R and S are handled first, in any edit mode, and
// R is reported as consumed even when nothing reopens.
bool TMain::WindowKeyDown(int Key, Qt::KeyboardModifiers Modifiers) {
  const bool shift = Modifiers.testFlag(Qt::ShiftModifier);
  const bool control = Modifiers.testFlag(Qt::ControlModifier);
  TColon& colon = Sequence->GetColon();
  switch (Key) {
    case Qt::Key_Escape:
      CancelOperation();
      return true;
    case Qt::Key_R:
      // The key never reaches a control, with or without Ctrl.
      if (control && !Hosted && RecentFiles.GetCount() > 0) RunCommand([this] { ReopenMostRecent(); });
      return true;
    case Qt::Key_S:
      if (shift || control || !TaskOpen) return false;
      // S toggles between off and endoscope-and-colon. From colon-only it switches to
      // endoscope-and-colon.
      SetSimulationMode(SimulationMode == smEndoscopeAndColon ? smNone : smEndoscopeAndColon);
      return true;
    default:
      break;
  }
  if (EditMode == emEditColon && TaskOpen) {
    TEditResult result;
    bool taken = true;
    switch (Key) {
      case Qt::Key_I:
        result = colon.ChangeInflation(0.1f);
        break;
      case Qt::Key_U:
        result = colon.ChangeInflation(-0.1f);
        break;
      case Qt::Key_M:
        result = colon.RotateSelectedGroups(shift);
        break;
      default:
        taken = false;
    }
    if (taken) {
      ViewerMenuCommand(result);
      return true;
    }
  }
  // Up and Down move the frame's insertion depth by 0.005, or 0.02 with Shift, and recompute the
  // endoscope. The key is consumed even with no frame selected.
  if (EditMode == emEditEndoscope && SimulationMode == smNone && TaskOpen && (Key == Qt::Key_Up || Key == Qt::Key_Down)) {
    if (TColonoscopySequenceNode* frame = SelectedFrame()) {
      const float step = shift ? 0.02f : 0.005f;
      frame->State.InsertionDepth += Key == Qt::Key_Up ? step : -step;
      CalculateEndoscopeFromColon();
      TaskChanged = true;
      RefreshAll();
    }
    return true;
  }
  // These keys are reported as handled even when nothing above acted on them. Every other key is
  // left unhandled.
  switch (Key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Delete:
      return true;
    default:
      return false;
  }
}

}  // namespace merivo
