#pragma once
// Pictures of a program's whole window for documentation: with the
// environment variable MERIVO_SCREENSHOT set to a PNG file name, the window
// is grabbed once every 3D view in it has shown its first complete frame,
// the picture is written, and the program ends (exit status 0, or 1 when the
// file could not be written).

#include <QObject>
#include <QString>

class QWidget;

namespace merivo {

// The file name the environment asks for, or empty.
QString ScreenshotFileFromEnvironment();

// Arms the picture of Window when the environment asks for one; call it
// before the window is shown. True when armed.
bool ArmScreenshotFromEnvironment(QWidget& Window);

// Writes the picture of Window into FileName (PNG), replacing it only once
// complete. False when it could not be written.
bool SaveWindowPicture(QWidget& Window, const QString& FileName);

}  // namespace merivo
