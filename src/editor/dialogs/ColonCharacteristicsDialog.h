#pragma once
// The compressed and extended lengths of the colon's segments. The extended
// length may equal the compressed one but not fall below it.

#include "ui/ORVDialog.h"

namespace merivo {

class TEditNumber;

class TColonCharacteristicsDialog : public TORVDialog {
 public:
  explicit TColonCharacteristicsDialog(QWidget* Owner = nullptr);
  // The defaults are what "Default" puts into the fields.
  bool Execute(double& Compressed, double& Extended, double DefaultCompressed, double DefaultExtended);

  TEditNumber* CompressedLengthControl = nullptr;
  TEditNumber* ExtendedLengthControl = nullptr;

 private:
  bool Accept();

  double DefaultCompressed = 0;
  double DefaultExtended = 0;
};

}  // namespace merivo
