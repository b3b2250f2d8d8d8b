/*
 * Draws the 64-pixel arrow pictures of the eight trainee actions in code and registers them as
 * bitmap resources. TArrowCanvas starts as opaque black RGBA and paints shapes in the arrow
 * colour. StraightArrow and TwistArrow each paint shapes through Fill, which tests every pixel
 * centre against a shape predicate. DrawArrowBitmap picks the strokes for one action and encodes
 * the canvas. RegisterArrowBitmapResources runs that once per process for each resource name still
 * free.
 */
#include "sequence/ArrowBitmaps.h"

#include <cmath>
#include <mutex>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/Exceptions.h"
#include "scene/BitmapResources.h"
#include "sequence/TraineeActions.h"

namespace merivo {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Centre = ArrowBitmapSize / 2.0;
constexpr uint8_t ArrowColour[3] = {255, 210, 0};

struct TPoint {
  double X, Y;  // pixels, Y down
};

// Twice the signed area of triangle a, b, p: positive on one side of line ab, negative on the
// other, zero on it.
double Cross(const TPoint& a, const TPoint& b, const TPoint& p) {
  return (b.X - a.X) * (p.Y - a.Y) - (b.Y - a.Y) * (p.X - a.X);
}

// Inside when the three edge tests never disagree in sign, so both windings work and edge points
// count as inside.
bool InTriangle(const TPoint& p, const TPoint& a, const TPoint& b, const TPoint& c) {
  const double d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
  const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
  const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

// A picture drawn as the union of thick strokes and filled triangles.
class TArrowCanvas {
 public:
  // Every byte starts at zero and every fourth byte (alpha) is then set to 255, giving opaque
  // black, the transparent colour.
  TArrowCanvas() : Pixels(size_t(ArrowBitmapSize) * ArrowBitmapSize * 4, 0) {
    for (size_t i = 3; i < Pixels.size(); i += 4) Pixels[i] = 255;
  }

  // A straight arrow along the vertical centre line; Up points to the top.
  void StraightArrow(bool Up) {
    // For Up (s = -1): tail 56, neck 22, tip 6, so the shaft fills y 22..56 at |x - 32| <= 4 and
    // the head narrows from 24 pixels wide at y 22 to a point at y 6.
    const double s = Up ? -1 : 1;  // the direction of travel in Y
    const double tail = Centre - s * 24, neck = Centre + s * 10, tip = Centre + s * 26;
    Fill([&](const TPoint& p) { return std::fabs(p.X - Centre) <= 4 && (p.Y - tail) * s >= 0 && (p.Y - neck) * s <= 0; });
    const TPoint a{Centre - 12, neck}, b{Centre + 12, neck}, c{Centre, tip};
    Fill([&](const TPoint& p) { return InTriangle(p, a, b, c); });
  }

  // A ring around the centre with a gap at the top and a head at its end.
  // Angles grow clockwise on the screen (Y down).
  void TwistArrow(bool Clockwise, double Radius) {
    // Clockwise the ring runs from about -1.02 rad through 4.68 rad to about 3.66 rad, leaving a
    // 1.6 rad gap that contains straight up (-pi/2).
    const double start = -Pi / 2 + 0.55, sweep = 2 * Pi - 1.6;
    const double s = Clockwise ? 1 : -1;
    // Mirroring angle a to pi - a turns the range [start, start + sweep] into [pi - start - sweep,
    // pi - start].
    const double from = Clockwise ? start : Pi - start - sweep;  // mirrored about the vertical
    Fill([&](const TPoint& p) {
      const double dx = p.X - Centre, dy = p.Y - Centre;
      // Keeps a band 3 pixels either side of Radius.
      if (std::fabs(std::hypot(dx, dy) - Radius) > 3) return false;
      // atan2 lies in -pi..pi, so adding 2 pi until non-negative gives the angle measured
      // clockwise from the arc's start.
      double angle = std::atan2(dy, dx) - from;
      while (angle < 0) angle += 2 * Pi;
      return angle <= sweep;
    });
    // The head sits at the end the arrow travels to: start + sweep clockwise, or its mirror image
    // otherwise.
    const double end = Clockwise ? start + sweep : Pi - start - sweep;
    auto at = [](double angle, double r) { return TPoint{Centre + r * std::cos(angle), Centre + r * std::sin(angle)}; };
    // The base spans 8 pixels inside and outside the ring; the tip lies 0.5 rad further along the
    // direction of travel.
    const TPoint a = at(end, Radius - 8), b = at(end, Radius + 8), c = at(end + s * 0.5, Radius);
    Fill([&](const TPoint& p) { return InTriangle(p, a, b, c); });
  }

  TBitmapImage Picture() const { return TBitmapImage::FromPixels(ArrowBitmapSize, ArrowBitmapSize, Pixels); }

 private:
  template <class Inside>
  void Fill(const Inside& inside) {
    for (int32_t y = 0; y < ArrowBitmapSize; ++y)
      for (int32_t x = 0; x < ArrowBitmapSize; ++x) {
        // Each pixel is sampled once, at its centre.
        if (!inside(TPoint{x + 0.5, y + 0.5})) continue;
        uint8_t* pixel = &Pixels[(size_t(y) * ArrowBitmapSize + x) * 4];
        pixel[0] = ArrowColour[0];
        pixel[1] = ArrowColour[1];
        pixel[2] = ArrowColour[2];
      }
  }

  std::vector<uint8_t> Pixels;  // RGBA, rows top-down
};

}  // namespace

TBitmapImage DrawArrowBitmap(int32_t Action) {
  TArrowCanvas canvas;
  switch (Action) {
    case taPushIn:
    case taPullBack:
      canvas.StraightArrow(Action == taPushIn);
      break;
    case taClockwiseTwist:
    case taAntiClockwiseTwist:
      canvas.TwistArrow(Action == taClockwiseTwist, 20);
      break;
    case taPushInWithClockwiseTwist:
    case taPushInWithAntiClockwiseTwist:
    case taPullBackWithClockwiseTwist:
    case taPullBackWithAntiClockwiseTwist:
      // The straight part points up for the combined actions numbered at or below
      // taPushInWithAntiClockwiseTwist.
      canvas.StraightArrow(Action <= taPushInWithAntiClockwiseTwist);
      // Radius 24 rather than 20 widens the ring around the straight arrow.
      canvas.TwistArrow(Action == taPushInWithClockwiseTwist || Action == taPullBackWithClockwiseTwist, 24);
      break;
    default:
      throw E_ORV_InvalidArg("No arrow picture for action " + std::to_string(Action) + ".");
  }
  return canvas.Picture();
}

void RegisterArrowBitmapResources() {
  // If drawing throws, call_once leaves the flag unset and a later call tries again; after one
  // success, later calls do nothing.
  static std::once_flag drawn;
  std::call_once(drawn, [] {
    for (int32_t action = 0; action < ArrowActionCount; ++action) {
      const std::string name(ArrowResourceNames[action]);
      // A name already registered is kept and its picture is not drawn.
      if (FindBitmapResource(name).empty()) RegisterBitmapResource(name, DrawArrowBitmap(action).EncodedBytes());
    }
  });
}

}  // namespace merivo
