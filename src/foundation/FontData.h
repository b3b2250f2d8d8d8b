#pragma once
// A font as the core knows it: plain values, turned into a real font only by
// the window toolkit.

#include <cstdint>
#include <string>

namespace merivo {

struct TFontData {
  static constexpr int32_t DefaultCharset = 1;  // DEFAULT_CHARSET
  static constexpr uint32_t DefaultColor = 0xFF000008;  // clWindowText
  static constexpr int32_t DefaultHeight = -11;  // 8 points at 96 dpi
  enum class TPitch { Default, Variable, Fixed };

  int32_t Charset = DefaultCharset;
  uint32_t Color = DefaultColor;
  int32_t Height = DefaultHeight;
  std::string Name = "Tahoma";
  TPitch Pitch = TPitch::Default;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;

  friend bool operator==(const TFontData&, const TFontData&) = default;
};

}  // namespace merivo
