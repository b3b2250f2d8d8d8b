/*
 * Paints check boxes and radio buttons with the text at the left and the indicator at the right
 * edge, using the style's own indicator and text drawing. With CaptionLeft off, both classes fall
 * back to the stock painting and hit testing.
 */
#include "ui/internal/CaptionLeftButtons.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace merivo::internal {

namespace {

void PaintCaptionLeft(QAbstractButton& Button, const QStyleOptionButton& Option, QStyle::PrimitiveElement Indicator,
                      QStyle::SubElement IndicatorRect) {
  QPainter painter(&Button);
  QStyle* style = Button.style();
  QStyleOptionButton indicator = Option;
  // Only the indicator's size comes from the style, and its position is recomputed: one pixel in
  // from the right edge and centred vertically. For example, a 100×20 button with a 13×13 box puts
  // it at x 86, y 3.
  const QRect box = style->subElementRect(IndicatorRect, &Option, &Button);
  indicator.rect = QRect(Button.width() - box.width() - 1, (Button.height() - box.height()) / 2, box.width(),
                         box.height());
  style->drawPrimitive(Indicator, &indicator, &painter, &Button);

  // The text area runs from the left edge and stops four pixels before the indicator.
  const QRect text(0, 0, indicator.rect.left() - 4, Button.height());
  style->drawItemText(&painter, text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, Option.palette,
                      Button.isEnabled(), Button.text(), QPalette::WindowText);
  if (Button.hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(&Button);
    // The focus frame surrounds the drawn text and is one pixel wider on each side; with no text
    // it frames the whole button.
    focus.rect = Button.text().isEmpty() ? Button.rect() : painter.boundingRect(text, Qt::AlignLeft | Qt::AlignVCenter, Button.text()).adjusted(-1, 0, 1, 0);
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, &Button);
  }
}

}  // namespace

void TCaptionLeftCheckBox::paintEvent(QPaintEvent* Event) {
  if (!CaptionLeft) return QCheckBox::paintEvent(Event);
  QStyleOptionButton option;
  initStyleOption(&option);
  PaintCaptionLeft(*this, option, QStyle::PE_IndicatorCheckBox, QStyle::SE_CheckBoxIndicator);
}

bool TCaptionLeftCheckBox::hitButton(const QPoint& Position) const {
  // With the caption on the left, the whole rectangle counts as a hit, so a click on the caption
  // or the gap toggles the button too.
  return CaptionLeft ? rect().contains(Position) : QCheckBox::hitButton(Position);
}

void TCaptionLeftRadioButton::paintEvent(QPaintEvent* Event) {
  if (!CaptionLeft) return QRadioButton::paintEvent(Event);
  QStyleOptionButton option;
  initStyleOption(&option);
  PaintCaptionLeft(*this, option, QStyle::PE_IndicatorRadioButton, QStyle::SE_RadioButtonIndicator);
}

bool TCaptionLeftRadioButton::hitButton(const QPoint& Position) const {
  return CaptionLeft ? rect().contains(Position) : QRadioButton::hitButton(Position);
}

}  // namespace merivo::internal
