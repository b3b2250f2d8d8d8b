#pragma once
// The snapshot of colon and endoscope that one animation frame holds. It is a
// fixed 3616-byte record, copied, blended and stored byte for byte, so frames
// move between the file, the list and the live models without allocating.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "maths/Placement.h"

namespace merivo {

// Capacities fixed by the record's layout.
inline constexpr int32_t FrameColonNodeCapacity = 65;
inline constexpr int32_t FrameEndoscopeNodeCapacity = 33;

// Fixing of a colon node as a frame stores it.
inline constexpr uint8_t ColonNodeFree = 0;
inline constexpr uint8_t ColonNodeFixedPosition = 1;
inline constexpr uint8_t ColonNodeFixedPositionAndOrientation = 2;

struct TFrameState {
  // 1 once the editor has calculated this frame's endoscope from the colon;
  // kept for the file, nothing reads it.
  uint8_t EndoscopeFromColon;
  uint8_t Reserved1[3];
  // How far the endoscope goes into the colon when it is calculated from it.
  float InsertionDepth;
  TPlacement ColonPlacements[FrameColonNodeCapacity];
  uint8_t ColonNodeStates[FrameColonNodeCapacity];
  uint8_t Reserved2[3];
  TPlacement EndoscopePlacements[FrameEndoscopeNodeCapacity];
  float AngulationX;
  float AngulationY;
  float Inflation;  // 0 deflated .. 1 inflated
};

// The record is written to files as it lies in memory.
static_assert(std::endian::native == std::endian::little);
static_assert(std::is_trivially_copyable_v<TFrameState> && std::is_standard_layout_v<TFrameState>);
static_assert(sizeof(TFrameState) == 3616);
static_assert(offsetof(TFrameState, EndoscopeFromColon) == 0);
static_assert(offsetof(TFrameState, Reserved1) == 1);
static_assert(offsetof(TFrameState, InsertionDepth) == 4);
static_assert(offsetof(TFrameState, ColonPlacements) == 8);
static_assert(offsetof(TFrameState, ColonNodeStates) == 2348);
static_assert(offsetof(TFrameState, Reserved2) == 2413);
static_assert(offsetof(TFrameState, EndoscopePlacements) == 2416);
static_assert(offsetof(TFrameState, AngulationX) == 3604);
static_assert(offsetof(TFrameState, AngulationY) == 3608);
static_assert(offsetof(TFrameState, Inflation) == 3612);

}  // namespace merivo
