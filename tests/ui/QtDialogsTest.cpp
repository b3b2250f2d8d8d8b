// The program's own dialogs, answered from inside their modal loop by a
// zero-delay timer, which fires once the loop runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "ui/Application.h"
#include "ui/ORVForm.h"
#include "ui/internal/QtDialogs.h"

namespace merivo {
namespace {

// Runs Action on a zero-delay timer, so it acts inside the next modal loop. The test fails if the
// active modal widget is not a TDialog.
template <class TDialog, class TAction>
void WhenModal(TAction Action) {
  QTimer::singleShot(0, [Action] {
    auto* dialog = qobject_cast<TDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    Action(*dialog);
  });
}

TEST(QtDialogs, AQuestionShowsItsButtonsAndCaptionAndAnswersWithTheButtonPressed) {
  internal::TQtDialogs dialogs;
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  WhenModal<QMessageBox>([&](QMessageBox& box) {
    caption = box.windowTitle();
    text = box.text();
    icon = box.icon();
    EXPECT_NE(box.button(QMessageBox::Cancel), nullptr);
    // Clicking No must come back as TMessageAnswer::No, and an empty caption shows the
    // application's name.
    box.button(QMessageBox::No)->click();
  });
  TMessageRequest request;
  request.Text = "Task has changed. Do you wish to save?";
  request.Icon = TMessageIcon::Question;
  request.Buttons = TMessageButtons::YesNoCancel;
  EXPECT_EQ(dialogs.ShowMessage(request), TMessageAnswer::No);
  EXPECT_EQ(caption, "Merivo Test");  // no caption given: the application's name
  EXPECT_EQ(text, request.Text);
  EXPECT_EQ(icon, QMessageBox::Question);
}

TEST(QtDialogs, AMessageBoxHoldsTheApplicationsIdleTime) {
  TApplication& application = *TApplication::Instance();
  // A zero idle interval and an active application would run the idle handler on every idle pass,
  // and setting Done to false keeps it asking.
  application.SetIdleInterval(std::chrono::microseconds(0));
  application.ApplicationStateChange(Qt::ApplicationActive);
  QWidget window;
  TORVForm form(window);
  int calls = 0;
  form.SetIdleHandler([&](void*, bool& Done) {
    ++calls;
    Done = false;
  });
  internal::TQtDialogs dialogs;
  int callsBehindTheBox = -1;
  WhenModal<QMessageBox>([&](QMessageBox& box) {
    const int before = calls;
    // Twenty event passes while the box is up must give no idle calls; the twenty after it closes
    // must give at least one.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    callsBehindTheBox = calls - before;
    box.accept();
  });
  dialogs.ShowMessage({});
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(callsBehindTheBox, 0);
  EXPECT_GE(calls, 1);  // and it comes back once the box is gone
  // Puts the application back into the inactive state.
  application.ApplicationStateChange(Qt::ApplicationInactive);
}

TEST(QtDialogs, EscapeOnAQuestionCancels) {
  internal::TQtDialogs dialogs;
  // Rejecting the box stands for Escape and gives Cancel for a YesNoCancel question.
  WhenModal<QMessageBox>([](QMessageBox& box) { box.reject(); });
  TMessageRequest request;
  request.Buttons = TMessageButtons::YesNoCancel;
  EXPECT_EQ(dialogs.ShowMessage(request), TMessageAnswer::Cancel);
}

TEST(QtDialogs, AFileRequestSetsUpTheDialogAndACancelGivesNothing) {
  internal::TQtDialogs dialogs;
  QString title, suffix;
  bool confirms = true;
  WhenModal<QFileDialog>([&](QFileDialog& dialog) {
    title = dialog.windowTitle();
    suffix = dialog.defaultSuffix();
    confirms = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
    dialog.reject();
  });
  TFileRequest request;
  request.Title = "Save animation";
  request.Filter = "Animations (*.mvo)";
  request.DefaultSuffix = "mvo";
  // The request's title and default suffix reach the QFileDialog with overwrite confirmation
  // turned off, and rejecting it gives no path.
  EXPECT_FALSE(dialogs.ChooseFileToSave(request).has_value());
  EXPECT_EQ(title, "Save animation");
  EXPECT_EQ(suffix, "mvo");
  EXPECT_FALSE(confirms);  // the editor asks its own question
}

}  // namespace
}  // namespace merivo
