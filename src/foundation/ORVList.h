#pragma once
// The owning list of the object model. An owning list sets each item's Owner,
// frees items it removes and keeps their indices; every operation reports to
// the Notify hook in a fixed order, so subclasses can follow the contents.
//
// Entries may be null (Add(nullptr)); the list never asks a null entry for
// anything. Capacity never exceeds MaxCapacity entries.

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/ORVObject.h"

namespace merivo {

// A comparison for sorting: negative, zero or positive. Whatever the
// comparison needs besides the two items travels in the closure.
using TORVListCompare = std::function<int32_t(TORVObject* Item1, TORVObject* Item2)>;

class TORVList : public TORVObject {
 public:
  static constexpr int32_t MaxCapacity = 134217727;  // 0x7FFFFFF

  // The actions reported to Notify.
  enum TNotification : int32_t { Added = 1, Deleting = 2, Deleted = 3, Extracted = 4 };

  // A list without item class, as MergeAssign uses for its temporary list.
  explicit TORVList(bool OwnsObjects);
  TORVList(const TORVClass* ItemClass, bool OwnsObjects);
  // Frees the owned items. An item that interface references still hold is
  // left to them instead (its last Release frees it).
  ~TORVList() override;

  // TORVObject
  void Assign(const TORVObject& Source) override;
  void MergeAssign(const TORVObject& Source) override;
  bool IsEqual(const TORVObject& Other) const override;
  void Clear() override;
  void Dispose() override;

  // Virtual operations added by the list, in their order.
  virtual void Grow();
  virtual TORVObject* CreateItem();
  virtual void SetCount(int32_t NewCount);
  virtual void Notify(TORVObject* Item, int32_t Action);
  virtual int32_t Compare(TORVObject* Item1, TORVObject* Item2);
  virtual void CustomSort(const TORVListCompare& CompareFunction);
  virtual void Sort();
  virtual int32_t Add(TORVObject* Item);
  virtual void Insert(int32_t Index, TORVObject* Item);
  virtual void AddList(const TORVList& List);
  virtual void Delete(int32_t Index);
  virtual void Remove(TORVObject* Item);
  // The caller owns the item returned.
  [[nodiscard]] virtual TORVObject* Extract(int32_t Index);
  virtual void Exchange(int32_t Index1, int32_t Index2);
  virtual TORVObject* FindByName(const std::string& Name, bool Recursive) const;

  TORVObject* GetItem(int32_t Index) const;
  int32_t GetCount() const { return Count; }
  int32_t GetCapacity() const { return Capacity; }
  void SetCapacity(int32_t NewCapacity);
  const TORVClass* GetItemClass() const { return ItemClass; }
  bool GetOwnsObjects() const { return OwnsObjects; }
  bool GetIndicesValid() const { return IndicesValid; }

  void UpdateIndices();
  void InvalidateIndices() { IndicesValid = false; }
  bool IsSorted(const TORVListCompare& CompareFunction) const;

 protected:
  // For list loaders, after reading the item count: a count that would take
  // the list beyond MaxCapacity (or is negative) raises
  // E_ORV_InvalidListItemIndex; a count that the bytes left in the stream
  // cannot hold (each item takes at least MinimumItemSize bytes) raises
  // E_ORV_LoadingError before anything is reserved; otherwise the capacity
  // is set to the items held plus the count, so loaders that add to what a
  // list holds can use it too (for a stream that cannot tell its size, the
  // list grows as items arrive instead).
  void ReserveForLoading(IStream& Stream, int32_t ItemCount, int64_t MinimumItemSize);

 private:
  void CheckItemClass(TORVObject* Item) const;
  void AttachItem(TORVObject* Item);
  void RemoveItem(int32_t Index);
  void DetachItem(TORVObject* Item);
  void CheckIndex(int32_t Index) const;
  void RemoveEntry(int32_t Index);
  void QuickSort(const TORVListCompare& CompareFunction, int32_t L, int32_t R);
  void FreeItemsForDestruction() noexcept;

  bool IndicesValid = false;
  std::vector<TORVObject*> Items;  // Capacity slots; those from Count on are unused
  int32_t Count = 0;
  int32_t Capacity = 0;
  const TORVClass* ItemClass = nullptr;
  bool OwnsObjects = false;
};

// A list whose items are all of class T (or derived), with typed access.
template <class T>
class TORVListOf : public TORVList {
 public:
  explicit TORVListOf(bool OwnsObjects = true) : TORVList(&ClassOf<T>(), OwnsObjects) {}

  T* GetItem(int32_t Index) const { return static_cast<T*>(TORVList::GetItem(Index)); }
};

}  // namespace merivo
