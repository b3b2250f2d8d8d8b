#pragma once
// The three dialogs that name a picture file: the colon wall texture, the
// mesentery texture and the background bitmap. Each holds a file name that
// "Browse" fills from an open dialog of bitmap files; OK hands the text back
// as it stands, the editor reads the file.

#include <QString>

#include <string>

#include "ui/ORVDialog.h"

class QLineEdit;
class QLabel;

namespace merivo {

class TPictureFileDialog : public TORVDialog {
 public:
  // The browse dialog starts in the process's current folder.
  bool Execute(std::string& FileName);
  // What "Browse" does.
  void Browse();

  QLineEdit& FileNameControl() const { return *Field; }
  QString BrowseFolder;

 protected:
  TPictureFileDialog(QWidget* Owner, const QString& Caption, const QString& Label);
  void showEvent(QShowEvent* Event) override;

 private:
  QLineEdit* Field = nullptr;
};

class TChangeColonWallTextureDialog : public TPictureFileDialog {
 public:
  explicit TChangeColonWallTextureDialog(QWidget* Owner = nullptr);
  QLineEdit* ColonWallTextureControl;
};

class TChangeMesenteryTextureDialog : public TPictureFileDialog {
 public:
  explicit TChangeMesenteryTextureDialog(QWidget* Owner = nullptr);
  QLineEdit* MesentryWallTextureControl;
};

class TChangeBackgroundBitmapDialog : public TPictureFileDialog {
 public:
  explicit TChangeBackgroundBitmapDialog(QWidget* Owner = nullptr);
  QLineEdit* BackgroundBitmapFilenameControl;
};

}  // namespace merivo
