/*
 * Converts a stored font to a QFont and writes the frame-number caption with it, either on a
 * QImage through a painter made for the call or through a painter the caller already has.
 */
#include "graphics/FrameNumberCaption.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>

#include "foundation/Exceptions.h"
#include "foundation/SystemColors.h"

namespace merivo {

QFont ToQFont(const TFontData& Font) {
  QFont font(QString::fromStdString(Font.Name));
  // A height of 0 sets no size, leaving Qt's default.
  if (Font.Height < 0) {
    font.setPixelSize(-Font.Height);
  } else if (Font.Height > 0) {
    // The cell holds the characters and the internal leading above them.
    font.setPixelSize(Font.Height);
    const QFontMetrics metrics(font);
    const int cell = metrics.height();
    // Scales down by the cell's excess. Height 20 with a 23-pixel cell gives 20*20/23 = 17 pixels,
    // and max keeps a tiny font at 1 pixel at least.
    if (cell > Font.Height) font.setPixelSize(std::max(1, Font.Height * Font.Height / cell));
  }
  font.setBold(Font.Bold);
  font.setItalic(Font.Italic);
  font.setUnderline(Font.Underline);
  font.setStrikeOut(Font.StrikeOut);
  if (Font.Pitch == TFontData::TPitch::Fixed) font.setFixedPitch(true);
  return font;
}

void DrawFrameNumberCaption(QImage& Picture, const TFontData& Font, int32_t FrameIndex) {
  if (!QGuiApplication::instance()) throw E_ORV_InvalidState("Writing the frame number needs the application's fonts");
  QPainter painter(&Picture);
  DrawFrameNumberCaption(painter, Font, FrameIndex);
}

void DrawFrameNumberCaption(QPainter& Painter, const TFontData& Font, int32_t FrameIndex) {
  const auto rgb = static_cast<uint32_t>(ColorToRGB(static_cast<TColor>(Font.Color)));
  const QFont font = ToQFont(Font);
  Painter.setFont(font);
  // ColorToRGB's low byte is red, the next green, the third blue.
  Painter.setPen(QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
  Painter.setBackgroundMode(Qt::TransparentMode);
  // (8, 8) is the top left corner of the text, as the canvas places it.
  Painter.drawText(QPoint(8, 8 + QFontMetrics(font).ascent()), QStringLiteral("Frame number: ") + QString::number(FrameIndex));
}

}  // namespace merivo
