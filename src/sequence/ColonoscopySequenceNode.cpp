/*
 * Assign treats Source as a frame once CheckAssignable has accepted it, and copies State alone.
 */
#include "sequence/ColonoscopySequenceNode.h"

namespace merivo {

void TColonoscopySequenceNode::Assign(const TORVObject& Source) {
  CheckAssignable(Source);
  State = static_cast<const TColonoscopySequenceNode&>(Source).State;
}

}  // namespace merivo
