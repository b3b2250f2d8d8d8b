// A list loader: TGUIDItems, the list of task-module types a host hands over.
// An accepted block must save as the very bytes it was read from; a refused
// one leaves the list empty. The first input byte picks a stream that cannot
// seek (odd) or one that can (even); the rest is the block.

#include "FuzzSupport.h"
#include "foundation/GUIDItems.h"

namespace merivo::fuzz {
namespace {

TBytes Saved(const TGUIDItems& items) {
  ComPtr<IStream> stream = CreateMemoryStream();
  items.SaveToStream(*stream);
  return BytesOf(*stream);
}

std::vector<TBytes> MakeSeeds() {
  TGUIDItems none;
  TGUIDItems some;
  some.Add(new TGUIDItem(MakeGUID("{00112233-4455-6677-8899-AABBCCDDEEFF}"), "Colonoscopy animation"));
  some.Add(new TGUIDItem(MakeGUID("{F0E1D2C3-B4A5-9687-7869-5A4B3C2D1E0F}"), "Größe"));
  some.Add(new TGUIDItem());
  std::vector<TBytes> seeds;
  for (uint8_t forwardOnly : {0, 1}) {
    for (const TGUIDItems* items : {&none, &some}) {
      TBytes seed = {forwardOnly};
      const TBytes block = Saved(*items);
      seed.insert(seed.end(), block.begin(), block.end());
      seeds.push_back(seed);
    }
  }
  return seeds;
}

}  // namespace
}  // namespace merivo::fuzz

MERIVO_FUZZ_SEEDS(merivo::fuzz::MakeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace merivo;
  using namespace merivo::fuzz;
  if (size == 0) return 0;
  const bool forwardOnly = (data[0] & 1) != 0;
  ComPtr<IStream> memory = StreamOf(data + 1, size - 1);
  ComPtr<IStream> stream = ReadingStream(memory, forwardOnly);

  TGUIDItems items;
  items.Add(new TGUIDItem(MakeGUID("{11111111-2222-3333-4444-555555555555}"), "replaced by the load"));
  if (!LoadsCleanly([&] { items.LoadFromStream(*stream); })) {
    MERIVO_FUZZ_CHECK(items.GetCount() == 0);
    return 0;
  }
  for (int32_t i = 0; i < items.GetCount(); ++i) MERIVO_FUZZ_CHECK(items.GetItem(i)->GetIndex() == i);
  const TBytes saved = Saved(items);
  const auto consumed = static_cast<size_t>(GetStreamPosition(*memory));
  MERIVO_FUZZ_CHECK(saved.size() == consumed && std::equal(saved.begin(), saved.end(), data + 1));
  return 0;
}
