/*
 * Tests TORVList, the list of TORVObject entries that can own its items, using fixtures from
 * ObjectFixtures. TRecordingList logs each hook and each item free to EventLog. LiveItems counts
 * live items, so TearDown catches leaks and double frees. The tests cover the order of
 * notifications for each operation, ownership and the cached indices, failing hooks,
 * reference-counted items, and item class checks. They also cover index and capacity limits,
 * Assign, IsEqual, name search, MergeAssign, and the quicksort behind Sort and CustomSort.
 */
#include "foundation/ORVList.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ObjectFixtures.h"

namespace merivo {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::EventLog;
using testing::LiveItems;
using testing::TDerivedItem;
using testing::TNamedItem;
using testing::TNamedList;
using testing::TOtherItem;
using testing::TRecordingList;

class ORVList : public ::testing::Test {
 protected:
  // The live count is taken before the list is filled, and EventLog is cleared afterwards, so each
  // test sees only its own events.
  void SetUp() override {
    liveBefore = LiveItems();
    list.AddNamed("abc");
    EventLog().clear();
  }
  // Clearing first lets the live count return to its starting value if nothing leaked.
  void TearDown() override {
    list.Clear();
    EXPECT_EQ(liveBefore, LiveItems()) << "items leaked or freed twice";
  }

  TNamedItem* Item(int32_t index) const { return list.GetItem(index); }

  int liveBefore = 0;
  TRecordingList list;  // "abc", values 0, 1, 2
};

// ---- notifications ---------------------------------------------------------

struct NotificationCase {
  // One row: the operation's name, the call, the exact event log expected, and the names left
  // afterwards.
  const char* operation;
  std::function<void(TRecordingList&)> run;
  std::vector<std::string> events;
  const char* namesAfter;
};

TEST_F(ORVList, NotifiesInTheDesignedOrder) {
  // A delete logs deleting, dispose and free, then the deleted hook with nil, as the item is gone
  // by then. Extract logs only extracted and leaves the free to the caller. SetCount down and
  // Dispose delete from the last entry back. Clear frees front to back without hooks. Exchange
  // logs nothing.
  const NotificationCase cases[] = {
      {"Add", [](TRecordingList& l) { l.Add(new TNamedItem("d")); }, {"added d"}, "abcd"},
      {"Insert", [](TRecordingList& l) { l.Insert(1, new TNamedItem("d")); }, {"added d"}, "adbc"},
      {"Delete", [](TRecordingList& l) { l.Delete(1); }, {"deleting b", "dispose b", "free b", "deleted nil"}, "ac"},
      {"Remove", [](TRecordingList& l) { l.Remove(l.GetItem(2)); }, {"deleting c", "dispose c", "free c", "deleted nil"},
       "ab"},
      {"Extract",
       [](TRecordingList& l) {
         std::unique_ptr<TORVObject> out(l.Extract(0));
         EventLog().push_back("caller has it");
       },
       {"extracted a", "caller has it", "free a"},
       "bc"},
      {"SetCount down",
       [](TRecordingList& l) { l.SetCount(1); },
       {"deleting c", "dispose c", "free c", "deleted nil", "deleting b", "dispose b", "free b", "deleted nil"},
       "a"},
      {"Clear", [](TRecordingList& l) { l.Clear(); }, {"free a", "free b", "free c"}, ""},
      {"Dispose",
       [](TRecordingList& l) { l.Dispose(); },
       {"deleting c", "dispose c", "free c", "deleted nil", "deleting b", "dispose b", "free b", "deleted nil",
        "deleting a", "dispose a", "free a", "deleted nil"},
       ""},
      {"Exchange", [](TRecordingList& l) { l.Exchange(0, 2); }, {}, "cba"},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh list, so cases cannot see each other's changes.
    TRecordingList l;
    l.AddNamed("abc");
    EventLog().clear();
    c.run(l);
    EXPECT_THAT(EventLog(), ElementsAreArray(c.events)) << c.operation;
    EXPECT_EQ(c.namesAfter, l.Names()) << c.operation;
  }
}

TEST_F(ORVList, DestructionFreesWithoutNotifying) {
  {
    TRecordingList l;
    l.AddNamed("xy");
    EventLog().clear();
  }
  // The destructor frees front to back and calls no hooks.
  EXPECT_THAT(EventLog(), ElementsAre("free x", "free y"));
}

TEST_F(ORVList, ListThatDoesNotOwnNeitherFreesNorSetsOwners) {
  TRecordingList borrowed(false);
  // A non-owning list takes an item owned elsewhere without becoming its owner, and it accepts
  // nil.
  borrowed.Add(Item(0));
  borrowed.Add(nullptr);
  EXPECT_EQ(&list, Item(0)->GetOwner());
  borrowed.Delete(0);
  borrowed.Delete(0);  // a nil entry is removed without notifications
  // Hooks still fire for the real item, but nothing is freed, and the owning list keeps it.
  EXPECT_THAT(EventLog(), ElementsAre("added a", "deleting a", "deleted nil"));
  EXPECT_EQ("abc", list.Names());
}

// ---- ownership and indices -------------------------------------------------

TEST_F(ORVList, GetIndexFollowsAddAndExchange) {
  auto* d = new TNamedItem("d");
  // Add returns the new entry's index.
  EXPECT_EQ(3, list.Add(d));
  EXPECT_EQ(3, d->GetIndex());
  EXPECT_TRUE(list.GetIndicesValid());
  list.Exchange(0, 3);
  // Exchange marks the cached indices invalid, yet GetIndex still gives the new positions.
  EXPECT_FALSE(list.GetIndicesValid());
  EXPECT_EQ(0, d->GetIndex());
  EXPECT_EQ(3, Item(3)->GetIndex());
  EXPECT_EQ("a", Item(3)->Name);
  list.Insert(0, new TNamedItem("e"));
  // Inserting in front shifts d from 0 to 1.
  EXPECT_EQ(1, d->GetIndex());
}

TEST_F(ORVList, EveryChangeOfAnOwningListInvalidatesIndices) {
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"Add", [&] { list.Add(new TNamedItem("d")); }},
      {"Insert", [&] { list.Insert(0, new TNamedItem("d")); }},
      {"Delete", [&] { list.Delete(0); }},
      {"Extract", [&] { delete list.Extract(0); }},
      {"Exchange", [&] { list.Exchange(0, 1); }},
      {"Sort", [&] { list.Sort(); }},
  };
  for (const auto& [name, change] : changes) {
    // Indices are made valid before each change, so the check shows that the change invalidated
    // them.
    list.UpdateIndices();
    change();
    EXPECT_FALSE(list.GetIndicesValid()) << name;
  }
}

// Moving entries moves the items behind them, whatever the entry that moved
// them in or out holds.
TEST_F(ORVList, NilEntriesThatMoveItemsInvalidateIndicesToo) {
  TNamedItem* c = Item(2);
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"Insert nil in front", [&] { list.Insert(0, nullptr); }},
      {"Delete nil in front", [&] { list.Delete(0); }},
  };
  // Positions of c after each change: the nil insert pushes it from 2 to 3, and the nil delete
  // brings it back to 2.
  const int32_t expected[] = {3, 2};
  for (size_t i = 0; i < std::size(changes); ++i) {
    EXPECT_EQ(static_cast<int32_t>(2 + i), c->GetIndex());  // indices valid before the change
    changes[i].second();
    EXPECT_FALSE(list.GetIndicesValid()) << changes[i].first;
    EXPECT_EQ(expected[i], c->GetIndex()) << changes[i].first;
  }
}

TEST_F(ORVList, ExtractHandsOwnershipOver) {
  TRecordingList other;
  TRecordingList third;
  std::unique_ptr<TORVObject> extracted(list.Extract(1));
  // An extracted item has no owner, so asking for its index throws.
  EXPECT_EQ(nullptr, extracted->GetOwner());
  EXPECT_THROW(extracted->GetIndex(), E_ORV_ListItemHasNoParent);
  other.Add(extracted.get());
  // other now owns the item, so the unique_ptr must give up the pointer.
  TORVObject* moved = extracted.release();
  EXPECT_EQ(&other, moved->GetOwner());
  EXPECT_EQ(0, moved->GetIndex());

  EventLog().clear();
  // An item owned by one list is refused by another before any hook runs or any entry is added.
  EXPECT_THROW(third.Add(moved), E_ORV_ListItemIsAlreadyOwned);
  EXPECT_THROW(third.Insert(0, moved), E_ORV_ListItemIsAlreadyOwned);
  EXPECT_EQ(0, third.GetCount());
  EXPECT_TRUE(EventLog().empty());
  EXPECT_EQ(&other, moved->GetOwner());
}

TEST_F(ORVList, UpdateIndicesNeedsAnOwningList) {
  TRecordingList borrowed(false);
  // UpdateIndices works only on a list that owns its items.
  EXPECT_THROW(borrowed.UpdateIndices(), E_ORV_ListNeedsToOwnItemsForThisOperation);
}

TEST_F(ORVList, AFailingHookLeavesTheListAsItWas) {
  // With FailOn set to Added, the throwing hook undoes the Add or Insert. The names stay and d has
  // no owner, so the test frees it itself.
  list.FailOn = TORVList::Added;
  auto* d = new TNamedItem("d");
  EXPECT_THROW(list.Add(d), E_ORV_Failed);
  EXPECT_THROW(list.Insert(1, d), E_ORV_Failed);
  EXPECT_EQ("abc", list.Names());
  EXPECT_EQ(nullptr, d->GetOwner());
  d->Free();

  list.FailOn = TORVList::Extracted;
  // A failing extracted hook keeps the item in the list, still owned by it.
  EXPECT_THROW((void)list.Extract(1), E_ORV_Failed);
  EXPECT_EQ("abc", list.Names());
  EXPECT_EQ(&list, Item(1)->GetOwner());

  list.FailOn = TORVList::Deleted;  // the item is already gone: so is its entry
  EXPECT_THROW(list.Delete(1), E_ORV_Failed);
  // b is gone even though Delete threw.
  EXPECT_EQ("ac", list.Names());
  // Reset, so TearDown's Clear runs without failures.
  list.FailOn = 0;
}

TEST_F(ORVList, ReferencedItemIsNotFreedByItsList) {
  // With reference counting on and one reference taken, the list refuses to free b.
  Item(1)->CountReferences();
  Item(1)->AddRef();
  EXPECT_THROW(list.Delete(1), E_ORV_InvalidReferenceCount);
  EXPECT_EQ("abc", list.Names());
  // Clear stops at b: a, before it, was freed, while b and c remain.
  EXPECT_THROW(list.Clear(), E_ORV_InvalidReferenceCount);
  EXPECT_EQ("bc", list.Names());  // a went, b refused, c stays with it

  TNamedItem* b = Item(0);
  {
    TRecordingList dying;
    // c is deleted, and b is moved into a list that dies at the end of the block.
    delete list.Extract(1);
    dying.Add(list.Extract(0));
  }  // the list leaves the referenced item to its reference
  // The dying list drops b without freeing it and clears its owner.
  EXPECT_EQ(nullptr, b->GetOwner());
  b->Release();  // and that frees it
}

// ---- items and classes ----------------------------------------------------

TEST_F(ORVList, RefusesItemsOfOtherClasses) {
  TOtherItem other;
  // An item outside the list's item class is refused and nothing is added. A derived class and nil
  // are accepted.
  EXPECT_THROW(list.Add(&other), E_ORV_InvalidObjectType);
  EXPECT_THROW(list.Insert(0, &other), E_ORV_InvalidObjectType);
  EXPECT_EQ(3, list.GetCount());
  EXPECT_EQ(3, list.Add(new TDerivedItem("d")));
  EXPECT_EQ(4, list.Add(nullptr));
}

TEST_F(ORVList, AddListTakesEntriesOfItsItemClassOnly) {
  TRecordingList target;
  TRecordingList source(false);
  source.Add(new TNamedItem("x"));
  source.Add(new TDerivedItem("y"));
  // The source does not own x and y, so the test holds them until the owning target has taken them
  // over.
  std::unique_ptr<TORVObject> x(source.GetItem(0)), y(source.GetItem(1));
  target.AddList(source);
  x.release();
  y.release();
  EXPECT_EQ("xy", target.Names());

  TORVList untyped(true);
  untyped.Add(new TNamedItem("z"));
  TORVList anything(false);
  anything.Add(nullptr);
  TORVList classless(false);
  EXPECT_THROW(target.AddList(anything), E_ORV_InvalidArg);  // a nil entry
  EXPECT_THROW(classless.AddList(untyped), E_ORV_InvalidArg);  // a list without item class
}

TEST_F(ORVList, IndicesOutOfRangeAreRefused) {
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"GetItem -1", [&] { list.GetItem(-1); }},
      {"GetItem Count", [&] { list.GetItem(3); }},
      {"Insert Count+1", [&] { list.Insert(4, nullptr); }},
      {"Insert -1", [&] { list.Insert(-1, nullptr); }},
      {"Delete Count", [&] { list.Delete(3); }},
      {"Extract -1", [&] { (void)list.Extract(-1); }},
      {"Exchange", [&] { list.Exchange(0, 3); }},
      {"Exchange first", [&] { list.Exchange(-1, 0); }},
      {"SetCount -1", [&] { list.SetCount(-1); }},
      {"SetCount above limit", [&] { list.SetCount(TORVList::MaxCapacity + 1); }},
      {"SetCapacity below Count", [&] { list.SetCapacity(2); }},
      {"SetCapacity above limit", [&] { list.SetCapacity(TORVList::MaxCapacity + 1); }},
  };
  // Each refused call must also leave the names, the capacity and the event log untouched.
  const int32_t capacity = list.GetCapacity();
  for (const auto& [name, call] : calls) {
    EXPECT_THROW(call(), E_ORV_InvalidListItemIndex) << name;
    EXPECT_EQ("abc", list.Names()) << name;
    EXPECT_EQ(capacity, list.GetCapacity()) << name;
  }
  EXPECT_TRUE(EventLog().empty());
}

TEST_F(ORVList, GrowsInTheDesignedSteps) {
  TORVList l(false);
  std::vector<int32_t> capacities;
  for (int i = 0; i < 100; ++i) {
    l.Add(nullptr);
    if (capacities.empty() || capacities.back() != l.GetCapacity()) capacities.push_back(l.GetCapacity());
  }
  // Capacity grows by 4 up to 12, then by 16 up to 76, then by a quarter rounded down: 76 to 95,
  // then 95 to 118.
  EXPECT_THAT(capacities, ElementsAre(4, 8, 12, 28, 44, 60, 76, 95, 118));
}

TEST_F(ORVList, SetCountCreatesItemsOfTheItemClass) {
  TRecordingList l;
  l.SetCount(3);
  // SetCount up makes nameless TNamedItem items, each announced by the added hook, and sets the
  // capacity to exactly the count.
  EXPECT_THAT(EventLog(), ElementsAre("added ", "added ", "added "));
  EXPECT_EQ(3, l.GetCapacity());
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(typeid(TNamedItem), typeid(*l.GetItem(i)));

  TORVList borrowed(false);
  borrowed.SetCount(2);
  // A non-owning list fills the new entries with nil instead.
  EXPECT_EQ(nullptr, borrowed.GetItem(1));

  TORVList classless(true);
  // An owning list with no item class cannot make items, so SetCount is an invalid call.
  EXPECT_THROW(classless.SetCount(1), E_ORV_InvalidCall);
}

// ---- whole-list operations -------------------------------------------------

TEST_F(ORVList, AssignCopiesItemByItem) {
  TRecordingList target;
  target.AddNamed("xyzw");
  TNamedItem* keep = target.GetItem(0);
  // Assign copies into the target's first three items and drops the fourth.
  target.Assign(list);
  EXPECT_EQ("abc", target.Names());
  EXPECT_EQ(keep, target.GetItem(0));  // assigned in place, not replaced
  EXPECT_TRUE(target.IsEqual(list));

  TRecordingList empty;
  target.Assign(empty);
  EXPECT_EQ(0, target.GetCount());

  TNamedItem notAList("n");
  EXPECT_THROW(target.Assign(notAList), E_ORV_InvalidObjectType);
  // Assigning a list to itself is an invalid argument, and a non-owning target cannot assign at
  // all.
  EXPECT_THROW(target.Assign(target), E_ORV_InvalidArg);
  TRecordingList borrowed(false);
  EXPECT_THROW(borrowed.Assign(list), E_ORV_ListNeedsToOwnItemsForThisOperation);
}

TEST_F(ORVList, IsEqualComparesPairwise) {
  TRecordingList other;
  other.AddNamed("abc");
  EXPECT_TRUE(list.IsEqual(other));
  other.GetItem(2)->Value = 7;
  EXPECT_FALSE(list.IsEqual(other));
  other.Delete(2);
  // Lists of different lengths are unequal.
  EXPECT_FALSE(list.IsEqual(other));

  TNamedItem notAList("n");
  EXPECT_THROW((void)list.IsEqual(notAList), E_ORV_InvalidObjectType);
  EXPECT_THROW((void)list.IsEqual(list), E_ORV_InvalidArg);
}

TEST_F(ORVList, FindByNameIgnoresCase) {
  EXPECT_EQ(Item(1), list.FindByName("B", false));
  EXPECT_EQ(nullptr, list.FindByName("d", false));
  TNamedItem umlaut("Ärger");
  TRecordingList l(false);
  l.Add(&umlaut);
  // Case is ignored for non-ASCII letters as well.
  EXPECT_EQ(&umlaut, l.FindByName("äRGER", false));
}

TEST_F(ORVList, FindByNameSearchesChildListsWhenAsked) {
  TNamedList root("root");
  auto* first = new TNamedList("first");
  auto* second = new TNamedList("second");
  root.Add(first);
  root.Add(second);
  auto* leaf = new TNamedItem("Leaf");
  second->Add(leaf);
  // With children searched, a name inside a nested list is found, and a child list matches by its
  // own name.
  EXPECT_EQ(leaf, root.FindByName("leaf", true));
  EXPECT_EQ(second, root.FindByName("SECOND", true));
  EXPECT_EQ(nullptr, root.FindByName("leaf", false));
  EXPECT_EQ(nullptr, root.FindByName("nothing", false));
  EXPECT_THROW(root.FindByName("nothing", true), E_ORV);  // reaches the leaf, which is no list

  EXPECT_EQ(Item(0), list.FindByName("a", true));  // a hit before any child is searched
  try {
    // Searching the children of plain items throws, with a message that says why.
    list.FindByName("b", true);
    FAIL() << "searched children of items that are not lists";
  } catch (const E_ORV& e) {
    EXPECT_EQ("Cannot search children as the objects contained in the list are not lists.", e.Message);
  }
}

TEST_F(ORVList, MergeAssignKeepsMatchingItemsAndTheirIdentity) {
  TNamedItem* a = Item(0);
  TNamedItem* c = Item(2);
  TRecordingList source;
  source.Add(new TNamedItem("C", 30));
  source.Add(new TNamedItem("d", 40));
  source.Add(new TNamedItem("A", 10));
  EventLog().clear();

  // Items are matched by name, ignoring case. c and a are extracted and kept, b has no match and
  // is deleted, and d is new. All go back in the source's order, with the source's names and
  // values.
  list.MergeAssign(source);

  EXPECT_EQ("CdA", list.Names());  // names merged from the source
  EXPECT_EQ(c, Item(0));
  EXPECT_EQ(a, Item(2));
  EXPECT_EQ(40, Item(1)->Value);
  EXPECT_EQ(10, a->Value);
  EXPECT_THAT(EventLog(), ElementsAre("extracted c", "deleting b", "dispose b", "free b", "deleted nil",
                                      "extracted a", "added c", "added ", "added a"));
  EXPECT_EQ(&list, a->GetOwner());

  TNamedItem notAList("n");
  EXPECT_THROW(list.MergeAssign(notAList), E_ORV_InvalidObjectType);
  EXPECT_THROW(list.MergeAssign(list), E_ORV_InvalidArg);
  EXPECT_EQ("CdA", list.Names());
}

TEST_F(ORVList, MergeAssignLosesNoItemWhenNamesRepeat) {
  list.GetItem(2)->Name = "a";  // "aba": two of the same name
  TRecordingList source;
  source.Add(new TNamedItem("a", 5));
  // Only one of the two items named a matches; the other is freed rather than kept.
  list.MergeAssign(source);
  EXPECT_EQ("a", list.Names());
  // TearDown counts the items: the second "a" was freed, not leaked.
}

// ---- sorting --------------------------------------------------------------

TEST_F(ORVList, SortingASortedListOnlyCompares) {
  int comparisons = 0;
  TNamedItem* before[3] = {Item(0), Item(1), Item(2)};
  list.UpdateIndices();
  // The comparison passed is the list's own Compare, wrapped with a counter.
  list.CustomSort([&](TORVObject* x, TORVObject* y) {
    ++comparisons;
    return list.Compare(x, y);
  });
  EXPECT_EQ(2, comparisons);  // the adjacent pairs, nothing exchanged
  EXPECT_THAT(std::vector<TNamedItem*>({Item(0), Item(1), Item(2)}), ElementsAreArray(before));
  // Even with nothing moved, the sort marks the indices invalid.
  EXPECT_FALSE(list.GetIndicesValid());
}

TEST_F(ORVList, SortsWithTheMiddlePivotQuicksort) {
  // Equal keys end up in the order this quicksort leaves them, which is not
  // the order a stable sort would give.
  TRecordingList l;
  // Two keys appear twice each. b1 and b2 keep their order, but a2 ends up before a1.
  for (auto [name, key] : {std::pair{"b1", 2}, {"a1", 1}, {"b2", 2}, {"a2", 1}}) l.Add(new TNamedItem(name, key));
  l.Sort();
  std::vector<std::string> names;
  for (int32_t i = 0; i < 4; ++i) names.push_back(l.GetItem(i)->Name);
  EXPECT_THAT(names, ElementsAre("a2", "a1", "b1", "b2"));
}

TEST_F(ORVList, SortOrdersManyItemsAndRenumbersThem) {
  std::mt19937 random(7);
  TRecordingList l;
  for (int i = 0; i < 500; ++i) l.Add(new TNamedItem("x", static_cast<int>(random() % 100)));
  // Indices are valid before the sort and still correct after it, as GetIndex shows for every
  // item.
  l.UpdateIndices();
  l.Sort();
  for (int32_t i = 0; i < l.GetCount(); ++i) {
    if (i > 0) {
      EXPECT_LE(l.GetItem(i - 1)->Value, l.GetItem(i)->Value);
    }
    EXPECT_EQ(i, l.GetItem(i)->GetIndex());
  }
}

TEST_F(ORVList, ASelfContradictingComparisonEndsWithTheItemsIntact) {
  std::mt19937 random(11);
  TRecordingList l;
  for (int i = 0; i < 200; ++i) l.Add(new TNamedItem("x", i));
  // A comparison returning -1, 0 or 1 at random must not make the sort lose or repeat items.
  l.CustomSort([&](TORVObject*, TORVObject*) { return static_cast<int32_t>(random() % 3) - 1; });
  std::vector<int> values;
  for (int32_t i = 0; i < l.GetCount(); ++i) values.push_back(l.GetItem(i)->Value);
  std::sort(values.begin(), values.end());
  // Every value from 0 to 199 is still present exactly once.
  for (int i = 0; i < 200; ++i) EXPECT_EQ(i, values[static_cast<size_t>(i)]);
}

TEST_F(ORVList, RootCompareRefusesToSort) {
  // A list whose item class is TNamedItem but with no Compare of its own falls back to the root
  // comparison.
  TORVList l(&ClassOf<TNamedItem>(), true);
  l.Sort();  // empty: nothing to compare
  l.Add(new TNamedItem("a"));
  l.Sort();  // one entry is sorted
  l.Add(new TNamedItem("b"));
  // With two entries the root Compare is finally called, and it throws.
  EXPECT_THROW(l.Sort(), E_ORV_NotImplemented);
}

}  // namespace
}  // namespace merivo
