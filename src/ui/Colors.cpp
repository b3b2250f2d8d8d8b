/*
 * Converts stored colour values to RGB and to QColor. Values of 0 or more are already 0x00BBGGRR.
 * Negative values are system colours: those with a palette role take the palette's active-group
 * colour, and the rest go to the one-argument ColorToRGB.
 */
#include "ui/Colors.h"

#include <QGuiApplication>

#include <optional>

namespace merivo {

namespace {

// Sixteen system colours have a palette role; any other value gives nullopt.
std::optional<QPalette::ColorRole> PaletteRole(TColor SystemColor) {
  switch (SystemColor) {
    case clWindow: return QPalette::Base;
    case clWindowText: return QPalette::Text;
    case clMenu: return QPalette::Window;
    case clMenuText: return QPalette::WindowText;
    case clBtnFace: return QPalette::Button;
    case clBtnText: return QPalette::ButtonText;
    case clBtnShadow: return QPalette::Dark;
    case clBtnHighlight: return QPalette::Light;
    case cl3DDkShadow: return QPalette::Shadow;
    case cl3DLight: return QPalette::Midlight;
    case clHighlight: return QPalette::Highlight;
    case clHighlightText: return QPalette::HighlightedText;
    case clGrayText: return QPalette::PlaceholderText;
    case clInfoBk: return QPalette::ToolTipBase;
    case clInfoText: return QPalette::ToolTipText;
    case clHotLight: return QPalette::Link;
    default: return std::nullopt;
  }
}

}  // namespace

TColor ColorToRGB(TColor Color, const QPalette& Palette) {
  // Values of 0 or more are returned unchanged.
  if (Color >= 0) return Color;
  if (auto role = PaletteRole(Color)) return FromQColor(Palette.color(QPalette::Active, *role));
  return ColorToRGB(Color);
}

QColor ToQColor(TColor Color) {
  const auto rgb = static_cast<uint32_t>(ColorToRGB(Color, QGuiApplication::palette()));
  // The stored order is blue, green, red from high to low: 0x00336699 gives red 0x99, green 0x66
  // and blue 0x33.
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

TColor FromQColor(const QColor& Color) {
  // The alpha channel is dropped.
  return RGB(static_cast<uint8_t>(Color.red()), static_cast<uint8_t>(Color.green()),
             static_cast<uint8_t>(Color.blue()));
}

}  // namespace merivo
