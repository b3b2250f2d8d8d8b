#pragma once
// The versions of the current task, newest last as the host lists them,
// with the commands on them. The dialog only shows the list and passes the
// user's requests on; what they do to the task is TTaskVersions's.

#include <functional>

#include "ui/ORVDialog.h"

class QAction;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace merivo {

class TTaskVersionList;

class TTaskVersionsDialog : public TORVDialog {
 public:
  explicit TTaskVersionsDialog(QWidget* Owner = nullptr);

  // Rebuilds the list in the order given; nothing is selected afterwards.
  void ShowVersions(const TTaskVersionList& Versions);
  // The selected row, the index of its version in the list shown; -1 for none.
  int SelectedVersion() const;
  // Enables the pop-up menu's items as its opening does.
  void PrepareVersionMenu();

  // The user's requests, with the selected row where one is needed.
  std::function<void()> OnSave;
  std::function<void(int Version)> OnRevert;
  std::function<void(int Version)> OnDelete;

  QTreeWidget* TaskVersionsControl = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* RevertButton = nullptr;
  QPushButton* DeleteButton = nullptr;
  QPushButton* CloseButton = nullptr;
  QMenu* VersionMenu = nullptr;
  QAction* RevertItem = nullptr;
  QAction* DeleteItem = nullptr;

 private:
  void SelectionChanged();
  void Request(const std::function<void(int)>& Handler);
};

}  // namespace merivo
