/*
 * Turns a panel button's "; "-separated key texts into key sequences; "Up; 8; Num+8" gives three.
 */
#include "PlayerShortcuts.h"

#include <QString>

namespace merivo {

QList<QKeySequence> ShortcutKeys(int32_t Button) {
  QList<QKeySequence> keys;
  for (const QString& text : QString::fromLatin1(PlayerShortcuts[Button].Keys).split("; ")) {
    keys.append(QKeySequence::fromString(text, QKeySequence::PortableText));
  }
  return keys;
}

}  // namespace merivo
