#pragma once
// "Display Options": the player's settings stored with an animation
// (control panel type, host background colour, background colour, caption
// font, button tips). The animation changes only when the dialog is closed
// with OK; "Default" shows the settings of a new animation.

#include "ui/ORVAutoForm.h"

namespace merivo {

class TColonoscopySequence;
class TEnumerationGroupBox;
class TBooleanCheckBox;
class TEditColor;
class TEditFont;

class TDisplayOptionsDialog : public TORVAutoForm {
 public:
  TDisplayOptionsDialog(QWidget* Owner, TColonoscopySequence& Sequence);

  TColonoscopySequence& Sequence;
  TEnumerationGroupBox* ControlPanelType;
  TBooleanCheckBox* UseHostBackgroundColour;
  TEditColor* BackgroundColour;
  TEditFont* CaptionFont;
  TBooleanCheckBox* ShowButtonTips;
};

}  // namespace merivo
