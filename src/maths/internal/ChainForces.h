#pragma once
// The forces of a chain's elements (the colon's segments, the endoscope's
// links) added to its nodes: every node takes the end forces of the element
// before it and then the start forces of its own, as AddVectors would add
// them, three components in the float lanes of a register (FloatQuads.h);
// a node's sums stay in the register from one element to the next.

#include <cstddef>
#include <cstdint>

#include "maths/internal/FloatQuads.h"

namespace merivo::internal {

// Nodes 0..ElementCount take the StartForce/StartTorque and
// EndForce/EndTorque of Elements 0..ElementCount - 1.
template <class TNode, class TElement>
void AddChainForces(TNode* Nodes, const TElement* Elements, int32_t ElementCount) {
  // The force's quad is stored over the torque's first lane, which the torque's own store then writes.
  static_assert(offsetof(TNode, Torque) == offsetof(TNode, Force) + sizeof(TVector3D));
  if (ElementCount <= 0) return;
  TFloatQuad force = LoadQuad<offsetof(TNode, Force)>(Nodes[0]);
  TFloatQuad torque = LoadQuad<offsetof(TNode, Torque)>(Nodes[0]);
  for (int32_t k = 0; k < ElementCount; ++k) {
    const TElement& element = Elements[k];
    TNode& node = Nodes[k];
    force += LoadQuad<offsetof(TElement, StartForce)>(element);
    torque += LoadQuad<offsetof(TElement, StartTorque)>(element);
    StoreQuadOver<offsetof(TNode, Force)>(node, force);
    node.Torque = VectorOfQuad(torque);
    const TNode& next = Nodes[k + 1];
    force = LoadQuad<offsetof(TNode, Force)>(next) + LoadQuad<offsetof(TElement, EndForce)>(element);
    // Read on its own: the last field of an element may have nothing after it.
    const TVector3D& endTorque = element.EndTorque;
    torque = LoadQuad<offsetof(TNode, Torque)>(next) + TFloatQuad{endTorque.X, endTorque.Y, endTorque.Z, 0.0f};
  }
  StoreQuadOver<offsetof(TNode, Force)>(Nodes[ElementCount], force);
  Nodes[ElementCount].Torque = VectorOfQuad(torque);
}

}  // namespace merivo::internal
