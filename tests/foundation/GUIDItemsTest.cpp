/*
 * Tests TGUIDItems, a list of GUID and name pairs saved to and loaded from a stream. The expected
 * layout is built by hand from byte helpers: a 16-byte format GUID, a 32-bit count, then for each
 * item its 16 GUID bytes, a 32-bit name length and the name bytes. The load tests check that a
 * load replaces what the list held. They also check that a broken stream throws and leaves the
 * list empty with no capacity.
 */
#include "foundation/GUIDItems.h"

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"

namespace merivo {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::StreamWithBytes;

constexpr TGUID kFirst = MakeGUID("{00112233-4455-6677-8899-AABBCCDDEEFF}");
constexpr TGUID kSecond = MakeGUID("{F0E1D2C3-B4A5-9687-7869-5A4B3C2D1E0F}");

const Bytes kFormat = {0x44, 0xBC, 0x8C, 0x4E, 0x0F, 0x93, 0x1F, 0x45,
                       0xB4, 0x7A, 0x42, 0xB6, 0x3A, 0x5E, 0x3B, 0x15};

// Concatenates byte sequences, so an expected layout reads as a sum of its parts.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Lowest byte first: Int32(2) gives 02 00 00 00 and Int32(-1) gives four FF bytes.
Bytes Int32(int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

TEST(GUIDItems, WritesTheDesignedLayout) {
  TGUIDItems items;
  items.Add(new TGUIDItem(kFirst, "Ab"));
  ComPtr<IStream> stream = CreateMemoryStream();
  items.SaveToStream(*stream);
  // The first three fields of kFirst are written with their bytes reversed (00112233 becomes 33 22
  // 11 00), and the last eight bytes in text order.
  const Bytes guid = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                      0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  const Bytes expected = kFormat + Int32(1) + guid + Int32(2) + Bytes{'A', 'b'};
  EXPECT_EQ(expected, BytesOf(*stream));
}

TEST(GUIDItems, RoundTripKeepsEveryItemAndTheBytes) {
  TGUIDItems items;
  items.Add(new TGUIDItem(kFirst, "Colon task"));
  // A non-ASCII name and a default-constructed item are included alongside a plain one.
  items.Add(new TGUIDItem(kSecond, "Größe"));
  items.Add(new TGUIDItem());
  ComPtr<IStream> stream = CreateMemoryStream();
  items.SaveToStream(*stream);

  TGUIDItems loaded;
  // The item held before the load must be gone afterwards, since the count must be exactly the
  // three saved.
  loaded.Add(new TGUIDItem(kSecond, "replaced by the load"));
  RewindStream(*stream);
  loaded.LoadFromStream(*stream);
  ASSERT_EQ(3, loaded.GetCount());
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(items.GetItem(i)->GUID, loaded.GetItem(i)->GUID) << i;
    EXPECT_EQ(items.GetItem(i)->Name, loaded.GetItem(i)->Name) << i;
    // Each loaded item also reports its own position in the list.
    EXPECT_EQ(i, loaded.GetItem(i)->GetIndex());
  }
  ComPtr<IStream> again = CreateMemoryStream();
  loaded.SaveToStream(*again);
  // Saving the loaded list again gives exactly the same bytes.
  EXPECT_EQ(BytesOf(*stream), BytesOf(*again));
}

struct BrokenStream {
  const char* what;
  Bytes bytes;
  const char* expected;  // the default message names the exception class
};

TEST(GUIDItems, BrokenStreamsFailCleanlyAndLeaveTheListEmpty) {
  Bytes wrongFormat = kFormat;
  // Flipping one bit of the last byte is enough for the format GUID to be rejected.
  wrongFormat[15] ^= 1;
  const Bytes oneItem = Bytes(16, 0x11) + Int32(1) + Bytes{'x'};
  // 134217728 is above the list limit and fails as an index error. 100000000 passes that limit but
  // cannot fit in the 20 bytes that follow, so it is a loading error.
  const BrokenStream cases[] = {
      {"empty stream", {}, "Loading error."},
      {"format GUID of something else", wrongFormat + Int32(0), "Unrecognised data format."},
      {"negative count", kFormat + Int32(-1), "Invalid list item index."},
      {"count above the list limit", kFormat + Int32(134217728), "Invalid list item index."},
      {"huge count in a short stream", kFormat + Int32(100000000) + Bytes(20, 0), "Loading error."},
      {"count one more than the items", kFormat + Int32(2) + oneItem, "Loading error."},
      {"name cut short", kFormat + Int32(1) + Bytes(16, 0x11) + Int32(5) + Bytes{'x'}, "Loading error."},
      {"count missing", kFormat + Bytes{1, 0}, "Loading error."},
  };
  for (const auto& c : cases) {
    TGUIDItems items;
    items.Add(new TGUIDItem(kFirst, "held before"));
    ComPtr<IStream> stream = StreamWithBytes(c.bytes);
    try {
      items.LoadFromStream(*stream);
      ADD_FAILURE() << c.what << ": loaded";
    } catch (const E_ORV& e) {
      EXPECT_EQ(c.expected, e.DefaultMessage()) << c.what;
    }
    // Whatever failed, the list ends empty with its storage released, and the item held before is
    // gone too.
    EXPECT_EQ(0, items.GetCount()) << c.what;
    EXPECT_EQ(0, items.GetCapacity()) << c.what;
  }
}

TEST(GUIDItems, HugeCountIsRefusedBeforeAnythingIsReserved) {
  TGUIDItems items;
  // 100000000 items cannot fit in the 20 bytes left, so the load must refuse at the count rather
  // than reserve space first.
  ComPtr<IStream> stream = StreamWithBytes(kFormat + Int32(100000000) + Bytes(20, 0));
  try {
    items.LoadFromStream(*stream);
    FAIL() << "loaded";
  } catch (const E_ORV_LoadingError& e) {
    // The count check speaks, not a reader that ran out after reserving.
    EXPECT_EQ("The item count is larger than the data left in the stream", e.Message);
  }
}

TEST(GUIDItems, ItemsCopyAndAreMadeByTheList) {
  TGUIDItem source(kSecond, "Name");
  TGUIDItem copy;
  copy.Assign(source);
  EXPECT_EQ(kSecond, copy.GUID);
  EXPECT_EQ("Name", copy.Name);
  // Constructing with only a GUID keeps that GUID.
  EXPECT_EQ(GUID_NULL, TGUIDItem(GUID_NULL).GUID);
  TORVObject other;
  // Assign accepts only a TGUIDItem; a plain TORVObject is refused.
  EXPECT_THROW(copy.Assign(other), E_ORV_InvalidObjectType);

  TGUIDItems items;
  // SetCount creates items of the list's class with an empty name and a null GUID.
  items.SetCount(2);
  EXPECT_EQ("", items.GetItem(1)->Name);
  EXPECT_EQ(GUID_NULL, items.GetItem(1)->GUID);
  TGUIDItems copies;
  // Assign copies the whole list, including its two default items.
  copies.Assign(items);
  EXPECT_EQ(2, copies.GetCount());
}

}  // namespace
}  // namespace merivo
