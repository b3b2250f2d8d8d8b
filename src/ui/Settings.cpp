/*
 * Implements ISettingsStore over a QSettings INI file, turning each Key and Name pair into one
 * slash-separated QSettings path. Reads give nothing for absent or unreadable values. Flush forces
 * a write and raises when QSettings reports an error. The two factories differ only in where the
 * INI file lives.
 */
#include "ui/Settings.h"

#include <QSettings>

#include "foundation/Exceptions.h"

namespace merivo {

namespace {

// Backslashes become slashes and trailing slashes are dropped, so "A\B\" with Name "X" gives
// "A/B/X". With an empty Key the Name stands alone, and with no Name the key path itself comes
// back, which is what DeleteKey needs.
QString Path(const std::string& Key, const std::string& Name = {}) {
  QString path = QString::fromStdString(Key);
  path.replace('\\', '/');
  while (path.endsWith('/')) path.chop(1);
  if (Name.empty()) return path;
  return path.isEmpty() ? QString::fromStdString(Name) : path + '/' + QString::fromStdString(Name);
}

class TQtSettingsStore final : public ISettingsStore {
 public:
  explicit TQtSettingsStore(std::unique_ptr<QSettings> Settings) : Store(std::move(Settings)) {}

  bool ValueExists(const std::string& Key, const std::string& Name) const override {
    return Store->contains(Path(Key, Name));
  }

  std::optional<std::string> ReadString(const std::string& Key, const std::string& Name) const override {
    const QVariant value = Store->value(Path(Key, Name));
    if (!value.isValid()) return std::nullopt;
    return value.toString().toStdString();
  }

  std::optional<int32_t> ReadInteger(const std::string& Key, const std::string& Name) const override {
    const QVariant value = Store->value(Path(Key, Name));
    bool ok = false;
    // The value goes through text so that a number stored as a string reads too; base 0 accepts a
    // 0x (hex) or leading 0 (octal) prefix, and a missing value fails the conversion.
    const int32_t number = value.toString().trimmed().toInt(&ok, 0);
    if (!value.isValid() || !ok) return std::nullopt;
    return number;
  }

  std::optional<bool> ReadBool(const std::string& Key, const std::string& Name) const override {
    // A missing value reads as empty text and so gives nothing; only true, false, 1 and 0 are
    // accepted, in any letter case.
    const QString text = Store->value(Path(Key, Name)).toString().trimmed().toLower();
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return std::nullopt;
  }

  void WriteString(const std::string& Key, const std::string& Name, const std::string& Value) override {
    Store->setValue(Path(Key, Name), QString::fromStdString(Value));
  }

  void WriteInteger(const std::string& Key, const std::string& Name, int32_t Value) override {
    Store->setValue(Path(Key, Name), Value);
  }

  void WriteBool(const std::string& Key, const std::string& Name, bool Value) override {
    Store->setValue(Path(Key, Name), Value);
  }

  void DeleteKey(const std::string& Key) override { Store->remove(Path(Key)); }

  void Flush() override {
    Store->sync();
    // The status is checked after sync, so a file that could not be written is reported together
    // with its name.
    if (Store->status() != QSettings::NoError) {
      throw E_ORV_ErrorCreatingFile("File name='" + Store->fileName().toStdString() + "'");
    }
  }

 private:
  std::unique_ptr<QSettings> Store;
};

}  // namespace

std::unique_ptr<ISettingsStore> OpenEditorSettings() {
  return std::make_unique<TQtSettingsStore>(std::make_unique<QSettings>(
      QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Talvane"), QStringLiteral("Zentrik/Merivo Editor")));
}

std::unique_ptr<ISettingsStore> OpenSettingsFile(const std::string& FileName) {
  return std::make_unique<TQtSettingsStore>(
      std::make_unique<QSettings>(QString::fromStdString(FileName), QSettings::IniFormat));
}

}  // namespace merivo
