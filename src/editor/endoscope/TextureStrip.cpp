/*
 * Draws the endoscope's texture strip: square tiles side by side, one per texture, each with a
 * two-digit depth number in white on black and white bars between the copies of that number.
 * GenerateStripImage paints the tiles from TTextureStripSettings, using the font that TileFont
 * builds. StripBitmap turns the result into a 4-bit palette bitmap for storage, and StripImage
 * turns a stored bitmap back into an image for display.
 */
#include "editor/endoscope/TextureStrip.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <vector>

namespace merivo {

namespace {

constexpr int BarTop = 61;
constexpr int BarHeight = 6;

// White rows 61 to 66 over columns From to To - 1.
void DrawBar(QPainter& Painter, int From, int To) {
  // An empty or reversed range draws nothing.
  if (To > From) Painter.fillRect(From, BarTop, To - From, BarHeight, Qt::white);
}

void DrawText(QPainter& Painter, int X, int Y, const QString& Text) {
  const QFontMetrics metrics(Painter.font());
  // drawText places text by its baseline, so the ascent is added to make Y the top of the text.
  Painter.drawText(X, Y + metrics.ascent(), Text);
}

}  // namespace

QFont TileFont(const QString& Family, int PointSize) {
  QFont font(Family, PointSize);
  if (!QFontDatabase::hasFamily(Family)) {
    // The marks need heavy, narrow digits: ask fontconfig for the nearest
    // bold condensed face rather than the desktop's regular one.
    font.setFamilies({Family, QStringLiteral("Haettenschweiler"), QStringLiteral("Anton"),
                      QStringLiteral("Oswald"), QStringLiteral("Liberation Sans Narrow"),
                      QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("sans-serif")});
    font.setWeight(QFont::Bold);
    font.setStretch(QFont::Condensed);
  }
  // The strip holds 16 colours at most: no grey edges.
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

QString TileNumberText(int32_t Number) {
  QString text = QString::number(Number);
  // Keeps the last two characters and pads with a zero to two: 5 gives "05", 125 gives "25", 100
  // gives "00".
  if (text.size() > 2) text = text.right(2);
  if (text.size() < 2) text.prepend(QLatin1Char('0'));
  return text;
}

QImage GenerateStripImage(const TTextureStripSettings& Settings) {
  constexpr int size = TextureTileSize;
  QImage strip(Settings.Count * size, size, QImage::Format_RGB32);
  strip.fill(Qt::black);
  QFont font = Settings.Font;
  // Set again so that a font in Settings not made by TileFont also draws without grey edges.
  font.setStyleStrategy(QFont::NoAntialias);
  for (int32_t k = 0; k < Settings.Count; ++k) {
    QImage tile(size, size, QImage::Format_RGB32);
    tile.fill(Qt::black);
    QPainter painter(&tile);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QString text = TileNumberText(Settings.FirstNumber + Settings.Interval * k);
    const QFontMetrics metrics(font);
    const int tw = metrics.horizontalAdvance(text);
    const int th = metrics.height();
    const int w1 = metrics.horizontalAdvance(text.left(1));
    const int w2 = metrics.horizontalAdvance(text.mid(1, 1));
    // Centres the text vertically in the tile.
    const int y = (size - th) / 2;
    // Even tiles show the number twice, centred in each 64-column half, with bars filling the
    // gaps. For text 40 wide the margin is 12: the copies start at 12 and 76, and the bars cover
    // columns 0–12, 52–76 and 116–127.
    if (k % 2 == 0) {
      const int margin = (64 - tw) / 2;
      DrawText(painter, margin, y, text);
      DrawText(painter, margin + 64, y, text);
      DrawBar(painter, 0, margin);
      DrawBar(painter, 64 - margin, margin + 64);
      DrawBar(painter, 128 - margin, 127);
    } else {
      // Odd tiles centre the number on column 64 and split a second copy across the edges. The
      // second digit sits at the left edge and the first digit ends at column 128, so reading from
      // the right edge into the left gives the number again.
      DrawText(painter, 0, y, text.mid(1, 1));
      DrawText(painter, 64 - tw / 2, y, text);
      DrawText(painter, 128 - w1, y, text.left(1));
      DrawBar(painter, w2 + 1, 64 - tw / 2 - 1);
      DrawBar(painter, 64 + tw / 2, 128 - w1 - 1);
    }
    // The tile's painter is ended before the tile is copied into the strip, so all of its drawing
    // is in the image.
    painter.end();
    QPainter(&strip).drawImage(k * size, 0, tile);
  }
  return strip;
}

TBitmapImage StripBitmap(const QImage& Strip) {
  if (Strip.isNull() || Strip.width() == 0) return {};
  const QImage rgba = Strip.convertToFormat(QImage::Format_RGBA8888);
  // The rows are copied into one contiguous buffer of width × height × 4 bytes, the layout that
  // FromPixels receives.
  std::vector<uint8_t> pixels(static_cast<std::size_t>(rgba.width()) * rgba.height() * 4);
  for (int row = 0; row < rgba.height(); ++row) {
    const auto* line = rgba.constScanLine(row);
    std::copy(line, line + rgba.width() * 4, pixels.begin() + static_cast<std::ptrdiff_t>(row) * rgba.width() * 4);
  }
  // Palette4 holds at most 16 colours; the black fill and the unantialiased white drawing stay
  // within that.
  return TBitmapImage::FromPixels(rgba.width(), rgba.height(), pixels, TBmpEncoding::Palette4);
}

QImage StripImage(const TBitmapImage& Strip) {
  if (Strip.IsEmpty()) return {};
  const auto& pixels = Strip.Pixels();
  QImage image(pixels.data(), Strip.Width(), Strip.Height(), Strip.Width() * 4, QImage::Format_RGBA8888);
  // This image wraps Strip's pixel buffer without copying it; copy() gives the returned image its
  // own data.
  return image.copy();
}

}  // namespace merivo
