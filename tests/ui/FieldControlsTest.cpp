/*
 * Tests how the field controls validate, load and store values. ExpectCases types each text and
 * calls Validate, then checks for either silent acceptance or exactly one OK box, owned by the
 * field, with the expected text. Messages name the field by ValueName when it is set, otherwise
 * "Value", and state whichever bounds are checked. Other tests cover binding through BindTo and
 * Blank flags, focus after a refusal, number display precision, group box choices, the three-state
 * check box, and the colour and font editors' dialogs.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "foundation/Exceptions.h"
#include "support/ScriptedDialogs.h"
#include "ui/BooleanCheckBox.h"
#include "ui/EditColor.h"
#include "ui/EditFont.h"
#include "ui/EditInteger.h"
#include "ui/EditNumber.h"
#include "ui/EnumerationGroupBox.h"
#include "ui/Fonts.h"

namespace merivo {
namespace {

using testing::TScriptedDialogs;

// One accept/refuse case: the text typed and the message it draws (empty:
// accepted).
struct TFieldCase {
  const char* Text;
  const char* Message;
};

// Each case gets its own TScriptedDialogs, so only that case's messages are counted. An empty
// Message means the text must be accepted.
template <class TField>
void ExpectCases(TField& Field, std::initializer_list<TFieldCase> Cases) {
  for (const TFieldCase& c : Cases) {
    TScriptedDialogs dialogs;
    Field.setText(c.Text);
    const bool accepted = Field.Validate();
    SCOPED_TRACE(c.Text);
    if (*c.Message == '\0') {
      EXPECT_TRUE(accepted);
      EXPECT_TRUE(dialogs.Messages.empty());
    } else {
      EXPECT_FALSE(accepted);
      ASSERT_EQ(dialogs.Messages.size(), 1u);
      EXPECT_EQ(dialogs.Messages[0].Text, c.Message);
      EXPECT_EQ(dialogs.Messages[0].Owner, &Field);  // owned by the field
      EXPECT_TRUE(dialogs.Messages[0].Caption.isEmpty());
      EXPECT_EQ(dialogs.Messages[0].Buttons, TMessageButtons::Ok);
    }
  }
}

TEST(EditInteger, AcceptsAndRefusesByItsLimits) {
  TEditInteger field;
  // With no limits set, 99999999999 is refused because it lies beyond the 32-bit range, and blank
  // and fractional texts are refused too.
  ExpectCases(field, {{"123456", ""}, {"-7", ""}, {"abc", "Invalid value."}, {"", "Invalid value."},
                      {"1.5", "Invalid value."}, {"99999999999", "Invalid value."}});  // as made: any integer

  field.MinValue = 1;
  field.MaxValue = 20;
  ExpectCases(field, {{"1", ""}, {"20", ""}, {"21", "Value must be in the range 1 to 20."},
                      {"0", "Value must be in the range 1 to 20."}});

  // With a ValueName and only the minimum checked, the message names the field and states that
  // single bound.
  field.ValueName = "Count";
  field.CheckMaxValue = false;
  ExpectCases(field, {{"500", ""}, {"0", "'Count' must be greater than or equal to 1."}, {"x", "'Count' is invalid."}});

  field.CheckMinValue = false;
  field.CheckMaxValue = true;
  ExpectCases(field, {{"-500", ""}, {"21", "'Count' must be less than or equal to 20."}});

  // AllowBlank accepts both an empty and a whitespace-only text. A disabled field accepts
  // anything, even "abc".
  field.AllowBlank = true;
  ExpectCases(field, {{"", ""}, {"  ", ""}});
  field.setEnabled(false);
  ExpectCases(field, {{"abc", ""}});
}

TEST(EditInteger, ARefusedFieldTakesTheFocusWithItsWholeTextSelected) {
  TScriptedDialogs dialogs;
  QWidget window;
  auto* field = new TEditInteger(&window);
  field->MinValue = 1;
  field->MaxValue = 20;
  window.show();
  field->setText("21");
  EXPECT_FALSE(field->Validate());
  // Any of the three focus checks is enough; the refused text must also be fully selected.
  EXPECT_TRUE(field->hasFocus() || QApplication::focusWidget() == field || field->window()->focusWidget() == field);
  EXPECT_EQ(field->selectedText(), "21");
}

TEST(EditInteger, StoresAndLoadsThroughItsBindingAndBlankFlag) {
  int32_t stored = 7;
  bool blank = false;
  TEditInteger field;
  field.Binding = BindTo(stored);
  field.Blank = &blank;
  field.LoadValue();
  EXPECT_EQ(field.text(), "7");
  field.setText("12");
  field.StoreValue();
  EXPECT_EQ(stored, 12);

  // With AllowBlank, storing an empty text sets the blank flag and leaves the bound value at 12.
  // LoadValue then shows the blank as an empty text and replaces "3".
  field.AllowBlank = true;
  field.setText("");
  field.StoreValue();
  EXPECT_TRUE(blank);
  EXPECT_EQ(stored, 12);
  field.setText("3");
  field.LoadValue();  // blank shows as an empty text
  EXPECT_EQ(field.text(), "");

  // SetDefaultValue puts DefaultValue into the text when UseDefault is set.
  field.UseDefault = true;
  field.DefaultValue = 5;
  field.SetDefaultValue();
  EXPECT_EQ(field.text(), "5");
}

TEST(EditNumber, RefusesOutsideItsLimitsNamingThemAsShown) {
  TEditNumber field;
  // "0,5" is refused because only a dot works as the decimal separator.
  ExpectCases(field, {{"1e10", ""}, {"-3.25", ""}, {"abc", "Invalid value."}, {"0,5", "Invalid value."}});

  field.MinValue = 0.005;
  field.MaxValue = 0.1;
  ExpectCases(field, {{"0.2", "Value must be in the range 0.005 to 0.1."}, {"0.05", ""}, {"abc", "Invalid value."}});
  field.ValueName = "Time step";
  ExpectCases(field, {{"0.001", "'Time step' must be in the range 0.005 to 0.1."}});
}

TEST(EditNumber, OnlyAMaximumMakesTheRangeFromZero) {
  TEditNumber field;
  field.MaxValue = 0.1;
  // Setting only MaxValue keeps a checked minimum of 0. Turning the minimum check off changes the
  // message to the maximum alone.
  ExpectCases(field, {{"-0.01", "Value must be in the range 0 to 0.1."}, {"0", ""}, {"0.1", ""}});
  field.CheckMinValue = false;
  ExpectCases(field, {{"-5", ""}, {"0.2", "Value must be less than or equal to 0.1."}});
  field.CheckMinValue = true;
  field.CheckMaxValue = false;
  ExpectCases(field, {{"-5", "Value must be greater than or equal to 0."}});
}

TEST(EditNumber, ComparesWithTheBoundsAsTheyAreShown) {
  TEditNumber field;
  field.SetPrecision(2);
  field.MinValue = 0.123;  // shown as 0.12
  field.MaxValue = 0.5;
  // Texts and bounds are compared after rounding to the displayed precision. With precision 2,
  // "0.119" shows as 0.12 and is accepted, while "0.11" is refused.
  ExpectCases(field, {{"0.12", ""}, {"0.119", ""} /* shown as 0.12 */, {"0.11", "Value must be in the range 0.12 to 0.5."}});

  field.SetDisplayFormat(enfDecimalPlaces);
  field.MinValue = 0.126;  // shown as 0.13 with two decimals
  // In decimal-places format, 0.126 shows as 0.13 and the maximum as 0.50.
  ExpectCases(field, {{"0.13", ""}, {"0.12", "Value must be in the range 0.13 to 0.50."}});
}

TEST(EditNumber, TidiesItsTextAndClampsTheValueToItsRange) {
  TEditNumber field;
  field.setText("0.123456789");
  // SetPrecision reformats the text already present, and the decimal-places format pads 2 to
  // "2.000".
  field.SetPrecision(3);
  EXPECT_EQ(field.text(), "0.123");
  field.SetDisplayFormat(enfDecimalPlaces);
  field.SetValue(2);
  EXPECT_EQ(field.text(), "2.000");

  field.MinValue = 0;
  field.MaxValue = 1;
  // GetValue clamps the 2 in the text to the new maximum of 1, and it throws when the text is not
  // a number.
  EXPECT_DOUBLE_EQ(field.GetValue(), 1.0);
  field.setText("x");
  EXPECT_THROW(field.GetValue(), E_ORV_InvalidNumber);

  double stored = 0;
  field.Binding = BindTo(stored);
  field.setText("0.25");
  field.StoreValue();
  EXPECT_DOUBLE_EQ(stored, 0.25);
}

TEST(EnumerationGroupBox, ValueIsTheCheckedChoiceAndNoChoiceIsRefused) {
  TScriptedDialogs dialogs;
  TEnumerationGroupBox box("Control panel type");
  int changes = 0;
  box.OnChange = [&] { ++changes; };
  box.AddChoice("Small with marble effect:", 0);
  box.AddChoice("Small:", 1);
  box.AddChoice("Large:", 2);
  // With no choice checked, GetValue gives -1 and Validate refuses with an application-level box.
  EXPECT_EQ(box.GetValue(), -1);
  EXPECT_FALSE(box.Validate());
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].Text, "Value not set.");
  EXPECT_EQ(dialogs.Messages[0].Owner, nullptr);  // an application box

  box.SetValue(2);
  EXPECT_EQ(box.GetValue(), 2);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(box.Validate());
  // A value that matches no choice leaves every choice unchecked, so GetValue gives -1 again.
  box.SetValue(7);  // no choice carries it
  EXPECT_EQ(box.GetValue(), -1);
  box.ValueName = "Panel";
  EXPECT_FALSE(box.Validate());
  EXPECT_EQ(dialogs.Messages.back().Text, "'Panel' not set.");
  EXPECT_GE(box.GetPreferredWidth(), 100);
  // Preferred width and extra spacing are what the dialog layout reads for this control.
  EXPECT_EQ(box.GetExtraSpacing(), 4);
}

TEST(BooleanCheckBox, BlankIsTheThirdStateAndIsRefusedUnlessAllowed) {
  TScriptedDialogs dialogs;
  TBooleanCheckBox box("Show button tips", true);
  // The caption gets a colon added.
  EXPECT_EQ(box.text(), "Show button tips:");
  bool value = true, blank = true;
  box.Binding = BindTo(value);
  box.Blank = &blank;
  // A set blank flag loads the third state, which Validate refuses until blanks are allowed.
  // Storing false afterwards clears the blank flag as well.
  box.LoadValue();
  EXPECT_TRUE(box.IsBlank());
  EXPECT_FALSE(box.Validate());
  EXPECT_EQ(dialogs.MessageTexts(), std::vector<QString>{"Invalid value."});

  box.SetAllowBlank(true);
  EXPECT_TRUE(box.Validate());
  box.SetValue(false);
  box.StoreValue();
  EXPECT_FALSE(value);
  EXPECT_FALSE(blank);
}

TEST(EditColor, TheColourDialogChangesTheValueOnlyWhenConfirmed) {
  TScriptedDialogs dialogs;
  TEditColor edit;
  int changes = 0;
  edit.OnChanged = [&] { ++changes; };
  edit.SetValue(0x8080FF);
  // The first answer, nullopt, is a cancelled colour dialog that leaves the value alone and does
  // not fire OnChanged. The second sets RGB(0x10, 0x20, 0x30) and fires it once.
  dialogs.ColorAnswers = {std::nullopt, QColor(0x10, 0x20, 0x30)};
  edit.ChooseColor();
  EXPECT_EQ(edit.GetValue(), 0x8080FF);
  EXPECT_EQ(changes, 0);
  edit.ChooseColor();
  EXPECT_EQ(edit.GetValue(), RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(edit.Validate());
}

TEST(EditFont, ShowsTheFontOnTheInverseOfItsColourAndKeepsTheColourThroughTheDialog) {
  TScriptedDialogs dialogs;
  TFontData bound = CreateFont("Verdana", 20, TFontData::TPitch::Default, 0, RGB(0, 0, 0xFF));
  TEditFont edit;
  edit.Bind(BindTo(bound));
  // The control shows the sample "abcdefg" on the inverse of the font colour, so blue gives a
  // yellow background.
  EXPECT_EQ(edit.text(), "abcdefg");
  EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0x00));

  QFont chosen("DejaVu Serif");
  chosen.setPixelSize(14);
  chosen.setItalic(true);
  dialogs.FontAnswers = {chosen};
  // ChooseFont changes only the control. StoreValue then writes the name, italic, and pixel size
  // 14 as height -14, and keeps the bound blue colour.
  edit.ChooseFont();
  EXPECT_EQ(bound.Name, "Verdana");  // not before StoreValue
  edit.StoreValue();
  EXPECT_EQ(bound.Name, "DejaVu Serif");
  EXPECT_EQ(bound.Height, -14);
  EXPECT_TRUE(bound.Italic);
  EXPECT_EQ(bound.Color, static_cast<uint32_t>(RGB(0, 0, 0xFF)));
}

}  // namespace
}  // namespace merivo
