#pragma once
// The Edit Endoscope Textures dialog: shows the endoscope's texture strip
// and draws a new one from a number of tiles, a font and the numbers of the
// depth marks. Enter in any field draws the strip again; OK keeps the strip
// that is shown, so a loaded strip stays as it was until Enter is pressed.

#include <QFont>

#include "foundation/BitmapImage.h"
#include "platform/IStream.h"
#include "ui/ORVDialog.h"

class QLabel;
class QLineEdit;
class QScrollArea;

namespace merivo {

class IEndoscopeTextureData;
class TEditInteger;

class TEditEndoscopeTextures : public TORVDialog {
 public:
  explicit TEditEndoscopeTextures(QWidget* Owner = nullptr);

  // The endoscope editor's use: the strip is read from Stream (a BMP image
  // at its position) and, once confirmed, written back from its start.
  // False when Stream holds no readable image or the dialog was cancelled.
  bool Execute(IStream& Stream);
  // Another program's use, through its data object.
  HRESULT EditForCaller(IEndoscopeTextureData& Data);

  // The settings of a fresh strip: the recommended font, first number 20,
  // interval 10; the number of textures is kept.
  void ResetSettings();
  // Draws the strip from the fields. A number of textures outside 1 to 20
  // is refused with its message and draws nothing.
  bool GenerateStrip();
  HRESULT LoadStrip(IStream& Stream);
  HRESULT SaveStrip(IStream& Stream);
  // Runs the font chooser; a chosen font draws the strip again.
  void ChooseTileFont();

  const TBitmapImage& Strip() const { return CurrentStrip; }
  const QFont& GetTileFont() const { return TileFontValue; }

  TEditInteger* NumberOfTexturesControl = nullptr;
  QLineEdit* FontNameControl = nullptr;
  QLineEdit* FontSizeControl = nullptr;
  TEditInteger* FirstNumberControl = nullptr;
  TEditInteger* IntervalControl = nullptr;
  QScrollArea* Preview = nullptr;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void ShowFont();
  void ShowStrip();

  TBitmapImage CurrentStrip;
  QFont TileFontValue;
  QString TileFontFamily;
  int TileFontPoints = 0;
  QLabel* StripPicture = nullptr;
};

}  // namespace merivo
