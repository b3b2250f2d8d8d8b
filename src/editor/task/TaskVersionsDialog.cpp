/*
 * Builds the task-versions dialog: a single-selection list of time stamp and description, Save,
 * Revert, Delete and Close buttons, and a pop-up menu with Revert and Delete. Revert and Delete,
 * from a button or the menu, go through Request, which calls OnRevert or OnDelete with the
 * selected row's stored index only when a row is selected and the handler is set. Save calls
 * OnSave with no index. Selection changes enable or disable the buttons, and the menu items are
 * enabled just before the menu opens.
 */
#include "editor/task/TaskVersionsDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "editor/task/internal/ReportList.h"
#include "taskmodule/TaskRecords.h"

namespace merivo {

namespace {
// Each row keeps its index in the version list under this role in column 0, so SelectedVersion
// reads the index from the item, not from the row's position.
constexpr int VersionRole = Qt::UserRole;

// With auto-default off, the Return key in the dialog does not press one of these buttons.
QPushButton* MakeButton(const QString& Caption, QWidget* Parent) {
  auto* button = new QPushButton(Caption, Parent);
  button->setAutoDefault(false);
  return button;
}
}  // namespace

TTaskVersionsDialog::TTaskVersionsDialog(QWidget* Owner) : TORVDialog(Owner) {
  setWindowTitle(tr("Task Versions"));
  TaskVersionsControl =
      internal::MakeReportList(this, {{"Version time stamp", 250}, {"Version description", 250}});
  auto* label = new QLabel(tr("Task version:"), this);
  label->setBuddy(TaskVersionsControl);

  SaveButton = MakeButton(tr("Save"), this);
  RevertButton = MakeButton(tr("Revert"), this);
  DeleteButton = MakeButton(tr("Delete"), this);
  CloseButton = MakeButton(tr("&Close"), this);
  connect(SaveButton, &QPushButton::clicked, this, [this] {
    // When OnSave is unset, clicking Save does nothing.
    if (OnSave) OnSave();
  });
  connect(RevertButton, &QPushButton::clicked, this, [this] { Request(OnRevert); });
  connect(DeleteButton, &QPushButton::clicked, this, [this] { Request(OnDelete); });
  // Closing rejects the dialog, so a modal run of it reports Rejected.
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);

  VersionMenu = new QMenu(this);
  RevertItem = VersionMenu->addAction(tr("Revert"));
  VersionMenu->addSeparator();
  DeleteItem = VersionMenu->addAction(tr("Delete"));
  connect(RevertItem, &QAction::triggered, this, [this] { Request(OnRevert); });
  connect(DeleteItem, &QAction::triggered, this, [this] { Request(OnDelete); });
  // With a custom policy the list emits customContextMenuRequested with a position in viewport
  // coordinates, which is why the popup maps from the viewport.
  TaskVersionsControl->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(TaskVersionsControl, &QWidget::customContextMenuRequested, this, [this](const QPoint& Position) {
    PrepareVersionMenu();
    VersionMenu->popup(TaskVersionsControl->viewport()->mapToGlobal(Position));
  });
  connect(TaskVersionsControl, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });

  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {SaveButton, RevertButton, DeleteButton}) buttons->addWidget(button);
  buttons->addStretch(1);
  buttons->addWidget(CloseButton);
  auto* row = new QHBoxLayout;
  row->addWidget(TaskVersionsControl, 1);
  row->addLayout(buttons);
  auto* column = new QVBoxLayout(this);
  column->addWidget(label);
  column->addLayout(row, 1);
  resize(640, 300);
  // The list starts empty, so Revert and Delete start disabled.
  SelectionChanged();
  Created = true;
}

void TTaskVersionsDialog::ShowVersions(const TTaskVersionList& Versions) {
  TaskVersionsControl->clear();
  for (int32_t i = 0; i < Versions.GetCount(); ++i) {
    const TTaskVersionListItem& version = *Versions.GetItem(i);
    auto* row = new QTreeWidgetItem(TaskVersionsControl);
    row->setText(0, QString::fromStdString(version.TimeStamp));
    row->setText(1, internal::SingleLine(version.Description));
    // The third version given gets index 2, the value its row later hands to OnRevert or OnDelete.
    row->setData(0, VersionRole, i);
  }
  // Called directly because the rebuilt list has nothing selected, which disables Revert and
  // Delete.
  SelectionChanged();
}

int TTaskVersionsDialog::SelectedVersion() const {
  const QList<QTreeWidgetItem*> selected = TaskVersionsControl->selectedItems();
  // The list allows one selected row at most, so the first selected item is the only one.
  return selected.isEmpty() ? -1 : selected.front()->data(0, VersionRole).toInt();
}

void TTaskVersionsDialog::PrepareVersionMenu() {
  const bool selected = SelectedVersion() >= 0;
  RevertItem->setEnabled(selected);
  DeleteItem->setEnabled(selected);
}

void TTaskVersionsDialog::SelectionChanged() {
  const bool selected = SelectedVersion() >= 0;
  RevertButton->setEnabled(selected);
  DeleteButton->setEnabled(selected);
}

// If the row holding version 2 is selected, Handler(2) runs; with no selection or an empty Handler
// nothing happens.
void TTaskVersionsDialog::Request(const std::function<void(int)>& Handler) {
  const int version = SelectedVersion();
  if (version >= 0 && Handler) Handler(version);
}

}  // namespace merivo
