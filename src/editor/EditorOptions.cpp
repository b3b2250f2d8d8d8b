/*
 * Reads and writes the editor's options as named values under one settings key, each through the
 * store's reader or writer for its type.
 */
#include "editor/EditorOptions.h"

#include "ui/Settings.h"

namespace merivo {

namespace {
// The options are values of the program's own key.
const std::string OptionsKey;
}  // namespace

// A read that returns nothing leaves its field as it was. The window's ReadOptions calls
// SetDefaults first, so a missing value falls back to its default.
void TEditorOptions::Load(const ISettingsStore& Settings) {
  if (auto value = Settings.ReadString(OptionsKey, "Task Path")) TaskPath = *value;
  // The colour is stored as a plain integer under the name BackgroundColor.
  if (auto value = Settings.ReadInteger(OptionsKey, "BackgroundColor")) BackgroundColour = *value;
  if (auto value = Settings.ReadBool(OptionsKey, "StartMaximized")) StartMaximized = *value;
  if (auto value = Settings.ReadBool(OptionsKey, "UseLightingEffects")) UseLightingEffects = *value;
  if (auto value = Settings.ReadBool(OptionsKey, "UseWireframeColon")) UseWireframeColon = *value;
  if (auto value = Settings.ReadBool(OptionsKey, "UseSizeablePreview")) UseSizeablePreview = *value;
}

// Every option is written each time, whatever its value. The store is not flushed here; the
// window's WriteOptions flushes it afterwards.
void TEditorOptions::Save(ISettingsStore& Settings) const {
  Settings.WriteString(OptionsKey, "Task Path", TaskPath);
  Settings.WriteInteger(OptionsKey, "BackgroundColor", BackgroundColour);
  Settings.WriteBool(OptionsKey, "StartMaximized", StartMaximized);
  Settings.WriteBool(OptionsKey, "UseLightingEffects", UseLightingEffects);
  Settings.WriteBool(OptionsKey, "UseWireframeColon", UseWireframeColon);
  Settings.WriteBool(OptionsKey, "UseSizeablePreview", UseSizeablePreview);
}

}  // namespace merivo
