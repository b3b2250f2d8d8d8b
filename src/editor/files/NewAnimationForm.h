#pragma once
// The three files a new animation is made from: the endoscope, the colon
// wall texture and (optionally) the mesentery texture. A plain form that
// only collects the names; the editor's own New Animation dialog takes its
// place once it is in the editor.

#include <string>

#include "ui/ORVDialog.h"

class QLineEdit;

namespace merivo {

class TNewAnimationForm : public TORVDialog {
 public:
  explicit TNewAnimationForm(QWidget* Owner = nullptr);
  // Shows the names and, on OK, takes the edited ones back.
  bool Execute(std::string& EndoscopeFileName, std::string& ColonWallTextureFileName,
               std::string& MesenteryTextureFileName);

  QLineEdit* EndoscopeControl = nullptr;
  QLineEdit* ColonWallTextureControl = nullptr;
  QLineEdit* MesenteryTextureControl = nullptr;
};

}  // namespace merivo
