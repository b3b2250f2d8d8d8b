#pragma once
// One frame of an animation: a snapshot of the models, a caption, two flags
// and per trainee action the frame that action leads to.

#include <string>

#include "foundation/ORVObject.h"
#include "sequence/FrameState.h"
#include "sequence/TraineeActions.h"

namespace merivo {

class TColonoscopySequenceNode : public TORVObject {
  MERIVO_ORV_CLASS(TColonoscopySequenceNode)

 public:
  // All zero: no links, empty text, not hidden, not completing.
  TColonoscopySequenceNode() = default;

  // Copies the snapshot only; the target keeps its text, links and flags.
  void Assign(const TORVObject& Source) override;

  bool Referenced = false;  // working flag of MarkReferenced, not stored
  TFrameState State = {};
  std::string Text;  // caption shown while the frame is current
  // Target frame per action slot, in the same list; null for no link.
  TColonoscopySequenceNode* Links[FrameLinkSlotCount] = {};
  bool Hidden = false;         // the player passes through without stopping
  bool TaskCompleted = false;  // reaching the frame completes the task
};

}  // namespace merivo
