#include "foundation/ORVList.h"

#include <algorithm>
#include <utility>

#include "foundation/Exceptions.h"
#include "foundation/TextCompare.h"

namespace merivo {

namespace {

// Throws away an item that never made it into a list, or that a failed merge
// left over. An item that interface references still hold stays theirs.
void DiscardItem(TORVObject* item) noexcept {
  if (item == nullptr) return;
  try {
    item->Dispose();
  } catch (...) {
    // the item goes regardless; there is no one left to tell
  }
  if (item->GetRefCount() == 0) delete item;
}

}  // namespace

TORVList::TORVList(bool OwnsObjects) : TORVList(nullptr, OwnsObjects) {}

TORVList::TORVList(const TORVClass* ItemClass, bool OwnsObjects) : ItemClass(ItemClass), OwnsObjects(OwnsObjects) {}

TORVList::~TORVList() { FreeItemsForDestruction(); }

void TORVList::FreeItemsForDestruction() noexcept {
  if (!OwnsObjects) return;
  for (int32_t i = 0; i < Count; ++i) {
    TORVObject* item = std::exchange(Items[static_cast<size_t>(i)], nullptr);
    if (item == nullptr) continue;
    if (item->GetRefCount() == 0) {
      delete item;
    } else {
      item->Owner = nullptr;  // its last Release frees it
    }
  }
  Count = 0;
}

// ---- internal steps -------------------------------------------------------

void TORVList::CheckIndex(int32_t Index) const {
  if (Index < 0 || Index >= Count) throw E_ORV_InvalidListItemIndex();
}

void TORVList::CheckItemClass(TORVObject* Item) const {
  if (Item != nullptr && ItemClass != nullptr && !ItemClass->IsInstance(Item)) throw E_ORV_InvalidObjectType();
}

void TORVList::AttachItem(TORVObject* Item) {
  if (OwnsObjects) {
    IndicesValid = false;
    if (Item->Owner != nullptr) throw E_ORV_ListItemIsAlreadyOwned();
    Item->Owner = this;
  }
  try {
    Notify(Item, Added);
  } catch (...) {
    // The item was never stored: it must not keep pointing at this list.
    if (OwnsObjects) Item->Owner = nullptr;
    throw;
  }
}

void TORVList::RemoveItem(int32_t Index) {
  TORVObject* item = Items[static_cast<size_t>(Index)];
  if (OwnsObjects) IndicesValid = false;
  Notify(item, Deleting);
  if (OwnsObjects) {
    item->Dispose();
    item->Free();
    // Gone now: the entry must not point at it, even if the hook below fails.
    Items[static_cast<size_t>(Index)] = nullptr;
  }
  try {
    Notify(nullptr, Deleted);
  } catch (...) {
    RemoveEntry(Index);
    throw;
  }
  RemoveEntry(Index);
}

void TORVList::DetachItem(TORVObject* Item) {
  if (OwnsObjects) IndicesValid = false;
  Notify(Item, Extracted);
  if (OwnsObjects) Item->Owner = nullptr;
}

void TORVList::RemoveEntry(int32_t Index) {
  // The entries behind move down, a nil entry's followers as much as any.
  if (OwnsObjects) IndicesValid = false;
  auto first = Items.begin() + Index;
  std::move(first + 1, Items.begin() + Count, first);
  --Count;
  Items[static_cast<size_t>(Count)] = nullptr;
}

// ---- capacity and count ---------------------------------------------------

void TORVList::SetCapacity(int32_t NewCapacity) {
  if (NewCapacity < Count || NewCapacity > MaxCapacity) throw E_ORV_InvalidListItemIndex();
  if (NewCapacity == Capacity) return;
  std::vector<TORVObject*> resized(static_cast<size_t>(NewCapacity), nullptr);
  std::copy(Items.begin(), Items.begin() + Count, resized.begin());
  Items.swap(resized);
  Capacity = NewCapacity;
}

void TORVList::Grow() {
  int32_t delta = Capacity <= 8 ? 4 : Capacity <= 64 ? 16 : Capacity / 4;
  SetCapacity(Capacity + delta);
}

TORVObject* TORVList::CreateItem() {
  if (ItemClass == nullptr) throw E_ORV_InvalidCall("The list has no item class to create items of.");
  if (ItemClass->Create == nullptr)
    throw E_ORV_ObjectFailedToCreate("Class '" + ItemClass->ClassName() + "' has no argument-less constructor.");
  return ItemClass->Create();
}

void TORVList::SetCount(int32_t NewCount) {
  if (NewCount < 0 || NewCount > MaxCapacity) throw E_ORV_InvalidListItemIndex();
  if (NewCount > Capacity) SetCapacity(NewCount);
  while (Count < NewCount) {
    if (!OwnsObjects) {
      Add(nullptr);
      continue;
    }
    TORVObject* item = CreateItem();
    try {
      Add(item);
    } catch (...) {
      DiscardItem(item);
      throw;
    }
  }
  while (Count > NewCount) Delete(Count - 1);
}

void TORVList::UpdateIndices() {
  if (!OwnsObjects) throw E_ORV_ListNeedsToOwnItemsForThisOperation();
  if (IndicesValid) return;
  for (int32_t i = 0; i < Count; ++i) {
    if (TORVObject* item = Items[static_cast<size_t>(i)]) item->Index = i;
  }
  IndicesValid = true;
}

TORVObject* TORVList::GetItem(int32_t Index) const {
  CheckIndex(Index);
  return Items[static_cast<size_t>(Index)];
}

// ---- adding and removing --------------------------------------------------

void TORVList::Notify(TORVObject*, int32_t) {}

int32_t TORVList::Add(TORVObject* Item) {
  CheckItemClass(Item);
  if (Count == Capacity) Grow();
  if (Count >= Capacity) throw E_ORV_ProgramError("The list did not grow.");
  if (Item != nullptr) AttachItem(Item);
  Items[static_cast<size_t>(Count)] = Item;
  return Count++;
}

void TORVList::Insert(int32_t Index, TORVObject* Item) {
  CheckItemClass(Item);
  if (Index < 0 || Index > Count) throw E_ORV_InvalidListItemIndex();
  if (Count == Capacity) Grow();
  if (Count >= Capacity) throw E_ORV_ProgramError("The list did not grow.");
  auto first = Items.begin() + Index;
  auto last = Items.begin() + Count;
  // Also a nil entry moves the items behind it up.
  if (OwnsObjects) IndicesValid = false;
  std::move_backward(first, last, last + 1);
  if (Item != nullptr) {
    try {
      AttachItem(Item);
    } catch (...) {
      std::move(first + 1, last + 1, first);
      *last = nullptr;
      throw;
    }
  }
  *first = Item;
  ++Count;
}

void TORVList::AddList(const TORVList& List) {
  const int32_t n = List.Count;
  for (int32_t i = 0; i < n && i < List.Count; ++i) {
    TORVObject* item = List.Items[static_cast<size_t>(i)];
    if (ItemClass == nullptr || !ItemClass->IsInstance(item)) throw E_ORV_InvalidArg();
    Add(item);
  }
}

void TORVList::Delete(int32_t Index) {
  CheckIndex(Index);
  if (Items[static_cast<size_t>(Index)] != nullptr) {
    RemoveItem(Index);
  } else {
    RemoveEntry(Index);
  }
}

void TORVList::Remove(TORVObject* Item) {
  for (int32_t i = Count - 1; i >= 0; --i) {
    if (i < Count && Items[static_cast<size_t>(i)] == Item) Delete(i);
  }
}

TORVObject* TORVList::Extract(int32_t Index) {
  CheckIndex(Index);
  TORVObject* item = std::exchange(Items[static_cast<size_t>(Index)], nullptr);
  const int32_t countBefore = Count;
  try {
    Delete(Index);  // the entry is empty: nothing is notified or freed
  } catch (...) {
    if (Count == countBefore && Items[static_cast<size_t>(Index)] == nullptr) Items[static_cast<size_t>(Index)] = item;
    throw;
  }
  if (item == nullptr) return nullptr;
  try {
    DetachItem(item);
  } catch (...) {
    // Put the item back where it was, so that a failing hook loses nothing.
    if (Count == Capacity) SetCapacity(Capacity + 1);
    auto first = Items.begin() + Index;
    std::move_backward(first, Items.begin() + Count, Items.begin() + Count + 1);
    *first = item;
    ++Count;
    throw;
  }
  return item;
}

void TORVList::Exchange(int32_t Index1, int32_t Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(Items[static_cast<size_t>(Index1)], Items[static_cast<size_t>(Index2)]);
  if (OwnsObjects) IndicesValid = false;
}

// ---- whole-list operations ------------------------------------------------

void TORVList::Clear() {
  if (OwnsObjects) {
    IndicesValid = false;
    for (int32_t i = 0; i < Count; ++i) {
      TORVObject* item = Items[static_cast<size_t>(i)];
      if (item == nullptr) continue;
      try {
        item->Free();
      } catch (...) {
        // Keep the items from the one that refused on; drop the freed ones.
        std::move(Items.begin() + i, Items.begin() + Count, Items.begin());
        std::fill(Items.begin() + (Count - i), Items.begin() + Count, nullptr);
        Count -= i;
        throw;
      }
      Items[static_cast<size_t>(i)] = nullptr;
    }
  }
  Count = 0;
  SetCapacity(0);
}

void TORVList::Dispose() {
  for (int32_t i = Count - 1; i >= 0; --i) {
    if (i < Count) Delete(i);
  }
  SetCapacity(0);
  Clear();
}

void TORVList::Assign(const TORVObject& Source) {
  const auto* source = dynamic_cast<const TORVList*>(&Source);
  if (source == nullptr) throw E_ORV_InvalidObjectType();
  if (source == this) throw E_ORV_InvalidArg();
  // Copies are made item by item into items this list makes itself.
  if (!OwnsObjects) throw E_ORV_ListNeedsToOwnItemsForThisOperation();
  SetCount(source->Count);
  for (int32_t i = 0; i < Count; ++i) {
    TORVObject* own = Items[static_cast<size_t>(i)];
    const TORVObject* from = source->Items[static_cast<size_t>(i)];
    if (own == nullptr || from == nullptr) {
      if (own == from) continue;
      throw E_ORV_ObjectPointerIsNil();
    }
    own->Assign(*from);
  }
}

bool TORVList::IsEqual(const TORVObject& Other) const {
  const auto* other = dynamic_cast<const TORVList*>(&Other);
  if (other == nullptr) throw E_ORV_InvalidObjectType();
  if (other == this) throw E_ORV_InvalidArg();
  if (other->Count != Count) return false;
  for (int32_t i = 0; i < Count; ++i) {
    const TORVObject* a = Items[static_cast<size_t>(i)];
    const TORVObject* b = other->Items[static_cast<size_t>(i)];
    if (a == nullptr || b == nullptr) {
      if (a != b) return false;
      continue;
    }
    if (!a->IsEqual(*b)) return false;
  }
  return true;
}

TORVObject* TORVList::FindByName(const std::string& Name, bool Recursive) const {
  for (int32_t i = 0; i < Count; ++i) {
    TORVObject* item = Items[static_cast<size_t>(i)];
    if (item == nullptr) continue;
    if (SameTextIgnoringCase(item->GetName(), Name)) return item;
    if (Recursive) {
      const auto* children = dynamic_cast<const TORVList*>(item);
      if (children == nullptr) throw E_ORV("Cannot search children as the objects contained in the list are not lists.");
      if (TORVObject* hit = children->FindByName(Name, true)) return hit;
    }
  }
  return nullptr;
}

void TORVList::MergeAssign(const TORVObject& Source) {
  const auto* source = dynamic_cast<const TORVList*>(&Source);
  if (source == nullptr) throw E_ORV_InvalidObjectType();
  // Merging a list into itself would take every item out and find no source
  // left to put them back from.
  if (source == this) throw E_ORV_InvalidArg();

  TORVList survivors(false);
  survivors.SetCapacity(Count);
  // Items that were taken out to survive but found no place again would be
  // lost to everyone: an owning list frees them as Delete would have.
  auto discardLeftovers = [&]() noexcept {
    if (!OwnsObjects) return;
    for (int32_t i = 0; i < survivors.Count; ++i) {
      TORVObject* item = survivors.Items[static_cast<size_t>(i)];
      if (item != nullptr && item->Owner != this) DiscardItem(item);
    }
  };

  try {
    for (int32_t i = Count - 1; i >= 0; --i) {
      TORVObject* item = Items[static_cast<size_t>(i)];
      if (item != nullptr && source->FindByName(item->GetName(), false) != nullptr) {
        survivors.Add(Extract(i));
      } else {
        Delete(i);
      }
    }
    for (int32_t j = 0; j < source->Count; ++j) {
      const TORVObject* from = source->Items[static_cast<size_t>(j)];
      if (from == nullptr) {
        Add(nullptr);
        continue;
      }
      TORVObject* item = survivors.FindByName(from->GetName(), false);
      const bool created = item == nullptr;
      if (created) item = CreateItem();
      try {
        Add(item);
      } catch (...) {
        if (created) DiscardItem(item);
        throw;
      }
      item->MergeAssign(*from);
    }
  } catch (...) {
    discardLeftovers();
    throw;
  }
  discardLeftovers();
}

// ---- sorting --------------------------------------------------------------

int32_t TORVList::Compare(TORVObject*, TORVObject*) { throw E_ORV_NotImplemented(); }

bool TORVList::IsSorted(const TORVListCompare& CompareFunction) const {
  for (int32_t i = 1; i < Count; ++i) {
    if (CompareFunction(Items[static_cast<size_t>(i - 1)], Items[static_cast<size_t>(i)]) > 0) return false;
  }
  return true;
}

void TORVList::Sort() {
  CustomSort([this](TORVObject* Item1, TORVObject* Item2) { return Compare(Item1, Item2); });
}

void TORVList::CustomSort(const TORVListCompare& CompareFunction) {
  if (Count == 0) return;
  // Entries may move before a failing comparison stops the sort.
  IndicesValid = false;
  if (!IsSorted(CompareFunction)) QuickSort(CompareFunction, 0, Count - 1);
  IndicesValid = false;
}

// Hoare's partition around the middle entry; recursion on the left part, the
// loop carries on with the right part. A comparison that contradicts itself
// leaves the entries in some order but never reads outside L..R or loops
// forever: the bounds on the scans are never reached by a consistent one.
void TORVList::QuickSort(const TORVListCompare& CompareFunction, int32_t L, int32_t R) {
  int32_t I;
  do {
    I = L;
    int32_t J = R;
    TORVObject* pivot = Items[static_cast<size_t>(L + (R - L) / 2)];
    do {
      while (I <= R && CompareFunction(Items[static_cast<size_t>(I)], pivot) < 0) ++I;
      while (J >= L && CompareFunction(Items[static_cast<size_t>(J)], pivot) > 0) --J;
      if (I <= J) {
        std::swap(Items[static_cast<size_t>(I)], Items[static_cast<size_t>(J)]);
        ++I;
        --J;
      }
    } while (I <= J);
    if (L < J) QuickSort(CompareFunction, L, J);
    if (I == L) ++I;  // only a self-contradicting comparison gets here
    L = I;
  } while (I < R);
}

}  // namespace merivo
