/*
 * Keeps the recent-file names in memory and copies them to and from one subkey of a settings
 * store. AddFile and SetMaxCount both end in Trim, but LoadFromRegistry does not, so after a load
 * the list can hold up to ten names whatever MaxCount is.
 */
#include "ui/RecentFiles.h"

#include <algorithm>

#include "foundation/TextCompare.h"
#include "ui/Settings.h"

namespace merivo {

namespace {

std::string RecentFilesKey(const std::string& KeyPath) {
  // An empty KeyPath gives the bare subkey name; otherwise a separator is added unless KeyPath
  // already ends in one, so "Editor" and "Editor\" both give "Editor\RecentFiles".
  if (KeyPath.empty()) return "RecentFiles";
  const char last = KeyPath.back();
  return KeyPath + (last == '\\' || last == '/' ? "" : "\\") + "RecentFiles";
}

}  // namespace

void TRecentFiles::LoadFromRegistry(const ISettingsStore& Settings, const std::string& KeyPath) {
  const std::string key = RecentFilesKey(KeyPath);
  Names.clear();
  for (int i = 0; i <= 9; ++i) {
    if (auto name = Settings.ReadString(key, std::to_string(i))) Names.push_back(std::move(*name));
  }
}

void TRecentFiles::SaveToRegistry(ISettingsStore& Settings, const std::string& KeyPath) const {
  const std::string key = RecentFilesKey(KeyPath);
  // Deleting first drops values left over from a longer earlier list, such as a saved "5" after
  // the list shrank to three names.
  Settings.DeleteKey(key);
  for (size_t i = 0; i < Names.size(); ++i) Settings.WriteString(key, std::to_string(i), Names[i]);
}

void TRecentFiles::AddFile(const std::string& FileName) {
  const auto same = std::find_if(Names.begin(), Names.end(),
                                 [&](const std::string& name) { return SameTextIgnoringCase(name, FileName); });
  // Removing the case-insensitive match before inserting keeps each file once: re-adding the third
  // name moves it to the front.
  if (same != Names.end()) Names.erase(same);
  Names.insert(Names.begin(), FileName);
  Trim();
}

void TRecentFiles::SetMaxCount(int32_t Value) {
  MaxCount = Value;
  Trim();
}

void TRecentFiles::Trim() {
  // A negative MaxCount counts as zero and empties the list.
  const size_t limit = static_cast<size_t>(std::max(MaxCount, 0));
  if (Names.size() > limit) Names.resize(limit);
}

}  // namespace merivo
