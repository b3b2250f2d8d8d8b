#pragma once
// The file names an animation starts from: the New Animation dialog (the
// endoscope and the two textures) and the Change Endoscope dialog (the
// endoscope alone). The endoscope and the colon wall texture are required;
// the mesentery texture may stay empty.

#include <QString>

#include <functional>
#include <string>

#include "ui/ORVDialog.h"

class QGridLayout;
class QLineEdit;

namespace merivo {

class TEndoscopeFileDialog : public TORVDialog {
 public:
  QLineEdit* EndoscopeControl = nullptr;
  // Where the browse dialogs start: the process's current folder on each Execute.
  QString BrowseFolder;

 protected:
  explicit TEndoscopeFileDialog(QWidget* Owner);
  // A row of a label, a file-name field and its "Browse" button.
  QLineEdit* AddFileRow(const QString& Label, const QString& Filter, const QString& Suffix);
  // Lays out the rows above OK and Cancel; Accept decides on OK.
  void Finish(std::function<bool()> Accept);
  void Prepare();
  // A blank required field refuses OK with Message and takes the focus.
  bool Required(QLineEdit& Field, const QString& Message);
  void showEvent(QShowEvent* Event) override;

 private:
  QGridLayout* Rows = nullptr;
};

class TNewAnimationDialog : public TEndoscopeFileDialog {
 public:
  explicit TNewAnimationDialog(QWidget* Owner = nullptr);
  bool Execute(std::string& EndoscopeFileName, std::string& ColonWallTextureFileName,
               std::string& MesenteryTextureFileName);

  QLineEdit* ColonWallTextureControl = nullptr;
  QLineEdit* MesenteryTextureControl = nullptr;
};

class TChangeEndoscopeDialog : public TEndoscopeFileDialog {
 public:
  explicit TChangeEndoscopeDialog(QWidget* Owner = nullptr);
  bool Execute(std::string& EndoscopeFileName);
};

}  // namespace merivo
