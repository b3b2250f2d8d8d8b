/*
 * Produces every picture from code alone, the same on each run. The two tissue textures sum
 * octaves of value noise and blend two colours by it. Each octave is a lattice filled by a
 * fixed-seed xorshift generator, and its period spans the picture exactly. The wall texture also
 * darkens pixels near wavy vessel lines that wrap over both edges. The depth-mark strip draws each
 * numbered tile on one reused greyscale canvas with the block digit face, copies it into its slot
 * in a wide grey row, and then widens grey to RGBA.
 */
#include "samples/GeneratedPictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/Exceptions.h"
#include "samples/internal/DigitGlyphs.h"

namespace merivo::samples {

namespace {

constexpr double Pi = 3.14159265358979323846;

// ---- Seamless noise ----

// A small fixed generator: the pictures must not change between runs.
class TRandom {
 public:
  // Under the shifts and xors below, a zero state would stay zero, so a zero seed is replaced by
  // 1.
  explicit TRandom(uint32_t Seed) : State(Seed ? Seed : 1) {}
  uint32_t Next() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return State;
  }
  // The top 24 bits divided by 2^24 give values from 0 up to, but never reaching, 1.
  double Unit() { return (Next() >> 8) / double(1 << 24); }  // 0 .. 1

 private:
  uint32_t State;
};

// Value noise on a Period x Period lattice that wraps, so a picture made of
// it tiles without a seam. Samples at (u, v) in lattice cells.
class TTileableNoise {
 public:
  TTileableNoise(int32_t Period, uint32_t Seed) : Period(Period), Values(static_cast<size_t>(Period) * Period) {
    TRandom random(Seed);
    for (double& value : Values) value = random.Unit();
  }
  // Blends the four lattice corners around (U, V), weighted by the smoothed fractions; for example
  // U = 2.5 mixes columns 2 and 3 half and half.
  double At(double U, double V) const {
    const int32_t u0 = static_cast<int32_t>(std::floor(U)), v0 = static_cast<int32_t>(std::floor(V));
    const double fu = Smooth(U - u0), fv = Smooth(V - v0);
    const double top = Lerp(Value(u0, v0), Value(u0 + 1, v0), fu);
    const double bottom = Lerp(Value(u0, v0 + 1), Value(u0 + 1, v0 + 1), fu);
    return Lerp(top, bottom, fv);
  }

 private:
  // Smoothstep, 3t² − 2t³, has zero slope at both ends, so no crease shows along cell borders.
  static double Smooth(double t) { return t * t * (3 - 2 * t); }
  static double Lerp(double a, double b, double t) { return a + (b - a) * t; }
  double Value(int32_t U, int32_t V) const {
    // The double modulo also wraps negative indices: with Period 4, U = -1 gives 3 and U = 4 gives
    // 0. This wrap is what makes the lattice tile.
    const int32_t u = ((U % Period) + Period) % Period, v = ((V % Period) + Period) % Period;
    return Values[static_cast<size_t>(v) * Period + u];
  }

  int32_t Period;
  std::vector<double> Values;
};

// Octaves of noise over a Size x Size picture, 0 .. 1.
double Turbulence(const std::vector<TTileableNoise>& Octaves, int32_t Size, int32_t X, int32_t Y) {
  // Octave o has lattice period 4 << o and is sampled over exactly that many cells across the
  // picture, so x = Size lands back on x = 0. The amplitudes 1, 0.5, 0.25 ... are divided by their
  // sum, which keeps the result in 0 .. 1.
  double sum = 0, weight = 0, amplitude = 1;
  for (size_t o = 0; o < Octaves.size(); ++o) {
    const double cells = double(4 << o);
    sum += amplitude * Octaves[o].At(X * cells / Size, Y * cells / Size);
    weight += amplitude;
    amplitude *= 0.5;
  }
  return sum / weight;
}

std::vector<TTileableNoise> MakeOctaves(int32_t Count, uint32_t Seed) {
  std::vector<TTileableNoise> octaves;
  // The periods 4, 8, 16, ... match the cell counts Turbulence samples, and each octave gets its
  // own seed.
  for (int32_t o = 0; o < Count; ++o) octaves.emplace_back(4 << o, Seed + 7919u * static_cast<uint32_t>(o));
  return octaves;
}

// Rounds and clamps, so a value pushed past 0 or 255 saturates instead of wrapping.
uint8_t Channel(double Value) { return static_cast<uint8_t>(std::clamp(std::lround(Value), 0L, 255L)); }

struct TColour {
  double R, G, B;
};

TColour Mix(const TColour& A, const TColour& B, double T) {
  return {A.R + (B.R - A.R) * T, A.G + (B.G - A.G) * T, A.B + (B.B - A.B) * T};
}

void Put(std::vector<uint8_t>& Rgba, int32_t Size, int32_t X, int32_t Y, const TColour& Colour) {
  uint8_t* p = &Rgba[(static_cast<size_t>(Y) * Size + X) * 4];
  p[0] = Channel(Colour.R);
  p[1] = Channel(Colour.G);
  p[2] = Channel(Colour.B);
  p[3] = 255;
}

// A vessel: a wavy line across the picture that comes back to where it
// started, so it continues over the seam. Horizontal lines run along x.
struct TVessel {
  bool Horizontal;
  double Offset, Amplitude, Phase;
  int32_t Waves;
  double Width;
};

// Distance in pixels from (X, Y) to the vessel, measured across it, on the
// wrapping picture.
double VesselDistance(const TVessel& Vessel, int32_t Size, int32_t X, int32_t Y) {
  // A whole number of Waves brings the sine back to its start at along = Size, so the line joins
  // over the seam.
  const double along = Vessel.Horizontal ? X : Y, across = Vessel.Horizontal ? Y : X;
  const double centre = Vessel.Offset + Vessel.Amplitude * std::sin(2 * Pi * Vessel.Waves * along / Size + Vessel.Phase);
  // Together with the min against Size − d, this takes the shorter way round the wrapping axis: on
  // a 128 picture, a centre at 2 and a pixel at 126 are 4 apart, not 124.
  double d = std::fmod(std::fabs(across - centre), double(Size));
  return std::min(d, Size - d);
}

// ---- Depth marks ----

// The digit face at the scale of the tile: cells of 4 x 5 pixels, with two
// pixels of space either side of each digit.
constexpr int32_t CellWidth = 4, CellHeight = 5, Bearing = 2;
constexpr int32_t CharWidth = internal::GlyphColumns * CellWidth + 2 * Bearing;  // 24
constexpr int32_t TextHeight = internal::GlyphRows * CellHeight;                  // 35
constexpr int32_t BarTop = 61, BarBottom = 67;                                    // rows 61 .. 66

void DrawCharacter(internal::TCanvas& Tile, char Digit, int32_t X, int32_t Y) {
  internal::DrawDigit(Tile, Digit - '0', X + Bearing, Y, CellWidth, CellHeight);
}

void DrawText(internal::TCanvas& Tile, const std::string& Text, int32_t X, int32_t Y) {
  for (size_t i = 0; i < Text.size(); ++i) DrawCharacter(Tile, Text[i], X + static_cast<int32_t>(i) * CharWidth, Y);
}

void DrawBar(internal::TCanvas& Tile, int32_t From, int32_t To) { Tile.FillRect(From, BarTop, To, BarBottom, 255); }

// The two characters a tile shows for Number.
std::string TileText(int32_t Number) {
  // Negating in 64 bits keeps the lowest int32 from overflowing. Only the last two digits are
  // kept, and a single digit gets a leading zero: 5 gives "05", 123 gives "23" and −7 gives "07".
  std::string text = std::to_string(Number);
  if (Number < 0) text = std::to_string(-static_cast<int64_t>(Number));
  if (text.size() > 2) text = text.substr(text.size() - 2);
  if (text.size() < 2) text = "0" + text;
  return text;
}

void DrawTile(internal::TCanvas& Tile, int32_t K, int32_t Number) {
  // With size 128: half is 64, the two characters are 48 wide and the text top is (128 − 35) / 2 =
  // 46, so the bar rows 61 .. 66 run through the height of the text.
  const int32_t size = DepthMarkTileSize, half = size / 2;
  Tile.FillRect(0, 0, size, size, 0);
  const std::string text = TileText(Number);
  const int32_t textWidth = 2 * CharWidth, y = (size - TextHeight) / 2;
  if (K % 2 == 0) {
    // In an even tile x = (64 − 48) / 2 = 8, so the copies of the text start at 8 and 72. The bars
    // fill columns 0–7, 56–71 and 120–126, since right ends are exclusive.
    const int32_t x = (half - textWidth) / 2;
    DrawText(Tile, text, x, y);
    DrawText(Tile, text, x + half, y);
    DrawBar(Tile, 0, x);
    DrawBar(Tile, half - x, x + half);
    DrawBar(Tile, size - x, size - 1);
  } else {
    // In an odd tile the last digit sits at the left edge and the first digit at the right edge,
    // so the number reads in order where the right edge meets the left edge. The whole number is
    // centred at columns 40 .. 87, and the bars fill 25 .. 38 and 88 .. 103.
    DrawCharacter(Tile, text[1], 0, y);
    DrawText(Tile, text, half - textWidth / 2, y);
    DrawCharacter(Tile, text[0], size - CharWidth, y);
    DrawBar(Tile, CharWidth + 1, half - textWidth / 2 - 1);
    DrawBar(Tile, half + textWidth / 2, size - CharWidth - 1);
  }
}

// The bending section is drawn in pieces of this length, one tile each.
constexpr double DepthMarkPieceLength = 0.1;

}  // namespace

TBitmapImage MakeColonWallTexture() {
  constexpr int32_t size = 128;
  const auto octaves = MakeOctaves(4, 0xC0105u);
  const std::array<TVessel, 5> vessels = {{
      {true, 20, 6, 0.3, 1, 0.9},
      {true, 70, 9, 2.1, 2, 0.6},
      {true, 108, 5, 4.0, 1, 0.5},
      {false, 44, 7, 1.2, 1, 0.8},
      {false, 96, 10, 5.5, 3, 0.5},
  }};
  const TColour mucosa = {222, 128, 118}, shade = {186, 84, 82}, vessel = {150, 38, 52};
  std::vector<uint8_t> rgba(size * size * 4);
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x) {
      // Turbulence picks the base between mucosa and shade. Each vessel within Width + 1 pixels
      // then pulls the colour toward the vessel colour by up to 65%: at d = Width + 0.5 the pull
      // is 0.5 × 0.65 = 0.325.
      TColour colour = Mix(mucosa, shade, Turbulence(octaves, size, x, y));
      for (const TVessel& v : vessels) {
        const double d = VesselDistance(v, size, x, y);
        if (d < v.Width + 1) colour = Mix(colour, vessel, std::clamp(v.Width + 1 - d, 0.0, 1.0) * 0.65);
      }
      Put(rgba, size, x, y, colour);
    }
  return TBitmapImage::FromPixels(size, size, rgba);
}

TBitmapImage MakeMesenteryTexture() {
  constexpr int32_t size = 64;
  const auto octaves = MakeOctaves(3, 0xFA7u);
  const TColour fat = {236, 204, 128}, lobule = {214, 168, 96};
  std::vector<uint8_t> rgba(size * size * 4);
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x) {
      const double n = Turbulence(octaves, size, x, y);
      // Noise at or below 0.35 gives plain fat and noise at or above 0.85 gives full lobule; n =
      // 0.6 mixes them half and half.
      Put(rgba, size, x, y, Mix(fat, lobule, std::clamp((n - 0.35) * 2.0, 0.0, 1.0)));
    }
  return TBitmapImage::FromPixels(size, size, rgba);
}

TBitmapImage MakeDepthMarkStrip(int32_t TextureCount, int32_t FirstNumber, int32_t Interval) {
  // For a count outside 0 .. 255 the call throws before anything is allocated.
  if (TextureCount < 0 || TextureCount > 255) throw E_ORV_InvalidArg("Invalid number of textures.");
  const int32_t size = DepthMarkTileSize, width = TextureCount * size;
  std::vector<uint8_t> grey(static_cast<size_t>(width) * size);
  std::vector<uint8_t> tilePixels(static_cast<size_t>(size) * size);
  // One canvas is reused for every tile: DrawTile clears it fully, then its rows are copied into
  // columns k·128 .. k·128+127 of the strip.
  internal::TCanvas tile{size, size, tilePixels};
  for (int32_t k = 0; k < TextureCount; ++k) {
    DrawTile(tile, k, FirstNumber + Interval * k);
    for (int32_t y = 0; y < size; ++y)
      std::copy_n(&tilePixels[static_cast<size_t>(y) * size], size, &grey[static_cast<size_t>(y) * width + k * size]);
  }
  std::vector<uint8_t> rgba(grey.size() * 4);
  for (size_t i = 0; i < grey.size(); ++i) {
    rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = grey[i];
    rgba[i * 4 + 3] = 255;
  }
  // With no tiles the width is 0, and the height is set to 0 as well, so the picture is empty
  // rather than 0 x 128.
  return TBitmapImage::FromPixels(width, TextureCount > 0 ? size : 0, rgba, TBmpEncoding::Palette4);
}

int32_t DepthMarkTextureCount(const TEndoscopeParameters& Parameters) {
  const double bending =
      double(Parameters.NumLinks - Parameters.NumAngulationSectionLinks) * Parameters.BendingSectionLinkLength;
  // The negated test sends NaN to 0, as well as zero and negative lengths.
  if (!(bending > 0)) return 0;
  // The tolerance keeps rounding noise from adding a tile: 0.3 m gives 3 even if 0.3 / 0.1 comes
  // out just above 3, while 0.31 m gives 4.
  return static_cast<int32_t>(std::ceil(bending / DepthMarkPieceLength - 1e-4));
}

int32_t FirstDepthMark(const TEndoscopeParameters& Parameters) {
  const double start = double(Parameters.NumAngulationSectionLinks) * Parameters.AngulationSectionLinkLength;
  // Rounds the angulation section's length up to the next 0.1 m and turns it into centimetres:
  // 0.15 m gives 2 × 10 = 20, and 0.2 m stays 20 despite rounding noise.
  return static_cast<int32_t>(std::ceil(start / DepthMarkPieceLength - 1e-6)) * 10;
}

TBitmapImage MakeDepthMarkStripFor(const TEndoscopeParameters& Parameters) {
  // The count is capped at 255 because MakeDepthMarkStrip throws above that. There is one tile per
  // 0.1 m, so the numbers step by 10 cm.
  return MakeDepthMarkStrip(std::min(DepthMarkTextureCount(Parameters), 255), FirstDepthMark(Parameters), 10);
}

}  // namespace merivo::samples
