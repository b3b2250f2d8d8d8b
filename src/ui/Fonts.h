#pragma once
// Fonts between the core's TFontData and Qt. Heights follow the stored
// data: negative, the character height in pixels (-11 is 8 points on a
// 96 dpi screen); positive, the height of a whole line of text (ascent and
// descent); 0, the toolkit's default. A face that is not installed
// ("Verdana", "MS Sans Serif") falls back through fontconfig to a face of
// the desktop.

#include <QFont>
#include <QString>

#include <cstdint>
#include <string>

#include "foundation/FontData.h"
#include "foundation/SystemColors.h"

namespace merivo {

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

TFontData CreateFont(const std::string& Name, int32_t Height, TFontData::TPitch Pitch, unsigned Style,
                     TColor Color);

QFont ToQFont(const TFontData& Font);
// The font a font dialog chose, with the colour the font data carries.
TFontData FromQFont(const QFont& Font, TColor Color);

// The width in pixels of Text drawn in Font.
int TextWidth(const QFont& Font, const QString& Text);

}  // namespace merivo
