/*
 * Tests that message boxes, modal dialogs and file requests all go through whichever IDialogs is
 * current, so a TScriptedDialogs on the stack records each request and supplies scripted answers.
 * Overrides stack and unwind as their scopes close. The tests also check the icon, buttons, owner
 * and caption each helper sets, the cautious answers given when nothing is scripted, and the text
 * built from exceptions and release failures.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "foundation/Exceptions.h"
#include "support/ScriptedDialogs.h"
#include "ui/Dialogs.h"
#include "ui/ExceptionMessageBox.h"
#include "ui/ReleaseMessages.h"

namespace merivo {
namespace {

using testing::TScriptedDialogs;

// Each TScriptedDialogs takes over Dialogs() while it lives. The inner one records only its own
// request, and its destruction hands control back to the outer one and then to the program's
// dialogs.
TEST(Dialogs, OverridesNestAndEndInReverseOrder) {
  IDialogs& programDialogs = Dialogs();
  {
    TScriptedDialogs outer;
    EXPECT_EQ(&Dialogs(), &outer);
    {
      TScriptedDialogs inner;
      EXPECT_EQ(&Dialogs(), &inner);
      ShowMessage(nullptr, "inner");
      EXPECT_EQ(inner.MessageTexts(), std::vector<QString>{"inner"});
      EXPECT_TRUE(outer.Messages.empty());
    }
    EXPECT_EQ(&Dialogs(), &outer);
  }
  EXPECT_EQ(&Dialogs(), &programDialogs);
}

TEST(Dialogs, CommonBoxesCarryTheirIconButtonsOwnerAndCaption) {
  TScriptedDialogs dialogs;
  QWidget owner;
  // AskQuestion consumes the single scripted answer. The four show calls need none, so Unscripted
  // stays at zero.
  dialogs.Answers = {TMessageAnswer::No};
  EXPECT_EQ(AskQuestion(&owner, "Task has changed. Do you wish to save?", "Query"), TMessageAnswer::No);
  ShowInformation(nullptr, "i");
  ShowWarning(nullptr, "w");
  ShowError(nullptr, "e");
  ShowMessage(nullptr, "m");

  ASSERT_EQ(dialogs.Messages.size(), 5u);
  const TMessageRequest& question = dialogs.Messages[0];
  EXPECT_EQ(question.Owner, &owner);
  EXPECT_EQ(question.Caption, "Query");
  EXPECT_EQ(question.Icon, TMessageIcon::Question);
  EXPECT_EQ(question.Buttons, TMessageButtons::YesNoCancel);
  const TMessageIcon icons[] = {TMessageIcon::Information, TMessageIcon::Warning, TMessageIcon::Error,
                                TMessageIcon::None};
  // Indices 1 to 4 map to icons[0] to icons[3]: information, warning, error, then the plain
  // message with no icon.
  for (size_t i = 1; i < 5; ++i) {
    EXPECT_EQ(dialogs.Messages[i].Icon, icons[i - 1]);
    EXPECT_EQ(dialogs.Messages[i].Buttons, TMessageButtons::Ok);
    EXPECT_TRUE(dialogs.Messages[i].Caption.isEmpty());
  }
  EXPECT_EQ(dialogs.Unscripted, 0);
}

// With nothing scripted, a YesNoCancel question gives Cancel, a YesNo question gives No, a modal
// run gives Rejected and a file choice gives nothing. Each of these adds one to Unscripted, four
// in all.
TEST(Dialogs, UnscriptedRequestsGetTheCautiousAnswerAndAreCounted) {
  TScriptedDialogs dialogs;
  EXPECT_EQ(AskQuestion(nullptr, "q"), TMessageAnswer::Cancel);
  EXPECT_EQ(AskQuestion(nullptr, "q", {}, TMessageButtons::YesNo), TMessageAnswer::No);
  QDialog dialog;
  EXPECT_EQ(RunModal(dialog), QDialog::Rejected);
  EXPECT_FALSE(Dialogs().ChooseFileToOpen({}).has_value());
  EXPECT_EQ(dialogs.Unscripted, 4);
}

// The scripted handler gets the very dialog passed to RunModal. Its return value becomes
// RunModal's result, and the dialog is recorded in ModalDialogs.
TEST(Dialogs, AModalScriptActsOnTheDialogItWasGiven) {
  TScriptedDialogs dialogs;
  dialogs.OnModal.push_back([](QDialog& dialog) {
    dialog.setObjectName("seen");
    dialog.accept();
    return dialog.result();
  });
  QDialog dialog;
  EXPECT_EQ(RunModal(dialog), QDialog::Accepted);
  EXPECT_EQ(dialog.objectName(), "seen");
  EXPECT_EQ(dialogs.ModalDialogs, std::vector<QDialog*>{&dialog});
}

TEST(ShowExceptionMessage, ShowsTheSentenceOfTheFailureInAWarningBox) {
  TScriptedDialogs dialogs;
  QWidget owner;
  // Called without an exception pointer inside a catch, ShowExceptionMessage reports the exception
  // being handled. The second call passes one explicitly. The text is a category sentence, then
  // the message with a full stop added.
  try {
    throw E_ORV_InvalidArg("Count is negative");
  } catch (...) {
    ShowExceptionMessage(&owner);
  }
  ShowExceptionMessage(nullptr, std::make_exception_ptr(std::bad_alloc()));

  ASSERT_EQ(dialogs.Messages.size(), 2u);
  EXPECT_EQ(dialogs.Messages[0].Text, "Invalid argument. Count is negative.");
  EXPECT_EQ(dialogs.Messages[0].Owner, &owner);
  EXPECT_EQ(dialogs.Messages[0].Icon, TMessageIcon::Warning);
  EXPECT_TRUE(dialogs.Messages[0].Caption.isEmpty());
  EXPECT_EQ(dialogs.Messages[1].Text, "Out of memory.");
  EXPECT_EQ(dialogs.Messages[1].Owner, nullptr);
}

TEST(ShowReleaseFailureMessage, IsAPlainBoxOfTheApplication) {
  TScriptedDialogs dialogs;
  // A release failure goes to an application-level box: no owner, no icon, only OK and no caption.
  ShowReleaseFailureMessage("Failed to free COM object 'OpenGLContext' due to non-zero reference count (1).");
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].Owner, nullptr);
  EXPECT_EQ(dialogs.Messages[0].Icon, TMessageIcon::None);
  EXPECT_EQ(dialogs.Messages[0].Buttons, TMessageButtons::Ok);
  EXPECT_TRUE(dialogs.Messages[0].Caption.isEmpty());
}

}  // namespace
}  // namespace merivo
