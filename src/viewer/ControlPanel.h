#pragma once
// The panel of seventeen picture buttons at the bottom right of the player:
// one per trainee action and five that restart the run and turn the view.
// It reports presses and never touches the animation. A press acts when the
// mouse goes down, not when it comes up; the two rotate buttons stay "held"
// until the mouse is released over any button of the panel.

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

#include "viewer/ControlPanelButtons.h"

namespace merivo {

class TColonoscopySequenceNode;
class TPanelButton;

class TControlPanel : public QWidget {
  Q_OBJECT

 public:
  // Loads the pictures of every look (registered as bitmap resources: see
  // ButtonPictures.h) and makes the buttons, all disabled, in look 0.
  explicit TControlPanel(QWidget* Parent = nullptr);

  // 0 "Small with marble effect", 1 "Small", 2 "Large". Another value raises
  // "Invalid control panel type" and changes nothing.
  void SetControlPanelType(int32_t Value);
  int32_t GetControlPanelType() const { return ControlPanelType; }

  // Action buttons are enabled where Frame links on and the run is not
  // over; the other five always. A null Frame enables no action.
  void UpdateButtons(const TColonoscopySequenceNode* Frame);
  void SetTaskRunCompleted(bool Value) { TaskRunCompleted = Value; }
  bool GetTaskRunCompleted() const { return TaskRunCompleted; }

  bool IsRotateLeftHeld() const { return RotateLeftHeld; }
  bool IsRotateRightHeld() const { return RotateRightHeld; }

  // Hints (tool tips) on the buttons, or none.
  void SetShowHints(bool Value);

  TPanelButton& Button(int32_t Index) { return *Buttons[Index]; }
  // What the mouse does to an enabled button, for keyboard shortcuts: the
  // press, and the release that ends every held rotation.
  void PressDown(int32_t Index);
  void Release();

  std::function<void(TControlPanel& Sender, int32_t Index)> OnClick;
  std::function<void(TControlPanel& Sender)> OnResetClick;
  std::function<void(TControlPanel& Sender)> OnRotateToAPViewClick;
  std::function<void(TControlPanel& Sender)> OnRotateToLateralViewClick;
  std::function<void(TControlPanel& Sender)> OnRotateLeftClick;
  std::function<void(TControlPanel& Sender)> OnRotateRightClick;

 private:
  void ButtonDown(int32_t Index);

  std::array<TPanelButton*, ControlPanelButtonCount> Buttons{};
  int32_t ControlPanelType = 0;
  bool RotateLeftHeld = false;
  bool RotateRightHeld = false;
  bool TaskRunCompleted = false;
  bool ShowHints = true;
};

// A flat picture button without frame or background: only its glyph is
// painted (the derived disabled look when disabled), one pixel right and
// down while it is pressed.
class TPanelButton : public QWidget {
  Q_OBJECT

 public:
  explicit TPanelButton(QWidget* Parent = nullptr);
  void SetGlyph(const QImage& Glyph, const QImage& DisabledGlyph);
  bool IsPressed() const { return Pressed; }
  QSize sizeHint() const override { return size(); }

  std::function<void()> OnMouseDown;
  std::function<void()> OnMouseUp;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void changeEvent(QEvent* Event) override;

 private:
  QImage Glyph, Disabled;
  bool Pressed = false;
};

}  // namespace merivo
