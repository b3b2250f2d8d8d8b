#pragma once
// Small classes for the object-model tests: named items that record what
// happens to them, and a list that records its notifications, all into one
// shared log so that the order across item and list shows.

#include <string>
#include <vector>

#include "foundation/Exceptions.h"
#include "foundation/ORVList.h"

namespace merivo::testing {

inline std::vector<std::string>& EventLog() {
  static std::vector<std::string> log;
  return log;
}

inline int& LiveItems() {
  static int count = 0;
  return count;
}

class TNamedItem : public TORVObject {
  MERIVO_ORV_CLASS(TNamedItem)

 public:
  TNamedItem() { ++LiveItems(); }
  explicit TNamedItem(std::string name, int value = 0) : Name(std::move(name)), Value(value) { ++LiveItems(); }
  ~TNamedItem() override {
    --LiveItems();
    EventLog().push_back("free " + Name);
  }

  std::string GetName() const override { return Name; }
  void Assign(const TORVObject& source) override {
    CheckAssignable(source);
    const auto& other = static_cast<const TNamedItem&>(source);
    Name = other.Name;
    Value = other.Value;
  }
  bool IsEqual(const TORVObject& other) const override {
    const auto* item = dynamic_cast<const TNamedItem*>(&other);
    return item != nullptr && item->Name == Name && item->Value == Value;
  }
  void Dispose() override { EventLog().push_back("dispose " + Name); }

  // Lets a test hold an interface reference that the list must respect.
  void CountReferences() { ReferenceCounted = true; }

  std::string Name;
  int Value = 0;
};

class TDerivedItem : public TNamedItem {
  MERIVO_ORV_CLASS(TDerivedItem)

 public:
  using TNamedItem::TNamedItem;
};

// A class of its own that forgot to declare its class reference.
class TUndeclaredItem : public TNamedItem {
 public:
  using TNamedItem::TNamedItem;
};

class TOtherItem : public TORVObject {};

class TRecordingList : public TORVListOf<TNamedItem> {
 public:
  explicit TRecordingList(bool ownsObjects = true) : TORVListOf<TNamedItem>(ownsObjects) {}

  void Notify(TORVObject* item, int32_t action) override {
    const std::string name = item ? static_cast<TNamedItem*>(item)->Name : std::string("nil");
    switch (action) {
      case Added: EventLog().push_back("added " + name); break;
      case Deleting: EventLog().push_back("deleting " + name); break;
      case Deleted: EventLog().push_back("deleted " + name); break;
      case Extracted: EventLog().push_back("extracted " + name); break;
      default: EventLog().push_back("unknown"); break;
    }
    if (FailOn == action) throw E_ORV_Failed("hook");
  }
  int32_t Compare(TORVObject* a, TORVObject* b) override {
    const int x = static_cast<TNamedItem*>(a)->Value;
    const int y = static_cast<TNamedItem*>(b)->Value;
    return x < y ? -1 : x > y ? 1 : 0;
  }

  // Fills the list with items named by the letters given, values 0, 1, ...
  void AddNamed(const std::string& names) {
    for (char c : names) Add(new TNamedItem(std::string(1, c), GetCount()));
  }
  std::string Names() const {
    std::string names;
    for (int32_t i = 0; i < GetCount(); ++i) names += GetItem(i) ? GetItem(i)->Name : std::string("-");
    return names;
  }

  int32_t FailOn = 0;
};

// A list with a name, to be searched recursively.
class TNamedList : public TORVList {
 public:
  explicit TNamedList(std::string name) : TORVList(&ClassOf<TORVObject>(), true), Name(std::move(name)) {}
  std::string GetName() const override { return Name; }
  std::string Name;
};

}  // namespace merivo::testing
