#pragma once
// The endoscope's texture strip as the textures dialog draws it: a row of
// 128 x 128 tiles, each a two-digit depth mark in white on black with white
// bars across its middle. Even tiles show their number twice; odd tiles
// once in the middle, with its digits split over the left and right edges so
// that the marks run on round the tube.

#include <QFont>
#include <QImage>
#include <QString>

#include <cstdint>

#include "foundation/BitmapImage.h"

namespace merivo {

inline constexpr int TextureTileSize = 128;

struct TTextureStripSettings {
  int32_t Count = 1;         // tiles
  int32_t FirstNumber = 20;  // the number of tile 0
  int32_t Interval = 10;     // added per tile
  QFont Font;
};

// The font the tiles are meant for; the closest bold condensed face of the
// desktop where it is not installed.
QFont TileFont(const QString& Family, int PointSize);
inline constexpr const char* RecommendedTileFontFamily = "Impact";
inline constexpr int RecommendedTileFontPointSize = 34;

// The last two digits of Number, "0" in front of a single digit.
QString TileNumberText(int32_t Number);

// Count x 128 wide, 128 high, black and white only.
QImage GenerateStripImage(const TTextureStripSettings& Settings);
// The picture as the endoscope stores it: a 4-bit BMP.
TBitmapImage StripBitmap(const QImage& Strip);
// A bitmap as a picture for the screen (the empty one as a null image).
QImage StripImage(const TBitmapImage& Strip);

}  // namespace merivo
