#pragma once
// The outlines of one segment's rings as the wall contact places them: each
// point blended from the inflated and deflated outline by the inflation and
// rounded to single precision, and which way the segment's first outline
// runs round. They change only with the outlines, the template's sizes and
// the inflation, not as the colon moves, so they are kept for the segment
// last asked for and made again only when one of those has changed.

#include <cstdint>

#include "colon/ColonTypes.h"

namespace merivo::internal {

struct TWallOutlines {
  // What the points were made from; Segment -1: nothing yet.
  int32_t Segment = -1;
  int32_t RingsPerSegment = 0;
  int32_t SidesPerRing = 0;
  uint32_t InflationBits = 0;
  uint64_t Generation = 0;
  bool Anticlockwise = false;
  // The offsets in each ring's plane, X then Y, widened back from single
  // precision; ring RingsPerSegment is the next segment's first.
  double Offsets[ColonVertexCacheRings][MaxColonSidesPerRing][2];
};

}  // namespace merivo::internal
