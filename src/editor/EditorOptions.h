#pragma once
// The editor's options, kept in the user's settings under the editor's own
// key with their designed value names; a value that is missing or unreadable
// keeps its default.

#include <cstdint>
#include <string>

#include "foundation/SystemColors.h"

namespace merivo {

class ISettingsStore;

struct TEditorOptions {
  static constexpr TColor DefaultBackgroundColour = 0x800000;  // navy

  std::string TaskPath;  // where the open and save dialogs start
  TColor BackgroundColour = DefaultBackgroundColour;
  bool StartMaximized = true;
  bool UseLightingEffects = true;
  bool UseWireframeColon = false;
  bool UseSizeablePreview = false;

  void SetDefaults() { *this = TEditorOptions(); }
  void Load(const ISettingsStore& Settings);
  void Save(ISettingsStore& Settings) const;
};

}  // namespace merivo
