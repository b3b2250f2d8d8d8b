// The endoscope block (TEndoscope::LoadFromStream), in both versions, and what
// an endoscope does with what it loaded: its curves, forces, a simulation
// step, the texture tiles cut from its strip and its meshes. Its counts size
// loops over fixed arrays and its reals size meshes, so hostile values must
// be refused or survived there. A refused block leaves the endoscope cleared;
// an accepted block of the current version saves as many bytes as it took,
// and saving is stable from then on.

#include <bit>

#include "FuzzSupport.h"
#include "endoscope/Endoscope.h"
#include "support/OlderEndoscopeBlock.h"

namespace merivo::fuzz {
namespace {

TBytes Saved(const TEndoscope& endoscope) {
  ComPtr<IStream> stream = CreateMemoryStream();
  endoscope.SaveToStream(*stream);
  return BytesOf(*stream);
}

// A picture strip of `tiles` square tiles.
TBitmapImage Strip(int32_t tiles, int32_t size) {
  std::vector<uint8_t> rgba(static_cast<size_t>(tiles) * size * size * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 37);
  return TBitmapImage::FromPixels(tiles * size, size, rgba, TBmpEncoding::Palette4);
}

std::unique_ptr<TEndoscope> MakeEndoscope(int32_t links, int32_t angulationLinks) {
  auto endoscope = std::make_unique<TEndoscope>();
  TEndoscopeParameters parameters = DefaultEndoscopeParameters;
  parameters.NumLinks = links;
  parameters.NumAngulationSectionLinks = angulationLinks;
  parameters.NumSides = 6;
  endoscope->SetParameters(parameters);
  for (int32_t k = 0; k <= links; ++k)
    endoscope->SetNodePlacement(k, {{0, -endoscope->GetLengthToNode(k), 0}, {0, -1, 0}, {0, 0, 1}});
  endoscope->SetNodeFixed(links, true);
  endoscope->SetAngulationX(0.5f);
  endoscope->SetAngulationY(-0.25f);
  return endoscope;
}

// The older block of the same endoscope.
TBytes OlderBlock(const TEndoscope& endoscope) {
  ComPtr<IStream> s = CreateMemoryStream();
  test_support::WriteOlderEndoscopeBlock(*s, endoscope);
  return BytesOf(*s);
}

std::vector<TBytes> MakeSeeds() {
  auto small = MakeEndoscope(3, 1);
  auto textured = MakeEndoscope(8, 4);
  textured->SetTextureStrip(Strip(3, 4));
  textured->UpdateCurves();
  return {Saved(*small), Saved(*textured), Saved(TEndoscope()), OlderBlock(*small), OlderBlock(*textured)};
}

void UseTheEndoscope(TEndoscope& endoscope) {
  endoscope.UpdateCurves();
  endoscope.GetPlacementAt(0.5f * static_cast<float>(endoscope.GetNumLinks()));
  endoscope.GetTipSphereCentre();
  endoscope.BuildTextures();
  endoscope.BuildGeometry();
  for (int step = 0; step < 2; ++step) {
    endoscope.ClearForces();
    endoscope.ComputeInternalForces();
    endoscope.Integrate(0.0002f);
  }
  endoscope.BuildGeometry();
}

}  // namespace
}  // namespace merivo::fuzz

MERIVO_FUZZ_SEEDS(merivo::fuzz::MakeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace merivo;
  using namespace merivo::fuzz;
  auto endoscope = MakeEndoscope(2, 1);
  endoscope->SetTextureStrip(Strip(1, 2));

  ComPtr<IStream> stream = StreamOf(data, size);
  if (!LoadsCleanly([&] { endoscope->LoadFromStream(*stream); })) {
    MERIVO_FUZZ_CHECK(endoscope->GetNumLinks() == 0 && endoscope->GetTextureStrip().IsEmpty());
    return 0;
  }
  const TBytes saved = Saved(*endoscope);
  const bool current = size >= 16 && std::equal(saved.begin(), saved.begin() + 16, data);
  if (current) MERIVO_FUZZ_CHECK(static_cast<int64_t>(saved.size()) == GetStreamPosition(*stream));
  ComPtr<IStream> again = StreamOf(saved);
  endoscope->LoadFromStream(*again);
  MERIVO_FUZZ_CHECK(Saved(*endoscope) == saved);

  LoadsCleanly([&] { UseTheEndoscope(*endoscope); });
  return 0;
}
