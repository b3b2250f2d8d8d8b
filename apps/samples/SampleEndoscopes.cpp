/*
 * Builds endoscopes in code. The factory scope is cleared, reset to default parameters and given a
 * depth-mark strip sized from them. The demo scope starts from it with the link count raised to
 * the sequence maximum.
 */
#include "samples/SampleEndoscopes.h"

#include "samples/GeneratedPictures.h"
#include "sequence/ColonoscopySequence.h"

namespace merivo::samples {

std::unique_ptr<TEndoscope> MakeFactoryEndoscope() {
  auto endoscope = std::make_unique<TEndoscope>();
  endoscope->Clear();
  endoscope->ResetParameters();
  endoscope->SetTextureStrip(MakeDepthMarkStripFor(endoscope->GetParameters()));
  return endoscope;
}

std::unique_ptr<TEndoscope> MakeDemoEndoscope() {
  auto endoscope = MakeFactoryEndoscope();
  TEndoscopeParameters parameters = endoscope->GetParameters();
  parameters.NumLinks = MaxSequenceEndoscopeLinks;
  endoscope->SetParameters(parameters);
  // The strip is made again because its tile count depends on NumLinks.
  endoscope->SetTextureStrip(MakeDepthMarkStripFor(parameters));
  return endoscope;
}

}  // namespace merivo::samples
