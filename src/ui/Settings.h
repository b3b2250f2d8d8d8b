#pragma once
// Where the editor keeps its options and recent files: keys (folders,
// written "RecentFiles" or "A\B", relative to the program's own key) holding
// named string, integer and Boolean values. Programs use the user's settings
// file, $XDG_CONFIG_HOME/Talvane/Zentrik/Merivo Editor.ini; tests use a
// file of their own.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace merivo {

class ISettingsStore {
 public:
  virtual ~ISettingsStore() = default;

  virtual bool ValueExists(const std::string& Key, const std::string& Name) const = 0;
  // Nothing when the value does not exist or does not read as that type.
  virtual std::optional<std::string> ReadString(const std::string& Key, const std::string& Name) const = 0;
  virtual std::optional<int32_t> ReadInteger(const std::string& Key, const std::string& Name) const = 0;
  virtual std::optional<bool> ReadBool(const std::string& Key, const std::string& Name) const = 0;
  virtual void WriteString(const std::string& Key, const std::string& Name, const std::string& Value) = 0;
  virtual void WriteInteger(const std::string& Key, const std::string& Name, int32_t Value) = 0;
  virtual void WriteBool(const std::string& Key, const std::string& Name, bool Value) = 0;
  // Removes the key with its values and subkeys; a missing key is no error.
  virtual void DeleteKey(const std::string& Key) = 0;
  // Writes what was changed to the file; raises E_ORV_ErrorCreatingFile
  // when it cannot.
  virtual void Flush() = 0;
};

// The editor's settings of the current user (organisation "Talvane",
// application "Zentrik/Merivo Editor").
std::unique_ptr<ISettingsStore> OpenEditorSettings();
// Settings kept in the INI file FileName.
std::unique_ptr<ISettingsStore> OpenSettingsFile(const std::string& FileName);

}  // namespace merivo
