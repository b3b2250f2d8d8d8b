#pragma once
// The records a task module and the training host exchange as stream
// blocks: the task list, a task's version list, the variants sent with a
// new version and the note pages of the current task.
//
// Each block is its format GUID, an Int32 count and the items. The loaders
// add to what the list holds (callers clear it first) and reserve room for
// the count once they know the stream can hold it; a load that fails takes
// out again what it added, so the list is as it was.

#include <string>

#include "foundation/ORVList.h"
#include "platform/Guid.h"

namespace merivo {

class TTaskListItem : public TORVObject {
  MERIVO_ORV_CLASS(TTaskListItem)

 public:
  void Assign(const TORVObject& Source) override;
  bool IsEqual(const TORVObject& Other) const override;

  TGUID TaskID{};
  TGUID SecondID{};  // not used by the editor
  std::string Name;
  std::string Description;
};

class TTaskVersionListItem : public TORVObject {
  MERIVO_ORV_CLASS(TTaskVersionListItem)

 public:
  void Assign(const TORVObject& Source) override;
  bool IsEqual(const TORVObject& Other) const override;

  TGUID VersionID{};
  std::string Description;
  std::string TimeStamp;  // as the host formats it
};

class TTaskVariant : public TORVObject {
  MERIVO_ORV_CLASS(TTaskVariant)

 public:
  void Assign(const TORVObject& Source) override;
  bool IsEqual(const TORVObject& Other) const override;

  std::string Text1;
  std::string Text2;
};

class TTaskNotePage : public TORVObject {
  MERIVO_ORV_CLASS(TTaskNotePage)

 public:
  void Assign(const TORVObject& Source) override;
  bool IsEqual(const TORVObject& Other) const override;

  std::string Text;
};

class TTaskList : public TORVListOf<TTaskListItem> {
 public:
  static constexpr TGUID FormatID = MakeGUID("{F84B6D9C-C610-4B17-B0D9-2EF4831F8E33}");
  void LoadFromStream(IStream& Stream) override;
  void SaveToStream(IStream& Stream) const override;
};

class TTaskVersionList : public TORVListOf<TTaskVersionListItem> {
 public:
  static constexpr TGUID FormatID = MakeGUID("{714A9B05-7C87-43F7-B19B-3B148332204E}");
  void LoadFromStream(IStream& Stream) override;
  void SaveToStream(IStream& Stream) const override;
};

class TTaskVariants : public TORVListOf<TTaskVariant> {
 public:
  static constexpr TGUID FormatID = MakeGUID("{B28AA54C-E123-4BC4-AAFC-6EA5F4319A4C}");
  void LoadFromStream(IStream& Stream) override;
  void SaveToStream(IStream& Stream) const override;
};

class TTaskNotePages : public TORVListOf<TTaskNotePage> {
 public:
  static constexpr TGUID FormatID = MakeGUID("{746330C7-2F97-404B-A9CC-91DD69E48280}");
  void LoadFromStream(IStream& Stream) override;
  void SaveToStream(IStream& Stream) const override;
};

}  // namespace merivo
