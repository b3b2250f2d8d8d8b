#pragma once
// A list of parameterless notification methods, one per registering owner,
// called in registration order or in reverse.

#include <functional>
#include <memory>

#include "foundation/ORVList.h"

namespace merivo {

class TProcedureMethodItem : public TORVObject {
 public:
  TProcedureMethodItem() = default;
  TProcedureMethodItem(const void* Owner, std::function<void()> Method) : Owner(Owner), Method(std::move(Method)) {}

  // The object that registered the method; it withdraws it by this identity.
  // (Not the owning list: that is GetOwner().)
  const void* Owner = nullptr;
  std::function<void()> Method;
};

class TProcedureMethodList : public TORVListOf<TProcedureMethodItem> {
 public:
  TProcedureMethodList() : TORVListOf<TProcedureMethodItem>(true) {}

  // Raises E_ORV_ProgramError "Already present in procedure method list." when
  // the owner has a method here already; the item is freed then.
  void AddMethod(std::unique_ptr<TProcedureMethodItem> Item);
  void AddMethod(const void* Owner, std::function<void()> Method);
  // Deletes every method of the owner, last first; raises E_ORV_ProgramError
  // "Not present in procedure method list." when there is none.
  void RemoveMethods(const void* Owner);
  bool HasOwner(const void* Owner) const;

  void CallAll();
  void CallAllReverse();
};

}  // namespace merivo
