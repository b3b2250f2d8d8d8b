#pragma once
// The files opened most recently, most recent first, kept in the settings
// under KeyPath\RecentFiles as string values named "0", "1", ...

#include <cstdint>
#include <string>
#include <vector>

namespace merivo {

class ISettingsStore;

class TRecentFiles {
 public:
  // Reads the values "0" to "9" that exist, in that order; the list is
  // cleared first.
  void LoadFromRegistry(const ISettingsStore& Settings, const std::string& KeyPath);
  // Replaces the key's values by the list.
  void SaveToRegistry(ISettingsStore& Settings, const std::string& KeyPath) const;

  // FileName goes to the top; an entry naming the same file with other
  // letter case gives way to it; the oldest entries beyond MaxCount drop.
  void AddFile(const std::string& FileName);
  void SetMaxCount(int32_t Value);
  int32_t GetMaxCount() const { return MaxCount; }

  const std::vector<std::string>& Files() const { return Names; }
  int32_t GetCount() const { return static_cast<int32_t>(Names.size()); }
  const std::string& operator[](int32_t Index) const { return Names.at(static_cast<size_t>(Index)); }
  void Clear() { Names.clear(); }

 private:
  void Trim();

  std::vector<std::string> Names;
  int32_t MaxCount = 10;
};

}  // namespace merivo
