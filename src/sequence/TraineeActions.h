#pragma once
// The trainee's actions in their fixed order: the index of a frame's link
// slot, the grid's column order and the control panel's button order.

#include <array>
#include <cstdint>
#include <string_view>

namespace merivo {

enum TTraineeAction : int32_t {
  taPushIn = 0,
  taPullBack = 1,
  taClockwiseTwist = 2,
  taAntiClockwiseTwist = 3,
  taPushInWithClockwiseTwist = 4,
  taPushInWithAntiClockwiseTwist = 5,
  taPullBackWithClockwiseTwist = 6,
  taPullBackWithAntiClockwiseTwist = 7,
  taAngulate = 8,
  taUnangulate = 9,
  taInflate = 10,
  taDeflate = 11,
};

inline constexpr int32_t TraineeActionCount = 12;
// Slots a frame stores; 12-15 belong to no action but are kept.
inline constexpr int32_t FrameLinkSlotCount = 16;
// Actions 0-7 move the endoscope and have an arrow picture.
inline constexpr int32_t ArrowActionCount = 8;

// The grid's column titles.
inline constexpr std::array<std::string_view, TraineeActionCount> TraineeActionNames = {
    "Push in", "Pull back", "CT",         "ACT",          "PI & CT",  "PI & ACT",
    "PB & CT", "PB & ACT",  "Angulate",   "Unangulate",   "Inflate",  "Deflate",
};

// Resource names of the arrow pictures of actions 0-7.
inline constexpr std::array<std::string_view, ArrowActionCount> ArrowResourceNames = {
    "TBPushInArrow",
    "TBPullBackArrow",
    "TBClockwiseTwistArrow",
    "TBAntiClockwiseTwistArrow",
    "TBPushInWithClockwiseTwistArrow",
    "TBPushInWithAntiClockwiseTwistArrow",
    "TBPullBackWithClockwiseTwistArrow",
    "TBPullBackWithAntiClockwiseTwistArrow",
};

}  // namespace merivo
