#pragma once
// The four corners of the background picture, X, Y and Z each, without
// limits; "Default" restores the corners the caller names.

#include <array>

#include "maths/Vectors.h"
#include "ui/ORVDialog.h"

namespace merivo {

class TEditNumber;

// Bottom-left, bottom-right, top-left, top-right.
using TCornerPositions = std::array<TVector3D, 4>;

class TBackgroundBitmapCornerPositionsDialog : public TORVDialog {
 public:
  explicit TBackgroundBitmapCornerPositionsDialog(QWidget* Owner = nullptr);
  bool Execute(TCornerPositions& Corners, const TCornerPositions& Defaults);

  // BottomLeftX, BottomLeftY, BottomLeftZ, BottomRightX, ... TopRightZ.
  std::array<TEditNumber*, 12> Fields{};

 private:
  void Show(const TCornerPositions& Corners);

  TCornerPositions Defaults{};
};

}  // namespace merivo
