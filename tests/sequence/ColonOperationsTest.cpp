/*
 * Tests the sequence's colon edits against a new animation with a second, sideways-bent frame. The
 * edits covered are setting the segment shape and lengths, inserting and deleting colon nodes in
 * every frame, copying selected nodes into one frame, and laying a colon out straight. States()
 * snapshots all frame states by value before an edit so they can be compared with the states after
 * it. A refused edit is checked byte for byte across every frame, so a refusal must leave all
 * frames untouched. The derived ColonNodeChanges fixture attaches a mesentery group to nodes 2, 5
 * and 9. This lets node edits be checked for how they renumber or detach those attachments.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SequenceFixture.h"
#include "colon/Colon.h"
#include "colon/Mesenteries.h"
#include "foundation/Exceptions.h"
#include "sequence/SequenceMessages.h"
#include "support/FrameStates.h"

namespace merivo {
namespace {

using ::testing::ElementsAre;

class ColonOperations : public testing::NewAnimationFixture {
 protected:
  // MakeNew gives a root frame with 17 colon nodes. The second frame copies the root and then
  // bends node i by 0.01*i*i in X, so node 3 sits at 0.09 and node 4 at 0.16. It also fixes node
  // 4's position, so a shifted node state is visible after an edit.
  void SetUp() override {
    NewAnimationFixture::SetUp();
    MakeNew();
    // A second frame whose colon is bent sideways, so every frame differs.
    auto* second = new TColonoscopySequenceNode();
    sequence->GetFrames().Add(second);
    // The copy is taken only after Add, from the root, so both frames start identical before the
    // bend is applied.
    second->Assign(*sequence->GetFrames().GetRoot());
    for (int i = 0; i < 17; ++i) second->State.ColonPlacements[i].Position.X = 0.01f * i * i;
    second->State.ColonNodeStates[4] = ColonNodeFixedPosition;
  }

  // Returns copies, so a snapshot taken before an edit keeps the old values.
  std::vector<TFrameState> States() const { return testing::FrameStatesOf(*sequence); }
};

// Eight rings per segment come from a fixed position table. Ring 4, at 0.5, is the full-radius
// ring, so its first inflated point lies exactly at the given 0.03.
TEST_F(ColonOperations, HaustralFoldsGiveEightRingsPerSegment) {
  sequence->SetColonSegmentShape(ColonSegmentShapeHaustralFolds, 0.03f);
  const TColonTemplate& shape = sequence->GetColonTemplate();
  EXPECT_EQ(8, sequence->GetRingsPerSegment());
  EXPECT_THAT(std::vector<float>(shape.RingPositions, shape.RingPositions + 9),
              ElementsAre(0, 0.1f, 0.12f, 0.15f, 0.5f, 0.85f, 0.88f, 0.9f, 1));
  const TVector2D& full = shape.RingProfiles[4].InflatedProfile[0];
  EXPECT_NEAR(0.03, std::hypot(full.X, full.Y), 1e-7);
  // Applied to the live colon: 16 segments of 8 rings and a closing ring.
  TColon& colon = sequence->GetColon();
  EXPECT_EQ(8, colon.GetRingsPerSegment());
  // 16 segments of 8 rings give 128 rings, plus one closing ring, for 129.
  EXPECT_EQ(16 * 8 + 1, colon.GetRingCount());
  // The position depends only on the ring within its segment, so segment 15, ring 3 reads table
  // entry 3, which is 0.15.
  EXPECT_FLOAT_EQ(0.15f, static_cast<float>(colon.GetRingPosition(15, 3)));
  // Ring 128 is the closing ring, and it takes the first profile's deflated points.
  EXPECT_EQ(shape.RingProfiles[0].DeflatedProfile[2], colon.GetRingSide(16 * 8, 2).Deflated);
  // Global ring 13 is segment 1, ring 5, so it uses profile 5.
  EXPECT_EQ(shape.RingProfiles[5].InflatedProfile[7], colon.GetRingSide(8 + 5, 7).Inflated);
}

TEST_F(ColonOperations, AnUnknownSegmentShapeChangesNothing) {
  sequence->SetColonSegmentShape(ColonSegmentShapeHaustralFolds, 0.03f);
  // The template is copied to the heap so that a later change can be detected with a byte
  // comparison.
  const auto before = std::make_unique<TColonTemplate>(sequence->GetColonTemplate());
  // 2, -1 and 12 are not accepted shapes here. Each one leaves both the ring count and the whole
  // template unchanged, even though a different radius is passed.
  for (int shape : {2, -1, 12}) {
    sequence->SetColonSegmentShape(shape, 0.05f);
    EXPECT_EQ(8, sequence->GetRingsPerSegment());
    EXPECT_EQ(0, std::memcmp(before.get(), &sequence->GetColonTemplate(), sizeof(TColonTemplate)));
  }
}

// The lengths go straight into the live colon's parameters. Reapplying the template keeps them and
// leaves other parameters, such as NodeMass, at their defaults.
TEST_F(ColonOperations, LengthsReachTheColonsParameters) {
  sequence->SetCompressedLength(0.01f);
  sequence->SetExtendedLength(0.07f);
  EXPECT_EQ(0.01f, sequence->GetColon().GetParameters().CompressedLength);
  EXPECT_EQ(0.07f, sequence->GetColon().GetParameters().ExtendedLength);
  sequence->ApplyColonTemplate();
  EXPECT_EQ(0.01f, sequence->GetColon().GetParameters().CompressedLength);
  EXPECT_EQ(DefaultColonParameters.NodeMass, sequence->GetColon().GetParameters().NodeMass);
}

// Inserting after node 3 keeps nodes 0..3 and shifts old nodes 4..16, with their states, to 5..17.
// The new node 4 takes the midpoint of old nodes 3 and 4 in X and Y, so in the second frame X =
// (0.09 + 0.16) / 2 = 0.125. It copies old node 4's direction and is free.
TEST_F(ColonOperations, InsertingANodeSplitsTheSegmentInEveryFrame) {
  const std::vector<TFrameState> before = States();
  ASSERT_TRUE(sequence->InsertColonNode(3));
  // One more node also means one more segment: 18 nodes and 17 segments.
  EXPECT_EQ(18, sequence->GetColonNodeCount());
  EXPECT_EQ(17, sequence->GetColon().GetSegmentCount());
  const std::vector<TFrameState> after = States();
  for (size_t f = 0; f < after.size(); ++f) {
    SCOPED_TRACE(f);
    const TFrameState& old = before[f];
    const TFrameState& now = after[f];
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(old.ColonPlacements[i], now.ColonPlacements[i]);
    for (int i = 4; i < 17; ++i) {
      EXPECT_EQ(old.ColonPlacements[i], now.ColonPlacements[i + 1]);
      EXPECT_EQ(old.ColonNodeStates[i], now.ColonNodeStates[i + 1]);
    }
    const TVector3D& a = old.ColonPlacements[3].Position;
    const TVector3D& b = old.ColonPlacements[4].Position;
    EXPECT_FLOAT_EQ((a.X + b.X) / 2, now.ColonPlacements[4].Position.X);
    EXPECT_FLOAT_EQ((a.Y + b.Y) / 2, now.ColonPlacements[4].Position.Y);
    EXPECT_EQ(old.ColonPlacements[4].Direction, now.ColonPlacements[4].Direction);
    EXPECT_EQ(ColonNodeFree, now.ColonNodeStates[4]);
  }
}

// Inserting at node 0 grows the colon to 65 nodes. The next insert returns a false outcome
// carrying NoMoreColonNodes and leaves every frame byte-identical.
TEST_F(ColonOperations, The66thNodeIsRefusedAndNothingChanges) {
  while (sequence->GetColonNodeCount() < 65) ASSERT_TRUE(sequence->InsertColonNode(0));
  const std::vector<TFrameState> before = States();
  const TSequenceOutcome outcome = sequence->InsertColonNode(10);
  EXPECT_FALSE(outcome);
  EXPECT_EQ(sequence_messages::NoMoreColonNodes, outcome.Message);
  EXPECT_EQ(65, sequence->GetColonNodeCount());
  const std::vector<TFrameState> after = States();
  for (size_t f = 0; f < after.size(); ++f) EXPECT_EQ(0, std::memcmp(&before[f], &after[f], sizeof(TFrameState)));
}

// Node 16 is the last of the 17 nodes, so there is no segment after it. Both it and -1 throw
// instead of returning a refused outcome, and the count stays at 17.
TEST_F(ColonOperations, InsertingOutsideTheColonIsRefused) {
  EXPECT_THROW(sequence->InsertColonNode(16), E_ORV_InvalidArg);
  EXPECT_THROW(sequence->InsertColonNode(-1), E_ORV_InvalidArg);
  EXPECT_EQ(17, sequence->GetColonNodeCount());
}

// Node 6 is moved but not selected, so only node 5's placement and fixing reach frame 1. Node 6
// keeps the frame's old value.
TEST_F(ColonOperations, CopiesOnlyTheSelectedNodesIntoAFrame) {
  TColon& colon = sequence->GetColon();
  const TPlacement moved = {{0.3f, 0.2f, 0.1f}, {1, 0, 0}, {0, 1, 0}};
  colon.SetNodePlacement(5, moved);
  colon.SetNodeFixing(5, ColonNodeFixedPosition);
  colon.SetNodePlacement(6, moved);
  colon.SelectNode(5);
  TColonoscopySequenceNode& frame = *sequence->GetFrames().GetFrame(1);
  const TFrameState before = frame.State;
  sequence->CopySelectedColonNodes(frame);
  EXPECT_EQ(moved, frame.State.ColonPlacements[5]);
  EXPECT_EQ(ColonNodeFixedPosition, frame.State.ColonNodeStates[5]);
  EXPECT_EQ(before.ColonPlacements[6], frame.State.ColonPlacements[6]);
}

// Nodes are spaced 0.025 along the start direction, so with Z pointing down from 3, node 16 lands
// at 2.6. Only the two ends get fully fixed. The inner nodes keep their states, and node 17,
// beyond the 17 in use, stays zero.
TEST_F(ColonOperations, PlacesAStraightColonFromAnyStart) {
  TColonoscopySequenceNode frame;
  frame.State.ColonNodeStates[3] = ColonNodeFixedPosition;
  const TPlacement start = {{1, 2, 3}, {0, 0, -1}, {1, 0, 0}};
  sequence->PlaceColonStraight(frame, start);
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(start.Direction, frame.State.ColonPlacements[i].Direction);
    EXPECT_NEAR(3 - 0.025 * i, frame.State.ColonPlacements[i].Position.Z, 1e-5);
  }
  EXPECT_EQ(ColonNodeFixedPositionAndOrientation, frame.State.ColonNodeStates[0]);
  EXPECT_EQ(ColonNodeFixedPosition, frame.State.ColonNodeStates[3]);  // the others keep theirs
  EXPECT_EQ(ColonNodeFixedPositionAndOrientation, frame.State.ColonNodeStates[16]);
  EXPECT_EQ(0, frame.State.ColonPlacements[17].Position.Z);
}

// Mesenteries on nodes 2, 5 and 9 of the live colon, in one group.
class ColonNodeChanges : public ColonOperations {
 protected:
  // The group is added with three items, whose node indices and active flags are then set by hand.
  void SetUp() override {
    ColonOperations::SetUp();
    TMesenteryGroup& group = sequence->GetColon().AddMesenteryGroup(3, true);
    const int32_t nodes[] = {2, 5, 9};
    for (int m = 0; m < 3; ++m) {
      group.GetItem(m).NodeIndex = nodes[m];
      group.GetItem(m).Active = true;
    }
  }

  // Reads the first mesentery group as (node index, active) pairs, in item order.
  std::vector<std::pair<int32_t, bool>> Attachments() const {
    const TMesenteryGroup& group = sequence->GetColon().GetMesenteries().GetItem(0);
    std::vector<std::pair<int32_t, bool>> result;
    for (int m = 0; m < group.Count(); ++m) result.emplace_back(group.GetItem(m).NodeIndex, group.GetItem(m).Active);
    return result;
  }
};

// Only attachments beyond the new node 4 move up by one: 5 becomes 6 and 9 becomes 10, while 2
// stays.
TEST_F(ColonNodeChanges, InsertingANodeMovesTheMesenteriesBeyondIt) {
  ASSERT_TRUE(sequence->InsertColonNode(3));  // the new node is 4
  EXPECT_THAT(Attachments(), ElementsAre(std::pair(2, true), std::pair(6, true), std::pair(10, true)));
}

// Deleting nodes 3 and 5 keeps the 15 nodes listed in kept, in order, in every frame. The freed
// slot 15 is zeroed, and the selection is cleared.
TEST_F(ColonNodeChanges, DeletingNodesRemovesThemFromEveryFrame) {
  const std::vector<TFrameState> before = States();
  TColon& colon = sequence->GetColon();
  colon.SelectNode(3);
  colon.AddNodeToSelection(5);
  ASSERT_TRUE(sequence->DeleteSelectedColonNodes());

  EXPECT_EQ(15, sequence->GetColonNodeCount());
  EXPECT_EQ(14, colon.GetSegmentCount());
  EXPECT_FALSE(colon.HasSelection());
  const std::vector<TFrameState> after = States();
  const int kept[] = {0, 1, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (size_t f = 0; f < after.size(); ++f) {
    SCOPED_TRACE(f);
    for (int i = 0; i < 15; ++i) {
      EXPECT_EQ(before[f].ColonPlacements[kept[i]], after[f].ColonPlacements[i]);
      EXPECT_EQ(before[f].ColonNodeStates[kept[i]], after[f].ColonNodeStates[i]);
    }
    EXPECT_EQ(TPlacement{}, after[f].ColonPlacements[15]);
  }
  // The mesentery on node 5 is unattached but stays in its group; the one on
  // node 9 now names the same node at its new index 7.
  EXPECT_THAT(Attachments(), ElementsAre(std::pair(2, true), std::pair(0, false), std::pair(7, true)));

  // Every frame still fits the live models both ways.
  TColonoscopySequenceNode& second = *sequence->GetFrames().GetFrame(1);
  // After deletion, index 4 holds what was node 6. Applying the frame and capturing the root must
  // both succeed with the smaller node count.
  sequence->ApplyFrame(second);
  EXPECT_EQ(before[1].ColonPlacements[6], colon.GetNodePlacement(4));
  sequence->CaptureFrame(*sequence->GetFrames().GetRoot());
}

// The entry node 0 cannot be deleted, even when another node is selected with it. Deleting nodes
// 1..16 would leave one node. Each refusal gives its own message and leaves every count and frame
// unchanged.
TEST_F(ColonNodeChanges, DeletionsThatWouldBreakTheColonAreRefused) {
  struct Case {
    std::vector<int32_t> nodes;
    const char* message;
  };
  std::vector<int32_t> allButOne;
  for (int32_t i = 1; i < 17; ++i) allButOne.push_back(i);
  const Case cases[] = {
      {{0}, sequence_messages::EntryColonNodeCannotBeDeleted},
      {{0, 4}, sequence_messages::EntryColonNodeCannotBeDeleted},
      {allButOne, sequence_messages::ColonNeedsTwoNodes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TColon& colon = sequence->GetColon();
    colon.SelectNode(c.nodes[0]);
    for (size_t i = 1; i < c.nodes.size(); ++i) colon.AddNodeToSelection(c.nodes[i]);
    const std::vector<TFrameState> before = States();
    const TSequenceOutcome outcome = sequence->DeleteSelectedColonNodes();
    EXPECT_FALSE(outcome);
    EXPECT_EQ(c.message, outcome.Message);
    EXPECT_EQ(17, sequence->GetColonNodeCount());
    EXPECT_EQ(16, colon.GetSegmentCount());
    const std::vector<TFrameState> after = States();
    for (size_t f = 0; f < after.size(); ++f) EXPECT_EQ(0, std::memcmp(&before[f], &after[f], sizeof(TFrameState)));
  }
  // Leaving exactly two nodes is allowed.
  allButOne.erase(allButOne.begin());
  sequence->GetColon().SelectNode(allButOne[0]);
  for (size_t i = 1; i < allButOne.size(); ++i) sequence->GetColon().AddNodeToSelection(allButOne[i]);
  EXPECT_TRUE(sequence->DeleteSelectedColonNodes());
  EXPECT_EQ(2, sequence->GetColonNodeCount());
}

// An empty selection is a successful no-op, not a refusal.
TEST_F(ColonNodeChanges, NothingSelectedDeletesNothing) {
  EXPECT_TRUE(sequence->DeleteSelectedColonNodes());
  EXPECT_EQ(17, sequence->GetColonNodeCount());
}

}  // namespace
}  // namespace merivo
