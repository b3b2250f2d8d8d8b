/*
 * Converts fonts between TFontData and QFont and measures text. Heights are negative for character
 * pixels, positive for whole lines, which ToQFont fits by measuring the face, and 0 for the
 * toolkit's default.
 */
#include "ui/Fonts.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace merivo {

TFontData CreateFont(const std::string& Name, int32_t Height, TFontData::TPitch Pitch, unsigned Style,
                     TColor Color) {
  TFontData font;
  font.Name = Name;
  font.Height = Height;
  font.Pitch = Pitch;
  font.Color = static_cast<uint32_t>(Color);
  // Each style flag is one bit, so several can be combined: fsBold | fsItalic is 3.
  font.Bold = (Style & fsBold) != 0;
  font.Italic = (Style & fsItalic) != 0;
  font.Underline = (Style & fsUnderline) != 0;
  font.StrikeOut = (Style & fsStrikeOut) != 0;
  return font;
}

QFont ToQFont(const TFontData& Font) {
  QFont font(QString::fromStdString(Font.Name));
  // Fixed pitch also sets the typewriter hint, so a missing face falls back to a monospaced one.
  if (Font.Pitch == TFontData::TPitch::Fixed) {
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
  }
  font.setBold(Font.Bold);
  font.setItalic(Font.Italic);
  font.setUnderline(Font.Underline);
  font.setStrikeOut(Font.StrikeOut);
  // Negative height: the character height in pixels, -11 giving 11 pixels.
  if (Font.Height < 0) {
    font.setPixelSize(-Font.Height);
  } else if (Font.Height > 0) {
    // A line height: scale the character height by the face's own ratio.
    font.setPixelSize(Font.Height);
    const QFontMetricsF metrics(font);
    const double line = metrics.ascent() + metrics.descent();
    // Line height 20 measuring 23 at 20 pixels gives 20 * 20 / 23, rounded to 17; a zero line
    // keeps 20, and the size is never under 1.
    if (line > 0) font.setPixelSize(std::max(1, static_cast<int>(std::lround(Font.Height * Font.Height / line))));
  }
  return font;
}

TFontData FromQFont(const QFont& Font, TColor Color) {
  TFontData font;
  font.Name = Font.family().toStdString();
  // A pixel size is kept as is, negated.
  if (Font.pixelSize() > 0) {
    font.Height = -Font.pixelSize();
  } else if (Font.pointSizeF() > 0) {
    // Points become pixels at 96 dpi: 8 points is 10.67, rounded to -11.
    font.Height = -static_cast<int32_t>(std::lround(Font.pointSizeF() * 96.0 / 72.0));
  } else {
    // Neither size set: the toolkit's default.
    font.Height = 0;
  }
  font.Pitch = Font.fixedPitch() ? TFontData::TPitch::Fixed : TFontData::TPitch::Default;
  font.Color = static_cast<uint32_t>(Color);
  font.Bold = Font.bold();
  font.Italic = Font.italic();
  font.Underline = Font.underline();
  font.StrikeOut = Font.strikeOut();
  return font;
}

int TextWidth(const QFont& Font, const QString& Text) { return QFontMetrics(Font).horizontalAdvance(Text); }

}  // namespace merivo
