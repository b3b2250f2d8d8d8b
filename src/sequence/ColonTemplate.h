#pragma once
// The shape template from which an animation builds its colon: the outline
// of every ring of a segment (inflated and deflated) and where along the
// segment each ring sits. Stored raw in the animation file (24,084 bytes).

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "maths/Vectors.h"

namespace merivo {

inline constexpr int32_t TemplateRingCapacity = 20;
inline constexpr int32_t TemplateRingPositionCapacity = 21;
inline constexpr int32_t TemplateProfilePointCapacity = 50;

struct TRingProfile {
  TVector2D InflatedProfile[TemplateProfilePointCapacity];
  TVector2D DeflatedProfile[TemplateProfilePointCapacity];
  // Whatever a file brought, or zero: the colon computes its own.
  TVector2D TextureCoordinates[TemplateProfilePointCapacity];
};

struct TColonTemplate {
  TRingProfile RingProfiles[TemplateRingCapacity];
  // Fraction of the segment at which each ring sits; the entry after the
  // last ring is the segment's end.
  float RingPositions[TemplateRingPositionCapacity];
};

static_assert(std::is_trivially_copyable_v<TColonTemplate> && std::is_standard_layout_v<TColonTemplate>);
static_assert(sizeof(TRingProfile) == 1200);
static_assert(offsetof(TRingProfile, DeflatedProfile) == 400 && offsetof(TRingProfile, TextureCoordinates) == 800);
static_assert(sizeof(TColonTemplate) == 24084);
static_assert(offsetof(TColonTemplate, RingPositions) == 24000);

// Ring counts a template can be built for.
bool IsSupportedRingCount(int32_t RingsPerSegment);

// Fills RingPositions and the inflated and deflated profiles of the first
// RingsPerSegment rings from the ring table of that count, with SidesPerRing
// points of the unit circle scaled per ring. A ring count other than 1, 8 or
// 12 raises E_ORV "Invalid number of rings per segment - 1, 8 or 12
// supported." before anything is written; SidesPerRing outside 0..50 raises
// E_ORV_InvalidArg. Texture coordinates are left as they are.
void BuildRingProfiles(TColonTemplate& Template, int32_t RingsPerSegment, int32_t SidesPerRing,
                       float DeflatedRadius, float InflatedRadius);

}  // namespace merivo
