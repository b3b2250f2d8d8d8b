/*
 * These tests exercise the colon-related editor commands against a sequence loaded from the
 * "colon-dialogs" test animation: mesentery focus and spring constant, segment shape, frame text,
 * colon characteristics, picture files and background corners. Before calling a command, each test
 * queues a handler in Dialogs.OnModal that fills fields when the command's modal dialog appears,
 * then presses OK or rejects. Dialogs records the messages shown and the file-open requests so the
 * tests can check them. Each command returns a TEditorChange whose flags (Modified, Redraw,
 * ReloadPictures, RebuildBackground) are checked after the dialog closes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "DialogTestSupport.h"
#include "colon/Colon.h"
#include "colon/Mesenteries.h"
#include "editor/dialogs/BackgroundCornersDialog.h"
#include "editor/dialogs/ColonCharacteristicsDialog.h"
#include "editor/dialogs/ColonCommands.h"
#include "editor/dialogs/ColonSegmentShapeDialog.h"
#include "editor/dialogs/MesenteryDialogs.h"
#include "editor/dialogs/NodeTextDialog.h"
#include "editor/dialogs/PictureFileDialogs.h"
#include "foundation/streams/FileHelpers.h"
#include "sequence/ColonoscopySequenceNode.h"
#include "support/AnimationTestSupport.h"
#include "support/ScriptedDialogs.h"
#include "ui/EditInteger.h"
#include "ui/EditNumber.h"

namespace merivo {
namespace {

using testing::FillAndPressOk;
using testing::TScriptedDialogs;
using enum TColonoscopySequence::TEmbeddedPicture;

// Seeking to the end reports the new position, which is the byte length. The stream is left at its
// end, and the result stays 0 if Seek does not write the position.
uint64_t StreamSize(const ComPtr<IStream>& Stream) {
  uint64_t size = 0;
  Stream->Seek(0, STREAM_SEEK_END, &size);
  return size;
}

class ColonDialogsTest : public ::testing::Test {
 protected:
  // Every test starts from a fresh copy of the "colon-dialogs" animation.
  void SetUp() override { testing::LoadTestAnimation(Sequence, "colon-dialogs"); }

  TScriptedDialogs Dialogs;
  TColonoscopySequence Sequence;
};

TEST_F(ColonDialogsTest, MesenteryFocusCountsAreCheckedAndMakeAGroupAroundTheOrigin) {
  struct Case {
    const char* Text;
    const char* Message;  // empty: accepted
  };
  const Case cases[] = {
      {"21", "Value must be in the range 1 to 20."},
      {"0", "Value must be in the range 1 to 20."},
      {"abc", "Invalid value."},
      {"", "Invalid value."},
  };
  // Each invalid count gives exactly one message, a change that tests false and no new mesentery
  // group. Accepted counts run from 1 to 20, and non-numbers or an empty field give "Invalid
  // value.".
  const int groups = Sequence.GetColon().GetMesenteries().Count();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    Dialogs.Messages.clear();
    Dialogs.OnModal.push_back(FillAndPressOk<TCreateMesenteryFocusDialog>(
        [&](TCreateMesenteryFocusDialog& d) { d.NumMesenteriesControl->setText(c.Text); }));
    EXPECT_FALSE(CreateMesenteryFocus(nullptr, Sequence));
    ASSERT_EQ(Dialogs.MessageTexts().size(), 1u);
    EXPECT_EQ(Dialogs.MessageTexts()[0], c.Message);
  }
  EXPECT_EQ(Sequence.GetColon().GetMesenteries().Count(), groups);

  int shown = 0;
  Dialogs.OnModal.push_back(FillAndPressOk<TCreateMesenteryFocusDialog>([&](TCreateMesenteryFocusDialog& d) {
    // The field proposes 5 before it is overwritten. Accepting 1 appends one visible group, at
    // index groups, holding a single mesentery anchored at the origin.
    shown = d.NumMesenteriesControl->GetValue();
    d.NumMesenteriesControl->setText("1");
  }));
  const TEditorChange change = CreateMesenteryFocus(nullptr, Sequence);
  EXPECT_EQ(shown, 5);
  EXPECT_TRUE(change.Modified);
  EXPECT_TRUE(change.Redraw);
  auto& mesenteries = Sequence.GetColon().GetMesenteries();
  ASSERT_EQ(mesenteries.Count(), groups + 1);
  auto& group = mesenteries.GetItem(groups);
  ASSERT_EQ(group.Count(), 1);
  EXPECT_EQ(group.GetItem(0).Anchor, (TVector3D{0, 0, 0}));
  EXPECT_TRUE(group.Visible);
}

TEST_F(ColonDialogsTest, SpringConstantShowsTheCommonValueAndStoresTheNewOne) {
  TColon& colon = Sequence.GetColon();
  auto& group = colon.AddMesenteryGroup(2, true);
  struct Case {
    double First, Second;
    const char* Shown;
  };
  // With two mesenteries selected, the field shows their common value when they agree closely (100
  // and 100.00005 show "100") and stays blank when they differ (100 and 101).
  for (const Case& c : {Case{100, 100.00005, "100"}, Case{100, 101, ""}}) {
    SCOPED_TRACE(c.Shown);
    group.GetItem(0).SpringConstant = c.First;
    group.GetItem(1).SpringConstant = c.Second;
    colon.SelectMesentery(group.GetItem(0));
    // The second mesentery joins the selection through its own flag, after SelectMesentery has
    // selected the first.
    group.GetItem(1).Selected = true;
    QString shown = "unseen";
    Dialogs.OnModal.push_back([&](QDialog& d) {
      shown = dynamic_cast<TMesenterySpringConstantDialog&>(d).SpringConstantControl->text();
      return QDialog::Rejected;
    });
    EXPECT_FALSE(SetMesenterySpringConstant(nullptr, Sequence).Modified);
    EXPECT_EQ(shown, c.Shown);
  }

  // Empty is no value; a value beyond the limits is refused.
  Dialogs.OnModal.push_back(FillAndPressOk<TMesenterySpringConstantDialog>([](auto&) {}));
  EXPECT_FALSE(SetMesenterySpringConstant(nullptr, Sequence).Modified);
  Dialogs.OnModal.push_back(FillAndPressOk<TMesenterySpringConstantDialog>(
      [](auto& d) { d.SpringConstantControl->setText("2000000"); }));
  EXPECT_FALSE(SetMesenterySpringConstant(nullptr, Sequence).Modified);
  EXPECT_EQ(Dialogs.MessageTexts().back(), "Value must be in the range 0 to 1e+06.");

  Dialogs.OnModal.push_back(FillAndPressOk<TMesenterySpringConstantDialog>(
      [](auto& d) { d.SpringConstantControl->setText("250"); }));
  const TEditorChange change = SetMesenterySpringConstant(nullptr, Sequence);
  EXPECT_TRUE(change.Modified);
  EXPECT_TRUE(change.Redraw);
  // The accepted value is stored in every selected mesentery.
  EXPECT_EQ(group.GetItem(0).SpringConstant, 250);
  EXPECT_EQ(group.GetItem(1).SpringConstant, 250);
}

TEST_F(ColonDialogsTest, SegmentShapeNeedsAChosenShapeBeforeOk) {
  TColonoscopySequenceNode& frame = *Sequence.GetFrames().GetItem(0);
  Dialogs.OnModal.push_back([](QDialog& d) {
    auto& dialog = dynamic_cast<TColonSegmentShapeDialog&>(d);
    // Neither shape is checked at first, so OK stays disabled until a shape is clicked. The radius
    // field shows the current value of 0.03.
    EXPECT_FALSE(dialog.Shape1Control->isChecked());
    EXPECT_FALSE(dialog.Shape2Control->isChecked());
    EXPECT_EQ(dialog.ColonRadiusControl->text(), "0.03");
    EXPECT_FALSE(dialog.OkButton->isEnabled());
    dialog.Shape2Control->click();
    EXPECT_TRUE(dialog.OkButton->isEnabled());
    dialog.ColonRadiusControl->setText("0.04");
    return testing::PressOk(d);
  });
  const TEditorChange change = ChangeColonSegmentShape(nullptr, Sequence, &frame);
  EXPECT_TRUE(change.Modified);
  // Accepting with shape 2 and radius 0.04 is expected to give 8 rings per segment.
  EXPECT_EQ(Sequence.GetRingsPerSegment(), 8);

  // A radius beyond 0.1 is refused even with a shape chosen.
  Dialogs.OnModal.push_back([](QDialog& d) {
    auto& dialog = dynamic_cast<TColonSegmentShapeDialog&>(d);
    dialog.Shape1Control->click();
    dialog.ColonRadiusControl->setText("0.2");
    return testing::PressOk(d);
  });
  // A radius of 0.2 is outside 0 to 0.1, so the command is refused and the ring count stays at 8.
  EXPECT_FALSE(ChangeColonSegmentShape(nullptr, Sequence, &frame).Modified);
  EXPECT_EQ(Dialogs.MessageTexts().back(), "Value must be in the range 0 to 0.1.");
  EXPECT_EQ(Sequence.GetRingsPerSegment(), 8);
}

TEST_F(ColonDialogsTest, FrameTextIsConfirmedByEnter) {
  TColonoscopySequenceNode& frame = *Sequence.GetFrames().GetItem(0);
  frame.Text = "Before";
  Dialogs.OnModal.push_back([](QDialog& d) {
    auto& dialog = dynamic_cast<TNodeTextDialog&>(d);
    EXPECT_EQ(dialog.NodeTextControl->toPlainText(), "Before");
    dialog.NodeTextControl->setPlainText("Push gently");
    // Return sent to the text field closes the dialog with its result. It adds no line break, so
    // the text stays exactly "Push gently", and d.result() carries the acceptance back to
    // EditFrameText.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog.NodeTextControl, &enter);
    EXPECT_EQ(dialog.NodeTextControl->toPlainText(), "Push gently");
    return d.result();
  });
  EXPECT_TRUE(EditFrameText(nullptr, frame).Modified);
  EXPECT_EQ(frame.Text, "Push gently");
}

TEST_F(ColonDialogsTest, CharacteristicsRefuseAnExtendedLengthBelowTheCompressedOne) {
  struct Case {
    const char *Compressed, *Extended;
    const char* Message;  // empty: accepted
  };
  // An empty message means the pair is accepted. A compressed length above the extended one is
  // refused with its own message, while equal lengths (0.05 and 0.05) pass. Each length must lie
  // between 0.005 and 0.1, and the range check wins for 0.2 against 0.05.
  const Case cases[] = {
      {"0.06", "0.05", "The compressed length must be less than the extended length."},
      {"0.2", "0.05", "Value must be in the range 0.005 to 0.1."},
      {"0.05", "0.001", "Value must be in the range 0.005 to 0.1."},
      {"0.05", "0.05", ""},
      {"0.02", "0.04", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Compressed) + " " + c.Extended);
    Dialogs.Messages.clear();
    bool compressedHasFocus = false;
    Dialogs.OnModal.push_back([&](QDialog& d) {
      auto& dialog = dynamic_cast<TColonCharacteristicsDialog&>(d);
      // Focus starts on the extended field, so a move of focus to the compressed field after an
      // order error can be seen through focusWidget.
      dialog.show();
      dialog.ExtendedLengthControl->setFocus();
      dialog.CompressedLengthControl->setText(c.Compressed);
      dialog.ExtendedLengthControl->setText(c.Extended);
      const int result = testing::PressOk(d);
      compressedHasFocus = dialog.focusWidget() == dialog.CompressedLengthControl;
      return result;
    });
    const TEditorChange change = ChangeColonCharacteristics(nullptr, Sequence);
    // A non-empty expected message means the command must refuse the pair.
    if (*c.Message) {
      EXPECT_FALSE(change.Modified);
      ASSERT_EQ(Dialogs.MessageTexts().size(), 1u);
      EXPECT_EQ(Dialogs.MessageTexts()[0], c.Message);
      if (QString(c.Message).startsWith("The compressed")) {
        EXPECT_TRUE(compressedHasFocus);
      }
    } else {
      EXPECT_TRUE(change.Modified);
      EXPECT_TRUE(Dialogs.MessageTexts().empty());
      EXPECT_FLOAT_EQ(Sequence.GetCompressedLength(), std::stof(c.Compressed));
      EXPECT_FLOAT_EQ(Sequence.GetExtendedLength(), std::stof(c.Extended));
    }
  }
  // "Default" proposes 0.025 for both.
  Dialogs.OnModal.push_back([](QDialog& d) {
    // Default fills both lengths with 0.025, and the accepted result stores them.
    testing::Button(d, "Default").click();
    auto& dialog = dynamic_cast<TColonCharacteristicsDialog&>(d);
    EXPECT_EQ(dialog.CompressedLengthControl->text(), "0.025");
    EXPECT_EQ(dialog.ExtendedLengthControl->text(), "0.025");
    return testing::PressOk(d);
  });
  EXPECT_TRUE(ChangeColonCharacteristics(nullptr, Sequence).Modified);
  EXPECT_FLOAT_EQ(Sequence.GetExtendedLength(), 0.025f);
}

class PictureDialogsTest : public ColonDialogsTest {
 protected:
  // The 100-byte wall.bmp file is not a real bitmap. The tests only compare embedded byte counts,
  // so its contents are never decoded.
  void SetUp() override {
    ColonDialogsTest::SetUp();
    Folder = QString::fromStdString(testing::ScratchFolder("picture-dialogs"));
    Picture = Folder + "/wall.bmp";
    QFile file(Picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100, 'B'));
  }

  // Runs the dialog of Which and types Name into its field.
  TEditorChange Change(TColonoscopySequence::TEmbeddedPicture Which, const QString& Name) {
    // Name is captured by reference, which holds because ChangePictureFile runs the dialog before
    // Change returns.
    Dialogs.OnModal.push_back(
        FillAndPressOk<TPictureFileDialog>([&](TPictureFileDialog& d) { d.FileNameControl().setText(Name); }));
    return ChangePictureFile(nullptr, Sequence, Which);
  }

  QString Folder;
  QString Picture;
};

TEST_F(PictureDialogsTest, BrowseOffersBitmapsFromTheCurrentFolderThenTheChosenOnesFolder) {
  // The first Browse is answered with Picture. It opens in the current working directory, uses the
  // field's text as the file name and offers only .bmp files. The second Browse is cancelled,
  // leaves the text unchanged and starts in the chosen file's folder.
  Dialogs.FileAnswers.push_back(Picture);
  Dialogs.FileAnswers.push_back(std::nullopt);
  Dialogs.OnModal.push_back([&](QDialog& d) {
    auto& dialog = dynamic_cast<TChangeColonWallTextureDialog&>(d);
    EXPECT_EQ(dialog.windowTitle(), "Change Colon Wall Texture");
    dialog.ColonWallTextureControl->setText("old.bmp");
    dialog.Browse();
    EXPECT_EQ(dialog.ColonWallTextureControl->text(), Picture);
    dialog.Browse();  // cancelled: the field keeps its text
    EXPECT_EQ(dialog.ColonWallTextureControl->text(), Picture);
    return QDialog::Rejected;
  });
  EXPECT_FALSE(ChangePictureFile(nullptr, Sequence, ColonWallTexture).Modified);
  ASSERT_EQ(Dialogs.OpenRequests.size(), 2u);
  EXPECT_EQ(Dialogs.OpenRequests[0].Filter, "Bitmap files (*.bmp)");
  EXPECT_EQ(Dialogs.OpenRequests[0].DefaultSuffix, "bmp");
  EXPECT_EQ(Dialogs.OpenRequests[0].Folder, QDir::currentPath());
  EXPECT_EQ(Dialogs.OpenRequests[0].FileName, "old.bmp");
  EXPECT_EQ(Dialogs.OpenRequests[1].Folder, Folder);
}

TEST_F(PictureDialogsTest, NamesEmbedTheFileAndEmptyNamesDropOrHideIt) {
  // A name embeds the file's 100 bytes, sets the flag and asks for pictures to be reloaded. An
  // empty name for the mesentery texture clears the flag and drops the data, leaving 0 bytes.
  const TEditorChange change = Change(MesenteryTexture, Picture);
  EXPECT_TRUE(change.Modified);
  EXPECT_TRUE(change.ReloadPictures);
  EXPECT_TRUE(Sequence.HasMesenteryTexture);
  EXPECT_EQ(StreamSize(Sequence.GetMesenteryTextureData()), 100u);
  EXPECT_TRUE(Change(MesenteryTexture, "").Modified);
  EXPECT_FALSE(Sequence.HasMesenteryTexture);
  EXPECT_EQ(StreamSize(Sequence.GetMesenteryTextureData()), 0u);

  // The background picture is only hidden by an empty name; a later name
  // replaces the kept data.
  Change(BackgroundBitmap, Picture);
  EXPECT_TRUE(Sequence.HasBackgroundBitmap);
  Change(BackgroundBitmap, "");
  EXPECT_FALSE(Sequence.HasBackgroundBitmap);
  // An empty name only hides the background bitmap and keeps its 100 bytes. A later 40-byte file
  // replaces the kept data.
  EXPECT_EQ(StreamSize(Sequence.GetBackgroundBitmapData()), 100u);
  QFile other(Folder + "/other.bmp");
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write(QByteArray(40, 'C'));
  // Closing the file before the command runs puts the 40 bytes on disk for it to read.
  other.close();
  Change(BackgroundBitmap, other.fileName());
  EXPECT_TRUE(Sequence.HasBackgroundBitmap);
  EXPECT_EQ(StreamSize(Sequence.GetBackgroundBitmapData()), 40u);
  EXPECT_TRUE(Dialogs.MessageTexts().empty());
}

TEST_F(PictureDialogsTest, UnreadableFilesAreReportedAndKeepTheEmbeddedData) {
  const uint64_t wall = StreamSize(Sequence.GetColonWallTextureData());
  ASSERT_GT(wall, 0u);
  struct Case {
    TColonoscopySequence::TEmbeddedPicture Which;
    const char* Message;
  };
  for (const Case& c : {Case{ColonWallTexture, "Failed to load colon wall texture file."},
                        Case{MesenteryTexture, "Failed to load mesentery texture file."},
                        Case{BackgroundBitmap, "Failed to load background bitmap file."}}) {
    Dialogs.Messages.clear();
    // A missing file gives one message specific to the picture kind and no reload request.
    const TEditorChange change = Change(c.Which, Folder + "/missing.bmp");
    EXPECT_FALSE(change.ReloadPictures);
    ASSERT_EQ(Dialogs.MessageTexts().size(), 1u);
    EXPECT_EQ(Dialogs.MessageTexts()[0], c.Message);
  }
  // The embedded wall data keeps its size, but the sequence still records the missing path as its
  // file name.
  EXPECT_EQ(StreamSize(Sequence.GetColonWallTextureData()), wall);
  EXPECT_EQ(Sequence.ColonWallTextureFileName, (Folder + "/missing.bmp").toStdString());
}

TEST_F(ColonDialogsTest, CornerPositionsTakeAnyNumberAndDefaultRestoresTheQuad) {
  Sequence.BackgroundCorners[0] = {1, 2, 3};
  Dialogs.OnModal.push_back([](QDialog& d) {
    auto& dialog = dynamic_cast<TBackgroundBitmapCornerPositionsDialog&>(d);
    // There are twelve fields, three per corner, so Fields[11] is the Z of corner 3 (3 × 3 + 2).
    // Default restores the ±0.2 quad at Z = -0.2, and the edit changes corner 3 to (0.2, 0.2,
    // -7.5).
    EXPECT_EQ(dialog.Fields[0]->text(), "1");
    EXPECT_EQ(dialog.Fields[2]->text(), "3");
    testing::Button(d, "Default").click();
    EXPECT_EQ(dialog.Fields[0]->text(), "-0.2");
    dialog.Fields[11]->setText("-7.5");
    return testing::PressOk(d);
  });
  const TEditorChange change = ChangeBackgroundCornerPositions(nullptr, Sequence);
  EXPECT_TRUE(change.Modified);
  EXPECT_TRUE(change.RebuildBackground);
  EXPECT_EQ(Sequence.BackgroundCorners[0], (TVector3D{-0.2f, -0.2f, -0.2f}));
  EXPECT_EQ(Sequence.BackgroundCorners[3], (TVector3D{0.2f, 0.2f, -7.5f}));

  // The fields take any number, but a non-number such as "x" is refused with "Invalid value.".
  Dialogs.OnModal.push_back(FillAndPressOk<TBackgroundBitmapCornerPositionsDialog>(
      [](auto& d) { d.Fields[4]->setText("x"); }));
  EXPECT_FALSE(ChangeBackgroundCornerPositions(nullptr, Sequence).Modified);
  EXPECT_EQ(Dialogs.MessageTexts().back(), "Invalid value.");
}

}  // namespace
}  // namespace merivo
