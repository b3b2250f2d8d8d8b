// The mesentery group block: byte layout, round trip and broken input.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "colon/Colon.h"
#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"
#include "foundation/streams/MemoryStream.h"
#include "ColonFixture.h"

namespace merivo::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Only the mesentery block is saved, into a fresh memory stream, which is rewound and read back as
// many bytes as it holds.
Bytes SavedBytes(const TColon& Colon) {
  ComPtr<IStream> stream = CreateMemoryStream();
  Colon.SaveMesenteries(*stream);
  const int64_t size = GetStreamSize(*stream);
  RewindStream(*stream);
  Bytes bytes(static_cast<size_t>(size));
  ReadBuffer(*stream, bytes.data(), static_cast<uint32_t>(size));
  return bytes;
}

// An empty vector gives a stream with nothing in it, as the EmptyStream case needs; rewinding
// makes loading start at the first byte.
ComPtr<IStream> StreamOf(const Bytes& bytes) {
  ComPtr<IStream> stream = CreateMemoryStream();
  if (!bytes.empty()) WriteBuffer(*stream, bytes.data(), static_cast<uint32_t>(bytes.size()));
  RewindStream(*stream);
  return stream;
}

// Appends the value's raw bytes in the machine's byte order, with no padding between fields.
template <class T>
void Put(Bytes& bytes, T value) {
  uint8_t raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

void PutGuid(Bytes& bytes, const char* text) {
  const TGUID guid = *ParseGUID(text);
  Put(bytes, guid);
}

// Tags that open the list, each group and each mesentery record; a wrong tag raises the
// unrecognised-format error rather than a loading error.
constexpr const char* ListGuid = "{A0316BC3-E1FB-11D2-9EE0-9762BF0ACE6A}";
constexpr const char* GroupGuid = "{A0316BC2-E1FB-11D2-9EE0-9762BF0ACE6A}";
constexpr const char* MesenteryGuid = "{A0316BC1-E1FB-11D2-9EE0-9762BF0ACE6A}";

// One group (visible, side 3) holding one active mesentery, written by hand.
Bytes OneMesenteryBlock() {
  Bytes b;
  // Offsets used below: list tag 0 to 15, group count 16, group tag 20, Visible 36, Side 37,
  // mesentery count 41, mesentery tag 45, Active 61, then anchor, node index, rest length and
  // spring constant, 94 bytes in all.
  PutGuid(b, ListGuid);
  Put<int32_t>(b, 1);
  PutGuid(b, GroupGuid);
  Put<uint8_t>(b, 1);
  Put<int32_t>(b, 3);
  Put<int32_t>(b, 1);
  PutGuid(b, MesenteryGuid);
  Put<uint8_t>(b, 1);
  Put<float>(b, 0.5f);
  Put<float>(b, -1.0f);
  Put<float>(b, 2.0f);
  Put<int32_t>(b, 7);
  Put<double>(b, 0.125);
  Put<double>(b, 300.0);
  return b;
}

TEST(MesenteryStream, WritesTheDocumentedLayout) {
  auto colon = MakeColon();
  // An empty list is its tag and a zero count: 16 + 4 = 20 bytes.
  EXPECT_EQ(SavedBytes(*colon).size(), 20u);

  TMesenteryGroup& group = colon->AddMesenteryGroup(1, true);
  group.Side = 3;
  TMesentery& m = group.GetItem(0);
  m.Active = true;
  m.Anchor = {0.5f, -1.0f, 2.0f};
  m.NodeIndex = 7;
  m.RestLength = 0.125;
  m.SpringConstant = 300.0;
  m.Selected = true;  // not stored
  EXPECT_EQ(SavedBytes(*colon), OneMesenteryBlock());

  colon->AddMesenteryGroup(4, false);
  // Each group takes 16 + 1 + 4 + 4 = 25 bytes and each mesentery 16 + 1 + 12 + 4 + 8 + 8 = 49, so
  // two groups with 1 + 4 mesenteries make 20 + 50 + 245 = 315.
  EXPECT_EQ(SavedBytes(*colon).size(), 20u + 2 * 25 + 5 * 49);
}

TEST(MesenteryStream, RoundTripKeepsEveryStoredField) {
  auto colon = MakeColon();
  TMesenteryGroup& first = colon->AddMesenteryGroup(3, true);
  first.Side = 2;
  first.GetItem(1).Active = true;
  first.GetItem(1).NodeIndex = 2;
  first.GetItem(1).RestLength = 0.04;
  first.GetItem(2).SpringConstant = 12.5;
  colon->AddMesenteryGroup(0, false);
  const Bytes saved = SavedBytes(*colon);

  auto loaded = MakeColon();
  loaded->AddMesenteryGroup(2, true);  // replaced by what is read
  ComPtr<IStream> stream = StreamOf(saved);
  loaded->LoadMesenteries(*stream);
  const TMesenteryGroups& groups = loaded->GetMesenteries();
  ASSERT_EQ(groups.Count(), 2);
  EXPECT_EQ(groups.GetItem(0).Side, 2);
  EXPECT_TRUE(groups.GetItem(0).Visible);
  EXPECT_FALSE(groups.GetItem(1).Visible);
  EXPECT_EQ(groups.GetItem(1).Count(), 0);
  ASSERT_EQ(groups.GetItem(0).Count(), 3);
  const TMesentery& m = groups.GetItem(0).GetItem(1);
  EXPECT_TRUE(m.Active);
  EXPECT_EQ(m.NodeIndex, 2);
  EXPECT_EQ(m.RestLength, 0.04);
  // No anchor is set in this test, so these are the anchors AddMesenteryGroup gave the saved
  // group, carried through the bytes.
  EXPECT_EQ(m.Anchor, (TVector3D{0, 0, 0}));
  EXPECT_EQ(groups.GetItem(0).GetItem(2).SpringConstant, 12.5);
  EXPECT_EQ(groups.GetItem(0).GetItem(0).Anchor, (TVector3D{-0.02f, 0, 0}));
  // Saving what was read gives back the very same bytes.
  EXPECT_EQ(SavedBytes(*loaded), saved);
}

TEST(MesenteryStream, AnyNonZeroByteReadsAsTrue) {
  Bytes b = OneMesenteryBlock();
  // Offset 36 is the group's Visible byte and 61 the mesentery's Active byte.
  b[20 + 16] = 2;           // group Visible
  b[20 + 25 + 16] = 0xFF;   // mesentery Active
  auto colon = MakeColon();
  ComPtr<IStream> stream = StreamOf(b);
  colon->LoadMesenteries(*stream);
  EXPECT_TRUE(colon->GetMesenteries().GetItem(0).Visible);
  EXPECT_TRUE(colon->GetMesenteries().GetItem(0).GetItem(0).Active);
  // Both flags are written back as 1, so the bytes equal the hand-written block again.
  EXPECT_EQ(SavedBytes(*colon), OneMesenteryBlock());
}

struct BrokenCase {
  const char* Name;
  std::function<void(Bytes&)> Break;
  bool Unrecognised;  // else a loading error
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.Name; }

class BrokenBlock : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenBlock, FailsCleanlyAndLeavesNoGroups) {
  Bytes bytes = OneMesenteryBlock();
  GetParam().Break(bytes);
  auto colon = MakeColon();
  // The colon holds a group before loading, so a count of zero afterwards shows a failed load
  // leaves no groups at all, old or newly read.
  colon->AddMesenteryGroup(2, true);
  ComPtr<IStream> stream = StreamOf(bytes);
  if (GetParam().Unrecognised)
    EXPECT_THROW(colon->LoadMesenteries(*stream), E_ORV_UnrecognisedDataFormat);
  else
    EXPECT_THROW(colon->LoadMesenteries(*stream), E_ORV_LoadingError);
  EXPECT_EQ(colon->GetMesenteries().Count(), 0);
}

// Overwrites four bytes with an int32 in machine order; offset 16 is the group count and 41 the
// mesentery count.
void SetInt(Bytes& b, size_t at, int32_t value) { std::memcpy(&b[at], &value, 4); }

INSTANTIATE_TEST_SUITE_P(
    Mesenteries, BrokenBlock,
    testing::Values(
        BrokenCase{"EmptyStream", [](Bytes& b) { b.clear(); }, false},
        BrokenCase{"ListStartsWithAMesentery",
                   [](Bytes& b) {
                     // A mesentery tag where the list tag belongs counts as an unrecognised
                     // format.
                     const TGUID guid = *ParseGUID(MesenteryGuid);
                     std::memcpy(&b[0], &guid, 16);
                   }, true},
        BrokenCase{"GroupGuidWrong", [](Bytes& b) { b[20] ^= 1; }, true},
        BrokenCase{"MesenteryGuidWrong", [](Bytes& b) { b[45] ^= 1; }, true},
        BrokenCase{"CutInTheListHeader", [](Bytes& b) { b.resize(18); }, false},
        BrokenCase{"CutInTheGroupHeader", [](Bytes& b) { b.resize(40); }, false},
        BrokenCase{"CutInTheMesentery", [](Bytes& b) { b.resize(b.size() - 1); }, false},
        BrokenCase{"NegativeGroupCount", [](Bytes& b) { SetInt(b, 16, -1); }, false},
        BrokenCase{"GroupCountBeyondTheBytes", [](Bytes& b) { SetInt(b, 16, 0x7FFFFFFF); }, false},
        BrokenCase{"TwoGroupsButOneWritten", [](Bytes& b) { SetInt(b, 16, 2); }, false},
        BrokenCase{"NegativeMesenteryCount", [](Bytes& b) { SetInt(b, 41, -5); }, false},
        BrokenCase{"MesenteryCountBeyondTheBytes", [](Bytes& b) { SetInt(b, 41, 100000000); }, false}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return info.param.Name; });

TEST(MesenteryStream, ReadingAMesenteryThatFailsResetsIt) {
  Bytes b = OneMesenteryBlock();
  // From offset 45 the bytes are the mesentery record alone; dropping the last four cuts its
  // spring constant short.
  ComPtr<IStream> stream = StreamOf(Bytes(b.begin() + 45, b.end() - 4));
  TMesentery m;
  m.SpringConstant = 9;
  EXPECT_THROW(m.LoadFromStream(*stream), E_ORV_LoadingError);
  // The failed read leaves the checked fields zeroed, not holding the 9 set before.
  EXPECT_EQ(m.SpringConstant, 0.0);
  EXPECT_FALSE(m.Active);
  EXPECT_EQ(m.NodeIndex, 0);
}

}  // namespace
}  // namespace merivo::test
