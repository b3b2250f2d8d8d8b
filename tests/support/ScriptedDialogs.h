#pragma once
// A stand-in for every message box and modal dialog of the windows under
// test: it records what would have been shown and answers from a script, so
// that no test blocks. Install it for a test's lifetime:
//
//   TScriptedDialogs dialogs;           // in force until it is destroyed
//   dialogs.Answers.push_back(TMessageAnswer::Yes);
//   dialogs.OnModal.push_back([](QDialog& d) { ...; return QDialog::Accepted; });
//   ... act on the window ...
//   EXPECT_EQ(dialogs.Messages.at(0).Text, "Task has changed. Do you wish to save?");
//
// Unscripted requests get the cautious answer: OK for an OK box, Cancel for a
// question with Cancel (No without), Rejected for a modal run, nothing for a
// file, colour or font request. Each unscripted request is counted in
// Unscripted, so a test can insist that everything was foreseen.

#include <QDialog>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "ui/Dialogs.h"

namespace merivo::testing {

class TScriptedDialogs final : public IDialogs {
 public:
  TScriptedDialogs() : Override(*this) {}

  TMessageAnswer ShowMessage(const TMessageRequest& Request) override;
  int RunModal(QDialog& Dialog) override;
  std::optional<QString> ChooseFileToOpen(const TFileRequest& Request) override;
  std::optional<QString> ChooseFileToSave(const TFileRequest& Request) override;
  std::optional<QColor> ChooseColor(QWidget* Owner, const QColor& Initial) override;
  std::optional<QFont> ChooseFont(QWidget* Owner, const QFont& Initial) override;

  // The texts of the message boxes shown so far, in order.
  std::vector<QString> MessageTexts() const;

  // Scripts, taken from the front.
  std::deque<TMessageAnswer> Answers;
  // Each runs in place of the modal loop: it may fill fields and click
  // buttons; its result is the dialog's result.
  std::deque<std::function<int(QDialog&)>> OnModal;
  std::deque<std::optional<QString>> FileAnswers;
  std::deque<std::optional<QColor>> ColorAnswers;
  std::deque<std::optional<QFont>> FontAnswers;

  // What was asked.
  std::vector<TMessageRequest> Messages;
  std::vector<QDialog*> ModalDialogs;  // valid only while those dialogs live
  std::vector<TFileRequest> OpenRequests;
  std::vector<TFileRequest> SaveRequests;
  int ColorRequests = 0;
  int FontRequests = 0;
  int Unscripted = 0;

 private:
  TDialogsOverride Override;
};

}  // namespace merivo::testing
