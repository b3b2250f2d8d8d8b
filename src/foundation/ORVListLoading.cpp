// Kept apart from ORVList.cpp: only loaders need the stream primitives.
#include "foundation/Exceptions.h"
#include "foundation/ORVList.h"
#include "foundation/StreamIO.h"

namespace merivo {

void TORVList::ReserveForLoading(IStream& Stream, int32_t ItemCount, int64_t MinimumItemSize) {
  if (ItemCount < 0 || ItemCount > MaxCapacity - GetCount()) throw E_ORV_InvalidListItemIndex();
  // A damaged count must not make us reserve gigabytes for items the stream
  // cannot hold; reading them would fail anyway, so fail the same way now. A
  // stream that cannot tell its size gets no reservation: the list grows
  // only as items actually arrive.
  const auto remaining = TryGetStreamRemaining(Stream);
  if (!remaining) return;
  if (MinimumItemSize > 0 && ItemCount > *remaining / MinimumItemSize)
    throw E_ORV_LoadingError("The item count is larger than the data left in the stream");
  SetCapacity(GetCount() + ItemCount);
}

}  // namespace merivo
