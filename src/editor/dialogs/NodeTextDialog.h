#pragma once
// The text of a frame, shown as its caption while the frame is current.
// Enter confirms the dialog rather than starting a new line.

#include <string>

#include "ui/ORVDialog.h"

class QPlainTextEdit;

namespace merivo {

class TNodeTextDialog : public TORVDialog {
 public:
  explicit TNodeTextDialog(QWidget* Owner = nullptr);
  bool Execute(std::string& Text);

  QPlainTextEdit* NodeTextControl = nullptr;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};

}  // namespace merivo
