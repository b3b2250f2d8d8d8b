#pragma once
// The push that keeps a colon node off the axis of every segment it is not
// part of. A node h and a segment s (h outside s - 1 .. s + 1) interact when
// the node lies between the segment's two end planes and closer to its axis
// than the prevention distance; the node is pushed away from the axis and
// the segment's two nodes take half of the opposite push each. Pairs are
// visited node by node and, for each node, segment by segment, both in
// ascending order: that order decides how the sums round.

#include <cstdint>

#include "colon/ColonTypes.h"

namespace merivo {

// Adds the forces to Nodes[0..SegmentCount].Force. A broad phase picks the
// pairs that can interact from boxes around each segment's reach; the forces
// and the order they are added in are those of the all-pairs loop below, bit
// for bit. Inputs the boxes cannot bound (values that are not finite, nodes
// turned across their segment's chord) are left to the all-pairs loop.
void AddCollisionPreventionForces(TColonNode* Nodes, int32_t SegmentCount, const TColonParameters& Parameters);

// Every pair, one after the other: what the broad phase must reproduce.
void AddCollisionPreventionForcesAllPairs(TColonNode* Nodes, int32_t SegmentCount,
                                          const TColonParameters& Parameters);

}  // namespace merivo
