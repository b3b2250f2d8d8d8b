/*
 * Builds and runs the dialog that chooses one of two colon segment shapes and a colon radius. The
 * constructor puts the two radio buttons in an exclusive group. A click on either button enables
 * OK, and OK validates the radius field against its limits of 0 to 0.1. Each Execute clears both
 * buttons and disables OK again, so a shape must be picked on every run. Shape and Radius are read
 * back only when the dialog is confirmed.
 */
#include "editor/dialogs/ColonSegmentShapeDialog.h"

#include <QLabel>
#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/dialogs/internal/DialogParts.h"
#include "ui/EditNumber.h"

namespace merivo {

TColonSegmentShapeDialog::TColonSegmentShapeDialog(QWidget* Owner) : TORVDialog(Owner) {
  setWindowTitle(tr("Colon segment shape"));
  Shape1Control = new QRadioButton(tr("One ring per segment with parallel sides"), this);
  Shape2Control = new QRadioButton(tr("Eight rings per segment with haustral folds"), this);
  // Exclusive through the group, yet both may be clear as the dialog opens.
  auto* shapes = new QButtonGroup(this);
  shapes->addButton(Shape1Control, 0);
  shapes->addButton(Shape2Control, 1);
  ColonRadiusControl = internal::MakeNumberField(this, 0, 0.1);
  const auto buttons = internal::MakeDialogButtons(*this, [this] { return ColonRadiusControl->Validate(); });
  OkButton = buttons.Ok;
  connect(shapes, &QButtonGroup::idClicked, this, [this] { OkButton->setEnabled(true); });

  auto* radius = new QFormLayout;
  radius->addRow(internal::MakeFieldLabel(this, tr("Colon radius:"), ColonRadiusControl), ColonRadiusControl);
  auto* content = new QVBoxLayout;
  content->addWidget(Shape1Control);
  content->addWidget(Shape2Control);
  content->addSpacing(6);
  content->addLayout(radius);
  internal::LayOutAboveButtons(*this, content, buttons);
  Created = true;
}

bool TColonSegmentShapeDialog::Execute() {
  auto* group = Shape1Control->group();
  // An exclusive group will not uncheck its checked button, so exclusivity is lifted while both
  // buttons are cleared and then restored.
  group->setExclusive(false);
  Shape1Control->setChecked(false);
  Shape2Control->setChecked(false);
  group->setExclusive(true);
  ColonRadiusControl->SetValue(Radius);
  // OK becomes usable only through the group's idClicked connection made in the constructor.
  OkButton->setEnabled(false);
  if (!TORVDialog::Execute()) return false;
  // A shape was clicked before OK could be pressed, so a clear first button means the second one:
  // Shape becomes 1.
  Shape = Shape1Control->isChecked() ? 0 : 1;
  // Radius keeps the confirmed value, and the next Execute on the same dialog shows it again.
  Radius = static_cast<float>(ColonRadiusControl->GetValue());
  return true;
}

}  // namespace merivo
