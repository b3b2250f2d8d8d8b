/*
 * Draws digits from a fixed table of ten glyphs, one string per row with '#' marking ink, onto a
 * byte canvas. DrawDigit asks GlyphCell about each cell and fills each ink cell as a rectangle
 * through FillRect, which clips it to the canvas.
 */
#include "samples/internal/DigitGlyphs.h"

#include <algorithm>

namespace merivo::samples::internal {

namespace {

constexpr const char* Glyphs[10][GlyphRows] = {
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // 0
    {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."},  // 1
    {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},  // 2
    {".###.", "#...#", "....#", "..##.", "....#", "#...#", ".###."},  // 3
    {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."},  // 4
    {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."},  // 5
    {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."},  // 6
    {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."},  // 7
    {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."},  // 8
    {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."},  // 9
};

}  // namespace

bool GlyphCell(int32_t Digit, int32_t Column, int32_t Row) {
  // A digit or cell out of range reads as blank, so any other digit value draws nothing.
  if (Digit < 0 || Digit > 9 || Column < 0 || Column >= GlyphColumns || Row < 0 || Row >= GlyphRows) return false;
  return Glyphs[Digit][Row][Column] == '#';
}

// The rectangle is clamped to the canvas and is empty when Left ≥ Right or Top ≥ Bottom; for
// example, Right 127 fills up to column 126.
void TCanvas::FillRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, uint8_t Value) {
  Left = std::max(Left, 0);
  Top = std::max(Top, 0);
  Right = std::min(Right, Width);
  Bottom = std::min(Bottom, Height);
  for (int32_t y = Top; y < Bottom; ++y)
    for (int32_t x = Left; x < Right; ++x) Pixels[static_cast<size_t>(y) * Width + x] = Value;
}

// The cell (column, row) covers a CellWidth x CellHeight block from (X + column·CellWidth, Y +
// row·CellHeight); with 4 x 5 cells a digit takes 20 x 35 pixels.
void DrawDigit(TCanvas& Canvas, int32_t Digit, int32_t X, int32_t Y, int32_t CellWidth, int32_t CellHeight) {
  for (int32_t row = 0; row < GlyphRows; ++row)
    for (int32_t column = 0; column < GlyphColumns; ++column)
      if (GlyphCell(Digit, column, row))
        Canvas.FillRect(X + column * CellWidth, Y + row * CellHeight, X + (column + 1) * CellWidth,
                        Y + (row + 1) * CellHeight, 255);
}

}  // namespace merivo::samples::internal
