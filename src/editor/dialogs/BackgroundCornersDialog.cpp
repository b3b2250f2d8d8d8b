/*
 * Builds a grid of twelve number fields, one row per corner and one column per axis, and keeps
 * each in Fields at index corner * 3 + axis. For example, top-left Y is 2 * 3 + 1 = 7. Execute
 * stores the caller's defaults, loads the given corners into the fields and runs the dialog. Only
 * when it is accepted are the fields copied back. The "Default" button refills the fields from
 * whatever Defaults the last Execute stored.
 */
#include "editor/dialogs/BackgroundCornersDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/dialogs/internal/DialogParts.h"
#include "ui/EditNumber.h"

namespace merivo {

TBackgroundBitmapCornerPositionsDialog::TBackgroundBitmapCornerPositionsDialog(QWidget* Owner) : TORVDialog(Owner) {
  setWindowTitle(tr("Background Bitmap Corner Positions"));
  auto* grid = new QGridLayout;
  const QString axes[3] = {tr("X:"), tr("Y:"), tr("Z:")};
  // Column 0 holds the corner labels, so the axis headings start at column 1.
  for (int axis = 0; axis < 3; ++axis) grid->addWidget(new QLabel(axes[axis], this), 0, axis + 1, Qt::AlignLeft);
  const QString corners[4] = {tr("Bottom-left:"), tr("Bottom right:"), tr("Top-left:"), tr("Top-right:")};
  for (int corner = 0; corner < 4; ++corner) {
    for (int axis = 0; axis < 3; ++axis) {
      auto* field = internal::MakeNumberField(this, 0, 0);
      field->setFixedWidth(90);
      Fields[corner * 3 + axis] = field;
      grid->addWidget(field, corner + 1, axis + 1);
    }
    // Each row label is tied to that corner's X field, the first of its three.
    grid->addWidget(internal::MakeFieldLabel(this, corners[corner], Fields[corner * 3]), corner + 1, 0);
  }
  grid->setColumnMinimumWidth(0, 90);
  const auto buttons = internal::MakeDialogButtons(
      *this,
      [this] {
        // The fields are checked in storage order and the first one that fails stops the check, so
        // later fields are not validated.
        for (TEditNumber* field : Fields) {
          if (!field->Validate()) return false;
        }
        return true;
      },
      true);
  connect(buttons.Default, &QPushButton::clicked, this, [this] { Show(Defaults); });
  internal::LayOutAboveButtons(*this, grid, buttons);
  Created = true;
}

void TBackgroundBitmapCornerPositionsDialog::Show(const TCornerPositions& Corners) {
  for (int corner = 0; corner < 4; ++corner) {
    Fields[corner * 3 + 0]->SetValue(Corners[corner].X);
    Fields[corner * 3 + 1]->SetValue(Corners[corner].Y);
    Fields[corner * 3 + 2]->SetValue(Corners[corner].Z);
  }
}

bool TBackgroundBitmapCornerPositionsDialog::Execute(TCornerPositions& Corners, const TCornerPositions& DefaultCorners) {
  Defaults = DefaultCorners;
  Show(Corners);
  // Focus starts on bottom-left X, the first field in storage order.
  Fields[0]->setFocus(Qt::OtherFocusReason);
  // On cancel the caller's Corners are left exactly as they were passed in.
  if (!TORVDialog::Execute()) return false;
  for (int corner = 0; corner < 4; ++corner) {
    // The fields' values are narrowed to float as they are written back.
    Corners[corner] = {static_cast<float>(Fields[corner * 3 + 0]->GetValue()),
                       static_cast<float>(Fields[corner * 3 + 1]->GetValue()),
                       static_cast<float>(Fields[corner * 3 + 2]->GetValue())};
  }
  return true;
}

}  // namespace merivo
