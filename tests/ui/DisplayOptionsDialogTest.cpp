/*
 * Tests TDisplayOptionsDialog against a TColonoscopySequence whose display settings differ from
 * the defaults, driving it from inside its modal loop through scripted OnModal handlers. The
 * dialog shows the sequence's values in five field controls, and Default resets only those
 * controls. Values reach the sequence only when OK passes every field's check; Cancel or a refused
 * OK leaves it as it was. Layout tests check the aligned field column and the centred buttons. The
 * TORVAutoForm tests cover binding plain variables, checking each field before storing, and
 * refusing a Value and ValueReference of different classes.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPixmap>

#include <cstdlib>

#include "foundation/Exceptions.h"
#include "sequence/ColonoscopySequence.h"
#include "support/ScriptedDialogs.h"
#include "ui/BooleanCheckBox.h"
#include "ui/DisplayOptionsDialog.h"
#include "ui/EditColor.h"
#include "ui/EditFont.h"
#include "ui/EditInteger.h"
#include "ui/EditNumber.h"
#include "ui/EnumerationGroupBox.h"
#include "ui/Fonts.h"

namespace merivo {
namespace {

using testing::TScriptedDialogs;

// An animation whose display settings all differ from the defaults.
class DisplayOptionsDialogTest : public ::testing::Test {
 protected:
  // Every value here differs from what the Default button restores, so a test can tell stored
  // defaults from untouched settings.
  void SetUp() override {
    Sequence.ControlPanelType = 2;
    Sequence.UseHostBackgroundColour = true;
    Sequence.BackgroundColour = 0x123456;
    Sequence.Font = CreateFont("DejaVu Serif", -14, TFontData::TPitch::Default, fsItalic, RGB(255, 255, 255));
    Sequence.ShowButtonTips = false;
  }

  // Checks the values SetUp wrote; the font is compared by name only.
  void ExpectUnchanged() const {
    EXPECT_EQ(Sequence.ControlPanelType, 2);
    EXPECT_TRUE(Sequence.UseHostBackgroundColour);
    EXPECT_EQ(Sequence.BackgroundColour, 0x123456u);
    EXPECT_EQ(Sequence.Font.Name, "DejaVu Serif");
    EXPECT_FALSE(Sequence.ShowButtonTips);
  }

  // Clicking OK or Cancel sets the dialog's result, and OnModal handlers return that result to
  // Execute.
  static int Click(QDialog& Dialog, QPushButton* Button) {
    Button->click();
    return Dialog.result();
  }

  TColonoscopySequence Sequence;
  TScriptedDialogs Dialogs;
};

TEST_F(DisplayOptionsDialogTest, ShowsTheAnimationsSettings) {
  TDisplayOptionsDialog dialog(nullptr, Sequence);
  // The controls already hold the sequence's values while the dialog runs. Returning Rejected
  // makes Execute give false.
  Dialogs.OnModal.push_back([&](QDialog&) {
    EXPECT_EQ(dialog.ControlPanelType->GetValue(), 2);
    EXPECT_TRUE(dialog.UseHostBackgroundColour->GetValue());
    EXPECT_EQ(dialog.BackgroundColour->GetValue(), 0x123456);
    EXPECT_EQ(dialog.CaptionFont->GetValue(), Sequence.Font);
    EXPECT_FALSE(dialog.ShowButtonTips->GetValue());
    return QDialog::Rejected;
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.windowTitle(), "Display Options");
}

TEST_F(DisplayOptionsDialogTest, DefaultThenCancelLeavesTheAnimationUntouched) {
  TDisplayOptionsDialog dialog(nullptr, Sequence);
  // Default changes only the controls: panel type 0, no host background, colour 0x8080FF, Verdana
  // at height 20, and tips shown. Cancel then discards all of it.
  Dialogs.OnModal.push_back([&](QDialog& d) {
    dialog.DefaultButton()->click();
    EXPECT_EQ(dialog.ControlPanelType->GetValue(), 0);
    EXPECT_FALSE(dialog.UseHostBackgroundColour->GetValue());
    EXPECT_EQ(dialog.BackgroundColour->GetValue(), 0x8080FF);
    EXPECT_EQ(dialog.CaptionFont->GetValue().Name, "Verdana");
    EXPECT_EQ(dialog.CaptionFont->GetValue().Height, 20);
    EXPECT_TRUE(dialog.ShowButtonTips->GetValue());
    return Click(d, dialog.CancelButton());
  });
  EXPECT_FALSE(dialog.Execute());
  ExpectUnchanged();
}

TEST_F(DisplayOptionsDialogTest, DefaultThenOkStoresTheDefaults) {
  TDisplayOptionsDialog dialog(nullptr, Sequence);
  // Default followed by OK writes every default into the sequence, including a black, non-styled
  // Verdana font.
  Dialogs.OnModal.push_back([&](QDialog& d) {
    dialog.DefaultButton()->click();
    return Click(d, dialog.OkButton());
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(Sequence.ControlPanelType, 0);
  EXPECT_FALSE(Sequence.UseHostBackgroundColour);
  EXPECT_EQ(Sequence.BackgroundColour, 0x8080FFu);
  EXPECT_EQ(Sequence.Font, CreateFont("Verdana", 20, TFontData::TPitch::Default, 0, RGB(0, 0, 0)));
  EXPECT_TRUE(Sequence.ShowButtonTips);
}

TEST_F(DisplayOptionsDialogTest, OkWithoutChangesConfirmsAndKeepsTheValues) {
  TDisplayOptionsDialog dialog(nullptr, Sequence);
  // No message box may appear when every loaded value passes its check.
  Dialogs.OnModal.push_back([&](QDialog& d) { return Click(d, dialog.OkButton()); });
  EXPECT_TRUE(dialog.Execute());  // the caller marks the animation changed
  ExpectUnchanged();
  EXPECT_EQ(Dialogs.Unscripted, 0);
}

TEST_F(DisplayOptionsDialogTest, EditedValuesReachTheAnimationOnlyThroughOk) {
  TDisplayOptionsDialog dialog(nullptr, Sequence);
  // The scripted answer is what ChooseColor receives. QColor(0, 0, 0x80) is stored as 0x800000,
  // the same as RGB(0, 0, 0x80). Clicking ShowButtonTips toggles it from false to true.
  Dialogs.ColorAnswers = {QColor(0, 0, 0x80)};
  Dialogs.OnModal.push_back([&](QDialog& d) {
    dialog.ControlPanelType->SetValue(1);
    dialog.ShowButtonTips->click();
    dialog.BackgroundColour->ChooseColor();
    EXPECT_EQ(Sequence.ControlPanelType, 2);  // nothing stored yet
    return Click(d, dialog.OkButton());
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(Sequence.ControlPanelType, 1);
  EXPECT_TRUE(Sequence.ShowButtonTips);
  EXPECT_EQ(Sequence.BackgroundColour, 0x800000u);
}

TEST_F(DisplayOptionsDialogTest, AnUnsetChoiceKeepsTheDialogOpen) {
  // Value 9 matches no choice, so the group box reports no value. OK then shows "Value not set."
  // and the dialog stays open until a valid choice is set.
  Sequence.ControlPanelType = 9;  // never written by the editor
  TDisplayOptionsDialog dialog(nullptr, Sequence);
  Dialogs.OnModal.push_back([&](QDialog& d) {
    dialog.OkButton()->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);  // still open
    EXPECT_EQ(Dialogs.MessageTexts(), std::vector<QString>{"Value not set."});
    dialog.ControlPanelType->SetValue(0);
    return Click(d, dialog.OkButton());
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(Sequence.ControlPanelType, 0);
}

TEST_F(DisplayOptionsDialogTest, LaysOutOneAlignedColumnWithTheButtonsCentredBelow) {
  TDisplayOptionsDialog dialog(nullptr, Sequence);
  // LoadValues and Layout are called directly so geometry can be checked without a modal loop;
  // show() gives the widgets their real sizes.
  dialog.LoadValues();
  dialog.Layout();
  dialog.show();

  const auto& items = dialog.Items();
  ASSERT_EQ(items.size(), 5u);
  const QWidget& colour = items[2].Control->Widget();
  const QWidget& font = items[3].Control->Widget();
  EXPECT_EQ(colour.x(), font.x());  // the field column
  EXPECT_EQ(colour.width(), font.width());
  EXPECT_GE(colour.width(), 300);
  // Labels start at x = 4, and the fields start at least 150 pixels to the right of them.
  EXPECT_EQ(items[2].Label->x(), 4);
  EXPECT_GE(colour.x(), items[2].Label->x() + 150);
  for (size_t i = 0; i + 1 < items.size(); ++i) {
    const QWidget& above = items[i].Control->Widget();
    EXPECT_LT(above.geometry().bottom(), items[i + 1].Control->Widget().y()) << i;  // no overlaps
  }
  const QWidget& group = items[0].Control->Widget();
  EXPECT_EQ(group.x() + group.width(), colour.x() + colour.width());  // one right edge

  const auto& buttons = dialog.Buttons();
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[0]->text(), "OK");
  EXPECT_EQ(buttons[2]->text(), "Default");
  // The left margin before OK is compared with the right margin after Default; a difference of at
  // most one pixel counts as centred.
  const int left = buttons[0]->x(), right = dialog.width() - buttons[2]->geometry().right() - 1;
  EXPECT_LE(std::abs(left - right), 1);
  EXPECT_GT(buttons[0]->y(), items[4].Control->Widget().geometry().bottom());
  // Equal minimum and maximum heights mean the dialog cannot be resized vertically.
  EXPECT_EQ(dialog.minimumHeight(), dialog.maximumHeight());

  // Pictures to look at: build/tests/ui/tmp/display-options*.png.
  const char* folder = std::getenv("MERIVO_TEST_TMP");
  // Screenshots are saved only when MERIVO_TEST_TMP is set.
  if (folder) {
    QDir().mkpath(folder);
    EXPECT_TRUE(dialog.grab().save(QString::fromUtf8(folder) + "/display-options.png"));
  }

  // The default font is larger: its row grows and nothing overlaps.
  dialog.DefaultButton()->click();
  for (size_t i = 0; i + 1 < items.size(); ++i) {
    EXPECT_LT(items[i].Control->Widget().geometry().bottom(), items[i + 1].Control->Widget().y()) << i;
  }
  // The font field must be at least as tall as its size hint asks for the larger font.
  EXPECT_GE(font.height(), font.sizeHint().height());
  EXPECT_GT(dialog.Buttons()[0]->y(), items[4].Control->Widget().geometry().bottom());
  if (folder) {
    EXPECT_TRUE(dialog.grab().save(QString::fromUtf8(folder) + "/display-options-defaults.png"));
  }
}

TEST(AutoForm, StoresOnlyAfterEveryFieldPassedItsCheck) {
  TScriptedDialogs dialogs;
  double stepSize = 0.01;
  int32_t updates = 25;
  bool wireframe = false;
  TORVAutoForm form;
  // A Sizeable border with the buttons in a row. The test later expects no Default button and a
  // height that is not fixed.
  form.Setup(TFormBorderStyle::Sizeable, "Simulation", 0, 0, 120, 100, TORVAutoForm::ButtonsInARow, true, true, false);
  auto* step = new TEditNumber(&form);
  step->MinValue = 0.005;
  step->MaxValue = 0.1;
  step->Binding = BindTo(stepSize);
  // AddItem gives a field a label in the column; AddControl adds the check box without one.
  form.AddItem("Step size (s)", *step);
  auto* count = new TEditInteger(&form);
  count->MinValue = 1;
  count->MaxValue = 100;
  count->Binding = BindTo(updates);
  form.AddItem("Steps per update", *count);
  auto* box = new TBooleanCheckBox("Wireframe colon", false, &form);
  box->Binding = BindTo(wireframe);
  form.AddControl(*box);

  dialogs.OnModal.push_back([&](QDialog& d) {
    step->setText("0.02");
    count->setText("250");
    box->click();
    // Only the count, 250, breaks its range of 1 to 100; the step, 0.02, lies inside 0.005 to 0.1.
    form.OkButton()->click();  // refused: the count is out of range
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(dialogs.MessageTexts(), std::vector<QString>{"Value must be in the range 1 to 100."});
    count->setText("50");
    form.OkButton()->click();
    return d.result();
  });
  // The second OK passes every check, so all three bound variables receive their new values at
  // once.
  EXPECT_TRUE(form.Execute());
  EXPECT_DOUBLE_EQ(stepSize, 0.02);
  EXPECT_EQ(updates, 50);
  EXPECT_TRUE(wireframe);
  EXPECT_EQ(form.DefaultButton(), nullptr);
  EXPECT_FALSE(form.FixedHeight);  // sizeable

  form.show();
  EXPECT_EQ(step->x(), count->x());
  EXPECT_EQ(step->width(), count->width());
  form.resize(form.width() + 100, form.height());  // a wider dialog widens the fields
  // After widening, the fields stretch to a right margin of 4 pixels.
  EXPECT_EQ(count->geometry().right() + 1, form.width() - 4);
  if (const char* folder = std::getenv("MERIVO_TEST_TMP")) {
    EXPECT_TRUE(form.grab().save(QString::fromUtf8(folder) + "/auto-form.png"));
  }
}

TEST(AutoForm, ValueAndValueReferenceMustBeOfOneClass) {
  TScriptedDialogs dialogs;
  TORVAutoForm form;
  TColonoscopySequence sequence;
  TORVObject other;
  form.Value = &sequence;
  form.ValueReference = &other;
  try {
    // Execute throws before any modal dialog opens, so ModalDialogs stays empty.
    form.Execute();
    FAIL() << "no exception";
  } catch (const E_ORV& e) {
    EXPECT_EQ(e.Message, "Unable to assign 'ValueReference' to 'Value' object as objects are of different types.");
  }
  EXPECT_TRUE(dialogs.ModalDialogs.empty());
}

}  // namespace
}  // namespace merivo
