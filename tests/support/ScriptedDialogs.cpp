/*
 * Answers each dialog request by recording it and taking the next answer from the front of that
 * request's script. An empty script gives the cautious answer and counts the request in
 * Unscripted, except for a message box with only OK.
 */
#include "ScriptedDialogs.h"

namespace merivo::testing {

namespace {

// Shared by the file, colour and font requests. An empty script yields no choice and is counted.
// Otherwise the front entry is returned, and a scripted nullopt stands for the user cancelling.
template <class T>
std::optional<T> Take(std::deque<std::optional<T>>& Script, int& Unscripted) {
  if (Script.empty()) {
    ++Unscripted;
    return std::nullopt;
  }
  std::optional<T> answer = std::move(Script.front());
  Script.pop_front();
  return answer;
}

TMessageAnswer CautiousAnswer(TMessageButtons Buttons) {
  switch (Buttons) {
    case TMessageButtons::YesNo: return TMessageAnswer::No;
    case TMessageButtons::YesNoCancel: return TMessageAnswer::Cancel;
    case TMessageButtons::Ok: break;
  }
  return TMessageAnswer::Ok;
}

}  // namespace

TMessageAnswer TScriptedDialogs::ShowMessage(const TMessageRequest& Request) {
  Messages.push_back(Request);
  if (Answers.empty()) {
    // An OK-only box has a single possible answer, so leaving it unscripted is not counted.
    if (Request.Buttons != TMessageButtons::Ok) ++Unscripted;
    return CautiousAnswer(Request.Buttons);
  }
  // A scripted answer is returned as it is, even if it is not one of the request's buttons.
  const TMessageAnswer answer = Answers.front();
  Answers.pop_front();
  return answer;
}

int TScriptedDialogs::RunModal(QDialog& Dialog) {
  ModalDialogs.push_back(&Dialog);
  if (OnModal.empty()) {
    ++Unscripted;
    return QDialog::Rejected;
  }
  auto action = std::move(OnModal.front());
  OnModal.pop_front();
  // The action's return value becomes the dialog's result, in place of a real modal loop.
  return action(Dialog);
}

std::optional<QString> TScriptedDialogs::ChooseFileToOpen(const TFileRequest& Request) {
  OpenRequests.push_back(Request);
  return Take(FileAnswers, Unscripted);
}

std::optional<QString> TScriptedDialogs::ChooseFileToSave(const TFileRequest& Request) {
  // Open and save requests draw from the one FileAnswers queue, so its answers must be in call
  // order.
  SaveRequests.push_back(Request);
  return Take(FileAnswers, Unscripted);
}

std::optional<QColor> TScriptedDialogs::ChooseColor(QWidget*, const QColor&) {
  ++ColorRequests;
  return Take(ColorAnswers, Unscripted);
}

std::optional<QFont> TScriptedDialogs::ChooseFont(QWidget*, const QFont&) {
  ++FontRequests;
  return Take(FontAnswers, Unscripted);
}

std::vector<QString> TScriptedDialogs::MessageTexts() const {
  std::vector<QString> texts;
  texts.reserve(Messages.size());
  for (const TMessageRequest& message : Messages) texts.push_back(message.Text);
  return texts;
}

}  // namespace merivo::testing
