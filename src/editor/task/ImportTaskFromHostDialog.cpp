/*
 * Lists the host's tasks in a two-column report of name and one-line description, and hands back
 * the GUID of the row the author opens. Each row keeps its task's GUID as raw bytes under
 * TaskRole. After the dialog is accepted, Execute copies those bytes back into Chosen. The Open
 * button and a double click both go through OpenClick, which refuses an empty selection and
 * otherwise makes the selected row current before accepting.
 */
#include "editor/task/ImportTaskFromHostDialog.h"

#include <cstring>

#include <QPushButton>

#include <QTreeWidget>
#include <QVBoxLayout>

#include "editor/dialogs/internal/DialogParts.h"
#include "editor/task/internal/ReportList.h"
#include "taskmodule/TaskRecords.h"
#include "ui/Dialogs.h"

namespace merivo {

namespace {
constexpr int TaskRole = Qt::UserRole;

// The GUID's bytes are stored as they lie in memory; Execute reads them back with memcpy of the
// same size.
QByteArray AsBytes(const TGUID& ID) { return QByteArray(reinterpret_cast<const char*>(&ID), sizeof ID); }
}  // namespace

TImportTaskFromHostDialog::TImportTaskFromHostDialog(QWidget* Owner) : TORVDialog(Owner) {
  setWindowTitle(tr("Import Task From Host"));
  setMinimumSize(300, 200);
  TasksControl = internal::MakeReportList(this, {{"Task name", 250}, {"Task description", 285}});
  connect(TasksControl, &QTreeWidget::itemDoubleClicked, this, [this] { OpenClick(); });

  const auto buttons = internal::MakeDialogButtons(*this, [this] {
    OpenClick();
    return false;  // OpenClick closes the dialog itself
  });
  OpenButton = buttons.Ok;
  OpenButton->setText(tr("Open"));
  auto* column = new QVBoxLayout(this);
  column->addWidget(TasksControl, 1);
  column->addLayout(buttons.Row);
  resize(580, 320);
  Created = true;
}

bool TImportTaskFromHostDialog::Execute(const TTaskList& Tasks, TGUID& Chosen) {
  TasksControl->clear();
  for (int32_t i = 0; i < Tasks.GetCount(); ++i) {
    const TTaskListItem& task = *Tasks.GetItem(i);
    auto* row = new QTreeWidgetItem(TasksControl);
    // A task with an empty name is shown as "<Blank>" so its row is not empty.
    row->setText(0, task.Name.empty() ? QStringLiteral("<Blank>") : QString::fromStdString(task.Name));
    row->setText(1, internal::SingleLine(task.Description));
    row->setData(0, TaskRole, AsBytes(task.TaskID));
    // When no task matches Chosen, no row is made current, and the author must pick one before
    // Open succeeds.
    if (task.TaskID == Chosen) {
      TasksControl->setCurrentItem(row);
      TasksControl->scrollToItem(row);
    }
  }
  TasksControl->setFocus(Qt::OtherFocusReason);
  if (!TORVDialog::Execute()) return false;
  // This relies on OpenClick having made the selected row current before it accepted.
  const QByteArray id = TasksControl->currentItem()->data(0, TaskRole).toByteArray();
  std::memcpy(&Chosen, id.constData(), sizeof Chosen);
  return true;
}

void TImportTaskFromHostDialog::OpenClick() {
  if (TasksControl->selectedItems().isEmpty()) {
    ShowMessage(this, tr("No task selected."));
    TasksControl->setFocus(Qt::OtherFocusReason);
    return;
  }
  // With several rows selected, only the first counts.
  TasksControl->setCurrentItem(TasksControl->selectedItems().front());
  accept();
}

}  // namespace merivo
