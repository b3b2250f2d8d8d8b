/*
 * Keeps one list of named byte images for the whole process, guarded by a mutex. Registering a
 * name that is already present (ignoring case) replaces its bytes in place; otherwise a new entry
 * is appended. A lookup walks the list in order and returns a view of the stored bytes, or an
 * empty span when no name matches.
 */
#include "scene/BitmapResources.h"

#include <map>
#include <memory>
#include <mutex>

#include "foundation/TextCompare.h"

namespace merivo {

namespace {

struct TResource {
  std::string Name;
  std::vector<uint8_t> Bytes;
};

struct TRegistry {
  std::mutex Lock;
  std::vector<std::unique_ptr<TResource>> Resources;

  TResource* Find(const std::string& name) {
    for (auto& resource : Resources)
      if (SameTextIgnoringCase(resource->Name, name)) return resource.get();
    return nullptr;
  }
};

TRegistry& Registry() {
  // The function-local static is built on first use, so a registration made during start-up never
  // reaches a registry that is not yet constructed.
  static TRegistry registry;
  return registry;
}

}  // namespace

void RegisterBitmapResource(const std::string& Name, std::vector<uint8_t> BmpBytes) {
  TRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  if (TResource* existing = registry.Find(Name)) {
    // Replacing the bytes invalidates any span returned earlier for this name.
    existing->Bytes = std::move(BmpBytes);
    return;
  }
  registry.Resources.push_back(std::make_unique<TResource>(TResource{Name, std::move(BmpBytes)}));
}

std::span<const uint8_t> FindBitmapResource(const std::string& Name) {
  TRegistry& registry = Registry();
  std::lock_guard guard(registry.Lock);
  const TResource* resource = registry.Find(Name);
  if (!resource) return {};
  return resource->Bytes;
}

}  // namespace merivo
