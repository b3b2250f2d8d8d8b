/*
 * Gives the root model object its default behaviour: most virtual operations raise
 * E_ORV_NotImplemented until a class overrides them, MergeAssign falls back to Assign and Dispose
 * to Clear. Free refuses to destroy while the reference count is above zero, GetIndex asks the
 * owning list to renumber its items first, and QueryInterface reaches interfaces through the
 * overridable GetInterface.
 */
#include "foundation/ORVObject.h"

#include "foundation/Exceptions.h"
#include "foundation/ORVList.h"

namespace merivo {

std::string TORVObject::GetName() const { throw E_ORV_NotImplemented(); }

void TORVObject::Assign(const TORVObject&) { throw E_ORV_NotImplemented(); }

// A class that overrides only Assign therefore merges by replacing its whole content.
void TORVObject::MergeAssign(const TORVObject& Source) { Assign(Source); }

bool TORVObject::IsEqual(const TORVObject&) const { throw E_ORV_NotImplemented(); }

void TORVObject::Clear() {}

void TORVObject::Dispose() { Clear(); }

void TORVObject::LoadFromStream(IStream&) { throw E_ORV_NotImplemented(); }

void TORVObject::SaveToStream(IStream&) const { throw E_ORV_NotImplemented(); }

const TORVClass& TORVObject::ClassType() const { return ClassOf<TORVObject>(); }

std::string TORVObject::ClassName() const { return ClassNameOf(typeid(*this)); }

void TORVObject::Free() {
  // Raising here, before delete, leaves the object alive and its interface references usable.
  if (RefCount.load() != 0) throw E_ORV_InvalidReferenceCount();
  delete this;
}

int32_t TORVObject::GetIndex() const {
  if (Owner == nullptr) throw E_ORV_ListItemHasNoParent();
  // The list renumbers every entry only while its indices are marked invalid, so repeated calls
  // stay cheap.
  Owner->UpdateIndices();
  return Index;
}

int32_t TORVObject::GetIndex(const TORVObject* Object) {
  if (Object == nullptr) throw E_ORV_ObjectPointerIsNil();
  return Object->GetIndex();
}

void TORVObject::CheckAssignable(const TORVObject& Source) const {
  const TORVClass& own = ClassType();
  // A class that forgot MERIVO_ORV_CLASS would answer with its parent's class
  // and let sources of sibling classes through.
  if (*own.Type != typeid(*this))
    throw E_ORV_ProgramError("Class '" + ClassName() + "' does not declare its class reference.");
  // IsInstance accepts the own class and derived ones: a derived source passes, a base-class or
  // sibling source fails.
  if (!own.IsInstance(&Source))
    throw E_ORV_InvalidArg("Unable to assign as objects are of different types. Source object is of type '" +
                           Source.ClassName() + "' and target object is of type '" + ClassName() + "'.");
  if (&Source == this) throw E_ORV("Attempting to assign object to self.");
}

bool TORVObject::GetInterface(const TGUID& iid, void** object) {
  if (iid == IID_IUnknown) {
    *object = static_cast<IUnknown*>(this);
    return true;
  }
  return false;
}

HRESULT TORVObject::QueryInterface(const TGUID& iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!GetInterface(iid, object)) return E_NOINTERFACE;
  static_cast<IUnknown*>(*object)->AddRef();
  return S_OK;
}

ULONG TORVObject::AddRef() {
  // Objects that do not count references answer 0 and are never freed by Release.
  if (!ReferenceCounted) return 0;
  return static_cast<ULONG>(++RefCount);
}

ULONG TORVObject::Release() {
  if (!ReferenceCounted) return 0;
  int32_t count = --RefCount;
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

}  // namespace merivo
