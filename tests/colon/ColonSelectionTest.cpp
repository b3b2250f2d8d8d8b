// Commands on the colon's selection.

#include <cstdint>

#include <gtest/gtest.h>

#include "colon/Colon.h"
#include "foundation/Exceptions.h"
#include "scene/ViewProjection.h"
#include "ColonFixture.h"

namespace merivo::test {
namespace {

// Tests of the commands that act on the colon's current selection: kind queries, fixing, deletion
// of nodes and mesentery members, insertion, spring constants, rest lengths, group visibility,
// disconnection, side rotation, inflation steps and clearing. The fixture has three segments, so
// four nodes, with 10 sides per ring. AddGroups adds three groups of two members. SelectMembers
// clears the selection, selects the first listed member through SelectMesentery and then sets
// Selected directly on the rest. Group and Member index into the colon's mesentery list.
class ColonSelection : public testing::Test {
 protected:
  std::unique_ptr<TColon> colon = MakeColon({.Segments = 3, .SidesPerRing = 10});

  // Three groups of two members each.
  void AddGroups() {
    for (int32_t g = 0; g < 3; ++g) colon->AddMesenteryGroup(2, true);
  }
  TMesenteryGroup& Group(int32_t Index) { return colon->GetMesenteries().GetItem(Index); }
  TMesentery& Member(int32_t G, int32_t M) { return Group(G).GetItem(M); }
  void SelectMembers(std::initializer_list<std::pair<int32_t, int32_t>> Members) {
    colon->ClearSelection();
    bool first = true;
    for (auto [g, m] : Members) {
      if (first) colon->SelectMesentery(Member(g, m));
      Member(g, m).Selected = true;
      first = false;
    }
  }
};

TEST_F(ColonSelection, KindsAndQueries) {
  EXPECT_FALSE(colon->HasSelection());
  EXPECT_FALSE(colon->IsSingleSelection());
  // With nothing selected, IsSelectionEmpty throws E_ORV instead of answering.
  EXPECT_THROW(colon->IsSelectionEmpty(), E_ORV);
  try {
    colon->IsSelectionEmpty();
  } catch (const E_ORV& e) {
    EXPECT_EQ(e.Message, "IsSelectionEmpty not implemented for this selection type");
  }
  colon->SelectNode(3);
  EXPECT_TRUE(colon->IsSingleSelection());
  EXPECT_FALSE(colon->IsSelectionEmpty());
  EXPECT_FALSE(colon->CanInsert());
  bool same = true;
  // Asking for the spring constant while a node is selected throws E_ORV_InvalidSelection.
  EXPECT_THROW(colon->GetSelectedSpringConstant(same), E_ORV_InvalidSelection);
}

TEST_F(ColonSelection, FixingChangesOnlySelectedNodes) {
  colon->SelectNode(1);
  const TEditResult result = colon->SetFixingOfSelection(2);
  EXPECT_TRUE(result.Modified);
  EXPECT_EQ(colon->GetNodeFixing(1), 2);
  EXPECT_EQ(colon->GetNodeFixing(0), 0);
  colon->ClearSelection();
  // With an empty selection the command changes nothing and reports no modification.
  EXPECT_FALSE(colon->SetFixingOfSelection(1).Modified);
}

TEST_F(ColonSelection, DeletingNodesMovesTheRestDown) {
  // This gives nodes 0 to 3 fixings 0, 1, 2 and 0. Deleting nodes 1 and 3 leaves the old node 2,
  // at z 0.06 with fixing 2, as the new node 1, and one segment.
  for (int32_t i = 0; i <= 3; ++i) colon->SetNodeFixing(i, static_cast<uint8_t>(i % 3));
  colon->SelectNode(1);
  colon->AddNodeToSelection(3);
  const TEditResult result = colon->DeleteSelection();
  EXPECT_TRUE(result.Modified);
  EXPECT_EQ(colon->GetSegmentCount(), 1);
  EXPECT_EQ(colon->GetNodePlacement(1).Position, (TVector3D{0, 0, 0.06f}));
  EXPECT_EQ(colon->GetNodeFixing(1), 2);
  EXPECT_EQ(colon->GetSelectionKind(), cskNothing);
}

TEST_F(ColonSelection, TheEntryNodeIsNeverDeleted) {
  // All four nodes are selected, but node 0 survives, which leaves zero segments. Deleting it
  // directly throws.
  for (int32_t i = 0; i <= 3; ++i) colon->AddNodeToSelection(i);
  colon->DeleteSelection();
  EXPECT_EQ(colon->GetSegmentCount(), 0);
  EXPECT_THROW(colon->DeleteNode(0), E_ORV_InvalidArg);
}

TEST_F(ColonSelection, DeletingMesenteriesDropsGroupsLeftEmpty) {
  AddGroups();
  // Group 0 loses both members and is dropped. The old groups 1 and 2 keep one member each and
  // shift down: the old member (1,1) has anchor x 0.01, and the old member (2,0) has anchor x
  // -0.01.
  SelectMembers({{0, 0}, {0, 1}, {1, 0}, {2, 1}});
  const TEditResult result = colon->DeleteSelection();
  EXPECT_TRUE(result.Modified);
  ASSERT_EQ(colon->GetMesenteries().Count(), 2);
  EXPECT_EQ(Group(0).Count(), 1);
  EXPECT_EQ(Group(1).Count(), 1);
  EXPECT_FLOAT_EQ(Member(0, 0).Anchor.X, 0.01f);
  EXPECT_FLOAT_EQ(Member(1, 0).Anchor.X, -0.01f);
  EXPECT_EQ(colon->GetSelectionKind(), cskNothing);
}

TEST_F(ColonSelection, InsertingIntoAGroupOfOne) {
  colon->AddMesenteryGroup(1, true);
  colon->AddMesenteryGroup(2, true);
  // A single selected member of a two-member group cannot take an insert. In a group of one,
  // insertion adds a selected member at the origin.
  SelectMembers({{1, 0}});
  EXPECT_FALSE(colon->CanInsert()) << "one selected in a group of two";
  SelectMembers({{0, 0}});
  EXPECT_TRUE(colon->CanInsert());
  EXPECT_TRUE(colon->InsertAtSelection().Modified);
  ASSERT_EQ(Group(0).Count(), 2);
  EXPECT_EQ(Member(0, 1).Anchor, (TVector3D{0, 0, 0}));
  EXPECT_TRUE(Member(0, 1).Selected);
  EXPECT_EQ(colon->GetSelectionKind(), cskMesenteries);
}

TEST_F(ColonSelection, SpringConstantsOfTheSelection) {
  AddGroups();
  Member(0, 0).SpringConstant = 10.0;
  // 10.00005 still counts as the same as 10.0, and the value reported is 10.0.
  Member(1, 1).SpringConstant = 10.00005;
  Member(2, 0).SpringConstant = 11.0;
  bool same = false;
  SelectMembers({{0, 0}, {1, 1}});
  EXPECT_EQ(colon->GetSelectedSpringConstant(same), 10.0);
  EXPECT_TRUE(same);
  SelectMembers({{0, 0}, {1, 1}, {2, 0}});
  colon->GetSelectedSpringConstant(same);
  EXPECT_FALSE(same);
  // The new constant goes only to the selected members, so member (2,1) keeps 0.
  EXPECT_TRUE(colon->SetSelectedSpringConstant(20.0).Modified);
  EXPECT_EQ(Member(2, 0).SpringConstant, 20.0);
  EXPECT_EQ(Member(2, 1).SpringConstant, 0.0);
  // When no member is left selected, the query reports the constants as not the same.
  for (auto& item : {std::pair{0, 0}, {1, 1}, {2, 0}}) Member(item.first, item.second).Selected = false;
  colon->GetSelectedSpringConstant(same);
  EXPECT_FALSE(same);
}

TEST_F(ColonSelection, RestLengthsMeasureFromTheNode) {
  AddGroups();
  // Node 2 at (0, 0, 0.06) and the anchor at (-0.01, 0, 0) give a rest length of sqrt(0.0036 +
  // 0.0001), about 0.0608. Unselected members keep 0.
  Member(1, 0).NodeIndex = 2;  // node 2 at z = 0.06, anchor at x = -0.01
  SelectMembers({{1, 0}});
  colon->SetSelectedRestLengths();
  EXPECT_NEAR(Member(1, 0).RestLength, std::sqrt(0.06 * 0.06 + 0.01 * 0.01), 1e-7);
  EXPECT_EQ(Member(0, 0).RestLength, 0.0);
}

TEST_F(ColonSelection, VisibilityDisconnectionAndRotationOfGroups) {
  AddGroups();
  Member(1, 0).Active = true;
  SelectMembers({{1, 0}});
  bool visible = false;
  EXPECT_TRUE(colon->GetSelectedGroupsVisible(visible));
  EXPECT_TRUE(visible);
  EXPECT_TRUE(colon->SetSelectedGroupsVisible(false).Redraw);
  EXPECT_FALSE(Group(1).Visible);
  EXPECT_TRUE(Group(0).Visible);

  EXPECT_TRUE(colon->DisconnectSelection().Modified);
  EXPECT_FALSE(Member(1, 0).Active);

  // Shift rotates the side down by one and wraps 0 to 9. Without shift it goes up, 9 to 0 to 1,
  // and only the selected group turns.
  colon->RotateSelectedGroups(true);
  EXPECT_EQ(Group(1).Side, 9);
  colon->RotateSelectedGroups(false);
  colon->RotateSelectedGroups(false);
  EXPECT_EQ(Group(1).Side, 1);
  EXPECT_EQ(Group(0).Side, 0);

  colon->ClearSelection();
  EXPECT_FALSE(colon->GetSelectedGroupsVisible(visible));
  EXPECT_FALSE(colon->RotateSelectedGroups(false).Modified);
}

TEST_F(ColonSelection, RotationWrapsAnySideAFileMayHoldOntoTheRings) {
  struct Case {
    int32_t Side;
    bool ShiftDown;
    int32_t Expected;  // of 10 sides
  };
  // The side is first reduced modulo 10 into 0 to 9 and then stepped, even at the int32 limits.
  // INT32_MAX reduces to 7, plus 1 gives 8. INT32_MIN reduces to 2, minus 1 gives 1. -3 reduces to
  // 7, minus 1 gives 6.
  const Case cases[] = {
      {INT32_MAX, false, 8}, {INT32_MIN, true, 1}, {25, false, 6}, {-3, true, 6}, {9, false, 0},
  };
  AddGroups();
  for (const Case& c : cases) {
    SelectMembers({{0, 0}});
    Group(0).Side = c.Side;
    colon->RotateSelectedGroups(c.ShiftDown);
    EXPECT_EQ(Group(0).Side, c.Expected) << c.Side;
  }
}

TEST_F(ColonSelection, InflationStepsStopAtTheEnds) {
  // The step from 0.95 is clamped to 1. Another step at 1 changes nothing and asks for no redraw,
  // and stepping down from 0.05 stops at 0.
  colon->SetInflation(0.95f);
  EXPECT_TRUE(colon->ChangeInflation(0.1f).Modified);
  EXPECT_EQ(colon->GetInflation(), 1.0f);
  EXPECT_FALSE(colon->ChangeInflation(0.1f).Redraw);
  colon->SetInflation(0.05f);
  colon->ChangeInflation(-0.1f);
  EXPECT_EQ(colon->GetInflation(), 0.0f);
}

TEST_F(ColonSelection, LoadingOrClearingForgetsASelectedLink) {
  TMesenteryGroup& group = colon->AddMesenteryGroup(2, true);
  group.GetItem(0).Anchor.Y = group.GetItem(1).Anchor.Y = 0.05f;
  TViewProjection view;
  view.Projection = TViewProjection::ParallelProjection;
  view.Width = view.Height = 200;
  view.ViewFit = 0;
  view.ViewSize = 10;
  view.UpdateScales();
  // Both anchors are raised to row 50, so the right click at (100,50) falls on the link between
  // them.
  colon->MouseDown(view, cmbRight, 100, 50, 0);  // the link between the anchors, pixels (110, 50) and (90, 50)
  ASSERT_EQ(colon->GetSelectionKind(), cskLink);
  // Clear must also forget the link selection and the current group, so no later insert or group
  // query acts on stale data.
  colon->Clear();
  EXPECT_EQ(colon->GetSelectionKind(), cskNothing);
  EXPECT_EQ(colon->GetCurrentGroup(), nullptr);
  EXPECT_FALSE(colon->InsertAtSelection().Modified);
  bool visible = false;
  EXPECT_FALSE(colon->GetSelectedGroupsVisible(visible));
}

}  // namespace
}  // namespace merivo::test
