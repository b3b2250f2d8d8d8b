#pragma once
// Check boxes and radio buttons with their caption on the left: the text
// starts at the left edge and the indicator sits at the right edge, so that
// captions line up with the labels of a dialog and indicators with the right
// edge of its fields. A click anywhere on the control counts.

#include <QCheckBox>
#include <QRadioButton>

namespace merivo::internal {

class TCaptionLeftCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;
  bool CaptionLeft = false;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  bool hitButton(const QPoint& Position) const override;
};

class TCaptionLeftRadioButton : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;
  bool CaptionLeft = false;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  bool hitButton(const QPoint& Position) const override;
};

}  // namespace merivo::internal
