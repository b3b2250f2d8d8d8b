#pragma once
// Dialogs: a TORVForm that runs modally through Dialogs(), so that tests
// answer it without blocking.

#include <QDialog>

#include "foundation/ORVObject.h"
#include "ui/ORVForm.h"

namespace merivo {

class TORVDialog : public QDialog, public TORVForm {
 public:
  explicit TORVDialog(QWidget* Owner = nullptr);
  // Runs the dialog modally; true when it was closed with OK.
  virtual bool Execute();
};

// A dialog that edits Value, a working copy of ValueReference: Execute
// copies ValueReference into Value first and back once the dialog is
// confirmed (automatic dialogs do; both are left to the caller and may be
// null).
class TORVValueDialog : public TORVDialog {
 public:
  using TORVDialog::TORVDialog;

  TORVObject* Value = nullptr;
  TORVObject* ValueReference = nullptr;
};

}  // namespace merivo
