/*
 * Builds the Display Options form: one control per player setting, each bound to the matching
 * field of Sequence and given the value the Default button puts back. The form base class loads
 * the controls through their bindings, lays them out, and writes them back only when OK is pressed
 * and every control validates.
 */
#include "ui/DisplayOptionsDialog.h"

#include "sequence/ColonoscopySequence.h"
#include "ui/BooleanCheckBox.h"
#include "ui/EditColor.h"
#include "ui/EditFont.h"
#include "ui/EnumerationGroupBox.h"
#include "ui/Fonts.h"

namespace merivo {

TDisplayOptionsDialog::TDisplayOptionsDialog(QWidget* Owner, TColonoscopySequence& Sequence)
    : TORVAutoForm(Owner), Sequence(Sequence) {
  // Minimum form height and width 0, fields at least 300 pixels wide and labels at least 150; OK,
  // Cancel and Default in a row.
  Setup(TFormBorderStyle::Dialog, QStringLiteral("Display Options"), 0, 0, 300, 150, ButtonsInARow, true, true, true);
  // A positive height is a line height, so ToQFont scales the face to fit 20 pixels of ascent plus
  // descent; style 0 sets no bold, italic, underline or strike-out.
  const TFontData defaultFont = CreateFont("Verdana", 20, TFontData::TPitch::Default, 0, RGB(0, 0, 0));

  ControlPanelType = new TEnumerationGroupBox(QStringLiteral("Control panel type"), this);
  ControlPanelType->CaptionLeft = true;
  ControlPanelType->AddChoice(QStringLiteral("Small with marble effect:"), 0);
  ControlPanelType->AddChoice(QStringLiteral("Small:"), 1);
  ControlPanelType->AddChoice(QStringLiteral("Large:"), 2);
  ControlPanelType->Binding = BindTo(Sequence.ControlPanelType);
  ControlPanelType->UseDefault = true;
  ControlPanelType->DefaultValue = 0;
  AddControl(*ControlPanelType);

  UseHostBackgroundColour = new TBooleanCheckBox(QStringLiteral("Use host background colour"), true, this);
  UseHostBackgroundColour->Binding = BindTo(Sequence.UseHostBackgroundColour);
  UseHostBackgroundColour->UseDefault = true;
  UseHostBackgroundColour->DefaultValue = false;
  AddControl(*UseHostBackgroundColour);

  BackgroundColour = new TEditColor(this);
  // The sequence stores the colour as uint32_t while the editor works in TColor, so the binding
  // converts both ways; the lambdas hold Sequence by reference.
  BackgroundColour->Binding = {[&Sequence] { return static_cast<TColor>(Sequence.BackgroundColour); },
                               [&Sequence](const TColor& Value) { Sequence.BackgroundColour = static_cast<uint32_t>(Value); }};
  BackgroundColour->UseDefault = true;
  BackgroundColour->DefaultValue = static_cast<TColor>(TColonoscopySequence::DefaultBackgroundColour);
  AddItem(QStringLiteral("Background colour"), *BackgroundColour);

  CaptionFont = new TEditFont(this);
  // Bind reads the font at once; the editor's LoadValue only refreshes colours, so this read is
  // the one that fills the field.
  CaptionFont->Bind(BindTo(Sequence.Font));
  CaptionFont->UseDefault = true;
  CaptionFont->DefaultValue = defaultFont;
  // The field's height follows its font, so a new font needs a new layout.
  CaptionFont->OnChanged = [this] { Layout(); };
  AddItem(QStringLiteral("Font"), *CaptionFont);

  ShowButtonTips = new TBooleanCheckBox(QStringLiteral("Show button tips"), true, this);
  ShowButtonTips->Binding = BindTo(Sequence.ShowButtonTips);
  ShowButtonTips->UseDefault = true;
  ShowButtonTips->DefaultValue = true;
  AddControl(*ShowButtonTips);
}

}  // namespace merivo
