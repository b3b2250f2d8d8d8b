#pragma once
// The dialogs a program shows: Qt's message boxes and its file, colour and
// font dialogs.

#include "ui/Dialogs.h"

namespace merivo::internal {

class TQtDialogs final : public IDialogs {
 public:
  TMessageAnswer ShowMessage(const TMessageRequest& Request) override;
  int RunModal(QDialog& Dialog) override;
  std::optional<QString> ChooseFileToOpen(const TFileRequest& Request) override;
  std::optional<QString> ChooseFileToSave(const TFileRequest& Request) override;
  std::optional<QColor> ChooseColor(QWidget* Owner, const QColor& Initial) override;
  std::optional<QFont> ChooseFont(QWidget* Owner, const QFont& Initial) override;
};

}  // namespace merivo::internal
