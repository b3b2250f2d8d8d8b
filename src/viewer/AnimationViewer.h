#pragma once
// The window control that plays an animation for a trainee: the current
// frame in 3D on the left, its caption at the top right and the control
// panel at the bottom right. An action blends the live models from the
// current frame to the one its link leads to, passing through hidden
// frames, and the run's progress is reported through two callbacks that a
// training host connects to.
//
// Moves and turns of the camera keep their timing (TransitionTime seconds
// per move and per quarter turn) but run from the event loop, a step per
// displayed frame, instead of blocking it; Busy keeps every other action,
// turn and restart from starting meanwhile. The clock is injectable.
//
// The control is a plain widget: a program's window or a container parents it.

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "foundation/SystemColors.h"
#include "graphics/GraphicsDevice.h"
#include "playerscene/PlayerScene.h"
#include "sequence/ColonoscopySequence.h"
#include "widgets/QtGraphicsContext.h"

class QLabel;
class QPainter;

namespace merivo {

class TControlPanel;
class TRenderControl;
class TRenderControlWithObjectViewer;

class TAnimationViewer : public QWidget {
  Q_OBJECT

 public:
  explicit TAnimationViewer(QWidget* Parent = nullptr);
  ~TAnimationViewer() override;

  // Forgets the animation, then loads the named file; a failure is not
  // passed on: the view tells it. An empty name only forgets.
  void SetFileName(const std::string& Value);
  const std::string& GetFileName() const { return FileName; }
  // Reset, then the file, read with others allowed to read it too; a
  // failure names the file and leaves nothing loaded.
  void LoadFromFile(const std::string& Name);
  // Reset, then the animation block at the stream's position with its
  // pictures; the root frame becomes current. A failure leaves nothing loaded.
  void LoadFromStream(IStream& Stream);
  // Forgets the animation and its pictures.
  void Reset();

  // The trainee's action Index (0-11, the link slot). Refused while nothing
  // is loaded, while Busy, after the run was completed, and when the first
  // action of a run is not allowed by OnBeforeFirstAction.
  void PerformAction(int32_t Index);
  // Reports the run (OnTaskReport), then starts a new one at the root frame.
  void Restart();
  // Turns the camera to Angle radians about the vertical axis (0 the front
  // view, -pi/2 the side) the shorter way round, a quarter turn per
  // TransitionTime.
  void RotateTo(float Angle);
  // Turns the camera, +1 to the left and -1 to the right, for as long as
  // the panel's rotate button in that direction is held.
  void RotateWhileHeld(int32_t Direction);

  // Advances the move or turn in progress to the clock's time; the event
  // loop calls it once per displayed frame while Busy.
  void AdvanceMotion();
  // Seconds on a steady clock; tests give their own.
  using TClock = std::function<double()>;
  void SetClock(TClock Clock);

  bool IsLoaded() const { return Loaded; }
  bool IsBusy() const { return Busy; }
  bool GetHosted() const { return Hosted; }
  void SetHosted(bool Value);
  int32_t GetTaskState() const { return TaskState; }
  bool GetTaskRunStarted() const { return TaskRunStarted; }
  bool GetTaskRunCompleted() const { return TaskRunCompleted; }
  void SetTaskRunCompleted(bool Value);
  bool GetShowCursor() const { return ShowCursor; }
  void SetShowCursor(bool Value);
  float GetViewAngle() const { return ViewAngle; }
  TColor GetColor() const { return Color; }
  void SetColor(TColor Value);

  TColonoscopySequence& GetSequence() { return Sequence; }
  const TColonoscopySequenceNode* GetCurrent() const { return Current; }
  int32_t GetCurrentIndex() const;
  TControlPanel& GetPanel() { return *Panel; }
  TRenderControlWithObjectViewer& GetView() { return *View; }
  QLabel& GetCaptionLabel() { return *CaptionLabel; }
  TGraphicsDevice& GetGraphics() { return Graphics; }

  // What the view says when no animation is shown: why.
  QString GetFailureText() const;
  // The sentence of the last failed load, empty after a good one.
  const std::string& GetLoadFailure() const { return LoadFailure; }

  // Seconds per move and per quarter turn.
  float TransitionTime = 1.5f;
  bool UseLightingEffects = true;

  // Asked before the first action of a run; false refuses the action.
  std::function<bool(TAnimationViewer& Sender)> OnBeforeFirstAction;
  // Called when the run completes and before a restart.
  std::function<void(TAnimationViewer& Sender)> OnTaskReport;
  // Called after every load, move, restart and turn has ended, and when
  // the shown frame changes.
  std::function<void(TAnimationViewer& Sender)> OnStateChanged;
  // Failures inside event handlers (a host's failing report, a failing
  // step), which cannot be passed on to anyone: the window shows them. The
  // default writes the message to standard error.
  std::function<void(std::exception_ptr Failure)> OnFailure;

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  enum class TMotion { None, Move, Turn, HeldTurn };

  void LayOut();
  void DrawScene();
  void DrawOverlay(QPainter& Painter);
  void RequireGraphics();
  void CleanUpGraphics();
  void StartMotion(TMotion Kind);
  void FinishMove();
  void EndMotion();
  void ShowFrame(const TColonoscopySequenceNode& Frame);
  void ApplyFont();
  void Guarded(const std::function<void()>& Action);
  void Report(std::exception_ptr Failure);
  void Changed();

  TQtGraphicsContextFactory ContextFactory;
  TGraphicsDevice Graphics;
  TRenderControlWithObjectViewer* View = nullptr;
  TControlPanel* Panel = nullptr;
  QLabel* CaptionLabel = nullptr;
  TColonoscopySequence Sequence;
  TPlayerScene Scene;
  std::vector<TSceneLayer> Layers;  // reused by every redraw
  QTimer MotionTimer;
  QTimer RepaintTimer;
  TClock Clock;

  std::string FileName;
  std::string LoadFailure;
  TColor Color = 0x8080FF;
  bool FileLoadAttempted = false;
  bool Loaded = false;
  TColonoscopySequenceNode* Current = nullptr;
  TColonoscopySequenceNode* From = nullptr;
  TColonoscopySequenceNode* To = nullptr;
  int32_t TaskState = 0;
  bool TaskRunStarted = false;
  bool TaskRunCompleted = false;
  bool Busy = false;
  bool ShowArrow = false;
  int32_t ActionIndex = 0;
  float ViewAngle = 0;
  bool ShowCursor = true;
  bool Hosted = false;

  TMotion Motion = TMotion::None;
  double MotionStart = 0;
  float TurnStart = 0;
  float TurnTarget = 0;
  double TurnDelta = 0;
  int32_t TurnDirection = 0;
};

}  // namespace merivo
