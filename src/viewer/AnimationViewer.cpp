/*
 * Plays a loaded animation. The constructor builds the 3D view, the control panel and the caption
 * label, connects panel clicks to actions and graphics-device handlers to the view, and starts
 * unloaded. A load runs Reset, reads the sequence and its pictures, then makes the root frame
 * current. An action or a camera turn calls StartMotion, which sets Busy and lets MotionTimer
 * drive AdvanceMotion until EndMotion clears Busy, arms the single-shot RepaintTimer and fires
 * OnStateChanged. Panel callbacks run inside Guarded, so their failures go to OnFailure or
 * standard error instead of unwinding into Qt.
 */
#include "viewer/AnimationViewer.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <numbers>

#include "colon/Colon.h"
#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "foundation/streams/FileHelpers.h"
#include "maths/Angles.h"
#include "maths/Rotations.h"
#include "maths/Vectors.h"
#include "graphics/FrameNumberCaption.h"
#include "sequence/TraineeActions.h"
#include "viewer/ControlPanel.h"
#include "widgets/RenderControl.h"

namespace merivo {

namespace {

// The angle in radians that both kinds of turn cover in each TransitionTime.
constexpr float QuarterTurn = float(std::numbers::pi / 2);

// Only differences of these values are used, so the epoch does not matter.
double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

QColor ToQColor(TColor Value) {
  // The low byte becomes red, the next byte green and the third blue; the top byte is dropped.
  const auto rgb = static_cast<uint32_t>(ColorToRGB(Value));
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The viewer's font before an animation gives its own: white Verdana.
TFontData InitialFont() {
  TFontData font;
  font.Name = "Verdana";
  font.Height = 21;
  font.Color = 0xFFFFFF;
  return font;
}

}  // namespace

TAnimationViewer::TAnimationViewer(QWidget* Parent) : QWidget(Parent), Clock(SteadySeconds) {
  resize(400, 250);
  setAutoFillBackground(true);
  // Clicks in the player do not take the keyboard from its container.
  setFocusPolicy(Qt::NoFocus);

  // Moves are shown at the display's pace: tear-free, one step a frame.
  Graphics.VerticalSync = true;
  View = new TRenderControlWithObjectViewer(this);
  View->setFocusPolicy(Qt::NoFocus);
  View->SetGraphicsDevice(&Graphics);
  TGraphics3DObjectViewer& viewer = View->GetObjectViewer();
  viewer.Projection = TViewProjection::ParallelProjection;
  viewer.TextureMode = 2;
  // Both paint hooks capture this; the destructor deletes View before the members of this object
  // go away.
  View->OnPaint = [this](TRenderControl&) { DrawScene(); };
  View->OnPaintOverlay = [this](TRenderControl&, QPainter& painter) { DrawOverlay(painter); };

  Panel = new TControlPanel(this);
  Panel->setFocusPolicy(Qt::NoFocus);
  // Another look has another size: the layout follows.
  Panel->installEventFilter(this);
  Panel->OnClick = [this](TControlPanel&, int32_t index) { Guarded([&] { PerformAction(index); }); };
  Panel->OnResetClick = [this](TControlPanel&) { Guarded([&] { Restart(); }); };
  Panel->OnRotateToAPViewClick = [this](TControlPanel&) { Guarded([&] { RotateTo(0); }); };
  // The lateral view is a quarter turn in the negative direction, -pi/2 radians.
  Panel->OnRotateToLateralViewClick = [this](TControlPanel&) { Guarded([&] { RotateTo(-QuarterTurn); }); };
  Panel->OnRotateLeftClick = [this](TControlPanel&) { Guarded([&] { RotateWhileHeld(1); }); };
  Panel->OnRotateRightClick = [this](TControlPanel&) { Guarded([&] { RotateWhileHeld(-1); }); };
  // Nothing is loaded yet, so the panel gets no frame to enable buttons for.
  Panel->UpdateButtons(nullptr);

  CaptionLabel = new QLabel(this);
  CaptionLabel->setWordWrap(true);
  CaptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  CaptionLabel->setTextFormat(Qt::PlainText);

  // The handlers are keyed by this, so the destructor can remove exactly these two.
  Graphics.AddRequireGraphicsHandler(this, [this] { RequireGraphics(); });
  Graphics.AddCleanUpGraphicsHandler(this, [this] { CleanUpGraphics(); });

  // The interval is only a few milliseconds, so a precise timer keeps the steps close to the
  // display rate.
  MotionTimer.setTimerType(Qt::PreciseTimer);
  connect(&MotionTimer, &QTimer::timeout, this, [this] { AdvanceMotion(); });
  // EndMotion arms this single-shot timer, which gives one repaint 50 ms after a motion stops.
  RepaintTimer.setSingleShot(true);
  RepaintTimer.setInterval(50);
  connect(&RepaintTimer, &QTimer::timeout, this, [this] { View->update(); });

  // SetColor writes to View, so it must run after View exists.
  SetColor(Color);
  Sequence.Font = InitialFont();
  ApplyFont();
  // LayOut reads the panel's size, so it must run after the panel is built.
  LayOut();
}

TAnimationViewer::~TAnimationViewer() {
  // The timers stop first so that no step or repaint reaches a view that is being torn down.
  MotionTimer.stop();
  RepaintTimer.stop();
  try {
    Graphics.CleanUp();
  } catch (...) {
  }
  Graphics.RemoveRequireGraphicsHandler(this);
  Graphics.RemoveCleanUpGraphicsHandler(this);
  // The view's buffers belong to the device, which goes before the children do.
  delete View;
  View = nullptr;
  try {
    Graphics.Destroy();
  } catch (...) {
  }
}

// An empty function restores the steady clock, so Clock is never empty.
void TAnimationViewer::SetClock(TClock Value) { Clock = Value ? std::move(Value) : TClock(SteadySeconds); }

// ---------------------------------------------------------------------------
// Loading

void TAnimationViewer::SetFileName(const std::string& Value) {
  // The name is kept even when loading fails, so GetFailureText can name the file.
  FileName = Value;
  Reset();
  if (!Value.empty()) {
    try {
      LoadFromFile(Value);
    } catch (...) {
      // The view shows that the file could not be loaded.
    }
  }
  // This is set after the Resets inside, which clear it, so it records that this call tried to
  // load.
  FileLoadAttempted = true;
  View->update();
  Changed();
}

void TAnimationViewer::LoadFromFile(const std::string& Name) {
  Reset();
  try {
    // LoadFromStream does its own Reset; a failure to open the file and a failure to read it both
    // reach the catch below.
    LoadObjectFromFile(Name, FileShareMode::DenyWrite, [this](IStream& stream) { LoadFromStream(stream); });
  } catch (...) {
    // The file's name and the reason, as the failure composes them.
    LoadFailure = GetExceptionMessage(std::current_exception());
    // This replaces what LoadFromStream stored, then rethrows so that the caller still sees the
    // failure.
    throw;
  }
}

void TAnimationViewer::LoadFromStream(IStream& Stream) {
  Reset();
  try {
    Sequence.LoadFromStream(Stream);
    // The pictures are taken from the sequence just read, so this step must follow the read.
    Scene.LoadPictures(Sequence);
    TColonoscopySequenceNode* root = Sequence.GetFrames().GetRoot();
    // A sequence without a root frame is refused before any frame pointer is kept.
    if (!root) throw E_ORV_DataHasEssentialInformationMissing("The animation has no frames");
    Current = root;
    // The root's pose is applied so that the first draw shows it and not any earlier content.
    Sequence.ApplyFrame(*Current);
    ViewAngle = 0;
    TaskState = 0;
    TaskRunStarted = false;
    SetTaskRunCompleted(false);
    CaptionLabel->setText(QString::fromStdString(Current->Text));
    // A look the panel does not have fails the load.
    Panel->SetControlPanelType(Sequence.ControlPanelType);
    SetColor(static_cast<TColor>(Sequence.BackgroundColour));
    ApplyFont();
    Panel->SetShowHints(Sequence.ShowButtonTips);
    SetShowCursor(ShowCursor);
  } catch (...) {
    // Reset clears LoadFailure, so it must run before the message is recorded.
    Reset();
    LoadFailure = GetExceptionMessage(std::current_exception());
    throw;
  }
  // The state is cleared and flagged only after every step has succeeded; a throw above leaves
  // Loaded false.
  LoadFailure.clear();
  Loaded = true;
  Panel->UpdateButtons(Current);
  LayOut();
  View->update();
  Changed();
}

void TAnimationViewer::Reset() {
  EndMotion();
  Sequence.Clear();
  Sequence.Font = InitialFont();
  Scene.Reset();
  // Textures of an earlier animation must not be drawn for this one.
  View->GetObjectViewer().ClearTextures();
  CaptionLabel->clear();
  Loaded = false;
  FileLoadAttempted = false;
  // All three pointers point into the sequence cleared above, so they must not outlive it.
  Current = From = To = nullptr;
  LoadFailure.clear();
  Panel->UpdateButtons(nullptr);
}

// ---------------------------------------------------------------------------
// The run

void TAnimationViewer::PerformAction(int32_t Index) {
  // Refusals are silent: a click while busy or after completion does nothing.
  if (!Loaded || Busy || TaskRunCompleted) return;
  // The index must be below TraineeActionCount and name a filled link slot of the current frame;
  // an empty slot means there is no such move from this frame.
  if (Index < 0 || Index >= TraineeActionCount || !Current->Links[Index]) return;
  // The host is asked only before the first move of a run; if it answers false, no state changes.
  if (!TaskRunStarted && OnBeforeFirstAction && !OnBeforeFirstAction(*this)) return;
  ActionIndex = Index;
  From = Current;
  To = From->Links[Index];
  // The arrow shows which action is playing while the move lasts.
  ShowArrow = true;
  StartMotion(TMotion::Move);
}

void TAnimationViewer::FinishMove() {
  Current = To;
  CaptionLabel->setText(QString::fromStdString(To->Text));
  TaskRunStarted = true;
  // TaskState goes from 0 to 2 on the first finished move of a run, and to 3 when a frame marks
  // the task completed; a first move straight to such a frame ends at 3.
  if (TaskState == 0) TaskState = 2;
  if (To->TaskCompleted) TaskState = 3;
  // A failing host report is held back until EndMotion has run, so Busy is cleared and the panel
  // is updated even then; the failure is rethrown last.
  std::exception_ptr failure;
  if (TaskState == 3) {
    try {
      if (OnTaskReport) OnTaskReport(*this);
    } catch (...) {
      failure = std::current_exception();
    }
    // The run counts as completed whether or not the report threw.
    SetTaskRunCompleted(true);
  }
  EndMotion();
  if (failure) std::rethrow_exception(failure);
}

void TAnimationViewer::Restart() {
  if (!Loaded || Busy) return;
  // The report goes first: it tells the host about the run that ends here.
  if (OnTaskReport) OnTaskReport(*this);
  TaskRunStarted = false;
  SetTaskRunCompleted(false);
  TaskState = 0;
  Current = Sequence.GetFrames().GetRoot();
  Sequence.ApplyFrame(*Current);
  Panel->UpdateButtons(Current);
  CaptionLabel->setText(QString::fromStdString(Current->Text));
  ViewAngle = 0;
  View->update();
  Changed();
}

void TAnimationViewer::RotateTo(float Angle) {
  if (Busy) return;
  TurnStart = ViewAngle;
  TurnTarget = Angle;
  // The sign of the wrapped difference sets the direction, and its size sets the duration at a
  // quarter turn per TransitionTime.
  TurnDelta = WrapAngle(double(Angle) - double(ViewAngle));
  StartMotion(TMotion::Turn);
}

void TAnimationViewer::RotateWhileHeld(int32_t Direction) {
  if (Busy) return;
  TurnStart = ViewAngle;
  // Any non-negative value counts as left (+1); any negative value counts as right.
  TurnDirection = Direction >= 0 ? 1 : -1;
  StartMotion(TMotion::HeldTurn);
}

void TAnimationViewer::SetTaskRunCompleted(bool Value) {
  TaskRunCompleted = Value;
  Panel->SetTaskRunCompleted(Value);
  Panel->UpdateButtons(Loaded ? Current : nullptr);
}

// ---------------------------------------------------------------------------
// Motion from the event loop

void TAnimationViewer::StartMotion(TMotion Kind) {
  // A repaint pending from the last motion is dropped, because this motion draws each step itself.
  RepaintTimer.stop();
  Motion = Kind;
  Busy = true;
  // Every fraction in AdvanceMotion is measured from this time.
  MotionStart = Clock();
  // One step a displayed frame; the view's own paint keeps the pace when
  // the screen is slower.
  const QScreen* shown = screen();
  // With no screen, or a reported rate of 1 Hz or less, 60 Hz is assumed; 60 Hz gives floor(16.67)
  // = 16 ms, 144 Hz gives 6 ms, and the interval is never below 1 ms.
  const double rate = shown && shown->refreshRate() > 1 ? shown->refreshRate() : 60.0;
  MotionTimer.start(std::max(1, int(std::floor(1000.0 / rate))));
  // The first step runs at once instead of one interval later.
  AdvanceMotion();
}

void TAnimationViewer::AdvanceMotion() {
  // A timer tick that arrives after EndMotion does nothing.
  if (Motion == TMotion::None) return;
  try {
    // If the clock goes backwards, the elapsed time is zero rather than negative.
    const double elapsed = std::max(0.0, Clock() - MotionStart);
    // A TransitionTime of zero or less makes the motion reach its end on the first step.
    const double fraction = TransitionTime > 0 ? elapsed / TransitionTime : 1.0;
    switch (Motion) {
      case TMotion::Move: {
        // The fraction is clamped at 1, so a late tick still lands exactly on To.
        const float t = float(std::clamp(fraction, 0.0, 1.0));
        Sequence.InterpolateFrames(*From, *To, t);
        View->update();
        if (t < 1.0f) return;
        // Each hidden frame restarts the clock for the next leg, so every frame passed costs a
        // full TransitionTime; the chain stops at a visible frame or at one whose slot is empty.
        if (To->Hidden && To->Links[ActionIndex]) {
          // A hidden frame is passed through with the same action.
          From = To;
          To = From->Links[ActionIndex];
          MotionStart = Clock();
          return;
        }
        FinishMove();
        break;
      }
      case TMotion::Turn: {
        // With the default of 1.5 s, the camera has turned pi/4 after 0.75 s.
        const double turned = fraction * QuarterTurn;
        View->update();
        // Once the turned angle reaches the size of the delta, the angle snaps to TurnTarget so
        // that no overshoot remains.
        if (turned >= std::fabs(TurnDelta)) {
          ViewAngle = TurnTarget;
          EndMotion();
        } else {
          ViewAngle = float(TurnStart + (TurnDelta > 0 ? turned : -turned));
        }
        break;
      }
      case TMotion::HeldTurn: {
        const bool held = TurnDirection > 0 ? Panel->IsRotateLeftHeld() : Panel->IsRotateRightHeld();
        // The angle grows for as long as the button is held: after 3 s at 1.5 s per quarter turn
        // it is TurnStart plus pi in the chosen direction.
        ViewAngle = float(TurnStart + TurnDirection * fraction * QuarterTurn);
        View->update();
        if (!held) {
          // The angle stays as it was left, within one turn.
          ViewAngle = float(WrapAngle(ViewAngle));
          EndMotion();
        }
        break;
      }
      case TMotion::None: break;
    }
  } catch (...) {
    // The motion stops before the report, so Busy does not stay set after a failing step.
    EndMotion();
    Report(std::current_exception());
  }
}

void TAnimationViewer::EndMotion() {
  // Only the end of an actual motion schedules the repaint and notifies the host; a Reset while
  // nothing moves stays quiet.
  const bool wasBusy = Busy;
  MotionTimer.stop();
  Motion = TMotion::None;
  Busy = false;
  ShowArrow = false;
  Panel->UpdateButtons(Loaded ? Current : nullptr);
  if (wasBusy) {
    RepaintTimer.start();
    Changed();
  }
}

// ---------------------------------------------------------------------------
// Drawing

void TAnimationViewer::RequireGraphics() {
  // No initialization is tried when the device is already initialized or reports that its graphics
  // died.
  if (!Graphics.GetInitialized() && !Graphics.GetGraphicsDied()) {
    Graphics.Initialize(2, Graphics.VerticalSync, 0, ContextFactory, false);
  }
  // The lighting choice is passed to the viewer and to the colon model on every call, so a change
  // to UseLightingEffects takes effect at the next require.
  View->GetObjectViewer().UseLightingEffects = UseLightingEffects;
  Sequence.GetColon().SetUseLightingEffects(UseLightingEffects);
  View->RequireGraphics();
}

void TAnimationViewer::CleanUpGraphics() { View->CleanUpGraphics(); }

void TAnimationViewer::DrawScene() {
  TGraphics3DObjectViewer& viewer = View->GetObjectViewer();
  TPlayerScene::SetCamera(viewer, ViewAngle);
  viewer.ClearBackground();
  if (!Loaded) return;
  // The arrow shows only during a move; turns set Busy but not ShowArrow.
  if (Busy && ShowArrow) {
    Scene.ShowArrow(Sequence, viewer.Camera.Direction, ActionIndex);
  } else {
    Scene.HideArrow();
  }
  Scene.CollectLayers(Sequence, Layers);
  for (const TSceneLayer& layer : Layers) viewer.DrawScene(*layer.Scene, *layer.Frame);
}

QString TAnimationViewer::GetFailureText() const {
  // The order is: a loaded animation gives no text, then the hosted wording, then the file's name,
  // then the message for an unset name.
  if (Loaded) return {};
  if (Hosted) return QStringLiteral("Failed to load animation");
  if (!FileName.empty()) return QStringLiteral("Failed to load animation file '") + QString::fromStdString(FileName) + "'";
  return QStringLiteral("Animation file name property is not set");
}

void TAnimationViewer::DrawOverlay(QPainter& Painter) {
  Painter.setBackgroundMode(Qt::TransparentMode);
  if (Loaded) {
    // A loaded animation draws only the optional frame number, in the animation's font.
    if (Sequence.ViewFrameNumber) DrawFrameNumberCaption(Painter, Sequence.Font, GetCurrentIndex());
    return;
  }
  QFont font = QGuiApplication::font();
  Painter.setFont(font);
  // The pen contrasts with the background colour so that the message stays readable.
  Painter.setPen(TRenderControl::ContrastColour(Color));
  const QFontMetrics metrics(font);
  Painter.drawText(QPoint(8, 8 + metrics.ascent()), GetFailureText());
  // Why the file could not be read, under the designed sentence.
  if (!LoadFailure.empty() && !Hosted && !FileName.empty()) {
    // The text starts one line plus 4 px below the first sentence and wraps within the view's
    // width less 8 px on each side.
    Painter.drawText(QRect(8, 8 + metrics.height() + 4, View->width() - 16, View->height() - 16),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromStdString(LoadFailure));
  }
}

int32_t TAnimationViewer::GetCurrentIndex() const {
  // The result is -1 when no frame is current, as after Reset.
  if (!Current) return -1;
  return Current->GetIndex();
}

// ---------------------------------------------------------------------------
// Window

void TAnimationViewer::LayOut() {
  constexpr int border = 0;
  const int panelWidth = Panel->width(), panelHeight = Panel->height();
  const int clientWidth = width(), clientHeight = height();
  // The right column is the larger of the panel plus 100 px and a third of the width: 900 px with
  // a 200 px panel gives max(300, 300) = 300, leaving 600 px for the view.
  const int side = std::max(panelWidth + 100, clientWidth / 3);
  setMinimumSize(2 * border + panelWidth + 100, panelHeight + 200);
  const int viewWidth = std::max(0, clientWidth - 2 * border - side);
  View->setGeometry(border, border, viewWidth, std::max(0, clientHeight - 2 * border));
  Panel->move(clientWidth - border - panelWidth, clientHeight - border - panelHeight);
  // The caption spans the right column less an 8 px margin, from 8 px below the top down to 8 px
  // above the panel.
  const int captionWidth = std::max(0, clientWidth - viewWidth - 2 * border - 8);
  CaptionLabel->setGeometry(clientWidth - 8 - captionWidth, 8, captionWidth,
                            std::max(0, Panel->y() - 8 - 8));
}

bool TAnimationViewer::eventFilter(QObject* Watched, QEvent* Event) {
  // A resize of the panel lays the control out again; the event still goes on to the default
  // handling.
  if (Watched == Panel && Event->type() == QEvent::Resize) LayOut();
  return QWidget::eventFilter(Watched, Event);
}

void TAnimationViewer::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  LayOut();
}

void TAnimationViewer::SetColor(TColor Value) {
  Color = Value;
  QPalette palette = this->palette();
  // The Window role fills the background because autoFillBackground is on.
  palette.setColor(QPalette::Window, ToQColor(Value));
  setPalette(palette);
  View->SetColor(Value);
}

void TAnimationViewer::ApplyFont() {
  const QFont font = ToQFont(Sequence.Font);
  setFont(font);
  CaptionLabel->setFont(font);
  QPalette palette = CaptionLabel->palette();
  // The caption's text colour is the colour of the animation's font.
  palette.setColor(QPalette::WindowText, ToQColor(static_cast<TColor>(Sequence.Font.Color)));
  CaptionLabel->setPalette(palette);
}

void TAnimationViewer::SetShowCursor(bool Value) {
  ShowCursor = Value;
  if (Value) {
    unsetCursor();
  } else {
    setCursor(Qt::BlankCursor);
  }
}

void TAnimationViewer::SetHosted(bool Value) {
  Hosted = Value;
  // The repaint switches the failure text to the hosted or unhosted wording.
  View->update();
}

void TAnimationViewer::Guarded(const std::function<void()>& Action) {
  try {
    Action();
  } catch (...) {
    Report(std::current_exception());
  }
}

void TAnimationViewer::Report(std::exception_ptr Failure) {
  if (OnFailure) {
    OnFailure(Failure);
  } else {
    std::cerr << GetExceptionMessage(Failure) << std::endl;
  }
}

void TAnimationViewer::Changed() {
  if (OnStateChanged) OnStateChanged(*this);
}

}  // namespace merivo
