/*
 * Editing and upkeep of an animation's frame list. Frames are found by pointer identity, and each
 * insertion is placed relative to a frame already in the list. Links are plain pointers between
 * frames, so every path that takes a frame out clears the links to it first: RemoveFrame does it
 * directly, and Notify does it for list operations that delete or extract. MarkReferenced and
 * DeleteUnreferenced share each frame's Referenced flag, and the second always recomputes it
 * before using it. Coincident colon nodes are separated either one snapshot at a time or across
 * every frame.
 */
#include "sequence/ColonoscopySequenceNodes.h"

#include <algorithm>

#include "maths/Vectors.h"

namespace merivo {

namespace {
// Closer than this, two consecutive nodes would give the segment between
// them no direction.
constexpr double CoincidenceDistance = 0.000001;
// One hundred times CoincidenceDistance, so a moved node ends clearly outside the threshold from
// its predecessor.
constexpr double SeparationStep = 0.0001;
}  // namespace

int32_t TColonoscopySequenceNodes::FindFrame(const TColonoscopySequenceNode* Frame) const {
  // A null Frame never matches an item, so both InsertFrame methods return false for it.
  if (Frame == nullptr) return -1;
  for (int32_t i = 0; i < GetCount(); ++i)
    if (GetItem(i) == Frame) return i;
  return -1;
}

bool TColonoscopySequenceNodes::InsertFrameBefore(TColonoscopySequenceNode* NewFrame,
                                                  const TColonoscopySequenceNode* Frame) {
  const int32_t index = FindFrame(Frame);
  if (index < 0) return false;
  // Frame and every later item shift up one. Frame at index 2 leaves NewFrame at 2 and Frame at 3.
  Insert(index, NewFrame);
  return true;
}

bool TColonoscopySequenceNodes::InsertFrameAfter(TColonoscopySequenceNode* NewFrame,
                                                 const TColonoscopySequenceNode* Frame) {
  const int32_t index = FindFrame(Frame);
  if (index < 0) return false;
  // For the last frame, index + 1 equals the count, so NewFrame is appended.
  Insert(index + 1, NewFrame);
  return true;
}

void TColonoscopySequenceNodes::ClearLinksTo(const TColonoscopySequenceNode* Target) {
  for (int32_t i = 0; i < GetCount(); ++i) {
    TColonoscopySequenceNode* frame = GetItem(i);
    if (frame == nullptr) continue;
    // The reference lets the assignment write into the frame's own slot; a self-link is cleared
    // too.
    for (auto*& link : frame->Links)
      if (link == Target) link = nullptr;
  }
}

void TColonoscopySequenceNodes::RemoveFrame(TColonoscopySequenceNode* Frame) {
  if (Frame == nullptr) return;
  // Clearing first means no frame is left pointing at Frame once Remove has freed it.
  ClearLinksTo(Frame);
  Remove(Frame);
}

void TColonoscopySequenceNodes::Notify(TORVObject* Item, int32_t Action) {
  // Only the link cleanup is added here; the base Notify still runs for every action.
  if ((Action == Deleting || Action == Extracted) && Item != nullptr)
    ClearLinksTo(static_cast<TColonoscopySequenceNode*>(Item));
  TORVListOf<TColonoscopySequenceNode>::Notify(Item, Action);
}

void TColonoscopySequenceNodes::MarkReferenced() {
  // Each flag is reset first, because a flag from an earlier pass would otherwise keep a frame
  // alive.
  for (int32_t i = 0; i < GetCount(); ++i) GetItem(i)->Referenced = false;
  if (TColonoscopySequenceNode* root = GetRoot()) root->Referenced = true;
  // A single marking pass. When frame 2 links to 3 and nothing links to 2, frame 3 stays marked
  // even though DeleteUnreferenced then deletes frame 2.
  for (int32_t i = 0; i < GetCount(); ++i)
    for (TColonoscopySequenceNode* target : GetItem(i)->Links)
      if (target != nullptr) target->Referenced = true;
}

void TColonoscopySequenceNodes::DeleteUnreferenced() {
  MarkReferenced();
  // Walking backwards keeps Delete(i) from shifting the indices still to be visited.
  for (int32_t i = GetCount() - 1; i >= 0; --i)
    if (!GetItem(i)->Referenced) Delete(i);
}

bool SeparateCoincidentColonNodes(TFrameState& State, int32_t ColonNodeCount) {
  // Clamping keeps an oversized count inside ColonPlacements; a count below 2 runs no iterations.
  const int32_t count = std::min(ColonNodeCount, FrameColonNodeCapacity);
  bool moved = false;
  for (int32_t i = 0; i + 1 < count; ++i) {
    TVector3D& next = State.ColonPlacements[i + 1].Position;
    // Each comparison uses node i as already moved. Three coincident nodes: node 1 moves up
    // 0.0001, then node 2 is about 0.0001 from node 1 and stays put.
    if (Distance(State.ColonPlacements[i].Position, next) <= CoincidenceDistance) {
      next.Z = static_cast<float>(double(next.Z) + SeparationStep);
      moved = true;
    }
  }
  return moved;
}

bool TColonoscopySequenceNodes::SeparateCoincidentColonNodes(int32_t ColonNodeCount) {
  bool moved = false;
  for (int32_t i = 0; i < GetCount(); ++i)
    if (merivo::SeparateCoincidentColonNodes(GetItem(i)->State, ColonNodeCount)) moved = true;
  return moved;
}

}  // namespace merivo
