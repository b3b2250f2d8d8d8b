#pragma once
// A GUID with a name, and a persistent list of them: how the task-module
// integration passes lists of task-module types.

#include <string>

#include "foundation/ORVList.h"
#include "platform/Guid.h"

namespace merivo {

class TGUIDItem : public TORVObject {
  MERIVO_ORV_CLASS(TGUIDItem)

 public:
  TGUIDItem() = default;
  explicit TGUIDItem(const TGUID& GUID) : GUID(GUID) {}
  TGUIDItem(const TGUID& GUID, std::string Name) : GUID(GUID), Name(std::move(Name)) {}

  void Assign(const TORVObject& Source) override;

  TGUID GUID{};
  std::string Name;
};

class TGUIDItems : public TORVListOf<TGUIDItem> {
 public:
  // The format version of the stream block.
  static constexpr TGUID FormatID = MakeGUID("{4E8CBC44-930F-451F-B47A-42B63A5E3B15}");

  TGUIDItems() : TORVListOf<TGUIDItem>(true) {}

  TORVObject* CreateItem() override { return new TGUIDItem(); }

  // Format GUID, Int32 count, then per item its GUID and its Name as a string.
  void LoadFromStream(IStream& Stream) override;
  void SaveToStream(IStream& Stream) const override;
};

}  // namespace merivo
