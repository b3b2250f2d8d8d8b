/*
 * Keeps at most one registration per owner identity, as AddMethod refuses an owner that HasOwner
 * already finds, and calls the stored methods front to back or back to front. The list itself
 * decides membership only by comparing the Owner pointer, so an owner withdraws its entry with the
 * same pointer it registered with. Both call loops re-read the count at every step, so a method
 * that removes registrations while it runs does not cause an index past the end.
 */
#include "foundation/ProcedureMethodList.h"

#include "foundation/Exceptions.h"

namespace merivo {

void TProcedureMethodList::AddMethod(std::unique_ptr<TProcedureMethodItem> Item) {
  if (HasOwner(Item->Owner)) throw E_ORV_ProgramError("Already present in procedure method list.");
  // The unique_ptr lets go only after Add has returned, so an Add that raises still leaves the
  // item to be freed by the unique_ptr.
  Add(Item.get());
  Item.release();
}

void TProcedureMethodList::AddMethod(const void* Owner, std::function<void()> Method) {
  AddMethod(std::make_unique<TProcedureMethodItem>(Owner, std::move(Method)));
}

void TProcedureMethodList::RemoveMethods(const void* Owner) {
  bool found = false;
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    // The bound check skips an index when the count has dropped by more than one during an earlier
    // Delete.
    if (i < GetCount() && GetItem(i)->Owner == Owner) {
      Delete(i);
      found = true;
    }
  }
  if (!found) throw E_ORV_ProgramError("Not present in procedure method list.");
}

bool TProcedureMethodList::HasOwner(const void* Owner) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (GetItem(i)->Owner == Owner) return true;
  }
  return false;
}

// A method may withdraw registrations while it runs: the copy keeps the
// running method alive, and the count is read afresh at every step.
void TProcedureMethodList::CallAll() {
  for (int32_t i = 0; i < GetCount(); ++i) {
    std::function<void()> method = GetItem(i)->Method;
    // An empty function is skipped; calling it would raise std::bad_function_call.
    if (method) method();
  }
}

void TProcedureMethodList::CallAllReverse() {
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    // Skips indices that earlier calls removed: with five methods, if the one at index 4 removes
    // two others the count becomes 3, and index 3 is skipped.
    if (i >= GetCount()) continue;
    std::function<void()> method = GetItem(i)->Method;
    if (method) method();
  }
}

}  // namespace merivo
