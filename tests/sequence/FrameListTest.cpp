/*
 * Tests the in-memory behaviour of TColonoscopySequenceNodes and its frames. This covers a new
 * frame's zero state, copying a frame's snapshot with Assign, the root, inserting next to a member
 * frame, clearing links when a frame leaves the list, marking and deleting unreferenced frames,
 * and separating coincident colon nodes. The fixture names each frame with a single letter, so the
 * list order can be checked as one string.
 */
#include <algorithm>
#include <cstring>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/Exceptions.h"
#include "sequence/ColonoscopySequenceNodes.h"

namespace merivo {
namespace {

// A list of named frames; Link(a, slot, b) makes frame a's slot lead to b.
class FrameList : public ::testing::Test {
 protected:
  // Creates the frame on the heap and hands it to the list.
  TColonoscopySequenceNode* AddFrame(const std::string& text) {
    auto* frame = new TColonoscopySequenceNode();
    frame->Text = text;
    frames.Add(frame);
    return frame;
  }
  void Link(int from, int slot, int to) { frames.GetFrame(from)->Links[slot] = frames.GetFrame(to); }
  // Joins the texts in list order, so "axby" means a, x, b, y.
  std::string Texts() const {
    std::string texts;
    for (int32_t i = 0; i < frames.GetCount(); ++i) texts += frames.GetFrame(i)->Text;
    return texts;
  }

  TColonoscopySequenceNodes frames;
};

TEST_F(FrameList, NewFrameIsAllZero) {
  TColonoscopySequenceNode frame;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&frame.State);
  EXPECT_TRUE(std::all_of(bytes, bytes + sizeof frame.State, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ("", frame.Text);
  for (auto* link : frame.Links) EXPECT_EQ(nullptr, link);
  EXPECT_FALSE(frame.Hidden);
  EXPECT_FALSE(frame.TaskCompleted);
}

// Assign copies only State. b keeps its own text, its link back to a and its flags, and does not
// take a's link or Hidden. Assigning a frame to itself throws.
TEST_F(FrameList, AssignCopiesTheSnapshotOnly) {
  TColonoscopySequenceNode* a = AddFrame("a");
  TColonoscopySequenceNode* b = AddFrame("b");
  a->State.Inflation = 0.5f;
  a->State.ColonPlacements[64].Position = {1, 2, 3};
  a->Links[0] = b;
  a->Hidden = true;
  b->Links[3] = a;
  b->TaskCompleted = true;

  b->Assign(*a);

  EXPECT_EQ(0, std::memcmp(&a->State, &b->State, sizeof(TFrameState)));
  EXPECT_EQ("b", b->Text);
  EXPECT_EQ(a, b->Links[3]);
  EXPECT_EQ(nullptr, b->Links[0]);
  EXPECT_FALSE(b->Hidden);
  EXPECT_TRUE(b->TaskCompleted);
  EXPECT_THROW(a->Assign(*a), E_ORV);
}

// An empty list has no root, and an index equal to the count throws.
TEST_F(FrameList, RootIsTheFirstFrame) {
  EXPECT_EQ(nullptr, frames.GetRoot());
  TColonoscopySequenceNode* first = AddFrame("a");
  AddFrame("b");
  EXPECT_EQ(first, frames.GetRoot());
  EXPECT_THROW(frames.GetFrame(2), E_ORV_InvalidListItemIndex);
}

TEST_F(FrameList, InsertsBeforeAndAfterAFrameOfTheList) {
  AddFrame("a");
  TColonoscopySequenceNode* b = AddFrame("b");
  auto* x = new TColonoscopySequenceNode();
  x->Text = "x";
  EXPECT_TRUE(frames.InsertFrameBefore(x, b));
  auto* y = new TColonoscopySequenceNode();
  y->Text = "y";
  EXPECT_TRUE(frames.InsertFrameAfter(y, b));
  EXPECT_EQ("axby", Texts());
}

// A stranger frame or a null anchor gives false, adds nothing, and leaves the new frame without an
// owner.
TEST_F(FrameList, InsertingNextToAFrameOutsideTheListInsertsNothing) {
  AddFrame("a");
  TColonoscopySequenceNode stranger;
  TColonoscopySequenceNode newFrame;
  EXPECT_FALSE(frames.InsertFrameAfter(&newFrame, &stranger));
  EXPECT_FALSE(frames.InsertFrameBefore(&newFrame, &stranger));
  EXPECT_FALSE(frames.InsertFrameAfter(&newFrame, nullptr));
  EXPECT_EQ("a", Texts());
  EXPECT_EQ(nullptr, newFrame.GetOwner());
}

// Removing c clears every slot in other frames that pointed at c. c's own link leaves with it, and
// d's link to a survives at d's new index 2.
TEST_F(FrameList, RemoveFrameClearsEveryLinkToIt) {
  for (const char* text : {"a", "b", "c", "d"}) AddFrame(text);
  Link(0, 0, 2);
  Link(0, 7, 2);
  Link(1, 15, 2);
  Link(3, 11, 2);
  Link(3, 1, 0);
  Link(2, 0, 3);
  frames.RemoveFrame(frames.GetFrame(2));

  EXPECT_EQ("abd", Texts());
  for (int32_t i = 0; i < frames.GetCount(); ++i)
    for (int slot = 0; slot < FrameLinkSlotCount; ++slot) {
      const TColonoscopySequenceNode* link = frames.GetFrame(i)->Links[slot];
      if (i == 2 && slot == 1) {
        EXPECT_EQ(frames.GetFrame(0), link);
      } else {
        EXPECT_EQ(nullptr, link) << "frame " << i << " slot " << slot;
      }
    }
}

// Delete and Extract also clear the links to the frame that leaves.
TEST_F(FrameList, EveryWayOutOfTheListClearsTheLinksToTheFrame) {
  for (const char* text : {"a", "b", "c"}) AddFrame(text);
  Link(0, 0, 1);
  Link(0, 1, 2);
  frames.Delete(1);
  EXPECT_EQ(nullptr, frames.GetFrame(0)->Links[0]);
  std::unique_ptr<TORVObject> extracted(frames.Extract(1));
  EXPECT_EQ(nullptr, frames.GetFrame(0)->Links[1]);
}

// Only the root and link targets are marked. d's link marks b even though nothing leads to d
// itself.
TEST_F(FrameList, MarkReferencedCountsTheRootAndEveryLinkTarget) {
  for (const char* text : {"a", "b", "c", "d"}) AddFrame(text);
  Link(3, 5, 1);  // d is unreferenced itself, yet its link counts
  frames.MarkReferenced();
  EXPECT_TRUE(frames.GetFrame(0)->Referenced);
  EXPECT_TRUE(frames.GetFrame(1)->Referenced);
  EXPECT_FALSE(frames.GetFrame(2)->Referenced);
  EXPECT_FALSE(frames.GetFrame(3)->Referenced);
}

// In the first pass d is still referenced by c, so only c goes. In the second pass d has lost its
// referrer and goes. The third pass removes nothing, since a is the root and b's self-link keeps
// it.
TEST_F(FrameList, DeleteUnreferencedKeepsTheRootAndTakesAChainOneFramePerPass) {
  for (const char* text : {"a", "b", "c", "d"}) AddFrame(text);
  Link(2, 0, 3);  // c -> d and nothing leads to c: a chain of two
  Link(1, 2, 1);  // b only links to itself, which keeps it

  frames.DeleteUnreferenced();
  EXPECT_EQ("abd", Texts());
  frames.DeleteUnreferenced();
  EXPECT_EQ("ab", Texts());
  frames.DeleteUnreferenced();
  EXPECT_EQ("ab", Texts());
}

TEST_F(FrameList, SeparatesCoincidentConsecutiveColonNodes) {
  TColonoscopySequenceNode* a = AddFrame("a");
  TColonoscopySequenceNode* b = AddFrame("b");
  a->State.ColonPlacements[0].Position = {0.1f, 0.2f, 0.3f};
  a->State.ColonPlacements[1].Position = {0.1f, 0.2f, 0.3f};
  a->State.ColonPlacements[2].Position = {0.1f, 0.2f, 0.5f};
  b->State.ColonPlacements[0].Position = {0, 0, 0};
  b->State.ColonPlacements[1].Position = {0.000002f, 0, 0};
  b->State.ColonPlacements[2].Position = {1, 0, 0};
  // Nodes beyond the count are not looked at.
  b->State.ColonPlacements[3].Position = {1, 0, 0};

  EXPECT_TRUE(frames.SeparateCoincidentColonNodes(3));
  EXPECT_EQ((TVector3D{0.1f, 0.2f, 0.3f}), a->State.ColonPlacements[0].Position);
  EXPECT_EQ((TVector3D{0.1f, 0.2f, static_cast<float>(0.3f + 0.0001)}), a->State.ColonPlacements[1].Position);
  EXPECT_EQ((TVector3D{0.000002f, 0, 0}), b->State.ColonPlacements[1].Position);
  EXPECT_EQ((TVector3D{1, 0, 0}), b->State.ColonPlacements[3].Position);
  EXPECT_FALSE(frames.SeparateCoincidentColonNodes(3));
}

}  // namespace
}  // namespace merivo
