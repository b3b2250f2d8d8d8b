/*
 * Exercises the base object model. It checks that the root TORVObject's virtual operations throw
 * E_ORV_NotImplemented, except Clear and Dispose. It checks that reference counting stays inert
 * until an object opts in with CountReferences, that QueryInterface answers only IUnknown, and
 * that GetIndex needs an owning list. CheckAssignable is shown accepting the target's class or a
 * subclass but refusing a base class, self, and a class lacking its own class declaration. The
 * shared LiveItems counter from the fixtures rises in each item constructor and falls in each
 * destructor, so a test can see exactly when an item is deleted.
 */
#include "foundation/ORVObject.h"

#include <functional>

#include <gtest/gtest.h>

#include "ObjectFixtures.h"

namespace merivo {
namespace {

using testing::TDerivedItem;
using testing::TNamedItem;
using testing::TOtherItem;
using testing::TUndeclaredItem;

// A stream that refuses everything: the root's persistence must fail before
// it touches the stream.
class TRefusingStream : public IStream {
 public:
  // AddRef and Release return a fixed 1 and free nothing, which suits this stack-allocated stream.
  HRESULT QueryInterface(const TGUID&, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  // Any use of the stream reports failure, so the not-implemented exception the test expects can
  // only come from the root itself.
  HRESULT Read(void*, ULONG, ULONG*) override { return E_FAIL; }
  HRESULT Write(const void*, ULONG, ULONG*) override { return E_FAIL; }
  HRESULT Seek(int64_t, DWORD, uint64_t*) override { return E_FAIL; }
  HRESULT SetSize(uint64_t) override { return E_FAIL; }
  HRESULT CopyTo(IStream*, uint64_t, uint64_t*, uint64_t*) override { return E_FAIL; }
  HRESULT Commit(DWORD) override { return E_FAIL; }
  HRESULT Revert() override { return E_FAIL; }
  HRESULT LockRegion(uint64_t, uint64_t, DWORD) override { return E_FAIL; }
  HRESULT UnlockRegion(uint64_t, uint64_t, DWORD) override { return E_FAIL; }
  HRESULT Stat(STATSTG*, DWORD) override { return E_FAIL; }
  HRESULT Clone(IStream**) override { return E_FAIL; }
};

TEST(ORVObject, RootOperationsAreNotImplemented) {
  TORVObject object;
  TORVObject other;
  TRefusingStream stream;
  // Each operation is paired with its name so that a failed expectation says which one did not
  // throw; the lambdas capture the locals above by reference.
  const std::pair<const char*, std::function<void()>> operations[] = {
      {"GetName", [&] { (void)object.GetName(); }},
      {"Assign", [&] { object.Assign(other); }},
      {"MergeAssign", [&] { object.MergeAssign(other); }},  // goes to Assign
      {"IsEqual", [&] { (void)object.IsEqual(other); }},
      {"LoadFromStream", [&] { object.LoadFromStream(stream); }},
      {"SaveToStream", [&] { object.SaveToStream(stream); }},
      {"list Compare", [&] { (void)TORVList(false).Compare(&object, &other); }},
  };
  for (const auto& [name, operation] : operations) {
    EXPECT_THROW(operation(), E_ORV_NotImplemented) << name;
  }
  // Clear and Dispose are the root operations expected to be harmless no-ops.
  EXPECT_NO_THROW(object.Clear());
  EXPECT_NO_THROW(object.Dispose());
}

TEST(ORVObject, ObjectsOfTheSystemDoNotCountReferences) {
  auto* item = new TNamedItem("a");
  // Without CountReferences, AddRef and Release leave the count at 0 and return 0.
  EXPECT_EQ(0, item->GetRefCount());  // construction ends with 0
  EXPECT_EQ(0u, item->AddRef());
  EXPECT_EQ(0u, item->AddRef());
  EXPECT_EQ(0u, item->Release());
  // A Release reaching 0 here does not delete; the item stays alive until Free, which succeeds
  // because the count is 0.
  EXPECT_EQ(0u, item->Release());  // never frees
  EXPECT_EQ(0, item->GetRefCount());
  EXPECT_NO_THROW(item->Free());
}

TEST(ORVObject, CountedObjectRefusesToBeFreedWhileReferenced) {
  const int live = testing::LiveItems();
  auto* item = new TNamedItem("a");
  // From here AddRef counts up from 0, giving 1 and then 2.
  item->CountReferences();
  EXPECT_EQ(1u, item->AddRef());
  EXPECT_EQ(2u, item->AddRef());
  // Free with a count of 2 throws and leaves the object alive, as the LiveItems check confirms.
  EXPECT_THROW(item->Free(), E_ORV_InvalidReferenceCount);
  EXPECT_EQ(live + 1, testing::LiveItems());  // still there
  EXPECT_EQ(1u, item->Release());
  // The release that takes the count from 1 to 0 deletes the item, so LiveItems returns to its
  // starting value.
  EXPECT_EQ(0u, item->Release());  // the last reference frees it
  EXPECT_EQ(live, testing::LiveItems());
}

TEST(ORVObject, QueryInterfaceAnswersIUnknownOnly) {
  TNamedItem item("a");
  void* unknown = nullptr;
  EXPECT_EQ(S_OK, item.QueryInterface(IID_IUnknown, &unknown));
  EXPECT_EQ(static_cast<IUnknown*>(&item), unknown);

  // The out pointer is preset to a non-null value to prove that a refused query clears it.
  void* stream = &item;
  EXPECT_EQ(E_NOINTERFACE, item.QueryInterface(IID_IStream, &stream));
  EXPECT_EQ(nullptr, stream);
  EXPECT_EQ(E_POINTER, item.QueryInterface(IID_IUnknown, nullptr));
}

TEST(ORVObject, GetIndexNeedsAnOwningList) {
  TNamedItem loose("a");
  // The static form given nullptr fails with ObjectPointerIsNil; a loose item fails with
  // ListItemHasNoParent through either form.
  EXPECT_THROW(TORVObject::GetIndex(nullptr), E_ORV_ObjectPointerIsNil);
  EXPECT_THROW(loose.GetIndex(), E_ORV_ListItemHasNoParent);
  EXPECT_THROW(TORVObject::GetIndex(&loose), E_ORV_ListItemHasNoParent);
}

TEST(ORVObject, CheckAssignableAcceptsOwnClassAndDerived) {
  TNamedItem target("t");
  TNamedItem same("s", 1);
  TDerivedItem derived("d", 2);
  // TNamedItem::Assign calls CheckAssignable, then copies Name and Value; a TDerivedItem source
  // passes because it is a TNamedItem.
  target.Assign(same);
  EXPECT_EQ("s", target.Name);
  target.Assign(derived);
  EXPECT_EQ("d", target.Name);
  EXPECT_EQ(2, target.Value);
}

TEST(ORVObject, CheckAssignableRefusesOtherClassesAndSelf) {
  TDerivedItem target("t");
  TNamedItem base("b");
  try {
    target.Assign(base);  // a base-class source is not of the target's class
    FAIL() << "assigned from a base-class object";
  } catch (const E_ORV_InvalidArg& e) {
    EXPECT_EQ(
        "Unable to assign as objects are of different types. Source object is of type 'TNamedItem' and target object "
        "is of type 'TDerivedItem'.",
        e.Message);
  }
  // The InvalidArg handler is listed first so that a self-assignment reported as a type mismatch
  // fails the test; the expected error is a plain E_ORV.
  try {
    target.Assign(target);
    FAIL() << "assigned to self";
  } catch (const E_ORV_InvalidArg&) {
    FAIL() << "self is of the right class";
  } catch (const E_ORV& e) {
    EXPECT_EQ("Attempting to assign object to self.", e.Message);
  }
}

TEST(ORVObject, CheckAssignableCatchesAClassWithoutItsReference) {
  TUndeclaredItem target("t");
  TUndeclaredItem source("s");
  // TUndeclaredItem derives from TNamedItem without its own MERIVO_ORV_CLASS line; CheckAssignable
  // reports this as E_ORV_ProgramError instead of copying.
  EXPECT_THROW(target.Assign(source), E_ORV_ProgramError);
}

TEST(ORVClass, MakesItemsAndTestsKinds) {
  const TORVClass& named = ClassOf<TNamedItem>();
  // ClassOf returns the same object on every call for a given type.
  EXPECT_EQ(&named, &ClassOf<TNamedItem>());
  EXPECT_EQ("TNamedItem", named.ClassName());
  TDerivedItem derived;
  TOtherItem other;
  // IsInstance accepts subclasses and rejects unrelated classes and nullptr.
  EXPECT_TRUE(named.IsInstance(&derived));
  EXPECT_FALSE(named.IsInstance(&other));
  EXPECT_FALSE(named.IsInstance(nullptr));
  EXPECT_FALSE(ClassOf<TDerivedItem>().IsInstance(&other));

  // Create builds a new object of the exact class; it is not counted, so Free releases it.
  TORVObject* made = ClassOf<TDerivedItem>().Create();
  EXPECT_EQ("TDerivedItem", made->ClassName());
  made->Free();
}

}  // namespace
}  // namespace merivo
