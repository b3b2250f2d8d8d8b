#pragma once
// The trainee's window around the viewer control (made by its class
// identifier, playing its file through IMerivoViewer): a file from the command
// line, the Open command, recent files, drag and drop, full screen, and keys
// for every button of the panel (listed in the Help overview). A file that
// cannot be loaded is told in the window: on the view and in the status bar.

#include <QMainWindow>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/RecentFiles.h"
#include "viewer/ControlPanelButtons.h"
#include "viewer/control/MerivoViewerInterfaces.h"

class QAction;
class QDialog;
class QMenu;

namespace merivo {

class TAnimationViewer;

class TPlayerWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit TPlayerWindow(QWidget* Parent = nullptr);
  ~TPlayerWindow() override;

  // Loads the animation; a failure shows on the view and in the status bar.
  // True when it loaded.
  bool OpenFile(const QString& FileName);

  TAnimationViewer& Viewer() { return *AnimationViewer; }
  QAction& ButtonAction(int32_t Button) { return *ButtonActions[Button]; }
  QAction& OpenAction() { return *Open; }
  QAction& FullScreenAction() { return *FullScreen; }
  QMenu& RecentMenu() { return *Recent; }
  // The recent files, most recent first.
  const std::vector<QString>& RecentFiles() const { return RecentNames; }
  // The Help overview of the keys (made on first use, not modal).
  QDialog& ShortcutsOverview();

 protected:
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void MakeActions();
  void MakeMenus();
  void OpenChosenFile();
  void ToggleFullScreen();
  void UpdateActions();
  void UpdateTitle();
  void LoadRecentFiles();
  void RestorePlace();
  void SavePlace();
  void RememberFile(const QString& FileName);
  void FillRecentMenu();

  ComPtr<IMerivoViewer> Control;
  TAnimationViewer* AnimationViewer = nullptr;
  std::array<QAction*, ControlPanelButtonCount> ButtonActions{};
  QAction* Open = nullptr;
  QAction* Quit = nullptr;
  QAction* FullScreen = nullptr;
  QAction* Shortcuts = nullptr;
  QAction* About = nullptr;
  QMenu* Recent = nullptr;
  QDialog* Overview = nullptr;
  TRecentFiles Recents;
  std::vector<QString> RecentNames;
  QString CurrentFile;
};

// Where the player keeps its recent files: the user's configuration folder.
QString PlayerSettingsFile();

}  // namespace merivo
