#pragma once
// The program's own bitmap resources (arrows, panel buttons): BMP images that
// the deliverable registers at start-up under their resource names and that
// TGraphics3DBitmap::LoadFromResourceName finds again. Names are compared
// ignoring case, as resource names are.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace merivo {

// Registers (or replaces) the BMP file image of a resource.
void RegisterBitmapResource(const std::string& Name, std::vector<uint8_t> BmpBytes);

// The BMP file image of the resource, or an empty span when no resource of
// that name is registered. Valid until the resource is registered again.
std::span<const uint8_t> FindBitmapResource(const std::string& Name);

}  // namespace merivo
