#pragma once
// The player's "Frame number: " caption written over the 3D picture, in the
// animation's font. Text needs Qt's fonts: a QGuiApplication must exist.

#include <QFont>
#include <QImage>

class QPainter;

#include <cstdint>

#include "foundation/FontData.h"

namespace merivo {

// The toolkit's font for a stored one: a negative height is the height of
// the characters in pixels, a positive one that of the whole cell.
QFont ToQFont(const TFontData& Font);

// Writes "Frame number: " and FrameIndex at (8, 8) of Picture with a
// transparent background. Without a QGuiApplication raises E_ORV_InvalidState.
void DrawFrameNumberCaption(QImage& Picture, const TFontData& Font, int32_t FrameIndex);
// The same with a painter on the picture the player shows.
void DrawFrameNumberCaption(QPainter& Painter, const TFontData& Font, int32_t FrameIndex);

}  // namespace merivo
