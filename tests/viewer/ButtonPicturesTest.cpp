// The pictures of the panel's buttons: one per look and button, registered
// under the names the panel loads, keys with transparent corners, and a
// disabled look derived from each.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <set>
#include <string>

#include "foundation/Exceptions.h"
#include "scene/BitmapResources.h"
#include "viewer/ButtonPictures.h"
#include "viewer/ControlPanelButtons.h"

namespace merivo {
namespace {

// After registration, each look and button pair has a distinct resource name. Each picture loads
// at its look's button size, with transparent corners and an opaque point near the top middle.
TEST(ButtonPictures, EveryLookAndButtonHasItsOwnNamedPicture) {
  RegisterButtonPictureResources();
  std::set<std::string> names;
  for (int32_t look = 0; look < ControlPanelLookCount; ++look) {
    for (int32_t button = 0; button < ControlPanelButtonCount; ++button) {
      const std::string name = ButtonPictureResourceName(look, button);
      names.insert(name);
      ASSERT_FALSE(FindBitmapResource(name).empty()) << name;
      const QImage glyph = LoadButtonGlyph(name);
      const int size = ControlPanelLooks[look].ButtonSize;
      ASSERT_EQ(glyph.size(), QSize(size, size)) << name;
      // A key: transparent corners, an opaque face.
      EXPECT_EQ(qAlpha(glyph.pixel(0, 0)), 0) << name;
      EXPECT_EQ(qAlpha(glyph.pixel(size - 1, size - 1)), 0) << name;
      // (size/2, 3) lies in the key's face just below its top edge, for example pixel (15, 3) for
      // 30-pixel buttons.
      EXPECT_EQ(qAlpha(glyph.pixel(size / 2, 3)), 255) << name;
    }
  }
  // 51 is 3 looks times 17 buttons, so no name is repeated.
  EXPECT_EQ(names.size(), 51u);
  // The three spot-checked names show the forms without a suffix, with _S and with _L.
  EXPECT_TRUE(names.count("BBPushIn") && names.count("BBPushIn_S") && names.count("BBLateralView_L"));
}

TEST(ButtonPictures, SymbolsDifferFromButtonToButtonAndLookToLook) {
  // Compared pixel for pixel: no two buttons of a look share a picture, and
  // the marble look is not the small one.
  for (int32_t look = 0; look < ControlPanelLookCount; ++look) {
    for (int32_t a = 0; a < ControlPanelButtonCount; ++a) {
      const QImage first = DrawButtonPicture(look, a);
      for (int32_t b = a + 1; b < ControlPanelButtonCount; ++b) {
        EXPECT_NE(first, DrawButtonPicture(look, b)) << "look " << look << ": " << a << " and " << b;
      }
    }
  }
  // Looks 0 and 1 both use 30-pixel buttons, yet the same button differs between them.
  EXPECT_NE(DrawButtonPicture(0, 0), DrawButtonPicture(1, 0));
  // Drawn again, the same picture.
  EXPECT_EQ(DrawButtonPicture(0, 5), DrawButtonPicture(0, 5));
}

// Disabling keeps the size and exactly which pixels are fully transparent. Every pixel that is not
// transparent becomes a grey with equal red, green and blue.
TEST(ButtonPictures, TheDisabledLookIsGreyAndKeepsTheShape) {
  const QImage glyph = LoadButtonGlyph("BBPushIn_S");
  const QImage disabled = DisabledGlyph(glyph);
  ASSERT_EQ(disabled.size(), glyph.size());
  for (int y = 0; y < glyph.height(); ++y) {
    for (int x = 0; x < glyph.width(); ++x) {
      const QRgb p = disabled.pixel(x, y);
      EXPECT_EQ(qAlpha(p) == 0, qAlpha(glyph.pixel(x, y)) == 0);
      if (qAlpha(p)) {
        EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
      }
    }
  }
}

TEST(ButtonPictures, UnknownLooksButtonsAndResourcesAreRefused) {
  // Look 3 and button 17 are each one past their ranges.
  EXPECT_THROW(DrawButtonPicture(3, 0), E_ORV_InvalidArg);
  EXPECT_THROW(DrawButtonPicture(0, 17), E_ORV_InvalidArg);
  EXPECT_THROW(ButtonPictureResourceName(-1, 0), E_ORV_InvalidArg);
  EXPECT_THROW(LoadButtonGlyph("BBNoSuchButton"), E_ORV_LoadingError);
  // A five-byte block that starts like a BMP header but is cut short cannot be read, so it fails
  // as a loading error, just as an unregistered name does.
  RegisterBitmapResource("BBBroken", {'B', 'M', 1, 2, 3});
  EXPECT_THROW(LoadButtonGlyph("BBBroken"), E_ORV_LoadingError);
}

// The seed fixes the pattern: the same seed gives the same image and another seed gives a
// different one. More than 200 colours and a grey spread above 60 show a varied, veined texture.
TEST(ButtonPictures, TheMarbleIsVeinedStone) {
  const QImage stone = MarbleTexture(64, 64, 7);
  std::set<QRgb> colours;
  int darkest = 255, lightest = 0;
  for (int y = 0; y < stone.height(); ++y) {
    for (int x = 0; x < stone.width(); ++x) {
      colours.insert(stone.pixel(x, y));
      darkest = std::min(darkest, qGray(stone.pixel(x, y)));
      lightest = std::max(lightest, qGray(stone.pixel(x, y)));
    }
  }
  EXPECT_GT(colours.size(), 200u);
  EXPECT_GT(lightest - darkest, 60) << "veins stand out from the stone";
  EXPECT_EQ(MarbleTexture(64, 64, 7), stone);
  EXPECT_NE(MarbleTexture(64, 64, 8), stone);
}

// Not a check: the sheet of all pictures, enabled and disabled, on the
// player's default colour, for people to look at.
TEST(ButtonPictures, ContactSheet) {
  const char* folder = std::getenv("MERIVO_TEST_TMP");
  // Skipped unless MERIVO_TEST_TMP is set, so ordinary runs write nothing.
  if (!folder) GTEST_SKIP() << "MERIVO_TEST_TMP is not set";
  const int cell = 64;
  // Each look takes two rows, enabled above disabled, inside an 8-pixel border. 17 buttons at 64
  // pixels give 1096 pixels across, and 3 looks give 392 down.
  QImage sheet(ControlPanelButtonCount * cell + 8, 2 * ControlPanelLookCount * cell + 8, QImage::Format_RGB32);
  sheet.fill(QColor(0xFF, 0x80, 0x80));
  QPainter painter(&sheet);
  for (int32_t look = 0; look < ControlPanelLookCount; ++look) {
    for (int32_t button = 0; button < ControlPanelButtonCount; ++button) {
      const QImage glyph = LoadButtonGlyph(ButtonPictureResourceName(look, button));
      painter.drawImage(8 + button * cell, 8 + 2 * look * cell, glyph);
      painter.drawImage(8 + button * cell, 8 + (2 * look + 1) * cell, DisabledGlyph(glyph));
    }
  }
  painter.end();
  QDir().mkpath(QString::fromUtf8(folder));
  const QString name = QString::fromUtf8(folder) + "/button-pictures.png";
  // Doubled with FastTransformation so the pixels stay sharp to look at.
  EXPECT_TRUE(sheet.scaled(sheet.size() * 2, Qt::KeepAspectRatio, Qt::FastTransformation).save(name));
}

}  // namespace
}  // namespace merivo
