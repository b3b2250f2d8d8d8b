#pragma once
// The description a task version is saved with.

#include <string>

#include "ui/ORVDialog.h"

class QPlainTextEdit;

namespace merivo {

class TTaskVersionInfoDialog : public TORVDialog {
 public:
  explicit TTaskVersionInfoDialog(QWidget* Owner = nullptr);

  // Edits Description; false when cancelled (Esc too), Description unchanged.
  bool Execute(std::string& Description);

  QPlainTextEdit* TaskVersionDescriptionControl = nullptr;
};

}  // namespace merivo
