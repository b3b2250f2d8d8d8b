#include "ui/ProgramIcon.h"

#include <QFile>

// The pictures live in a static library: without a reference the linker
// would leave them out.
static void LoadProgramIconPictures() {
#ifdef MERIVO_PROGRAM_ICONS
  static const bool loaded = [] {
    Q_INIT_RESOURCE(merivo_program_icons);
    return true;
  }();
  (void)loaded;
#endif
}

namespace merivo {

QIcon ProgramIcon(const QString& Name) {
  LoadProgramIconPictures();
  QIcon built;
  for (const int size : {16, 32, 48, 64, 128}) {
    const QString picture = QStringLiteral(":/program-icons/%1/%2.png").arg(size).arg(Name);
    if (QFile::exists(picture)) built.addFile(picture, QSize(size, size));
  }
  return QIcon::fromTheme(Name, built);
}

}  // namespace merivo
