/*
 * Builds the player's panel of picture buttons and turns mouse presses on them into the panel's
 * callbacks. Glyphs() registers and loads the pictures of every look once per process, and
 * SetControlPanelType gives each TPanelButton its enabled and disabled glyph and places it from
 * the look's table. A TPanelButton only paints itself and forwards left-button down and up to
 * OnMouseDown and OnMouseUp. The panel sends a down to ButtonDown, which calls the callback for
 * that index, and any up to Release, which clears both rotate-held flags. UpdateButtons decides
 * which buttons take presses at all.
 */
#include "viewer/ControlPanel.h"

#include <QMouseEvent>
#include <QPainter>

#include "foundation/Exceptions.h"
#include "sequence/ColonoscopySequenceNode.h"
#include "sequence/TraineeActions.h"
#include "viewer/ButtonPictures.h"

namespace merivo {

namespace {

// The glyphs of every look, loaded once per process: a panel is made per
// viewer and the pictures never change while the program runs.
struct TGlyphSet {
  // Indexed [look][button]; each Disabled entry is the greyed copy of the Enabled picture at the
  // same place.
  std::array<std::array<QImage, ControlPanelButtonCount>, ControlPanelLookCount> Enabled, Disabled;
};

const TGlyphSet& Glyphs() {
  // A function-local static: the first call registers and loads all looks × buttons, and later
  // calls return the same set; if loading throws, the static stays uninitialised and the next call
  // tries again.
  static const TGlyphSet glyphs = [] {
    // Registration must come first, because LoadButtonGlyph reads the registered resources by
    // name.
    RegisterButtonPictureResources();
    TGlyphSet set;
    for (int32_t look = 0; look < ControlPanelLookCount; ++look) {
      for (int32_t button = 0; button < ControlPanelButtonCount; ++button) {
        set.Enabled[look][button] = LoadButtonGlyph(ButtonPictureResourceName(look, button));
        set.Disabled[look][button] = DisabledGlyph(set.Enabled[look][button]);
      }
    }
    return set;
  }();
  return glyphs;
}

}  // namespace

TPanelButton::TPanelButton(QWidget* Parent) : QWidget(Parent) {
  // No background is drawn under the glyph, so its transparent corners show the panel behind it.
  setAttribute(Qt::WA_NoSystemBackground);
  setCursor(Qt::PointingHandCursor);
}

void TPanelButton::SetGlyph(const QImage& Value, const QImage& DisabledValue) {
  Glyph = Value;
  Disabled = DisabledValue;
  update();
}

void TPanelButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // While pressed, the glyph is drawn one pixel right and down, which gives the sunken look.
  const int shift = Pressed ? 1 : 0;
  painter.drawImage(shift, shift, isEnabled() ? Glyph : Disabled);
}

void TPanelButton::mousePressEvent(QMouseEvent* Event) {
  // Only the left button presses or releases; a right or middle click does nothing.
  if (Event->button() != Qt::LeftButton) return;
  Pressed = true;
  update();
  // The repaint is queued before the callback runs, so the sunken look shows even while the press
  // is being handled.
  if (OnMouseDown) OnMouseDown();
}

void TPanelButton::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  Pressed = false;
  update();
  if (OnMouseUp) OnMouseUp();
}

void TPanelButton::changeEvent(QEvent* Event) {
  // A button disabled under the mouse never sees its release.
  if (Event->type() == QEvent::EnabledChange && !isEnabled()) Pressed = false;
  QWidget::changeEvent(Event);
}

// ---------------------------------------------------------------------------

TControlPanel::TControlPanel(QWidget* Parent) : QWidget(Parent) {
  // Loads every look's glyphs before any button exists, so a failed load throws here and not
  // partway through building the buttons.
  Glyphs();
  for (int32_t i = 0; i < ControlPanelButtonCount; ++i) {
    auto* button = new TPanelButton(this);
    // Buttons stay disabled until UpdateButtons sees a frame.
    button->setEnabled(false);
    button->setToolTip(QString::fromUtf8(ControlPanelButtons[i].Hint.data(), qsizetype(ControlPanelButtons[i].Hint.size())));
    // i is captured by value so that each button reports its own index; the release needs no
    // index, because Release clears both held flags.
    button->OnMouseDown = [this, i] { ButtonDown(i); };
    button->OnMouseUp = [this] { Release(); };
    Buttons[i] = button;
  }
  // Applies look 0's glyphs, positions and panel size to the new buttons.
  SetControlPanelType(ControlPanelType);
}

void TControlPanel::SetControlPanelType(int32_t Value) {
  // The check runs before any change, so a bad value leaves the look, the glyphs and the size as
  // they were.
  if (Value < 0 || Value >= ControlPanelLookCount) throw E_ORV("Invalid control panel type");
  ControlPanelType = Value;
  const TGlyphSet& glyphs = Glyphs();
  const TControlPanelLook& look = ControlPanelLooks[Value];
  for (int32_t i = 0; i < ControlPanelButtonCount; ++i) {
    // Looks 0 and 1 share the small positions: button 0 sits at (53, 120) in both, and at (89,
    // 229) in look 2.
    const TPanelPoint at = ControlPanelButtonPosition(Value, i);
    Buttons[i]->SetGlyph(glyphs.Enabled[Value][i], glyphs.Disabled[Value][i]);
    Buttons[i]->setGeometry(at.Left, at.Top, look.ButtonSize, look.ButtonSize);
  }
  setFixedSize(look.PanelWidth, look.PanelHeight);
}

void TControlPanel::UpdateButtons(const TColonoscopySequenceNode* Frame) {
  for (int32_t i = 0; i < TraineeActionCount; ++i) {
    // Button i is action i. It is enabled only while the run is unfinished, Frame is not null and
    // the frame's link slot i is set.
    Buttons[i]->setEnabled(!TaskRunCompleted && Frame && Frame->Links[i]);
  }
  for (int32_t i = TraineeActionCount; i < ControlPanelButtonCount; ++i) Buttons[i]->setEnabled(true);
}

void TControlPanel::SetShowHints(bool Value) {
  ShowHints = Value;
  for (int32_t i = 0; i < ControlPanelButtonCount; ++i) {
    const std::string_view hint = ControlPanelButtons[i].Hint;
    // An empty tool tip shows nothing, which is how hints are turned off.
    Buttons[i]->setToolTip(Value ? QString::fromUtf8(hint.data(), qsizetype(hint.size())) : QString());
  }
}

void TControlPanel::PressDown(int32_t Index) {
  // Applies the same rule a mouse meets: an index out of range or a disabled button is ignored, so
  // a shortcut cannot act on an action the frame does not link.
  if (Index < 0 || Index >= ControlPanelButtonCount || !Buttons[Index]->isEnabled()) return;
  ButtonDown(Index);
}

void TControlPanel::ButtonDown(int32_t Index) {
  // The five fixed buttons each have their own callback, and only the two rotations set a held
  // flag, which lasts until Release. Every other index goes to OnClick with its index.
  switch (Index) {
    case cbReset:
      if (OnResetClick) OnResetClick(*this);
      break;
    case cbRotateLeft:
      RotateLeftHeld = true;
      if (OnRotateLeftClick) OnRotateLeftClick(*this);
      break;
    case cbRotateRight:
      RotateRightHeld = true;
      if (OnRotateRightClick) OnRotateRightClick(*this);
      break;
    case cbAPView:
      if (OnRotateToAPViewClick) OnRotateToAPViewClick(*this);
      break;
    case cbLateralView:
      if (OnRotateToLateralViewClick) OnRotateToLateralViewClick(*this);
      break;
    default:
      if (OnClick) OnClick(*this, Index);
  }
}

void TControlPanel::Release() {
  RotateLeftHeld = false;
  RotateRightHeld = false;
}

}  // namespace merivo
