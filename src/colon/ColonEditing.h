#pragma once
// The small value types exchanged between the colon's editing operations and
// the editor: what an operation changed, which modifier keys were held, and
// what a hit test found.

#include <cstdint>

#include "maths/Vectors.h"

namespace merivo {

class TMesenteryGroup;
struct TMesentery;

// Modifier keys held during a mouse event, passed in by the caller.
using TShiftState = uint32_t;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;

enum TColonMouseButton : int32_t { cmbLeft = 0, cmbRight = 1, cmbMiddle = 2 };

// Modified: the animation changed (the editor marks its document modified).
// Redraw: the views must be drawn again.
struct TEditResult {
  bool Modified = false;
  bool Redraw = false;
};

enum TColonDragState : uint8_t { cdsNone = 0, cdsNodes = 1, cdsMesenteries = 2 };

enum TColonSelectionKind : uint8_t {
  cskNothing = 0,
  cskNodes = 1,
  cskSegment = 2,
  cskMesenteries = 3,
  cskLink = 4,  // the line between two neighbouring anchors of a group
};

struct TIndexHit {
  bool Found = false;
  int32_t Index = 0;
};

struct TMesenteryHit {
  bool Found = false;
  TMesenteryGroup* Group = nullptr;
  TMesentery* Mesentery = nullptr;
};

struct TMesenteryLinkHit {
  bool Found = false;
  TMesenteryGroup* Group = nullptr;
  int32_t Index = 0;  // the link joins members Index and Index + 1
  TVector3D Midpoint = {0, 0, 0};
};

}  // namespace merivo
