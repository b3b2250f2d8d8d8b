#pragma once
// The colon's 2D editing overlay as plain shapes in drawing order, in pixels
// of the view, so that drawing it is a loop over this list.

#include <cstdint>
#include <vector>

namespace merivo {

// Windows colour values (0x00BBGGRR).
inline constexpr uint32_t OverlayRed = 255;
inline constexpr uint32_t OverlayWhite = 16777215;
inline constexpr uint32_t OverlayNavy = 8388608;
inline constexpr uint32_t OverlayMaroon = 128;

enum TColonOverlayShapeKind : uint8_t {
  oskLine = 0,     // from (X1, Y1) to (X2, Y2)
  oskEllipse = 1,  // filled, in the box from (X1, Y1) to (X2, Y2), right and bottom exclusive
};

struct TColonOverlayShape {
  TColonOverlayShapeKind Kind;
  int32_t X1, Y1, X2, Y2;
  uint32_t Colour;  // pen and brush
};

using TColonOverlay = std::vector<TColonOverlayShape>;

}  // namespace merivo
