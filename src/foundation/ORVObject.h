#pragma once
// The root class of every model object: a small contract of copying,
// clearing, comparing and persistence, a back link to the list that owns the
// object, and IUnknown so that an object can cross interface boundaries.
//
// Lifetime. Objects live on the heap and belong either to an owning list
// (which frees them) or to whoever made them. A C++ destructor may not raise,
// so the reference-count check that guards destruction sits in Free(): it
// raises E_ORV_InvalidReferenceCount while interface references are still
// out and leaves the object alive. Every owner frees through Free() (lists
// do); a plain delete skips the check and is only right for objects that are
// never handed out as interfaces.
//
// The count is 0 when construction is done (it is not raised while the
// constructors run). Objects of this system do not count references
// (ReferenceCounted false): AddRef and Release answer 0 and never free, so an
// interface reference never frees a model object. A class that does count
// must not hand out interfaces to itself from its constructor: the first
// Release would free a half-built object.

#include <atomic>
#include <cstdint>
#include <string>

#include "foundation/ORVClass.h"
#include "platform/IStream.h"
#include "platform/IUnknown.h"

namespace merivo {

class TORVList;

class TORVObject : public IUnknown {
 public:
  // The argument-less constructor is the "virtual constructor" of the design:
  // ClassOf<T>().Create reaches it through a class reference.
  TORVObject() = default;
  virtual ~TORVObject() = default;

  // Identity matters (owners, indices, interface references): no copies.
  TORVObject(const TORVObject&) = delete;
  TORVObject& operator=(const TORVObject&) = delete;

  // Virtual operations, in the order every class of the system relies on.
  virtual std::string GetName() const;              // root: E_ORV_NotImplemented
  virtual void Assign(const TORVObject& Source);    // root: E_ORV_NotImplemented
  virtual void MergeAssign(const TORVObject& Source);  // root: Assign
  virtual bool IsEqual(const TORVObject& Other) const;  // root: E_ORV_NotImplemented
  virtual void Clear();                             // root: nothing to release
  virtual void Dispose();                           // root: Clear
  virtual void LoadFromStream(IStream& Stream);     // root: E_ORV_NotImplemented
  virtual void SaveToStream(IStream& Stream) const; // root: E_ORV_NotImplemented

  // The class reference of the object's own class (see MERIVO_ORV_CLASS).
  virtual const TORVClass& ClassType() const;
  // The class name as messages show it, always that of the most derived class.
  std::string ClassName() const;

  // Destroys the object unless interface references are still out
  // (E_ORV_InvalidReferenceCount, and the object stays alive).
  void Free();

  // Position in the owning list, computed lazily by the list.
  int32_t GetIndex() const;
  // The same for a reference that may be null (E_ORV_ObjectPointerIsNil).
  static int32_t GetIndex(const TORVObject* Object);

  // Run by Assign overrides: Source must be of this object's class or derived
  // from it (E_ORV_InvalidArg), and must not be this object (E_ORV).
  void CheckAssignable(const TORVObject& Source) const;

  TORVList* GetOwner() const { return Owner; }
  int32_t GetRefCount() const { return RefCount.load(); }
  bool GetReferenceCounted() const { return ReferenceCounted; }

  // IUnknown. QueryInterface answers the interfaces GetInterface knows and
  // adds a reference as COM requires.
  HRESULT QueryInterface(const TGUID& iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

 protected:
  // Classes that implement further interfaces extend this and call the base.
  virtual bool GetInterface(const TGUID& iid, void** object);

 private:
  friend class TORVList;

  int32_t Index = 0;           // valid while the owner's IndicesValid is set
  TORVList* Owner = nullptr;   // the owning list, if any
  std::atomic<int32_t> RefCount{0};

 protected:
  bool ReferenceCounted = false;  // set by a class that lives by its interface references
};

// Frees the object and clears the reference; a null reference is left alone.
template <class T>
void FreeAndNil(T*& object) {
  if (object) {
    object->Free();
    object = nullptr;
  }
}

}  // namespace merivo
