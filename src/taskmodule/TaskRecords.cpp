/*
 * Copying, comparing and stream loading and saving for the four record kinds. All four lists share
 * LoadBlock and SaveBlock, which keep the common block layout, and supply only per-item lambdas
 * and a minimum item size. Each save writes the fields in the same order its load reads them, so
 * changing one side alone breaks every stored block.
 */
#include "taskmodule/TaskRecords.h"

#include <memory>

#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"

namespace merivo {
namespace {

// The fewest bytes an item takes on disk: its GUIDs and the count of each string.
constexpr int64_t TaskListItemSize = 16 + 16 + 4 + 4;
// A version item is one GUID and two string counts: 16 + 4 + 4 = 24 bytes at least.
constexpr int64_t TaskVersionItemSize = 16 + 4 + 4;
// Two string counts only, so a count of 1000 variants needs at least 8000 bytes left in the
// stream.
constexpr int64_t TaskVariantSize = 4 + 4;
constexpr int64_t TaskNotePageSize = 4;

// dynamic_cast accepts T and any class derived from it; any other class makes Assign throw
// E_ORV_InvalidObjectType.
template <class T>
const T& SameClass(const TORVObject& object) {
  const auto* typed = dynamic_cast<const T*>(&object);
  if (typed == nullptr) throw E_ORV_InvalidObjectType();
  return *typed;
}

// The same test without throwing, so IsEqual can answer false for another class.
template <class T>
bool IsSameClass(const TORVObject& object) {
  return dynamic_cast<const T*>(&object) != nullptr;
}

// Reads a block into `list`, after what it holds: `reserve` checks the
// count against the stream and makes room, `read` makes one item. A failure
// takes out the items this load added.
template <class List, class Reserve, class Read>
void LoadBlock(List& list, IStream& stream, Reserve reserve, Read read) {
  // The count before the load, so the rollback removes only what this load added: a list of 3 that
  // fails on the 5th of 10 items loses the 4 added and holds 3 again.
  const int32_t held = list.GetCount();
  try {
    // The GUID is checked before anything is added, so a wrong format leaves nothing to roll back.
    if (ReadGUID(stream) != List::FormatID) throw E_ORV_UnrecognisedDataFormat();
    const int32_t count = ReadInteger(stream);
    reserve(count);
    for (int32_t i = 0; i < count; ++i) {
      // The item is released only after Add returns, so an Add that throws still leaves the
      // unique_ptr to free it; after that the list holds the only pointer.
      auto item = read();
      list.Add(item.get());
      item.release();
    }
  } catch (...) {
    while (list.GetCount() > held) list.Delete(list.GetCount() - 1);
    // The original exception goes on unchanged, so the caller sees the read or format failure
    // itself.
    throw;
  }
}

template <class List, class Write>
void SaveBlock(const List& list, IStream& stream, Write write) {
  // The count is written before the items, so a nil item found later throws after part of the
  // block is already in the stream.
  WriteGUID(stream, List::FormatID);
  WriteInteger(stream, list.GetCount());
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    const auto* item = list.GetItem(i);
    if (item == nullptr) throw E_ORV_ObjectPointerIsNil();
    write(*item);
  }
}

}  // namespace

void TTaskListItem::Assign(const TORVObject& Source) {
  const auto& source = SameClass<TTaskListItem>(Source);
  // SecondID is copied too, so Assign and IsEqual cover the same four fields.
  TaskID = source.TaskID;
  SecondID = source.SecondID;
  Name = source.Name;
  Description = source.Description;
}

bool TTaskListItem::IsEqual(const TORVObject& Other) const {
  // Checked first so that an object of another class compares unequal rather than throwing.
  if (!IsSameClass<TTaskListItem>(Other)) return false;
  const auto& other = SameClass<TTaskListItem>(Other);
  return TaskID == other.TaskID && SecondID == other.SecondID && Name == other.Name &&
         Description == other.Description;
}

void TTaskVersionListItem::Assign(const TORVObject& Source) {
  const auto& source = SameClass<TTaskVersionListItem>(Source);
  VersionID = source.VersionID;
  Description = source.Description;
  TimeStamp = source.TimeStamp;
}

bool TTaskVersionListItem::IsEqual(const TORVObject& Other) const {
  if (!IsSameClass<TTaskVersionListItem>(Other)) return false;
  const auto& other = SameClass<TTaskVersionListItem>(Other);
  return VersionID == other.VersionID && Description == other.Description && TimeStamp == other.TimeStamp;
}

void TTaskVariant::Assign(const TORVObject& Source) {
  const auto& source = SameClass<TTaskVariant>(Source);
  Text1 = source.Text1;
  Text2 = source.Text2;
}

bool TTaskVariant::IsEqual(const TORVObject& Other) const {
  if (!IsSameClass<TTaskVariant>(Other)) return false;
  const auto& other = SameClass<TTaskVariant>(Other);
  return Text1 == other.Text1 && Text2 == other.Text2;
}

void TTaskNotePage::Assign(const TORVObject& Source) { Text = SameClass<TTaskNotePage>(Source).Text; }

bool TTaskNotePage::IsEqual(const TORVObject& Other) const {
  // The && stops before SameClass when the class differs, so no exception is raised.
  return IsSameClass<TTaskNotePage>(Other) && SameClass<TTaskNotePage>(Other).Text == Text;
}

// Each item reads two GUIDs and then two strings, matching TaskListItemSize.
void TTaskList::LoadFromStream(IStream& Stream) {
  LoadBlock(
      *this, Stream, [&](int32_t count) { ReserveForLoading(Stream, count, TaskListItemSize); },
      [&] {
        auto item = std::make_unique<TTaskListItem>();
        item->TaskID = ReadGUID(Stream);
        item->SecondID = ReadGUID(Stream);
        item->Name = ReadString(Stream);
        item->Description = ReadString(Stream);
        return item;
      });
}

// Same order as LoadFromStream: TaskID, SecondID, Name, Description.
void TTaskList::SaveToStream(IStream& Stream) const {
  SaveBlock(*this, Stream, [&](const TTaskListItem& item) {
    WriteGUID(Stream, item.TaskID);
    WriteGUID(Stream, item.SecondID);
    WriteString(Stream, item.Name);
    WriteString(Stream, item.Description);
  });
}

// VersionID, then Description, then TimeStamp, as SaveToStream writes them.
void TTaskVersionList::LoadFromStream(IStream& Stream) {
  LoadBlock(
      *this, Stream, [&](int32_t count) { ReserveForLoading(Stream, count, TaskVersionItemSize); },
      [&] {
        auto item = std::make_unique<TTaskVersionListItem>();
        item->VersionID = ReadGUID(Stream);
        item->Description = ReadString(Stream);
        item->TimeStamp = ReadString(Stream);
        return item;
      });
}

void TTaskVersionList::SaveToStream(IStream& Stream) const {
  SaveBlock(*this, Stream, [&](const TTaskVersionListItem& item) {
    WriteGUID(Stream, item.VersionID);
    WriteString(Stream, item.Description);
    WriteString(Stream, item.TimeStamp);
  });
}

// Text1 before Text2; swapping them here alone would exchange the two texts on every load.
void TTaskVariants::LoadFromStream(IStream& Stream) {
  LoadBlock(
      *this, Stream, [&](int32_t count) { ReserveForLoading(Stream, count, TaskVariantSize); },
      [&] {
        auto item = std::make_unique<TTaskVariant>();
        item->Text1 = ReadString(Stream);
        item->Text2 = ReadString(Stream);
        return item;
      });
}

void TTaskVariants::SaveToStream(IStream& Stream) const {
  SaveBlock(*this, Stream, [&](const TTaskVariant& item) {
    WriteString(Stream, item.Text1);
    WriteString(Stream, item.Text2);
  });
}

// One string per page, matching TaskNotePageSize.
void TTaskNotePages::LoadFromStream(IStream& Stream) {
  LoadBlock(
      *this, Stream, [&](int32_t count) { ReserveForLoading(Stream, count, TaskNotePageSize); },
      [&] {
        auto item = std::make_unique<TTaskNotePage>();
        item->Text = ReadString(Stream);
        return item;
      });
}

void TTaskNotePages::SaveToStream(IStream& Stream) const {
  SaveBlock(*this, Stream, [&](const TTaskNotePage& item) { WriteString(Stream, item.Text); });
}

}  // namespace merivo
