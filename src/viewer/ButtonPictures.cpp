/*
 * Draws the control panel's button pictures. Each symbol is a vector path on a 100-unit grid,
 * scaled onto a rounded key face that is painted as a blue gradient or a seeded marble texture,
 * with the key colour left outside the face. RegisterButtonPictureResources draws every look and
 * button pair that is not already registered and stores it as a BMP resource. LoadButtonGlyph
 * decodes such a resource and makes every pixel that matches its bottom-left pixel transparent,
 * and DisabledGlyph greys a glyph. The marble comes from hashed value noise summed over five
 * octaves, so the same seed always gives the same stone.
 */
#include "viewer/ButtonPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "foundation/Exceptions.h"
#include "platform/BmpCodec.h"
#include "scene/BitmapResources.h"
#include "viewer/ControlPanelButtons.h"

namespace merivo {

namespace {

// The transparent colour of every picture: its corners.
const QColor KeyColour(255, 0, 255);

// Symbols are drawn on a 100 x 100 grid that the key's face is scaled to.
constexpr double Grid = 100.0;

// The two fills of one symbol: Relief is drawn first, offset, then Colour on top of it.
struct TInk {
  QColor Colour;
  QColor Relief;  // drawn one grid step down and right, under the symbol
};

// Angles run anticlockwise on the screen because y is subtracted; 90 degrees gives the point
// RadiusY above Centre.
QPointF Polar(const QPointF& Centre, double RadiusX, double RadiusY, double Degrees) {
  const double a = Degrees * std::numbers::pi / 180.0;
  return {Centre.x() + RadiusX * std::cos(a), Centre.y() - RadiusY * std::sin(a)};
}

// A filled arrow head with its tip at Tip, pointing along Direction.
void ArrowHead(QPainterPath& Path, const QPointF& Tip, QPointF Direction, double Length, double HalfWidth) {
  // Direction is normalised, so only its direction matters; side is perpendicular to it.
  const double norm = std::hypot(Direction.x(), Direction.y());
  Direction /= norm;
  const QPointF side(-Direction.y(), Direction.x());
  // The base lies Length back from the tip, and the triangle spreads HalfWidth to either side of
  // it.
  const QPointF base = Tip - Direction * Length;
  QPolygonF head;
  head << Tip << base + side * HalfWidth << base - side * HalfWidth << Tip;
  Path.addPolygon(head);
  Path.closeSubpath();
}

// A straight arrow from Tail to Tip.
QPainterPath StraightArrow(const QPointF& Tail, const QPointF& Tip, double ShaftWidth, double HeadLength,
                           double HeadHalfWidth) {
  QPointF d = Tip - Tail;
  const double length = std::hypot(d.x(), d.y());
  d /= length;
  const QPointF side(-d.y(), d.x());
  // The shaft stops at the neck, where the base of the head begins.
  const QPointF neck = Tip - d * HeadLength;
  QPainterPath path;
  QPolygonF shaft;
  shaft << Tail + side * (ShaftWidth / 2) << neck + side * (ShaftWidth / 2) << neck - side * (ShaftWidth / 2)
        << Tail - side * (ShaftWidth / 2);
  path.addPolygon(shaft);
  path.closeSubpath();
  ArrowHead(path, Tip, d, HeadLength, HeadHalfWidth);
  // simplified merges the shaft and the head into one outline.
  return path.simplified();
}

// An arrow along an elliptic arc: from Start degrees over Sweep degrees
// (positive turns anticlockwise on the screen), the head at the end.
QPainterPath ArcArrow(const QPointF& Centre, double RadiusX, double RadiusY, double Start, double Sweep, double Width,
                      double HeadLength, double HeadHalfWidth) {
  // The stroke stops where the head begins.
  const double meanRadius = (RadiusX + RadiusY) / 2;
  // The head's length is turned into degrees of arc on the mean radius: 24 units on a radius of 36
  // is about 38 degrees.
  const double headDegrees = HeadLength / meanRadius * 180.0 / std::numbers::pi;
  // The stroke is shortened by 80% of that angle and the head covers the rest: a sweep of -255
  // with 38 degrees becomes about -224.4.
  const double strokeSweep = Sweep > 0 ? Sweep - headDegrees * 0.8 : Sweep + headDegrees * 0.8;
  QPainterPath arc;
  const QRectF box(Centre.x() - RadiusX, Centre.y() - RadiusY, 2 * RadiusX, 2 * RadiusY);
  // arcMoveTo puts the start on the arc, so no line is drawn to it from the origin.
  arc.arcMoveTo(box, Start);
  arc.arcTo(box, Start, strokeSweep);
  QPainterPathStroker stroker;
  stroker.setWidth(Width);
  // Flat caps make the stroke end exactly where the head's base sits.
  stroker.setCapStyle(Qt::FlatCap);
  QPainterPath path = stroker.createStroke(arc);
  const double end = Start + Sweep;
  const double a = end * std::numbers::pi / 180.0;
  const double s = Sweep > 0 ? 1 : -1;
  // The head's tip lies on the arc, its base where the stroke ended.
  const QPointF tip = Polar(Centre, RadiusX, RadiusY, end);
  const QPointF base = Polar(Centre, RadiusX, RadiusY, Start + strokeSweep);
  QPointF direction = tip - base;
  const double reach = std::hypot(direction.x(), direction.y());
  // If the tip and the base coincide, the tangent at the end angle, signed by the sweep, gives the
  // direction instead.
  if (reach < 1e-6) direction = QPointF(-RadiusX * std::sin(a) * s, -RadiusY * std::cos(a) * s);
  // The head is at least as long as the chord from the stroke's end to the tip, so it reaches back
  // to the stroke.
  ArrowHead(path, tip, direction, std::max(HeadLength, reach), HeadHalfWidth);
  return path.simplified();
}

QPainterPath Stroke(const QPainterPath& Line, double Width, Qt::PenCapStyle Cap = Qt::RoundCap) {
  QPainterPathStroker stroker;
  stroker.setWidth(Width);
  stroker.setCapStyle(Cap);
  stroker.setJoinStyle(Qt::RoundJoin);
  return stroker.createStroke(Line);
}

QPainterPath Ring(const QPointF& Centre, double Radius, double Width) {
  QPainterPath path;
  // Two concentric circles with odd-even filling leave only the band between them, Width/2 on each
  // side of Radius.
  path.addEllipse(Centre, Radius + Width / 2, Radius + Width / 2);
  path.addEllipse(Centre, Radius - Width / 2, Radius - Width / 2);
  path.setFillRule(Qt::OddEvenFill);
  return path;
}

QPainterPath Disc(const QPointF& Centre, double Radius) {
  QPainterPath path;
  path.addEllipse(Centre, Radius, Radius);
  return path;
}

// The endoscope seen end-on: a ring with the mark at its top that shows its turn.
QPainterPath ScopeEndOn(const QPointF& Centre, double Radius) {
  QPainterPath path = Ring(Centre, Radius, 7);
  // The mark sits 45% of the radius above the centre.
  path.addPath(Disc(Centre + QPointF(0, -Radius * 0.45), 4.5));
  return path;
}

// The twist around the shaft of a push or pull arrow: the front half of a
// flat ellipse, turning clockwise (as the plain twist does on the screen) or not.
QPainterPath ShaftTwist(double CentreY, bool Clockwise) {
  // The clockwise form sweeps from 345 degrees by -150 through 270 (the bottom) to 195, and the
  // other form runs the mirrored way; both cover the half below the centre line.
  return Clockwise ? ArcArrow({50, CentreY}, 38, 13, 345, -150, 8, 15, 10)
                   : ArcArrow({50, CentreY}, 38, 13, 195, 150, 8, 15, 10);
}

QPainterPath PushPull(bool Push, double Shaft) {
  // Push points upwards with its tail at the bottom; pull points downwards.
  return Push ? StraightArrow({50, 92}, {50, 8}, Shaft, 30, 24) : StraightArrow({50, 8}, {50, 92}, Shaft, 30, 24);
}

QPainterPath Eye(const QPointF& Centre, double Width) {
  const double h = Width * 0.36;
  QPainterPath lid;
  lid.moveTo(Centre.x() - Width / 2, Centre.y());
  // Two quadratic curves, with control points 1.4 h above and below, make the almond outline of
  // the lid.
  lid.quadTo(Centre.x(), Centre.y() - h * 1.4, Centre.x() + Width / 2, Centre.y());
  lid.quadTo(Centre.x(), Centre.y() + h * 1.4, Centre.x() - Width / 2, Centre.y());
  QPainterPath path = Stroke(lid, 6);
  path.addPath(Disc(Centre, h * 0.62));
  return path.simplified();
}

// A camera seen from the front: body, lens and viewfinder.
QPainterPath CameraFront() {
  QPainterPath body;
  body.addRoundedRect(QRectF(14, 28, 72, 52), 9, 9);
  body.addRoundedRect(QRectF(30, 19, 22, 12), 3, 3);
  QPainterPath lens = Ring({50, 55}, 16, 7);
  lens.addPath(Disc({50, 55}, 6));
  // The lens ring's outer edge is 16 + 3.5 = 19.5, so the cut-out clears the body exactly where
  // the ring sits.
  QPainterPath path = body.subtracted(Disc({50, 55}, 19.5));
  path.addPath(lens);
  return path;
}

// A camera seen from the side, its lens pointing right.
QPainterPath CameraSide() {
  QPainterPath path;
  path.addRoundedRect(QRectF(10, 30, 50, 44), 8, 8);
  path.addRoundedRect(QRectF(20, 21, 20, 11), 3, 3);
  QPolygonF barrel;
  barrel << QPointF(58, 42) << QPointF(90, 30) << QPointF(90, 74) << QPointF(58, 62) << QPointF(58, 42);
  path.addPolygon(barrel);
  return path.simplified();
}

// The bendable tip of the endoscope: a shaft coming up from below, bent to
// the right when Bent.
QPainterPath ScopeTip(double X, bool Bent) {
  QPainterPath line;
  line.moveTo(X, 94);
  if (Bent) {
    line.lineTo(X, 52);
    line.cubicTo(X, 28, X + 12, 20, X + 38, 24);
  } else {
    line.lineTo(X, 14);
  }
  return Stroke(line, 15, Qt::FlatCap);
}

QPainterPath Balloon(double Radius) {
  QPainterPath path = Ring({50, 46}, Radius, 6);
  QPolygonF knot;
  // A small triangle just below the ring forms the knot.
  knot << QPointF(50, 46 + Radius) << QPointF(45, 53 + Radius) << QPointF(55, 53 + Radius) << QPointF(50, 46 + Radius);
  path.addPolygon(knot);
  return path;
}

// Arrows on the diagonals, outwards (Out) or inwards, between two radii.
QPainterPath DiagonalArrows(double Inner, double Outer, bool Out) {
  QPainterPath path;
  const QPointF centre(50, 46);
  for (double degrees : {45.0, 135.0, 225.0, 315.0}) {
    const QPointF a = Polar(centre, Inner, Inner, degrees), b = Polar(centre, Outer, Outer, degrees);
    // Out points from Inner to Outer; otherwise the arrows point from Outer to Inner.
    path.addPath(Out ? StraightArrow(a, b, 6, 11, 8) : StraightArrow(b, a, 6, 11, 8));
  }
  return path;
}

QPainterPath Symbol(int32_t Button) {
  switch (Button) {
    case 0: return PushPull(true, 20);
    case 1: return PushPull(false, 20);
    case 2: {
      QPainterPath path = ArcArrow({50, 50}, 36, 36, 100, -255, 10, 24, 17);
      path.addPath(ScopeEndOn({50, 50}, 13));
      return path;
    }
    case 3: {
      QPainterPath path = ArcArrow({50, 50}, 36, 36, 80, 255, 10, 24, 17);
      path.addPath(ScopeEndOn({50, 50}, 13));
      return path;
    }
    case 4: case 5: case 6: case 7: {
      // Buttons 4 to 7 combine push or pull with a twist: 4 is push and clockwise, 5 push, 6 pull
      // and clockwise, 7 pull.
      const bool push = Button == 4 || Button == 5;
      const bool clockwise = Button == 4 || Button == 6;
      QPainterPath path = PushPull(push, 14);
      // A widened copy of the twist is cut out of the arrow first, so a gap separates the twist
      // from the shaft it crosses.
      path = path.subtracted(Stroke(ShaftTwist(push ? 66 : 34, clockwise), 8));
      path.addPath(ShaftTwist(push ? 66 : 34, clockwise));
      return path;
    }
    case 8: {
      QPainterPath path = ScopeTip(34, true);
      path.addPath(ArcArrow({34, 60}, 52, 52, 100, -58, 9, 18, 12));
      return path;
    }
    case 9: {
      QPainterPath path = ScopeTip(38, false);
      path.addPath(ArcArrow({38, 60}, 44, 44, 22, 52, 9, 18, 12));
      return path;
    }
    case 10: {
      QPainterPath path = Balloon(17);
      path.addPath(DiagonalArrows(24, 46, true));
      return path;
    }
    case 11: {
      QPainterPath path = Balloon(11);
      path.addPath(DiagonalArrows(20, 46, false));
      return path;
    }
    case 12: {
      // A 300-degree arc leaves a 60-degree gap around a central disc.
      QPainterPath path = ArcArrow({50, 50}, 34, 34, 60, 300, 11, 22, 15);
      path.addPath(Disc({50, 50}, 8));
      return path;
    }
    case 13: case 14: {
      QPainterPath path = Eye({50, 34}, 44);
      path.addPath(Button == 13 ? ArcArrow({50, 58}, 42, 24, 320, -130, 9, 20, 14)
                                : ArcArrow({50, 58}, 42, 24, 220, 130, 9, 20, 14));
      return path;
    }
    case 15: return CameraFront();
    case 16: return CameraSide();
  }
  // Any button without a case above, such as 17, ends here.
  throw E_ORV_InvalidArg("There is no button " + std::to_string(Button));
}

// A face that stays the same when drawn again: the stone of each key is its own.
void PaintFace(QPainter& Painter, int32_t Look, int32_t Button, const QRectF& Face, double Radius) {
  QPainterPath shape;
  shape.addRoundedRect(Face, Radius, Radius);
  if (Look == cpSmallWithMarbleEffect) {
    // The texture is 2 pixels larger than the face, so the truncated width and height still cover
    // it.
    const QImage stone = MarbleTexture(int(Face.width()) + 2, int(Face.height()) + 2, 7919u * uint32_t(Button + 1));
    // The clip keeps the stone inside the rounded face, so the corners keep the key colour.
    Painter.setClipPath(shape);
    Painter.drawImage(Face.topLeft(), stone);
    Painter.setClipping(false);
    Painter.setPen(QPen(QColor(96, 90, 82), 1));
  } else {
    QLinearGradient gradient(Face.topLeft(), Face.bottomLeft());
    gradient.setColorAt(0, QColor(104, 142, 184));
    gradient.setColorAt(1, QColor(42, 72, 110));
    Painter.fillPath(shape, gradient);
    Painter.setPen(QPen(QColor(24, 42, 68), 1));
  }
  Painter.setBrush(Qt::NoBrush);
  Painter.drawPath(shape);
  // Light falls from the top left.
  Painter.setPen(QPen(QColor(255, 255, 255, 110), 1));
  // The highlight runs along the top edge between the two corner radii.
  Painter.drawLine(QPointF(Face.left() + Radius, Face.top() + 1), QPointF(Face.right() - Radius, Face.top() + 1));
}

TInk InkOf(int32_t Look) {
  // Dark ink goes on pale marble and white ink on the blue gradient; each relief uses the opposite
  // tone.
  if (Look == cpSmallWithMarbleEffect) return {QColor(38, 44, 54), QColor(255, 255, 255, 150)};
  return {QColor(255, 255, 255), QColor(10, 24, 44, 170)};
}

void CheckLookAndButton(int32_t Look, int32_t Button) {
  if (Look < 0 || Look >= ControlPanelLookCount) throw E_ORV_InvalidArg("There is no look " + std::to_string(Look));
  if (Button < 0 || Button >= ControlPanelButtonCount) {
    throw E_ORV_InvalidArg("There is no button " + std::to_string(Button));
  }
}

// Shifts and multiplies scramble x into a spread 32-bit value; the same input always gives the
// same output.
uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

double Lattice(int32_t X, int32_t Y, uint32_t Seed) {
  // Dividing by 2^32 - 1 maps each grid corner to a value in [0, 1].
  return Hash(uint32_t(X) * 73856093U ^ uint32_t(Y) * 19349663U ^ Seed) / 4294967295.0;
}

double SmoothNoise(double X, double Y, uint32_t Seed) {
  const int32_t x0 = int32_t(std::floor(X)), y0 = int32_t(std::floor(Y));
  const double fx = X - x0, fy = Y - y0;
  // Smoothstep weights ease in and out, so the noise shows no creases along the grid lines.
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double a = Lattice(x0, y0, Seed), b = Lattice(x0 + 1, y0, Seed);
  const double c = Lattice(x0, y0 + 1, Seed), d = Lattice(x0 + 1, y0 + 1, Seed);
  // A bilinear blend of the four corners, so the result stays within [0, 1].
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

double Turbulence(double X, double Y, uint32_t Seed) {
  double sum = 0, scale = 1;
  // Each octave doubles the frequency and halves the weight; the weights add up to 1.9375, so
  // after the final halving the result stays below 1.
  for (int octave = 0; octave < 5; ++octave) {
    sum += SmoothNoise(X / scale, Y / scale, Seed + uint32_t(octave)) * scale;
    scale /= 2;
  }
  return sum / 2;
}

}  // namespace

QImage MarbleTexture(int32_t Width, int32_t Height, uint32_t Seed) {
  QImage stone(std::max(1, Width), std::max(1, Height), QImage::Format_RGB32);
  // The seed sets the vein angle, 0 to 6.27 radians in steps of 0.01, and an offset of 0 to 99.9
  // units along u.
  const double angle = (Hash(Seed) % 628) / 100.0;
  const double ca = std::cos(angle), sa = std::sin(angle);
  const double offset = (Hash(Seed + 1) % 1000) / 10.0;
  for (int32_t y = 0; y < stone.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(stone.scanLine(y));
    for (int32_t x = 0; x < stone.width(); ++x) {
      // Coordinates in stone units: about eight pixels each, so a small key
      // shows a vein or two and a large one a few more.
      const double u = (x * ca - y * sa) / 8.0 + offset, v = (x * sa + y * ca) / 8.0;
      const double t = Turbulence(u, v, Seed);
      // A sine along a slanted axis, bent by turbulence, forms the veins; the 0.35 power makes
      // most of the stone bright and leaves thin dark lines where the sine is near zero.
      const double vein = std::pow(std::fabs(std::sin((u + v * 0.35) * 0.9 + t * 6.0)), 0.35);
      const double grain = SmoothNoise(u * 3.1, v * 3.1, Seed + 17) * 0.08;
      // At the centre of a vein (vein 0, grain 0) light is 0.58; the top of the range, 1.04, is
      // clamped to 1.
      const double light = std::clamp(0.62 + 0.34 * vein + grain - 0.04, 0.0, 1.0);
      // Light scales a warm off-white: full light gives 242, 235, 222 and 0.58 gives about 143,
      // 138, 130.
      line[x] = qRgb(int(std::lround(236 * light + 6)), int(std::lround(230 * light + 5)),
                     int(std::lround(218 * light + 4)));
    }
  }
  return stone;
}

std::string ButtonPictureResourceName(int32_t Look, int32_t Button) {
  CheckLookAndButton(Look, Button);
  // The name is the button's resource followed by the look's suffix.
  return std::string(ControlPanelButtons[Button].Resource) + std::string(ControlPanelLooks[Look].ResourceSuffix);
}

QImage DrawButtonPicture(int32_t Look, int32_t Button) {
  CheckLookAndButton(Look, Button);
  const int32_t size = ControlPanelLooks[Look].ButtonSize;
  QImage picture(size, size, QImage::Format_RGB32);
  // The face is inset, so the bottom-left pixel keeps this colour and serves as the transparent
  // key in LoadButtonGlyph.
  picture.fill(KeyColour);
  QPainter painter(&picture);
  // The outline stays hard so that no corner pixel mixes with the key colour.
  painter.setRenderHint(QPainter::Antialiasing, false);
  // The face is inset one pixel at the top left and two at the bottom right: a size of 40 gives a
  // 37-pixel face from 1 to 38.
  const QRectF face(1, 1, size - 3, size - 3);
  // The corner radius is a fifth of the size, 8 for 40.
  const double radius = std::round(size * 0.2);
  PaintFace(painter, Look, Button, face, radius);

  painter.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath clip;
  // The symbol's clip lies one pixel inside the outline, so the ink never covers the border.
  clip.addRoundedRect(face.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
  painter.setClipPath(clip);
  // The symbol fills the face but for a margin of a seventh.
  const double margin = size / 7.0;
  // For a size of 70 the margin is 10 and the scale 0.5, so the 100-unit grid becomes 50 pixels.
  const double scale = (size - 2 * margin) / Grid;
  const QPainterPath symbol = Symbol(Button);
  const TInk ink = InkOf(Look);
  // The relief offset is size/30, at least 1 pixel; pass 0 draws the relief shifted by 80% of it
  // down and right, and pass 1 draws the ink on top.
  const double relief = std::max(1.0, size / 30.0);
  painter.setPen(Qt::NoPen);
  for (int pass = 0; pass < 2; ++pass) {
    painter.save();
    painter.translate(margin + (pass == 0 ? relief * 0.8 : 0), margin + (pass == 0 ? relief * 0.8 : 0));
    painter.scale(scale, scale);
    painter.fillPath(symbol, pass == 0 ? ink.Relief : ink.Colour);
    painter.restore();
  }
  painter.end();
  return picture;
}

void RegisterButtonPictureResources() {
  for (int32_t look = 0; look < ControlPanelLookCount; ++look) {
    for (int32_t button = 0; button < ControlPanelButtonCount; ++button) {
      const std::string name = ButtonPictureResourceName(look, button);
      // A picture already registered under the name is kept, so supplied bitmaps take precedence
      // over drawn ones.
      if (!FindBitmapResource(name).empty()) continue;
      // RGBA8888 lays each row out as r, g, b, a bytes; the rows are copied into a buffer without
      // scan-line padding.
      const QImage picture = DrawButtonPicture(look, button).convertToFormat(QImage::Format_RGBA8888);
      std::vector<uint8_t> rgba(size_t(picture.width()) * picture.height() * 4);
      for (int32_t y = 0; y < picture.height(); ++y) {
        std::copy_n(picture.constScanLine(y), picture.width() * 4, rgba.begin() + ptrdiff_t(y) * picture.width() * 4);
      }
      // The picture is stored as Rgb24; on load, transparency comes back through the key colour.
      RegisterBitmapResource(name, *EncodeBmp(picture.width(), picture.height(), rgba, TBmpEncoding::Rgb24));
    }
  }
}

QImage LoadButtonGlyph(const std::string& ResourceName) {
  const std::span<const uint8_t> bytes = FindBitmapResource(ResourceName);
  // A missing resource throws instead of returning an empty image.
  if (bytes.empty()) throw E_ORV_LoadingError("Bitmap resource '" + ResourceName + "' not found");
  std::vector<uint8_t> rgba;
  TBmpInfo info;
  const TBmpStatus status = DecodeBmp(bytes, rgba, &info);
  if (status != TBmpStatus::Ok) {
    throw E_ORV_LoadingError("Bitmap resource '" + ResourceName + "': " + BmpStatusText(status));
  }
  QImage glyph(info.Width, info.Height, QImage::Format_RGBA8888);
  for (int32_t y = 0; y < info.Height; ++y) {
    // Rows go into the image's own scan lines, which may be padded.
    std::copy_n(rgba.begin() + ptrdiff_t(y) * info.Width * 4, info.Width * 4, glyph.scanLine(y));
  }
  // An empty image has no corner to read, so it is returned as it is.
  if (glyph.isNull() || glyph.width() == 0) return glyph;
  // Read before the conversion; every pixel equal to it then becomes fully transparent black.
  const QRgb transparent = glyph.pixel(0, glyph.height() - 1);
  glyph = glyph.convertToFormat(QImage::Format_ARGB32);
  for (int32_t y = 0; y < glyph.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(glyph.scanLine(y));
    for (int32_t x = 0; x < glyph.width(); ++x) {
      if (line[x] == transparent) line[x] = 0;
    }
  }
  return glyph;
}

QImage DisabledGlyph(const QImage& Glyph) {
  QImage grey = Glyph.convertToFormat(QImage::Format_ARGB32);
  for (int32_t y = 0; y < grey.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
    for (int32_t x = 0; x < grey.width(); ++x) {
      const QRgb p = line[x];
      // Pixels that are already transparent stay transparent.
      if (qAlpha(p) == 0) continue;
      const int luminance = (qRed(p) * 299 + qGreen(p) * 587 + qBlue(p) * 114) / 1000;
      // Contrast is halved around 128 and lifted by 40: black gives 104 and white gives 231.
      const int g = 128 + (luminance - 128) / 2 + 40;
      // Alpha drops to three quarters, so the glyph also looks faded.
      line[x] = qRgba(g, g, g, qAlpha(p) * 3 / 4);
    }
  }
  return grey;
}

}  // namespace merivo
