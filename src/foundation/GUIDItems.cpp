/*
 * Copies and streams named GUIDs. Loading empties the list first and empties it again on any
 * failure, so a failed load never leaves part of the stream's items behind.
 */
#include "foundation/GUIDItems.h"

#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"

namespace merivo {

namespace {
// An item on disk: its GUID and at least the length of its name.
constexpr int64_t MinimumItemSize = 16 + 4;
}  // namespace

void TGUIDItem::Assign(const TORVObject& Source) {
  const auto* source = dynamic_cast<const TGUIDItem*>(&Source);
  if (source == nullptr) throw E_ORV_InvalidObjectType();
  GUID = source->GUID;
  Name = source->Name;
}

void TGUIDItems::LoadFromStream(IStream& Stream) {
  Clear();
  try {
    if (ReadGUID(Stream) != FormatID) throw E_ORV_UnrecognisedDataFormat();
    const int32_t count = ReadInteger(Stream);
    ReserveForLoading(Stream, count, MinimumItemSize);
    for (int32_t i = 0; i < count; ++i) {
      // The GUID is read into its own variable first because it comes before the name on disk, and
      // the order in which function arguments are evaluated is unspecified.
      const TGUID guid = ReadGUID(Stream);
      auto* item = new TGUIDItem(guid, ReadString(Stream));
      try {
        Add(item);
      } catch (...) {
        // Add failed, so the list does not hold the item and it must be freed here.
        delete item;
        throw;
      }
    }
  } catch (...) {
    Clear();
    throw;
  }
}

void TGUIDItems::SaveToStream(IStream& Stream) const {
  WriteGUID(Stream, FormatID);
  WriteInteger(Stream, GetCount());
  for (int32_t i = 0; i < GetCount(); ++i) {
    const TGUIDItem* item = GetItem(i);
    if (item == nullptr) throw E_ORV_ObjectPointerIsNil();
    WriteGUID(Stream, item->GUID);
    WriteString(Stream, item->Name);
  }
}

}  // namespace merivo
