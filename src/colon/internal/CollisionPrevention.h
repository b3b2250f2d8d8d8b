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
#include "maths/Vectors.h"

namespace merivo {

// Adds the forces to Nodes[0..SegmentCount].Force. A broad phase picks the
// pairs that can interact from boxes around each segment's reach; the forces
// and the order they are added in are those of the all-pairs loop below, bit
// for bit. Inputs the boxes cannot bound (values that are not finite, nodes
// turned across their segment's chord) are left to the all-pairs loop.
//
// The pairs are kept across calls (a Verlet list): the boxes are widened by
// how far the nodes may move and turn before the list must be found again,
// so while every node stays within that of where it was when the list was
// found, the list still holds every pair that can interact. Any change to the
// nodes (a step, an edit, another colon) is seen by comparing them with the
// copies kept here.
class TCollisionCandidates {
 public:
  void AddForces(TColonNode* Nodes, int32_t SegmentCount, const TColonParameters& Parameters);

  // How often the list was found again: for tests and measurements.
  int64_t GetBuildCount() const { return BuildCount; }

 private:
  bool Valid = false;
  int32_t BuiltSegmentCount = 0;
  float BuiltReach = 0.0f;
  double Move = 0.0;  // how far a node may move before the list is found again
  int64_t BuildCount = 0;
  TVector3D Positions[MaxColonNodes];
  TVector3D Directions[MaxColonNodes];
  // How far (squared) each direction may move before the list is found again.
  double Turns[MaxColonNodes];
  uint64_t Candidates[MaxColonNodes];  // per node, the segments it may interact with

  bool StillHolds(const TColonNode* Nodes, int32_t SegmentCount, float Reach) const;
  bool Build(const TColonNode* Nodes, int32_t SegmentCount, double Reach);
};

// The same with a list found for this call alone.
void AddCollisionPreventionForces(TColonNode* Nodes, int32_t SegmentCount, const TColonParameters& Parameters);

// Every pair, one after the other: what the broad phase must reproduce.
void AddCollisionPreventionForcesAllPairs(TColonNode* Nodes, int32_t SegmentCount,
                                          const TColonParameters& Parameters);

}  // namespace merivo
