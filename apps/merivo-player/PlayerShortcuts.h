#pragma once
// The keys of the player: the panel's keypad layout on the number keys (8
// push in, 2 pull back, 6 and 4 the twists, 9 7 3 1 the combinations, 5
// reset), the arrow keys for the plain moves, letters for the rest.

#include <QKeySequence>
#include <QList>

#include <array>
#include <cstdint>

#include "viewer/ControlPanelButtons.h"

namespace merivo {

struct TPlayerShortcut {
  const char* Keys;  // QKeySequence texts, separated by "; "
  const char* Text;  // the key as the help overview names it
};

// One entry per panel button, in the panel's order. The rotate buttons turn
// the view while their key is held.
inline constexpr std::array<TPlayerShortcut, ControlPanelButtonCount> PlayerShortcuts = {{
    {"Up; 8; Num+8", "Up or 8"},
    {"Down; 2; Num+2", "Down or 2"},
    {"Right; 6; Num+6", "Right or 6"},
    {"Left; 4; Num+4", "Left or 4"},
    {"9; Num+9", "9"},
    {"7; Num+7", "7"},
    {"3; Num+3", "3"},
    {"1; Num+1", "1"},
    {"A", "A"},
    {"U", "U"},
    {"I", "I"},
    {"D", "D"},
    {"R; 5; Num+5", "R or 5"},
    {"[", "[ (hold)"},
    {"]", "] (hold)"},
    {"F", "F"},
    {"L", "L"},
}};

QList<QKeySequence> ShortcutKeys(int32_t Button);

}  // namespace merivo
