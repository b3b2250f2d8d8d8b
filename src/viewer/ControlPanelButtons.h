#pragma once
// The seventeen buttons of the player's control panel, in index order: the
// twelve trainee actions (their index is the action's link slot) and the
// five buttons that restart the run and turn the view; and the panel's
// three looks.

#include <array>
#include <cstdint>
#include <string_view>

namespace merivo {

inline constexpr int32_t ControlPanelButtonCount = 17;
inline constexpr int32_t ControlPanelLookCount = 3;

enum TControlPanelButton : int32_t {
  cbReset = 12,
  cbRotateLeft = 13,
  cbRotateRight = 14,
  cbAPView = 15,
  cbLateralView = 16,
};

enum TControlPanelType : int32_t {
  cpSmallWithMarbleEffect = 0,
  cpSmall = 1,
  cpLarge = 2,
};

struct TPanelPoint {
  int32_t Left, Top;
};

struct TControlPanelButtonInfo {
  std::string_view Hint;
  std::string_view Resource;   // the marble look's name; the others append a suffix
  TPanelPoint SmallPosition;   // looks 0 and 1
  TPanelPoint LargePosition;   // look 2
};

// Hint 7 says "anti clockwise" in two words and hint 9 "Deangulate": the
// trainee's texts as they have always read.
inline constexpr std::array<TControlPanelButtonInfo, ControlPanelButtonCount> ControlPanelButtons = {{
    {"Push in", "BBPushIn", {53, 120}, {89, 229}},
    {"Pull back", "BBPullBack", {53, 180}, {89, 387}},
    {"Clockwise twist", "BBClockwiseTwist", {83, 150}, {170, 308}},
    {"Anticlockwise twist", "BBAntiClockwiseTwist", {23, 150}, {8, 308}},
    {"Push in with clockwise twist", "BBPushInWithClockwiseTwist", {83, 120}, {170, 229}},
    {"Push in with anticlockwise twist", "BBPushInWithAntiClockwiseTwist", {23, 120}, {8, 229}},
    {"Pull back with clockwise twist", "BBPullBackWithClockwiseTwist", {83, 180}, {170, 387}},
    {"Pull back with anti clockwise twist", "BBPullBackWithAntiClockwiseTwist", {23, 180}, {8, 387}},
    {"Angulate", "BBAngulate", {8, 80}, {8, 140}},
    {"Deangulate", "BBUnangulate", {38, 80}, {62, 140}},
    {"Inflate", "BBInflate", {68, 80}, {116, 140}},
    {"Deflate", "BBDeflate", {98, 80}, {170, 140}},
    {"Reset", "BBReset", {53, 150}, {89, 308}},
    {"Rotate left", "BBRotateLeft", {23, 15}, {23, 30}},
    {"Rotate right", "BBRotateRight", {83, 15}, {155, 30}},
    {"AP view", "BBAPView", {53, 0}, {89, 0}},
    {"Lateral view", "BBLateralView", {53, 30}, {89, 60}},
}};

struct TControlPanelLook {
  std::string_view Name;            // as the display options list it
  std::string_view ResourceSuffix;  // appended to the button's resource name
  int32_t ButtonSize;
  int32_t PanelWidth, PanelHeight;
};

inline constexpr std::array<TControlPanelLook, ControlPanelLookCount> ControlPanelLooks = {{
    {"Small with marble effect", "", 30, 136, 224},
    {"Small", "_S", 30, 136, 224},
    {"Large", "_L", 54, 240, 458},
}};

inline TPanelPoint ControlPanelButtonPosition(int32_t Look, int32_t Button) {
  const TControlPanelButtonInfo& info = ControlPanelButtons[Button];
  return Look == cpLarge ? info.LargePosition : info.SmallPosition;
}

}  // namespace merivo
