// The mesentery loader (TColon::LoadMesenteries), and what the colon does
// next with what it loaded: its forces, a few simulation steps, its meshes
// and the editing overlay. Mesenteries name colon nodes and ring sides by
// index, so a hostile block must not make any of these read past the colon's
// arrays. A refused block leaves no groups; an accepted one saves as many
// bytes as it took, and saving is stable from then on.

#include "FuzzSupport.h"
#include "colon/Colon.h"
#include "colon/ColonFixture.h"
#include "scene/ViewProjection.h"

namespace merivo::fuzz {
namespace {

TBytes SavedMesenteries(const TColon& colon) {
  ComPtr<IStream> stream = CreateMemoryStream();
  colon.SaveMesenteries(*stream);
  return BytesOf(*stream);
}

std::unique_ptr<TColon> MakeColon() { return test::MakeColon({.Segments = 4, .RingsPerSegment = 2, .SidesPerRing = 6}); }

std::vector<TBytes> MakeSeeds() {
  std::vector<TBytes> seeds;
  auto colon = MakeColon();
  seeds.push_back(SavedMesenteries(*colon));  // no groups
  TMesenteryGroup& first = colon->AddMesenteryGroup(3, true);
  for (int i = 0; i < first.Count(); ++i) {
    TMesentery& m = first.GetItem(i);
    m.Active = true;
    m.NodeIndex = i + 1;
    m.RestLength = 0.01;
    m.SpringConstant = 20;
  }
  first.Side = 2;
  seeds.push_back(SavedMesenteries(*colon));
  TMesenteryGroup& second = colon->AddMesenteryGroup(2, false);
  second.GetItem(1).Active = true;
  second.GetItem(1).NodeIndex = 4;
  seeds.push_back(SavedMesenteries(*colon));
  colon->AddMesenteryGroup(0, true);
  seeds.push_back(SavedMesenteries(*colon));
  return seeds;
}

void UseTheMesenteries(TColon& colon) {
  colon.SelectMesentery(colon.GetMesenteries().GetItem(0).GetItem(0));
  colon.SetSelectedRestLengths();
  colon.RotateSelectedGroups(false);
  for (int step = 0; step < 3; ++step) {
    colon.ClearForces();
    colon.ComputeForces();
    colon.Integrate(0.0002f);
  }
  colon.BuildWallMesh();
  colon.BuildMesenteryMesh();
  TViewProjection view;
  view.Projection = TViewProjection::ParallelProjection;
  view.Width = 200;
  view.Height = 150;
  view.ViewFit = 0;
  view.ViewSize = 10;
  view.UpdateScales();
  TColonOverlay overlay;
  colon.BuildOverlay(view, overlay);
  colon.FindMesenteryAt(view, 100, 75, TColon::ClickTolerance);
  colon.FindMesenteryLinkAt(view, 100, 75, TColon::ClickTolerance);
}

}  // namespace
}  // namespace merivo::fuzz

MERIVO_FUZZ_SEEDS(merivo::fuzz::MakeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace merivo;
  using namespace merivo::fuzz;
  const std::unique_ptr<TColon> colon = MakeColon();
  colon->AddMesenteryGroup(2, true);

  ComPtr<IStream> stream = StreamOf(data, size);
  if (!LoadsCleanly([&] { colon->LoadMesenteries(*stream); })) {
    MERIVO_FUZZ_CHECK(colon->GetMesenteries().Count() == 0);
    return 0;
  }
  const TBytes saved = SavedMesenteries(*colon);
  MERIVO_FUZZ_CHECK(static_cast<int64_t>(saved.size()) == GetStreamPosition(*stream));
  ComPtr<IStream> again = StreamOf(saved);
  colon->LoadMesenteries(*again);
  MERIVO_FUZZ_CHECK(SavedMesenteries(*colon) == saved);

  const bool hasMesentery = colon->GetMesenteries().Count() > 0 && colon->GetMesenteries().GetItem(0).Count() > 0;
  if (hasMesentery) LoadsCleanly([&] { UseTheMesenteries(*colon); });
  return 0;
}
