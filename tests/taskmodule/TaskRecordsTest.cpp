/*
 * Each of the four record list types is tested from a table of factories. A list saves into a
 * memory stream whose block starts with its 16-byte format ID and a 4-byte count, loads back into
 * an empty list, and must then save to the same bytes. Broken blocks are made by editing a good
 * block's bytes; each must throw an E_ORV and leave an already filled list as it was. A final test
 * spells out the exact bytes of one TTaskList item.
 */
#include "taskmodule/TaskRecords.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"
#include "foundation/streams/MemoryStream.h"

namespace merivo {
namespace {

constexpr TGUID TaskA = MakeGUID("{11111111-2222-3333-4444-555555555555}");
constexpr TGUID TaskB = MakeGUID("{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}");

template <class Item, class List>
Item* AddTo(List& list) {
  auto* item = new Item();
  list.Add(item);
  return item;
}

TTaskList* MakeTaskList() {
  auto* list = new TTaskList();
  auto* a = AddTo<TTaskListItem>(*list);
  a->TaskID = TaskA;
  a->SecondID = TaskB;
  a->Name = "Sigmoid loop";
  // A line break and an en dash check that text outside plain ASCII survives saving. Item b keeps
  // its defaults apart from its ID.
  a->Description = "Reduce the loop\r\nwith a clockwise twist – gently";
  auto* b = AddTo<TTaskListItem>(*list);
  b->TaskID = TaskB;
  return list;
}

TTaskVersionList* MakeVersionList() {
  auto* list = new TTaskVersionList();
  auto* v = AddTo<TTaskVersionListItem>(*list);
  v->VersionID = TaskA;
  v->Description = "First draft";
  v->TimeStamp = "2026-12-13 05:00:00";
  AddTo<TTaskVersionListItem>(*list);
  return list;
}

TTaskVariants* MakeVariants() {
  auto* list = new TTaskVariants();
  auto* v = AddTo<TTaskVariant>(*list);
  v->Text1 = "Colon";
  v->Text2 = "Long";
  return list;
}

TTaskNotePages* MakeNotePages() {
  auto* list = new TTaskNotePages();
  AddTo<TTaskNotePage>(*list)->Text = "Page one";
  // An empty page between two filled ones checks that a zero-length text keeps its place.
  AddTo<TTaskNotePage>(*list)->Text = "";
  AddTo<TTaskNotePage>(*list)->Text = "Page three";
  return list;
}

std::vector<uint8_t> BytesOf(IStream& stream) {
  // Sized from the stream and read from its start; the second rewind leaves the stream ready for
  // LoadFromStream. For an empty stream the read is skipped.
  std::vector<uint8_t> bytes(static_cast<size_t>(GetStreamSize(stream)));
  RewindStream(stream);
  if (!bytes.empty()) ReadBuffer(stream, bytes.data(), static_cast<uint32_t>(bytes.size()));
  RewindStream(stream);
  return bytes;
}

// One row per record list: how to make a filled list and an empty one.
struct TRecordKind {
  const char* Name;
  TORVList* (*MakeFilled)();
  TORVList* (*MakeEmpty)();
  TGUID Format;
};

const TRecordKind Kinds[] = {
    {"TTaskList", [] { return static_cast<TORVList*>(MakeTaskList()); },
     [] { return static_cast<TORVList*>(new TTaskList()); }, TTaskList::FormatID},
    {"TTaskVersionList", [] { return static_cast<TORVList*>(MakeVersionList()); },
     [] { return static_cast<TORVList*>(new TTaskVersionList()); }, TTaskVersionList::FormatID},
    {"TTaskVariants", [] { return static_cast<TORVList*>(MakeVariants()); },
     [] { return static_cast<TORVList*>(new TTaskVariants()); }, TTaskVariants::FormatID},
    {"TTaskNotePages", [] { return static_cast<TORVList*>(MakeNotePages()); },
     [] { return static_cast<TORVList*>(new TTaskNotePages()); }, TTaskNotePages::FormatID},
};

class TaskRecords : public ::testing::TestWithParam<TRecordKind> {};

TEST_P(TaskRecords, RoundTripGivesEqualListsAndTheSameBytes) {
  std::unique_ptr<TORVList> original(GetParam().MakeFilled());
  ComPtr<IStream> stream = CreateMemoryStream();
  original->SaveToStream(*stream);
  const auto bytes = BytesOf(*stream);
  // At least the 16-byte format ID and the 4-byte count.
  ASSERT_GE(bytes.size(), 20u);
  EXPECT_EQ(0, std::memcmp(bytes.data(), &GetParam().Format, 16));

  std::unique_ptr<TORVList> loaded(GetParam().MakeEmpty());
  loaded->LoadFromStream(*stream);
  EXPECT_TRUE(original->IsEqual(*loaded));
  // A capacity equal to the count shows the load reserves exactly the count it read.
  EXPECT_EQ(original->GetCount(), loaded->GetCapacity());

  ComPtr<IStream> again = CreateMemoryStream();
  loaded->SaveToStream(*again);
  EXPECT_EQ(bytes, BytesOf(*again));
}

TEST_P(TaskRecords, LoadingAddsToWhatTheListHolds) {
  std::unique_ptr<TORVList> source(GetParam().MakeFilled());
  ComPtr<IStream> stream = CreateMemoryStream();
  source->SaveToStream(*stream);
  RewindStream(*stream);
  std::unique_ptr<TORVList> list(GetParam().MakeFilled());
  list->LoadFromStream(*stream);
  // Loading into a filled list appends, so the count doubles.
  EXPECT_EQ(2 * source->GetCount(), list->GetCount());
}

// A broken block fails with the designed error and leaves the list as it was.
TEST_P(TaskRecords, BrokenBlocksFailAndLeaveTheListAsItWas) {
  std::unique_ptr<TORVList> source(GetParam().MakeFilled());
  ComPtr<IStream> good = CreateMemoryStream();
  source->SaveToStream(*good);
  const auto bytes = BytesOf(*good);

  struct TBroken {
    const char* Name;
    std::vector<uint8_t> Bytes;
    const char* Sentence;
  };
  auto withCount = [&](int32_t count) {
    auto b = bytes;
    // Bytes 16 to 19 are the count field; it is overwritten in the machine's byte order.
    std::memcpy(b.data() + 16, &count, 4);
    return b;
  };
  auto otherFormat = bytes;
  // Flipping the first byte gives a format ID no list accepts.
  otherFormat[0] ^= 0xFF;
  const TBroken rows[] = {
      {"unknown format", otherFormat, "Unrecognised data format."},
      {"negative count", withCount(-1), "Invalid list item index."},
      {"count beyond the data", withCount(1 << 20),
       "Loading error. The item count is larger than the data left in the stream."},
      {"one item more than written", withCount(source->GetCount() + 1), nullptr},
      {"cut in the last item", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), "Loading error."},
      {"cut in the count", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 18), "Loading error."},
  };
  for (const TBroken& row : rows) {
    SCOPED_TRACE(row.Name);
    ComPtr<IStream> stream = CreateMemoryStream();
    WriteBuffer(*stream, row.Bytes.data(), static_cast<uint32_t>(row.Bytes.size()));
    RewindStream(*stream);
    std::unique_ptr<TORVList> list(GetParam().MakeFilled());
    try {
      list->LoadFromStream(*stream);
      ADD_FAILURE() << "loaded";
    } catch (const E_ORV&) {
      if (row.Sentence) {
        EXPECT_EQ(row.Sentence, GetExceptionMessage());
      }
    }
    std::unique_ptr<TORVList> expected(GetParam().MakeFilled());
    // A freshly made filled list is the reference: the failed load neither added nor removed
    // items.
    EXPECT_TRUE(expected->IsEqual(*list));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryList, TaskRecords, ::testing::ValuesIn(Kinds),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TaskRecordsLayout, TaskListBlockIsFormatCountAndFieldsInOrder) {
  TTaskList list;
  auto* item = AddTo<TTaskListItem>(list);
  item->TaskID = TaskA;
  item->SecondID = TaskB;
  item->Name = "é";
  item->Description = "d";
  ComPtr<IStream> stream = CreateMemoryStream();
  list.SaveToStream(*stream);
  // 62 bytes: format 16, count 4, TaskID 16, SecondID 16, then each text as a 4-byte length and
  // its bytes ("é" and "d", one byte each).
  std::vector<uint8_t> expected(16 + 4 + 16 + 16 + 5 + 5);
  uint8_t* p = expected.data();
  std::memcpy(p, &TTaskList::FormatID, 16);
  // The low byte comes first, so a count of 1 is stored little-endian.
  p[16] = 1;
  std::memcpy(p + 20, &TaskA, 16);
  std::memcpy(p + 36, &TaskB, 16);
  // The length of Name, placed after the two IDs at 20 + 16 + 16.
  p[52] = 1;
  p[56] = 0xE9;  // Windows-1252 on disk
  // The length of Description, after Name's 4-byte length and its one byte.
  p[57] = 1;
  p[61] = 'd';
  EXPECT_EQ(expected, BytesOf(*stream));
}

}  // namespace
}  // namespace merivo
