/*
 * Tests for the strip of numbered tiles and for the dialog and editor object that produce it.
 * Pixel checks on a generated strip locate the bars and digits through the font's own metrics
 * rather than fixed columns. TTextureData acts as the caller's data object: the editor reads the
 * strip through GetData, shows the dialog, and writes the strip back through SetData when OK
 * closes the dialog but not when it is rejected. A failing caller or unreadable bytes return an
 * error without showing the dialog.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <vector>

#include "DialogTestSupport.h"
#include "editor/endoscope/EditEndoscopeTextures.h"
#include "editor/endoscope/EndoscopeTextureEditor.h"
#include "editor/endoscope/TextureStrip.h"
#include "foundation/streams/MemoryStream.h"
#include "support/ScriptedDialogs.h"
#include "ui/EditInteger.h"

namespace merivo {
namespace {

using testing::TScriptedDialogs;

bool White(const QImage& Image, int X, int Y) { return QColor(Image.pixel(X, Y)) == QColor(Qt::white); }

// Whether column range [From, To) of a tile holds any white pixel off the bar rows.
bool HasInk(const QImage& Image, int From, int To) {
  for (int x = From; x < To; ++x) {
    for (int y = 0; y < TextureTileSize; ++y) {
      // Rows 61 to 66 are skipped because the bars between numbers are white there, as the bar
      // checks below confirm.
      if ((y < 61 || y > 66) && White(Image, x, y)) return true;
    }
  }
  return false;
}

TEST(TextureStripTest, TileNumbersKeepTwoDigits) {
  // Only the last two digits are shown, zero-padded: 123 gives 23, 7 gives 07, 100 gives 00.
  const std::pair<int, const char*> cases[] = {{20, "20"}, {95, "95"}, {100, "00"}, {105, "05"},
                                               {7, "07"},  {123, "23"}, {0, "00"}};
  for (const auto& [number, text] : cases) EXPECT_EQ(TileNumberText(number), text) << number;
}

TEST(TextureStripTest, ThreeTilesShowTheirNumbersWithBarsBetween) {
  TTextureStripSettings settings;
  settings.Count = 3;
  settings.Font = TileFont(RecommendedTileFontFamily, RecommendedTileFontPointSize);
  const QImage strip = GenerateStripImage(settings);
  // Three tiles give 384 by 128, so each tile is 128 pixels wide.
  ASSERT_EQ(strip.size(), QSize(384, 128));

  const QFontMetrics metrics(settings.Font);
  const int tw = metrics.horizontalAdvance("20");
  // margin is the space on each side of a number centred in a 64-pixel half tile; for example, tw
  // 40 gives (64 - 40) / 2 = 12.
  const int margin = (64 - tw) / 2;
  // The digits must fill a good part of the tile to be read on the tube.
  EXPECT_GT(metrics.height(), 40);
  EXPECT_GT(tw, 32);
  EXPECT_LE(tw, 64);

  // Tile 0: bars before, between and after the two numbers; column 127 black.
  if (margin > 0) {
    EXPECT_TRUE(White(strip, 0, 63));
  }
  // Column 64 - margin lies just past the first number and margin + 63 just before the second, so
  // both fall on the bar between them; with margin 12 these are columns 52 and 75.
  EXPECT_TRUE(White(strip, 64 - margin, 61));
  EXPECT_TRUE(White(strip, margin + 63, 66));
  EXPECT_FALSE(White(strip, 64 - margin, 60));
  EXPECT_FALSE(White(strip, 64 - margin, 67));
  EXPECT_FALSE(White(strip, 127, 63));
  EXPECT_TRUE(HasInk(strip, margin, margin + tw));
  EXPECT_TRUE(HasInk(strip, margin + 64, margin + 64 + tw));

  // Tile 1 (30): its "0" at the left edge, "30" in the middle, its "3" at the right edge.
  const int w1 = metrics.horizontalAdvance("3");
  const int w2 = metrics.horizontalAdvance("0");
  EXPECT_TRUE(HasInk(strip, 128, 128 + w2));
  EXPECT_TRUE(HasInk(strip, 128 + 64 - tw / 2, 128 + 64 + tw / 2));
  EXPECT_TRUE(HasInk(strip, 256 - w1, 256));
  // Just past the left-edge 0 and just past the centred number, row 63 falls on a bar.
  EXPECT_TRUE(White(strip, 128 + w2 + 1, 63));
  EXPECT_TRUE(White(strip, 128 + 64 + tw / 2, 63));

  // Only black and white: the endoscope stores 16 colours at most.
  const TBitmapImage bitmap = StripBitmap(strip);
  EXPECT_EQ(bitmap.Width(), 384);
  EXPECT_EQ(bitmap.BitCount(), 4);
  // Converting the 4-bit bitmap back must give the same pixels, so no colour was lost.
  EXPECT_EQ(StripImage(bitmap).convertToFormat(QImage::Format_RGB32), strip.convertToFormat(QImage::Format_RGB32));
}

// A caller's data object that keeps its strip in a byte array.
class TTextureData : public TComObject<IEndoscopeTextureData> {
 public:
  HRESULT Reserved3() override { return E_NOTIMPL; }
  HRESULT GetData(IStream* Stream) override {
    // A set Failure is returned before anything is written, so the object behaves as a failing
    // caller.
    if (Failure != S_OK) return Failure;
    // An empty array writes nothing, which the editor shows as an empty strip.
    if (!Bytes.empty()) Stream->Write(Bytes.data(), static_cast<ULONG>(Bytes.size()), nullptr);
    return S_OK;
  }
  HRESULT SetData(IStream* Stream) override {
    ++SetCalls;
    uint64_t end = 0;
    // The current position, taken as the end of what the editor wrote, gives the byte count; the
    // stream is then rewound to read from the start.
    Stream->Seek(0, STREAM_SEEK_CUR, &end);
    Bytes.resize(end);
    Stream->Seek(0, STREAM_SEEK_SET, nullptr);
    Stream->Read(Bytes.data(), static_cast<ULONG>(end), nullptr);
    return S_OK;
  }
  std::vector<uint8_t> Bytes;
  HRESULT Failure = S_OK;
  int SetCalls = 0;
};

TEST(EndoscopeTexturesTest, AnEmptyCallerStripOpensWithTheRecommendedSettings) {
  TScriptedDialogs dialogs;
  auto data = MakeComObject<TTextureData>();
  // With no caller strip the dialog shows the recommended font and numbering, and rejecting it
  // leaves SetData uncalled.
  dialogs.OnModal.push_back([](QDialog& d) {
    auto& dialog = dynamic_cast<TEditEndoscopeTextures&>(d);
    EXPECT_EQ(dialog.FontNameControl->text(), "Impact");
    EXPECT_EQ(dialog.FontSizeControl->text(), "34");
    EXPECT_EQ(dialog.FirstNumberControl->text(), "20");
    EXPECT_EQ(dialog.IntervalControl->text(), "10");
    EXPECT_TRUE(dialog.Strip().IsEmpty());
    return QDialog::Rejected;
  });
  auto editor = MakeComObject<TEndoscopeTextureEditor>();
  EXPECT_EQ(editor->Edit(0, data.Get()), S_OK);
  EXPECT_EQ(data->SetCalls, 0);
  EXPECT_EQ(dialogs.ModalDialogs.size(), 1u);

  TGUID guid = IID_IEndoscopeTextureEditor;
  EXPECT_EQ(editor->Reserved4(), E_NOTIMPL);
  EXPECT_EQ(editor->Reserved5(&guid), E_NOTIMPL);
  EXPECT_EQ(guid, TGUID{});
}

TEST(EndoscopeTexturesTest, EnterDrawsTheStripAndOkHandsItToTheCaller) {
  TScriptedDialogs dialogs;
  auto data = MakeComObject<TTextureData>();
  dialogs.OnModal.push_back([](QDialog& d) {
    auto& dialog = dynamic_cast<TEditEndoscopeTextures&>(d);
    // 25 is outside 1 to 20, so Enter shows the range message and draws nothing.
    dialog.NumberOfTexturesControl->setText("25");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog.NumberOfTexturesControl, &enter);
    EXPECT_TRUE(dialog.Strip().IsEmpty());
    dialog.NumberOfTexturesControl->setText("4");
    dialog.FirstNumberControl->setText("95");
    dialog.IntervalControl->setText("5");
    QApplication::sendEvent(dialog.IntervalControl, &enter);
    // Four tiles of 128 pixels each.
    EXPECT_EQ(dialog.Strip().Width(), 4 * 128);
    EXPECT_EQ(d.result(), QDialog::Rejected);  // Enter drew, it did not close
    return testing::PressOk(d);
  });
  EXPECT_EQ(MakeComObject<TEndoscopeTextureEditor>()->Edit(0, data.Get()), S_OK);
  EXPECT_EQ(dialogs.MessageTexts(), std::vector<QString>{"Value must be in the range 1 to 20."});
  // OK hands the drawn strip over through exactly one SetData call.
  ASSERT_EQ(data->SetCalls, 1);

  // A second run loads the caller's strip and counts its tiles.
  dialogs.OnModal.push_back([](QDialog& d) {
    auto& dialog = dynamic_cast<TEditEndoscopeTextures&>(d);
    EXPECT_EQ(dialog.NumberOfTexturesControl->text(), "4");
    // The 512 width shows the saved strip was loaded, and the count 4 follows from it: 512 / 128.
    EXPECT_EQ(dialog.Strip().Width(), 512);
    return QDialog::Rejected;
  });
  EXPECT_EQ(MakeComObject<TEndoscopeTextureEditor>()->Edit(0, data.Get()), S_OK);
}

TEST(EndoscopeTexturesTest, UnreadableStripsAndFailingCallersShowNothing) {
  TScriptedDialogs dialogs;
  auto data = MakeComObject<TTextureData>();
  data->Bytes = {'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'};
  auto editor = MakeComObject<TEndoscopeTextureEditor>();
  // Bytes that are not an image make Edit return E_FAIL without showing a dialog.
  EXPECT_EQ(editor->Edit(0, data.Get()), E_FAIL);
  data->Failure = static_cast<HRESULT>(0x80030002);
  // The caller's own failure code is passed back unchanged.
  EXPECT_EQ(editor->Edit(0, data.Get()), static_cast<HRESULT>(0x80030002));
  EXPECT_TRUE(dialogs.ModalDialogs.empty());

  TEditEndoscopeTextures dialog;
  ComPtr<IStream> stream = CreateMemoryStream();
  stream->Write("junk", 4, nullptr);
  stream->Seek(0, STREAM_SEEK_SET, nullptr);
  // Execute on unreadable stream contents returns false without showing the dialog.
  EXPECT_FALSE(dialog.Execute(*stream));
  EXPECT_TRUE(dialogs.ModalDialogs.empty());
}

TEST(EndoscopeTexturesTest, ChosenFontIsShownAndDrawsTheStrip) {
  TScriptedDialogs dialogs;
  TEditEndoscopeTextures dialog;
  dialogs.FontAnswers.push_back(QFont("DejaVu Sans", 28));
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // A double click on the size field opens the font chooser, whose answer comes from FontAnswers.
  QApplication::sendEvent(dialog.FontSizeControl, &click);
  EXPECT_EQ(dialogs.FontRequests, 1);
  EXPECT_EQ(dialog.FontNameControl->text(), "DejaVu Sans");
  EXPECT_EQ(dialog.FontSizeControl->text(), "28");
  // The strip is drawn as soon as the font is chosen, here one tile of 128 pixels.
  EXPECT_EQ(dialog.Strip().Width(), 128);
}

}  // namespace
}  // namespace merivo
