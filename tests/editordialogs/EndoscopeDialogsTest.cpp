/*
 * Tests for the endoscope properties dialog and the two endoscope file dialogs, each run through a
 * scripted modal handler that fills fields and presses OK or returns a result directly. A
 * TScriptedDialogs object holds the queued handlers and records message boxes and file requests,
 * so each test checks both the dialog's outcome and what it reported. The properties tests cover
 * defaults, refusal of out-of-range fields with their range message, silent clamping, the Default
 * button, cancelling and tab order. The file-dialog tests cover the blank-field checks and the
 * Browse button.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

#include <vector>

#include "DialogTestSupport.h"
#include "editor/dialogs/EndoscopeFileDialogs.h"
#include "editor/dialogs/EndoscopePropertiesDialog.h"
#include "support/ScriptedDialogs.h"
#include "ui/EditInteger.h"
#include "ui/EditNumber.h"

namespace merivo {
namespace {

using testing::TScriptedDialogs;

// Fixture holding the scripted dialogs and the parameters each Run edits; Parameters start as the
// defaults, so a refused run can be checked by comparing them with DefaultEndoscopeParameters.
class EndoscopePropertiesTest : public ::testing::Test {
 protected:
  // Runs the dialog on Parameters; Fill acts before OK.
  bool Run(const std::function<void(TEndoscopePropertiesDialog&)>& Fill) {
    // Queued before Execute so that the dialog's modal run finds it.
    Dialogs.OnModal.push_back(testing::FillAndPressOk<TEndoscopePropertiesDialog>(Fill));
    TEndoscopePropertiesDialog dialog;
    // The second argument is what the Default button refills the fields with, as the Default test
    // below shows; Run returns whether OK was accepted.
    return dialog.Execute(Parameters, DefaultEndoscopeParameters);
  }

  TScriptedDialogs Dialogs;
  TEndoscopeParameters Parameters = DefaultEndoscopeParameters;
};

// Pressing OK without touching a field must store the values the fields showed, with no message.
TEST_F(EndoscopePropertiesTest, FactoryDefaultsConfirmedKeepTheStiffnessAndRoundAsShown) {
  ASSERT_TRUE(Run([](auto&) {}));
  EXPECT_TRUE(Dialogs.MessageTexts().empty());
  EXPECT_EQ(Parameters.StretchingCoefficient, 11800.0f);
  EXPECT_EQ(Parameters.TipSphereRadius, 0.007f);
  EXPECT_EQ(Parameters.MeshAxialResolutionInAngulationSection, 0.013f);
  EXPECT_EQ(Parameters.NumLinks, 16);
  EXPECT_EQ(Parameters.NumSides, 50);
  EXPECT_EQ(Parameters.CameraOffset, DefaultEndoscopeParameters.CameraOffset);
  EXPECT_EQ(Parameters.ChannelOffset, DefaultEndoscopeParameters.ChannelOffset);
  EXPECT_EQ(Parameters.CameraAngle, 80.0f);
}

TEST_F(EndoscopePropertiesTest, CheckedFieldsRefuseWithTheirRangeAndKeepTheParameters) {
  struct Case {
    const char* Name;
    std::function<void(TEndoscopePropertiesDialog&)> Fill;
    const char* Message;
  };
  // Each case breaks one checked field; the loop expects exactly one message, carrying that
  // field's range, and untouched Parameters.
  const Case cases[] = {
      {"total below the tip section",
       [](auto& d) {
         // Setting the tip-section links to 6 first raises the lower bound of the total to 6, so a
         // total of 5 is refused with the range 6 to 64.
         d.NumAngulationSectionLinksControl->setText("6");
         d.NumLinksControl->setText("5");
       },
       "Value must be in the range 6 to 64."},
      {"physical diameter", [](auto& d) { d.NumberFields[9]->setText("0.05"); }, "Value must be in the range 0.0010 to 0.0300."},
      {"camera angle", [](auto& d) { d.NumberFields[11]->setText("20"); }, "Value must be in the range 50 to 180."},
      {"angulation links", [](auto& d) { d.NumAngulationSectionLinksControl->setText("11"); }, "Value must be in the range 0 to 10."},
      {"sides", [](auto& d) { d.NumSidesControl->setText("200"); }, "Value must be in the range 3 to 128."},
      {"mesh resolution", [](auto& d) { d.NumberFields[19]->setText("0"); }, "Value must be in the range 0.001 to 1.000."},
      {"clamped field without a number", [](auto& d) { d.NumberFields[1]->setText("stiff"); }, "Invalid value."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Messages accumulate across iterations in the shared fixture, so they are cleared before each
    // case.
    Dialogs.Messages.clear();
    EXPECT_FALSE(Run(c.Fill));
    ASSERT_EQ(Dialogs.MessageTexts().size(), 1u);
    EXPECT_EQ(Dialogs.MessageTexts()[0], c.Message);
    // Parameters is never reset inside the loop, so this also proves that every earlier refused
    // run wrote nothing.
    EXPECT_EQ(Parameters, DefaultEndoscopeParameters);
  }
}

// Clamped fields are pulled to their nearest bound instead of refused: 2 becomes 1.0, 75 becomes
// 50 and 5e6 becomes 1000000.
TEST_F(EndoscopePropertiesTest, ClampedFieldsAreBroughtIntoTheirLimitsSilently) {
  ASSERT_TRUE(Run([](auto& d) {
    // With zero tip-section links, a total of 1 lies within range and is kept as 1.
    d.NumAngulationSectionLinksControl->setText("0");
    d.NumLinksControl->setText("1");
    d.NumberFields[13]->setText("2");     // camera offset X
    d.NumberFields[1]->setText("75");     // bending coefficient
    d.NumberFields[0]->setText("5e6");    // stretching coefficient
  }));
  EXPECT_TRUE(Dialogs.MessageTexts().empty());
  EXPECT_EQ(Parameters.NumLinks, 1);
  EXPECT_EQ(Parameters.CameraOffset.X, 1.0f);
  EXPECT_EQ(Parameters.BendingCoefficient, 50.0f);
  EXPECT_EQ(Parameters.StretchingCoefficient, 1000000.0f);
}

// Parameters differ from the defaults, so the fields can be seen to show them first and to change
// only when Default is clicked.
TEST_F(EndoscopePropertiesTest, DefaultRefillsTheFieldsAndCancelChangesNothing) {
  Parameters.NumLinks = 30;
  Parameters.BendingCoefficient = 7;
  Dialogs.OnModal.push_back([](QDialog& d) {
    auto& dialog = dynamic_cast<TEndoscopePropertiesDialog&>(d);
    EXPECT_EQ(dialog.NumLinksControl->text(), "30");
    testing::Button(d, "Default").click();
    EXPECT_EQ(dialog.NumLinksControl->text(), "16");
    EXPECT_EQ(dialog.NumberFields[1]->text(), "3");
    EXPECT_EQ(dialog.NumberFields[9]->text(), "0.0150");
    EXPECT_EQ(dialog.NumberFields[11]->text(), "80");
    // Returning Rejected ends the modal run without OK, so the refilled fields must not reach
    // Parameters.
    return QDialog::Rejected;
  });
  TEndoscopePropertiesDialog dialog;
  EXPECT_FALSE(dialog.Execute(Parameters, DefaultEndoscopeParameters));
  EXPECT_EQ(Parameters.NumLinks, 30);
  EXPECT_EQ(Parameters.BendingCoefficient, 7.0f);
}

// Tab goes down the left column, then down the right one, as the fields
// read, and each label names its field.
TEST(EndoscopePropertiesLayoutTest, TabVisitsTheFieldsInReadingOrder) {
  // The dialog is shown and events are processed so that layout has placed the widgets before
  // their positions are read.
  TEndoscopePropertiesDialog dialog;
  dialog.show();
  QApplication::processEvents();
  std::vector<QPoint> visited;
  QWidget* widget = dialog.NumLinksControl;
  // Walking the focus chain from NumLinksControl until it comes back visits the chain once; only
  // line edits are recorded, as positions in dialog coordinates.
  do {
    if (qobject_cast<QLineEdit*>(widget)) visited.push_back(widget->mapTo(&dialog, QPoint(0, 0)));
    widget = widget->nextInFocusChain();
  } while (widget != dialog.NumLinksControl);
  // The count catches a field dropping out of the tab chain, which the order check alone would not
  // notice.
  ASSERT_EQ(visited.size(), 26u);
  for (std::size_t i = 1; i < visited.size(); ++i) {
    const QPoint before = visited[i - 1], now = visited[i];
    // A field counts as left column when its top-left corner lies left of the dialog's middle.
    const auto column = [&](QPoint field) { return field.x() < dialog.width() / 2 ? 0 : 1; };
    const bool sameColumnBelow = column(now) == column(before) && now.y() > before.y();
    const bool sameRowRight = now.y() == before.y() && now.x() > before.x();
    const bool nextColumnTop = column(now) > column(before) && now.y() < before.y();
    // Each step must go down its column, right along the same row, or up to the top of the next
    // column; i names the offending step.
    EXPECT_TRUE(sameColumnBelow || sameRowRight || nextColumnTop) << i;
  }
  // Every label needs a buddy so that its mnemonic moves focus to the field it names.
  for (QLabel* label : dialog.findChildren<QLabel*>()) EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
}

// One dialog object is reused across the cases, so each run sets all three fields itself.
TEST(EndoscopeFileDialogsTest, NewAnimationRequiresTheEndoscopeAndTheWallTexture) {
  TScriptedDialogs dialogs;
  struct Case {
    const char *Endoscope, *Wall, *Mesentery;
    const char* Message;  // empty: accepted
  };
  const Case cases[] = {
      {"", "wall.bmp", "", "Endoscope field must not be blank"},
      {"scope.end", "", "mes.bmp", "Colon wall texture field must not be blank"},
      {"scope.end", "wall.bmp", "", ""},
  };
  TNewAnimationDialog dialog;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    dialogs.Messages.clear();
    QWidget* focused = nullptr;
    // The handler captures by reference so it can report the focused widget back out of the modal
    // run; the dialog is shown so that focus can actually move.
    dialogs.OnModal.push_back([&](QDialog& d) {
      d.show();
      dialog.EndoscopeControl->setText(c.Endoscope);
      dialog.ColonWallTextureControl->setText(c.Wall);
      dialog.MesenteryTextureControl->setText(c.Mesentery);
      const int result = testing::PressOk(d);
      // Read after the refused OK to see which field the dialog sent focus to.
      focused = d.focusWidget();
      d.hide();
      return result;
    });
    std::string endoscope = "old.end", wall = "old.bmp", mesentery = "old2.bmp";
    const bool accepted = dialog.Execute(endoscope, wall, mesentery);
    EXPECT_EQ(accepted, !*c.Message);
    if (accepted) {
      EXPECT_EQ(endoscope, c.Endoscope);
      EXPECT_EQ(wall, c.Wall);
      EXPECT_EQ(mesentery, c.Mesentery);
    } else {
      ASSERT_EQ(dialogs.MessageTexts().size(), 1u);
      EXPECT_EQ(dialogs.MessageTexts()[0], c.Message);
      // Focus goes to the blank field: the wall texture when an endoscope was given, otherwise the
      // endoscope field.
      EXPECT_EQ(focused, *c.Endoscope ? dialog.ColonWallTextureControl : dialog.EndoscopeControl);
      // A refused run leaves the caller's strings as they were.
      EXPECT_EQ(endoscope, "old.end");
    }
  }
}

// The chosen file sits in a scopes subfolder, so the test can see BrowseFolder take that file's
// folder.
TEST(EndoscopeFileDialogsTest, ChangeEndoscopeBrowsesEndoscopeFiles) {
  TScriptedDialogs dialogs;
  TChangeEndoscopeDialog dialog;
  const QString chosen = QDir::tempPath() + "/scopes/long.end";
  // FileAnswers supplies what the file dialog returns in place of a user's choice.
  dialogs.FileAnswers.push_back(chosen);
  dialogs.OnModal.push_back([&](QDialog& d) {
    EXPECT_EQ(dialog.EndoscopeControl->text(), "first.end");
    testing::Button(d, "Browse").click();
    EXPECT_EQ(dialog.EndoscopeControl->text(), chosen);
    EXPECT_EQ(dialog.BrowseFolder, QDir::tempPath() + "/scopes");
    return testing::PressOk(d);
  });
  std::string name = "first.end";
  ASSERT_TRUE(dialog.Execute(name));
  EXPECT_EQ(name, chosen.toStdString());
  ASSERT_EQ(dialogs.OpenRequests.size(), 1u);
  EXPECT_EQ(dialogs.OpenRequests[0].Filter, "Endoscope files (*.end)");
  EXPECT_EQ(dialogs.OpenRequests[0].DefaultSuffix, "end");
  // The open request starts from the field's current value.
  EXPECT_EQ(dialogs.OpenRequests[0].FileName, "first.end");

  // The same dialog runs again with its field cleared, which must be refused with the blank-field
  // message.
  dialogs.OnModal.push_back(testing::FillAndPressOk<TChangeEndoscopeDialog>(
      [](auto& d) { d.EndoscopeControl->clear(); }));
  EXPECT_FALSE(dialog.Execute(name));
  EXPECT_EQ(dialogs.MessageTexts().back(), "Endoscope field must not be blank");
}

}  // namespace
}  // namespace merivo
