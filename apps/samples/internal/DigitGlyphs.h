#pragma once
// A blocky digit face for the depth marks: 5 x 7 cells per digit, drawn at
// any whole-number scale. Our own drawing, so the strip looks the same on
// every machine, with no font installed.

#include <cstdint>
#include <span>

namespace merivo::samples::internal {

inline constexpr int32_t GlyphColumns = 5;
inline constexpr int32_t GlyphRows = 7;

// True where the cell (Column, Row) of Digit is ink. Digit 0..9.
bool GlyphCell(int32_t Digit, int32_t Column, int32_t Row);

// A greyscale canvas (one byte per pixel, 0 black, 255 white).
struct TCanvas {
  int32_t Width;
  int32_t Height;
  std::span<uint8_t> Pixels;  // Width * Height, rows top-down

  void FillRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, uint8_t Value);  // Right, Bottom exclusive
};

// Draws Digit with its top-left corner at (X, Y), each cell CellWidth x
// CellHeight pixels; whatever falls outside the canvas is clipped.
void DrawDigit(TCanvas& Canvas, int32_t Digit, int32_t X, int32_t Y, int32_t CellWidth, int32_t CellHeight);

}  // namespace merivo::samples::internal
