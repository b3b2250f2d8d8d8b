#pragma once
// The endoscope editor: a small modal window that makes, opens, edits and
// saves endoscope files (".end") apart from the animation being edited. An
// animation takes an endoscope file only through New or Change endoscope.

#include <QString>

#include <memory>
#include <string>

#include "endoscope/Endoscope.h"
#include "platform/IStream.h"
#include "ui/ORVDialog.h"

class QAction;
class QLabel;
class QMenu;

namespace merivo {

class TEndoscopeEditor : public TORVDialog {
 public:
  explicit TEndoscopeEditor(QWidget* Owner = nullptr);
  ~TEndoscopeEditor() override;

  void LoadFromStream(IStream& Stream);
  void SaveToStream(IStream& Stream);
  // Failures raise; the menu commands report them in a message box.
  void LoadFromFile(const std::string& Name);
  void SaveToFile(const std::string& Name);

  // The menu commands.
  void New();
  void Open();
  // Open's work once a file is chosen, without asking about unsaved changes
  // (a file named on the command line). A failed load leaves no document.
  void OpenFile(const QString& Name);
  bool Save();
  bool SaveAs();
  void EditProperties();
  void EditTextures();
  // Asks about unsaved changes; false keeps the window open.
  bool CloseQuery();

  TEndoscope& GetEndoscope() { return *Endoscope; }
  bool Modified = false;
  bool HasDocument = false;
  bool HasFileName = false;
  QString LastFolder;
  QString FileName;

  QAction* NewAction = nullptr;
  QAction* OpenAction = nullptr;
  QAction* SaveAction = nullptr;
  QAction* SaveAsAction = nullptr;
  QAction* ExitAction = nullptr;
  QAction* PropertiesAction = nullptr;
  QAction* TexturesAction = nullptr;

 protected:
  void closeEvent(QCloseEvent* Event) override;
  void reject() override;

 private:
  void ResetEndoscope();
  void UpdateState();
  // Runs Command; a failure is shown, not thrown into the event loop.
  template <class F>
  void Guarded(F&& Command);

  std::unique_ptr<TEndoscope> Endoscope;
  QLabel* Summary = nullptr;
};

}  // namespace merivo
