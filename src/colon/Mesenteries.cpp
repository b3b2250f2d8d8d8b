/*
 * Loads, saves and edits the lists of mesentery groups. Each stored block opens with its own
 * format GUID, followed by its fields in a fixed order. Loading refuses a wrong GUID, or a count
 * the rest of the stream cannot hold, and empties or resets what it was filling before rethrowing.
 * Items are held through unique_ptr, so references to a group or mesentery stay valid while the
 * vectors grow or shift.
 */
#include "colon/Mesenteries.h"

#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"

namespace merivo {

namespace {

constexpr TGUID MesenteryFormat = MakeGUID("{A0316BC1-E1FB-11D2-9EE0-9762BF0ACE6A}");
constexpr TGUID GroupFormat = MakeGUID("{A0316BC2-E1FB-11D2-9EE0-9762BF0ACE6A}");
constexpr TGUID GroupListFormat = MakeGUID("{A0316BC3-E1FB-11D2-9EE0-9762BF0ACE6A}");

// The smallest number of bytes each stored item takes, used to refuse a count
// that the rest of the stream could not hold before anything is reserved.
constexpr int64_t StoredMesenteryBytes = 16 + 1 + 12 + 4 + 8 + 8;
constexpr int64_t StoredGroupHeaderBytes = 16 + 1 + 4 + 4;
static_assert(StoredMesenteryBytes == 49 && StoredGroupHeaderBytes == 25);

void ReadFormat(IStream& Stream, const TGUID& Expected) {
  if (ReadGUID(Stream) != Expected) throw E_ORV_UnrecognisedDataFormat();
}

// With 100 bytes left and 49 bytes per mesentery, at most 2 items fit. A count of 3 therefore
// fails here, before anything is reserved.
int32_t ReadCount(IStream& Stream, int64_t BytesPerItem) {
  const int32_t count = ReadInteger(Stream);
  if (count < 0 || count > GetStreamRemaining(Stream) / BytesPerItem) throw E_ORV_LoadingError();
  return count;
}

void CheckIndex(int Index, int Count) {
  if (Index < 0 || Index >= Count) throw E_ORV_InvalidListItemIndex();
}

}  // namespace

// Selected is neither read nor written, so a successful load keeps its current value.
void TMesentery::LoadFromStream(IStream& Stream) {
  try {
    ReadFormat(Stream, MesenteryFormat);
    Active = ReadBoolean(Stream);
    Anchor.X = ReadSingle(Stream);
    Anchor.Y = ReadSingle(Stream);
    Anchor.Z = ReadSingle(Stream);
    NodeIndex = ReadInteger(Stream);
    RestLength = ReadDouble(Stream);
    SpringConstant = ReadDouble(Stream);
  } catch (...) {
    SetDefaults();
    throw;
  }
}

// Writes the fields in exactly the order LoadFromStream reads them, so the two must change
// together.
void TMesentery::SaveToStream(IStream& Stream) const {
  WriteGUID(Stream, MesenteryFormat);
  WriteBoolean(Stream, Active);
  WriteSingle(Stream, Anchor.X);
  WriteSingle(Stream, Anchor.Y);
  WriteSingle(Stream, Anchor.Z);
  WriteInteger(Stream, NodeIndex);
  WriteDouble(Stream, RestLength);
  WriteDouble(Stream, SpringConstant);
}

TMesentery& TMesenteryGroup::GetItem(int Index) {
  CheckIndex(Index, Count());
  return *Items[static_cast<size_t>(Index)];
}

const TMesentery& TMesenteryGroup::GetItem(int Index) const {
  CheckIndex(Index, Count());
  return *Items[static_cast<size_t>(Index)];
}

TMesentery& TMesenteryGroup::Add() { return *Items.emplace_back(std::make_unique<TMesentery>()); }

// An Index equal to Count appends. The new item starts at TMesentery's defaults.
TMesentery& TMesenteryGroup::Insert(int Index) {
  if (Index < 0 || Index > Count()) throw E_ORV_InvalidListItemIndex();
  return **Items.insert(Items.begin() + Index, std::make_unique<TMesentery>());
}

void TMesenteryGroup::Delete(int Index) {
  CheckIndex(Index, Count());
  Items.erase(Items.begin() + Index);
}

// Clear runs before the format check, so a stream that fails at once still leaves the group empty.
// Each item is appended before it loads, so a failing item is cleared along with the rest.
void TMesenteryGroup::LoadFromStream(IStream& Stream) {
  Clear();
  try {
    ReadFormat(Stream, GroupFormat);
    Visible = ReadBoolean(Stream);
    Side = ReadInteger(Stream);
    const int32_t count = ReadCount(Stream, StoredMesenteryBytes);
    Items.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) Add().LoadFromStream(Stream);
  } catch (...) {
    Clear();
    throw;
  }
}

void TMesenteryGroup::SaveToStream(IStream& Stream) const {
  WriteGUID(Stream, GroupFormat);
  WriteBoolean(Stream, Visible);
  WriteInteger(Stream, Side);
  WriteInteger(Stream, Count());
  for (const auto& item : Items) item->SaveToStream(Stream);
}

TMesenteryGroup& TMesenteryGroups::GetItem(int Index) {
  CheckIndex(Index, Count());
  return *Items[static_cast<size_t>(Index)];
}

const TMesenteryGroup& TMesenteryGroups::GetItem(int Index) const {
  CheckIndex(Index, Count());
  return *Items[static_cast<size_t>(Index)];
}

TMesenteryGroup& TMesenteryGroups::Add() { return *Items.emplace_back(std::make_unique<TMesenteryGroup>()); }

void TMesenteryGroups::Delete(int Index) {
  CheckIndex(Index, Count());
  Items.erase(Items.begin() + Index);
}

template <class TVisit>
static void ForEachMesentery(std::vector<std::unique_ptr<TMesenteryGroup>>& Groups, TVisit&& Visit) {
  for (auto& group : Groups)
    for (int m = 0; m < group->Count(); ++m) Visit(group->GetItem(m));
}

// Inserting at 3 moves an index of 3 to 4, while an index of 2 stays where it is.
void TMesenteryGroups::FollowInsertedNode(int32_t Index) {
  ForEachMesentery(Items, [Index](TMesentery& mesentery) {
    if (mesentery.NodeIndex >= Index) ++mesentery.NodeIndex;
  });
}

// With Index 3, a mesentery on node 3 becomes inactive with NodeIndex 0, one on node 5 moves to 4,
// and one on node 2 stays.
void TMesenteryGroups::FollowDeletedNode(int32_t Index) {
  ForEachMesentery(Items, [Index](TMesentery& mesentery) {
    if (mesentery.NodeIndex == Index) {
      mesentery.Active = false;
      mesentery.NodeIndex = 0;
    } else if (mesentery.NodeIndex > Index) {
      --mesentery.NodeIndex;
    }
  });
}

// Follows the same scheme as a group: clear first, append each group before it loads, and clear
// the whole list if anything throws.
void TMesenteryGroups::LoadFromStream(IStream& Stream) {
  Clear();
  try {
    ReadFormat(Stream, GroupListFormat);
    const int32_t count = ReadCount(Stream, StoredGroupHeaderBytes);
    Items.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) Add().LoadFromStream(Stream);
  } catch (...) {
    Clear();
    throw;
  }
}

void TMesenteryGroups::SaveToStream(IStream& Stream) const {
  WriteGUID(Stream, GroupListFormat);
  WriteInteger(Stream, Count());
  for (const auto& group : Items) group->SaveToStream(Stream);
}

}  // namespace merivo
