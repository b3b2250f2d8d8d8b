// The marshalling tables list each interface's operations at their slots:
// a proxy and a stub that agree on a table still must agree with the
// interface, or a call would reach another operation.

#include <gtest/gtest.h>

#include "support/VtableSlots.h"
#include "transport/internal/InterfaceSlots.h"

namespace merivo::testing {
namespace {

template <class I, size_t... Index>
void ExpectTableAtSlots(std::index_sequence<Index...>) {
  using Table = transport::TInterfaceSlots<I>;
  const int slots[] = {SlotOf(std::get<Index>(Table::Methods))...};
  for (size_t entry = 0; entry < sizeof...(Index); ++entry)
    EXPECT_EQ(Table::FirstSlot + int(entry), slots[entry]) << "entry " << entry;
}

template <class I>
void ExpectTableAtSlots() {
  ExpectTableAtSlots<I>(std::make_index_sequence<transport::SlotCount<I>>());
}

TEST(SlotTables, EveryEntryStandsAtItsOperationsSlot) {
  ExpectTableAtSlots<ITaskModule>();
  ExpectTableAtSlots<ITaskModuleHost1>();
  ExpectTableAtSlots<ITaskModuleEventLogger>();
  ExpectTableAtSlots<IClassFactory>();
  ExpectTableAtSlots<IEndoscopeTextureEditor>();
  ExpectTableAtSlots<IEndoscopeTextureData>();
  // Every slot of the host, up to the last, crosses.
  EXPECT_EQ(52, transport::SlotCount<ITaskModuleHost1>);
  EXPECT_EQ(transport::CreateInstanceSlot, SlotOf(&IClassFactory::CreateInstance));
}

}  // namespace
}  // namespace merivo::testing
