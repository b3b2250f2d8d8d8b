#pragma once
// The icon of one of our programs ("merivo-player", "merivo-editor",
// "merivo-endoscope-editor"): the desktop theme's, as installed with the
// program, else the pictures built into the program, so that a program run
// from its build folder shows its own icon too.

#include <QIcon>
#include <QString>

namespace merivo {

QIcon ProgramIcon(const QString& Name);

}  // namespace merivo
