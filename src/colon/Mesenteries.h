#pragma once
// Mesenteries: springs that hold colon nodes towards fixed anchors in the
// abdomen, kept in groups whose members are joined by a drawn membrane.

#include <cstdint>
#include <memory>
#include <vector>

#include "maths/Vectors.h"
#include "platform/IStream.h"

namespace merivo {

struct TMesentery {
  bool Active = false;  // attached to its node; an inactive one pulls nothing
  TVector3D Anchor = {0, 0, 0};
  int32_t NodeIndex = 0;
  double RestLength = 0;
  double SpringConstant = 0;
  bool Selected = false;  // editor selection, not stored

  void SetDefaults() { *this = TMesentery(); }
  // On failure the mesentery is back at its defaults.
  void LoadFromStream(IStream& Stream);
  void SaveToStream(IStream& Stream) const;
};

// An owning list of mesenteries: a row of anchors whose membrane runs between
// consecutive members and meets the wall along side `Side` of the rings.
class TMesenteryGroup {
 public:
  bool Visible = false;
  int32_t Side = 0;

  int Count() const { return static_cast<int>(Items.size()); }
  // Index outside 0..Count - 1 raises E_ORV_InvalidListItemIndex.
  TMesentery& GetItem(int Index);
  const TMesentery& GetItem(int Index) const;
  TMesentery& Add();
  TMesentery& Insert(int Index);  // Index in 0..Count
  void Delete(int Index);
  void Clear() { Items.clear(); }

  // On failure the group is left empty.
  void LoadFromStream(IStream& Stream);
  void SaveToStream(IStream& Stream) const;

 private:
  std::vector<std::unique_ptr<TMesentery>> Items;
};

class TMesenteryGroups {
 public:
  int Count() const { return static_cast<int>(Items.size()); }
  TMesenteryGroup& GetItem(int Index);
  const TMesenteryGroup& GetItem(int Index) const;
  TMesenteryGroup& Add();
  void Delete(int Index);
  void Clear() { Items.clear(); }

  // Mesenteries name their colon node by index, so they follow the colon's
  // nodes when one is inserted at Index (every index from Index up moves up
  // by one) or deleted (every index above moves down; a mesentery on the
  // deleted node is left unattached in its group).
  void FollowInsertedNode(int32_t Index);
  void FollowDeletedNode(int32_t Index);

  // The group-list block of the animation file. On failure the list is left empty.
  void LoadFromStream(IStream& Stream);
  void SaveToStream(IStream& Stream) const;

 private:
  std::vector<std::unique_ptr<TMesenteryGroup>> Items;
};

}  // namespace merivo
