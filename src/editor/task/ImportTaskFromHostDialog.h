#pragma once
// Picks the task whose animation the editor takes over from the training
// host: the host's tasks in the order it sent them, the current task
// selected when it is among them.

#include "platform/Guid.h"
#include "ui/ORVDialog.h"

class QPushButton;
class QTreeWidget;

namespace merivo {

class TTaskList;

class TImportTaskFromHostDialog : public TORVDialog {
 public:
  explicit TImportTaskFromHostDialog(QWidget* Owner = nullptr);

  // Shows Tasks with the row of Chosen selected; "Open" makes the selected
  // row's task the chosen one. False when cancelled.
  bool Execute(const TTaskList& Tasks, TGUID& Chosen);

  QTreeWidget* TasksControl = nullptr;
  QPushButton* OpenButton = nullptr;

 private:
  // "Open" and a double click: refused while no row is selected.
  void OpenClick();
};

}  // namespace merivo
