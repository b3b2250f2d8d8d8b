#pragma once
// The colon segment shape: parallel sides or haustral folds, and the radius.
// OK stays disabled until a shape is chosen.

#include <cstdint>

#include "ui/ORVDialog.h"

class QPushButton;
class QRadioButton;

namespace merivo {

class TEditNumber;

class TColonSegmentShapeDialog : public TORVDialog {
 public:
  explicit TColonSegmentShapeDialog(QWidget* Owner = nullptr);
  // Shows Radius with neither shape chosen. Afterwards Shape is 0 (one ring
  // per segment) or 1 (eight rings with haustral folds), Radius the field's.
  bool Execute() override;

  int32_t Shape = -1;
  float Radius = 0.03f;

  QRadioButton* Shape1Control = nullptr;
  QRadioButton* Shape2Control = nullptr;
  TEditNumber* ColonRadiusControl = nullptr;
  QPushButton* OkButton = nullptr;
};

}  // namespace merivo
