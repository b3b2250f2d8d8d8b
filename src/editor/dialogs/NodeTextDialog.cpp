/*
 * Edits a frame's text in a plain text field. Execute loads the caller's string, focuses the
 * field, runs the dialog, and writes the text back only when it is confirmed. An event filter on
 * the field turns Return and Enter into confirming the dialog, so those keys never reach the
 * field.
 */
#include "editor/dialogs/NodeTextDialog.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/dialogs/internal/DialogParts.h"

namespace merivo {

TNodeTextDialog::TNodeTextDialog(QWidget* Owner) : TORVDialog(Owner) {
  setWindowTitle(tr("Node Text"));
  NodeTextControl = new QPlainTextEdit(this);
  // Tab moves the focus to the buttons instead of typing a tab character.
  NodeTextControl->setTabChangesFocus(true);
  // Lets eventFilter below see the field's key presses before the field handles them.
  NodeTextControl->installEventFilter(this);
  const auto buttons = internal::MakeDialogButtons(*this, {});
  auto* column = new QVBoxLayout(this);
  column->addWidget(NodeTextControl, 1);
  column->addLayout(buttons.Row);
  resize(420, 180);
  Created = true;
}

bool TNodeTextDialog::Execute(std::string& Text) {
  NodeTextControl->setPlainText(QString::fromStdString(Text));
  NodeTextControl->setFocus(Qt::OtherFocusReason);
  if (!TORVDialog::Execute()) return false;
  Text = NodeTextControl->toPlainText().toStdString();
  return true;
}

bool TNodeTextDialog::eventFilter(QObject* Watched, QEvent* Event) {
  // Only key presses aimed at the text field are intercepted; every other event goes to the base
  // filter.
  if (Watched == NodeTextControl && Event->type() == QEvent::KeyPress) {
    const auto key = static_cast<QKeyEvent*>(Event)->key();
    // This covers both the main Return key and the keypad Enter.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      accept();
      // Returning true keeps the key from the field, so no line break is inserted.
      return true;
    }
  }
  return TORVDialog::eventFilter(Watched, Event);
}

}  // namespace merivo
