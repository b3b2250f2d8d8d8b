#pragma once
// Colours between the stored Windows colour values (0x00BBGGRR, or a system
// colour by index) and Qt. System colours take the colours of the desktop's
// palette where it has a role for them, the standard scheme otherwise.

#include <QColor>
#include <QPalette>

#include "foundation/SystemColors.h"

namespace merivo {

TColor ColorToRGB(TColor Color, const QPalette& Palette);
// With the application's palette.
QColor ToQColor(TColor Color);
TColor FromQColor(const QColor& Color);

}  // namespace merivo
