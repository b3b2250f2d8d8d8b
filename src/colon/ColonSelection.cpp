// The colon's selection (nodes, one segment, mesenteries, or one link between
// neighbouring anchors) and the editor's commands on it.

#include <algorithm>
#include <cmath>

#include "colon/Colon.h"
#include "foundation/Exceptions.h"

namespace merivo {

int32_t TColon::SelectedNodeCount() const {
  int32_t count = 0;
  for (int32_t i = 0; i <= SegmentCount; ++i) count += Nodes[i].Selected ? 1 : 0;
  return count;
}

int32_t TColon::SelectedMesenteryCount() const {
  int32_t count = 0;
  for (int32_t g = 0; g < Mesenteries->Count(); ++g) {
    const TMesenteryGroup& group = Mesenteries->GetItem(g);
    for (int32_t m = 0; m < group.Count(); ++m) count += group.GetItem(m).Selected ? 1 : 0;
  }
  return count;
}

// Scans groups and members in order and returns the first selected mesentery, or nullptr if none
// is selected. Group is written only on a hit, so after a miss it keeps the caller's value.
TMesentery* TColon::FirstSelectedMesentery(TMesenteryGroup** Group) const {
  for (int32_t g = 0; g < Mesenteries->Count(); ++g) {
    TMesenteryGroup& group = Mesenteries->GetItem(g);
    for (int32_t m = 0; m < group.Count(); ++m) {
      if (!group.GetItem(m).Selected) continue;
      if (Group) *Group = &group;
      return &group.GetItem(m);
    }
  }
  return nullptr;
}

bool TColon::GroupHasSelection(const TMesenteryGroup& Group) const {
  for (int32_t m = 0; m < Group.Count(); ++m)
    if (Group.GetItem(m).Selected) return true;
  return false;
}

// Index is written for every kind of selection, so it holds SelectedSegment even when the result
// is false.
bool TColon::GetSelectedSegment(int32_t& Index) const {
  Index = SelectedSegment;
  return SelectionKind == cskSegment;
}

bool TColon::IsSingleSelection() const {
  if (SelectionKind == cskNodes) return SelectedNodeCount() == 1;
  if (SelectionKind == cskMesenteries) return SelectedMesenteryCount() == 1;
  return false;
}

// Answers only for node and mesentery selections; any other kind raises E_ORV.
bool TColon::IsSelectionEmpty() const {
  if (SelectionKind == cskNodes) return SelectedNodeCount() == 0;
  if (SelectionKind == cskMesenteries) return SelectedMesenteryCount() == 0;
  throw E_ORV("IsSelectionEmpty not implemented for this selection type");
}

// Clears only the Selected flags. SelectedSegment, CurrentGroup and CurrentLinkIndex keep their
// values, and only SelectionKind tells that they no longer count.
void TColon::ClearSelection() {
  SelectionKind = cskNothing;
  for (TColonNode& node : Nodes) node.Selected = false;
  for (int32_t g = 0; g < Mesenteries->Count(); ++g) {
    TMesenteryGroup& group = Mesenteries->GetItem(g);
    for (int32_t m = 0; m < group.Count(); ++m) group.GetItem(m).Selected = false;
  }
}

void TColon::SelectNode(int32_t Index) {
  CheckNodeIndex(Index);
  ClearSelection();
  Nodes[Index].Selected = true;
  SelectionKind = cskNodes;
}

// Coming from any other kind of selection, this drops that selection first, so node selections
// never mix with other kinds.
void TColon::AddNodeToSelection(int32_t Index) {
  CheckNodeIndex(Index);
  if (SelectionKind != cskNodes) ClearSelection();
  Nodes[Index].Selected = true;
  SelectionKind = cskNodes;
}

void TColon::SelectMesentery(TMesentery& Mesentery) {
  ClearSelection();
  Mesentery.Selected = true;
  SelectionKind = cskMesenteries;
}

// Segments and links can always take an insertion. A mesentery selection qualifies only when
// exactly one mesentery is selected and its group holds just that one member, which ensures group
// is set before it is read.
bool TColon::CanInsert() const {
  if (SelectionKind == cskSegment || SelectionKind == cskLink) return true;
  if (SelectionKind != cskMesenteries || SelectedMesenteryCount() != 1) return false;
  TMesenteryGroup* group = nullptr;
  FirstSelectedMesentery(&group);
  return group->Count() == 1;
}

TEditResult TColon::SetFixingOfSelection(uint8_t Value) {
  if (SelectionKind != cskNodes) return {};
  for (int32_t i = 0; i <= SegmentCount; ++i)
    if (Nodes[i].Selected) Nodes[i].Fixing = Value;
  return {true, true};
}

// Both branches delete from the highest index down, so each removal shifts only entries that have
// already been visited. Each node deletion also renumbers the mesenteries' node indices.
TEditResult TColon::DeleteSelection() {
  if (SelectionKind == cskNodes) {
    // A colon keeps at least its entry node.
    for (int32_t i = SegmentCount; i >= 0 && SegmentCount > 0; --i)
      if (Nodes[i].Selected) DeleteNode(i);
  } else if (SelectionKind == cskMesenteries) {
    for (int32_t g = Mesenteries->Count() - 1; g >= 0; --g) {
      TMesenteryGroup& group = Mesenteries->GetItem(g);
      for (int32_t m = group.Count() - 1; m >= 0; --m)
        if (group.GetItem(m).Selected) group.Delete(m);
      // An emptied group is removed. CurrentGroup is cleared first when it points at that group,
      // so it cannot outlive it.
      if (group.Count() == 0) {
        if (CurrentGroup == &group) CurrentGroup = nullptr;
        Mesenteries->Delete(g);
      }
    }
  } else {
    return {};
  }
  ClearSelection();
  Invalidate();
  return {true, true};
}

// Only mesentery and link selections insert anything; every other kind returns the empty result.
TEditResult TColon::InsertAtSelection() {
  if (SelectionKind == cskMesenteries || SelectionKind == cskLink) return InsertMesentery();
  return {};
}

// Only Active is cleared. NodeIndex and RestLength are kept, so the mesentery stays in its group
// but pulls nothing.
TEditResult TColon::DisconnectSelection() {
  if (SelectionKind != cskMesenteries) return {};
  for (int32_t g = 0; g < Mesenteries->Count(); ++g) {
    TMesenteryGroup& group = Mesenteries->GetItem(g);
    for (int32_t m = 0; m < group.Count(); ++m)
      if (group.GetItem(m).Selected) group.GetItem(m).Active = false;
  }
  Invalidate();
  return {true, true};
}

// Returns the first selected mesentery's constant. Same stays true while every other selected one
// lies within 0.0001 of it, so 10.0 and 10.00005 count as the same. The first value outside that
// range ends the scan. With nothing selected, the result is 0.0 and Same is false.
double TColon::GetSelectedSpringConstant(bool& Same) const {
  if (SelectionKind != cskMesenteries) throw E_ORV_InvalidSelection();
  Same = false;
  double value = 0.0;
  bool first = true;
  for (int32_t g = 0; g < Mesenteries->Count(); ++g) {
    const TMesenteryGroup& group = Mesenteries->GetItem(g);
    for (int32_t m = 0; m < group.Count(); ++m) {
      const TMesentery& mesentery = group.GetItem(m);
      if (!mesentery.Selected) continue;
      if (first) {
        value = mesentery.SpringConstant;
        Same = true;
        first = false;
      } else if (std::fabs(mesentery.SpringConstant - value) > 0.0001) {
        Same = false;
        return value;
      }
    }
  }
  return value;
}

TEditResult TColon::SetSelectedSpringConstant(double Value) {
  if (SelectionKind != cskMesenteries) return {};
  for (int32_t g = 0; g < Mesenteries->Count(); ++g) {
    TMesenteryGroup& group = Mesenteries->GetItem(g);
    for (int32_t m = 0; m < group.Count(); ++m)
      if (group.GetItem(m).Selected) group.GetItem(m).SpringConstant = Value;
  }
  return {true, true};
}

// Makes each selected mesentery's present stretch, from its node's current position to its anchor,
// its rest length. Unlike the other setters, this ignores SelectionKind and reads only the
// Selected flags.
void TColon::SetSelectedRestLengths() {
  for (int32_t g = 0; g < Mesenteries->Count(); ++g) {
    TMesenteryGroup& group = Mesenteries->GetItem(g);
    for (int32_t m = 0; m < group.Count(); ++m) {
      TMesentery& mesentery = group.GetItem(m);
      // The node must exist to measure from; a detached index keeps its length.
      if (!mesentery.Selected || !IsAttachedNode(mesentery.NodeIndex)) continue;
      mesentery.RestLength = Distance(Nodes[mesentery.NodeIndex].Placement.Position, mesentery.Anchor);
    }
  }
}

// Visible takes the flag of the last group that has a selection, without checking that the groups
// agree. It is left untouched when the result is false.
bool TColon::GetSelectedGroupsVisible(bool& Visible) const {
  bool any = false;
  if (SelectionKind == cskMesenteries) {
    for (int32_t g = 0; g < Mesenteries->Count(); ++g) {
      const TMesenteryGroup& group = Mesenteries->GetItem(g);
      if (!GroupHasSelection(group)) continue;
      any = true;
      Visible = group.Visible;
    }
  } else if (SelectionKind == cskLink && CurrentGroup) {
    any = true;
    Visible = CurrentGroup->Visible;
  }
  return any;
}

TEditResult TColon::SetSelectedGroupsVisible(bool Value) {
  if (SelectionKind == cskMesenteries) {
    for (int32_t g = 0; g < Mesenteries->Count(); ++g) {
      TMesenteryGroup& group = Mesenteries->GetItem(g);
      if (GroupHasSelection(group)) group.Visible = Value;
    }
  } else if (SelectionKind == cskLink && CurrentGroup) {
    CurrentGroup->Visible = Value;
  } else {
    return {};
  }
  // Unlike the other edits, this sets MesenteryMeshValid to false instead of calling Invalidate.
  MesenteryMeshValid = false;
  return {true, true};
}

TEditResult TColon::RotateSelectedGroups(bool ShiftDown) {
  if (SelectionKind != cskMesenteries || SidesPerRing <= 0) return {};
  for (int32_t g = 0; g < Mesenteries->Count(); ++g) {
    TMesenteryGroup& group = Mesenteries->GetItem(g);
    if (!GroupHasSelection(group)) continue;
    // A side read from a file may be any Int32; one step past either end
    // must not overflow.
    const int64_t moved = int64_t{group.Side} + (ShiftDown ? -1 : 1);
    // Side 2147483647 steps to 2147483648 in int64_t, which is 48 modulo 50. Side 0 stepped down
    // gives -1, and -1 % 50 is -1 in C++. Adding SidesPerRing before the second modulo turns that
    // into 49.
    group.Side = static_cast<int32_t>(((moved % SidesPerRing) + SidesPerRing) % SidesPerRing);
  }
  Invalidate();
  return {true, true};
}

TEditResult TColon::ChangeInflation(float Delta) {
  // At Inflation 1.0, a Delta of 0.1 clamps back to 1.0. That equals the old value, so the call
  // returns the empty result without invalidating.
  const float changed = std::clamp(Inflation + Delta, 0.0f, 1.0f);
  if (changed == Inflation) return {};
  Inflation = changed;
  Invalidate();
  return {true, true};
}

// Shifts the later nodes down one slot, resets the freed last slot to default values and
// DefaultPlacement, then renumbers the mesenteries. CheckNodeIndex runs before the count test, so
// an out-of-range index fails first.
void TColon::DeleteNode(int32_t Index) {
  CheckNodeIndex(Index);
  // The colon cannot be left without nodes.
  if (SegmentCount == 0) throw E_ORV_InvalidArg();
  for (int32_t i = Index; i < SegmentCount; ++i) Nodes[i] = Nodes[i + 1];
  Nodes[SegmentCount] = {};
  Nodes[SegmentCount].Placement = DefaultPlacement;
  --SegmentCount;
  Mesenteries->FollowDeletedNode(Index);
  Invalidate();
}

// A link inserts after its first end and places the new anchor at CurrentLinkMidpoint. A mesentery
// selection inserts at index 1 of its group, right after the first member, with default fields.
// Either way, the new member is selected and SelectionKind becomes cskMesenteries.
TEditResult TColon::InsertMesentery() {
  TMesentery* inserted = nullptr;
  if (SelectionKind == cskLink) {
    if (!CurrentGroup) return {};
    inserted = &CurrentGroup->Insert(CurrentLinkIndex + 1);
    inserted->Anchor = CurrentLinkMidpoint;
  } else if (SelectionKind == cskMesenteries) {
    TMesenteryGroup* group = nullptr;
    if (!FirstSelectedMesentery(&group)) return {};
    inserted = &group->Insert(1);
  } else {
    return {};
  }
  inserted->Selected = true;
  SelectionKind = cskMesenteries;
  Invalidate();
  return {true, true};
}

}  // namespace merivo
