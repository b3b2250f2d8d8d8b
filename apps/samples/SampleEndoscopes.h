#pragma once
// Endoscopes made in code: what the endoscope editor's New gives, and the
// longer scope the demo animation uses.

#include <memory>

#include "endoscope/Endoscope.h"

namespace merivo::samples {

// The endoscope editor's New (no nodes placed, the factory parameters),
// dressed with the depth-mark strip its bending section needs.
std::unique_ptr<TEndoscope> MakeFactoryEndoscope();

// The factory scope lengthened to the 32 links an animation frame can hold
// (1.525 m), long enough to reach the caecum, with its depth marks.
std::unique_ptr<TEndoscope> MakeDemoEndoscope();

}  // namespace merivo::samples
