#pragma once
// The frames of an animation, in order; the first is the root where playing
// starts. The list owns its frames; links between them are plain references
// that the list keeps pointing only at its own frames.

#include <cstdint>

#include "foundation/ORVList.h"
#include "sequence/ColonoscopySequenceNode.h"

namespace merivo {

class TColonoscopySequenceNodes : public TORVListOf<TColonoscopySequenceNode> {
 public:
  static constexpr TGUID FormatID = MakeGUID("{5CED587B-CE3B-4E8F-800C-E0720111D09A}");

  TColonoscopySequenceNodes() : TORVListOf<TColonoscopySequenceNode>(true) {}

  TORVObject* CreateItem() override { return new TColonoscopySequenceNode(); }

  TColonoscopySequenceNode* GetFrame(int32_t Index) const { return GetItem(Index); }
  // The first frame; null when the list is empty.
  TColonoscopySequenceNode* GetRoot() const { return GetCount() > 0 ? GetItem(0) : nullptr; }
  // Position of Frame in this list by identity, -1 when it is not here.
  int32_t FindFrame(const TColonoscopySequenceNode* Frame) const;

  // NewFrame goes in at Frame's position, or just after it. When Frame is
  // not in the list nothing is inserted, the caller keeps NewFrame and the
  // result is false.
  bool InsertFrameBefore(TColonoscopySequenceNode* NewFrame, const TColonoscopySequenceNode* Frame);
  bool InsertFrameAfter(TColonoscopySequenceNode* NewFrame, const TColonoscopySequenceNode* Frame);
  // Every link to Frame becomes null, then Frame is removed and freed.
  void RemoveFrame(TColonoscopySequenceNode* Frame);
  // Referenced := the frame is the root or some frame links to it.
  void MarkReferenced();
  // Frees, in one pass from the last frame to the first, every frame that
  // MarkReferenced left unreferenced.
  void DeleteUnreferenced();
  // Moves colon node i + 1 up by 0.0001 in Z wherever it sits within
  // 0.000001 of node i (i < ColonNodeCount - 1), in every frame. True when
  // anything moved.
  bool SeparateCoincidentColonNodes(int32_t ColonNodeCount);

  // The frame list block: format GUID, Int32 count, the frame records with
  // each link as the target's index or -1. Every older version is read; a
  // failed load leaves the list empty.
  void LoadFromStream(IStream& Stream) override;
  void SaveToStream(IStream& Stream) const override;

 protected:
  // Keeps links from outliving their target, whichever list operation takes
  // a frame out.
  void Notify(TORVObject* Item, int32_t Action) override;

 private:
  void ClearLinksTo(const TColonoscopySequenceNode* Target);
};

// The frame-local form of SeparateCoincidentColonNodes.
bool SeparateCoincidentColonNodes(TFrameState& State, int32_t ColonNodeCount);

}  // namespace merivo
